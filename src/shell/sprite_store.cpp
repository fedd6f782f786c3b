// The sprite store: decoding on first sight or ahead of need, the kept levels, freeing.
#include "shell/sprite_store.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace shell {

void KeepDecoded(Sprite& sprite, SDL_Surface* file_size,
                 const std::vector<SDL_Surface*>& halvings) {
  std::size_t level = 0;
  const auto keep = [&sprite, &level](SDL_Surface* surface) {
    if (sprite.levels.size() <= level) sprite.levels.resize(level + 1);
    SDL_Surface*& kept = sprite.levels[level++];
    if (kept == nullptr) {
      kept = surface;
    } else {
      SDL_FreeSurface(surface);  // the same pixels, already kept
    }
  };
  keep(file_size);
  for (SDL_Surface* half : halvings) keep(half);
}

int NearestLevel(const Sprite& sprite, int wanted) {
  int from = std::min(wanted, static_cast<int>(sprite.levels.size()) - 1);
  while (from >= 0 && sprite.levels[static_cast<std::size_t>(from)] == nullptr) --from;
  return from;
}

namespace {

// NearestLevel, the packed one unpacked into the levels when it is the nearer.
int KeptLevel(Sprite& sprite, int wanted) {
  auto& levels = sprite.levels;
  int from = NearestLevel(sprite, wanted);
  const int packed = sprite.packed_level;
  if (PackedIsNearer(sprite, wanted, from)) {
    SDL_Surface* unpacked = UnpackSurface(sprite.packed);
    if (unpacked != nullptr) {
      if (static_cast<int>(levels.size()) <= packed)
        levels.resize(static_cast<std::size_t>(packed) + 1);
      levels[static_cast<std::size_t>(packed)] = unpacked;
      from = packed;
    }
  }
  return from;
}

}  // namespace

SDL_Surface* LevelSurface(Sprite& sprite, float shrink) {
  const int wanted = SpriteLevelFor(shrink);
  auto& levels = sprite.levels;
  const int from = KeptLevel(sprite, wanted);
  if (from < 0) return nullptr;
  int level = from;
  while (level < wanted) {
    SDL_Surface* last = levels[static_cast<std::size_t>(level)];
    if (static_cast<int>(levels.size()) > level + 1 &&
        levels[static_cast<std::size_t>(level) + 1] != nullptr) {
      ++level;
      continue;
    }
    SDL_Surface* half = last->w > 1 || last->h > 1 ? HalveSurface(last) : nullptr;
    if (half == nullptr) break;  // a single pixel halves no further
    if (static_cast<int>(levels.size()) <= level + 1)
      levels.resize(static_cast<std::size_t>(level) + 2);
    levels[static_cast<std::size_t>(level) + 1] = half;
    ++level;
  }
  if (sprite.finest_used < 0 || level < sprite.finest_used) sprite.finest_used = level;
  sprite.resampled |= 1u << level;
  if (sprite.packed_level >= 0 && sprite.in_flight == 0) {
    // The levels this one was halved from, unless resampled from themselves, go at once: a
    // deal that shows every face small would otherwise hold all of them unpacked.
    for (int finer = std::max(from, sprite.packed_level); finer < level; ++finer) {
      SDL_Surface*& surface = levels[static_cast<std::size_t>(finer)];
      if ((sprite.resampled >> finer & 1) != 0 || surface == nullptr) continue;
      SDL_FreeSurface(surface);
      surface = nullptr;
    }
  }
  return levels[static_cast<std::size_t>(level)];
}

SpriteStore::SpriteStore(RenderPass& pass, toolkit::Scheduler& scheduler, toolkit::JobQueue& worker)
    : pass_(pass),
      worker_(worker),
      decoding_(scheduler.BatchThreads(kDecodeThreads)),
      ahead_(scheduler.BatchThreads(kAheadDecodeThreads), DecodePriority::kBackground) {}

SpriteStore::~SpriteStore() {
  for (auto& [name, sprite] : sprites_) {
    for (SDL_Surface* surface : sprite.levels) SDL_FreeSurface(surface);
  }
}

bool SpriteStore::CollectAgain(Sprite& sprite, int level) {
  if (!pass_.collecting) return false;
  if (std::none_of(pending_.begin(), pending_.end(),
                   [&sprite](const PendingDecode& p) { return p.known == &sprite; })) {
    pending_.push_back({{}, &sprite});
    decoding_.Add(sprite.path, level);
  }
  return true;
}

Sprite* SpriteStore::Find(const std::string& name, toolkit::Scene& scene,
                          const toolkit::Element& element, const toolkit::WorldTransform& t,
                          const toolkit::PixelRect& rect) {
  if (const auto it = sprites_.find(name); it != sprites_.end()) {
    return it->second.failed ? nullptr : &it->second;
  }
  if (pass_.file_ready) {
    const toolkit::SpriteInfo* late = scene.sprites().Find(name);
    if (late != nullptr && !pass_.FileReady(late->file)) {
      pass_.incomplete = true;  // its file is on its way: the frame holds until it is in
      return nullptr;
    }
  }
  // Needed before the decoding ahead has reached it (a tap right after start-up): what the
  // decoding threads finished is taken in; if it is not among them, it goes first, ahead of
  // the rest, and is decoded now (or waited for, a thread being on it), or, with a frame on the
  // screen to keep, the frame is held until it is in (the threads, or RunHeldWork, decode it).
  if (ahead_pending_.contains(name)) {
    TakeAheadDone(scene);
    if (!sprites_.contains(name)) {
      ahead_.Prefer(name);  // false: a thread is on it already
      ahead_needed_.insert(name);
      if (pass_.deferring) {
        pass_.incomplete = true;
        return nullptr;
      }
      if (!pass_.preparing) ++pass_.stats.decoded_in_frames;
      ahead_.WaitFor(name);
      TakeAheadDone(scene);
    }
    if (sprites_.contains(name)) return Find(name, scene, element, t, rect);
    ahead_pending_.erase(name);  // not in the queue after all: decoded below as any other
  }
  const toolkit::SpriteInfo* info = scene.sprites().Find(name);
  if (info == nullptr) {
    sprites_[name].failed = true;
    // Same key as the makers' native-size look-up: one line per name in all.
    scene.LogOnce("sprite:" + name, "missing sprite: " + name);
    return nullptr;
  }
  if (pass_.collecting) {
    // Decoded together after this pass, and the list built again (BuildDrawList).
    if (std::none_of(pending_.begin(), pending_.end(), [&name](const PendingDecode& p) {
          return p.known == nullptr && p.name == name;
        })) {
      pending_.push_back({name, nullptr});
      // The halvings it is drawn from are made on the worker too, and the finer levels freed
      // there: the pixels a sliced image maps its whole file onto, or the rectangle (at its
      // full width while turning).
      float drawn_w = static_cast<float>(rect.w);
      float drawn_h = static_cast<float>(rect.h);
      const bool sliced = element.image->mode == toolkit::ImageMode::kSliced &&
                          (info->border_left > 0 || info->border_right > 0 ||
                           info->border_top > 0 || info->border_bottom > 0);
      if (sliced) {
        drawn_w = info->size.x * pass_.viewport.scale * std::fabs(t.scale.x);
        drawn_h = info->size.y * pass_.viewport.scale * std::fabs(t.scale.y);
      }
      if (t.narrowing > 0) drawn_w /= t.narrowing;
      if (pass_.deferring && !pass_.preparing) {
        // A frame on the screen: decoded on the worker, and this frame held until it is in.
        pending_.pop_back();
        PostDecode(name, *info, drawn_w, drawn_h, scene);
      } else {
        decoding_.AddKeepingFrom(pass_.resource_dir + "/" + info->file, drawn_w, drawn_h);
      }
    }
    if (decodes_posted_.contains(name)) pass_.incomplete = true;
    return nullptr;
  }
  const std::string path = pass_.resource_dir + "/" + info->file;
  if (!pass_.preparing) ++pass_.stats.decoded_in_frames;
  return Add(name, *info, path, DecodeSprite(path), scene);
}

Sprite* SpriteStore::Add(const std::string& name, const toolkit::SpriteInfo& info,
                         const std::string& path, const DecodedSprite& decoded,
                         toolkit::Scene& scene) {
  Sprite& sprite = sprites_[name];
  sprite.info = info;
  sprite.path = path;
  sprite.failed = decoded.surface == nullptr && decoded.packed.empty();
  if (sprite.failed) {
    scene.LogOnce("sprite:" + name, decoded.why.empty() ? "unreadable sprite file: " + path
                                                        : "missing sprite file: " + name + " (" +
                                                              path + "): " + decoded.why);
    return nullptr;
  }
  sprite.file_w = decoded.file_w;
  sprite.file_h = decoded.file_h;
  sprite.levels.assign(static_cast<std::size_t>(decoded.first_level), nullptr);
  if (decoded.surface != nullptr) sprite.levels.push_back(decoded.surface);
  sprite.last_fit = pass_.frame;
  return &sprite;
}

void SpriteStore::DecodeCollected(toolkit::Scene& scene) {
  // Halvings are made later, on demand: making them all on the workers measured slower
  // (BM_FiftyHandPlayFrames at speed 1).
  const std::vector<DecodedSprite> decoded = decoding_.Finish();
  if (!pass_.preparing) pass_.stats.decoded_in_frames += static_cast<long long>(pending_.size());
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    const PendingDecode& pending = pending_[i];
    if (pending.known == nullptr) {
      const toolkit::SpriteInfo& info = *scene.sprites().Find(pending.name);
      Sprite* sprite =
          Add(pending.name, info, pass_.resource_dir + "/" + info.file, decoded[i], scene);
      if (sprite != nullptr) {
        sprite->levels.insert(sprite->levels.end(), decoded[i].halvings.begin(),
                              decoded[i].halvings.end());
      }
      continue;
    }
    // A file that went away since it was first read is tried again, and not drawn, by Fit.
    if (decoded[i].surface == nullptr) continue;
    KeepDecoded(*pending.known, decoded[i].surface, decoded[i].halvings);
  }
  pending_.clear();
}

void SpriteStore::StartDecodingAhead(toolkit::Scene& scene) {
  ahead_started_ = true;
  // A name ending in '/' stands for every sprite of the catalog under it.
  std::vector<std::string> names;
  const std::vector<std::string> catalog = scene.sprites().Names();
  for (const std::string& asked : ahead_names_) {
    if (!asked.ends_with('/')) {
      names.push_back(asked);
      continue;
    }
    for (const std::string& name : catalog) {
      if (name.starts_with(asked)) names.push_back(name);
    }
  }
  for (const std::string& name : names) {
    const toolkit::SpriteInfo* info = scene.sprites().Find(name);
    if (info == nullptr || sprites_.contains(name)) continue;
    if (!ahead_pending_.insert(name).second) continue;
    // Decoded on the threads the scheduler gives, as they finish; without, on the caller
    // (RunAheadWork, or a frame that needs one). Drawn at its own size, a sprite is resampled from
    // the level SpriteLevelFor gives for its file pixels per output pixel; the finer levels would
    // only serve a larger drawing, and holding them for every card would cost more memory than the
    // game may take. That level is kept packed (about 22 KB of a card face's 160 KB), unpacked when
    // a size needs it.
    ahead_.AddPacked(pass_.resource_dir + "/" + info->file, info->size.x * pass_.viewport.scale,
                     info->size.y * pass_.viewport.scale, name);
  }
}

void SpriteStore::FinishDecodingAhead(toolkit::Scene& scene) {
  if (ahead_pending_.empty()) return;
  ahead_.WaitAll();
  TakeAheadDone(scene);
}

int SpriteStore::TakeAheadDone(toolkit::Scene& scene) {
  if (ahead_pending_.empty()) return 0;
  std::vector<std::pair<std::string, DecodedSprite>> done = ahead_.TakeDone();
  for (auto& [name, decoded] : done) {
    ahead_pending_.erase(name);
    ahead_needed_.erase(name);
    AdoptAhead(name, decoded, scene);
  }
  return static_cast<int>(done.size());
}

void SpriteStore::AdoptAhead(const std::string& name, DecodedSprite& decoded,
                             toolkit::Scene& scene) {
  if (sprites_.contains(name)) {
    // Decoded meanwhile by a frame that needed it first.
    SDL_FreeSurface(decoded.surface);
    for (SDL_Surface* half : decoded.halvings) SDL_FreeSurface(half);
    return;
  }
  const toolkit::SpriteInfo& info = *scene.sprites().Find(name);
  Sprite* sprite = Add(name, info, pass_.resource_dir + "/" + info.file, decoded, scene);
  if (sprite == nullptr) return;  // unreadable: logged, as a frame drawing it would have
  sprite->levels.insert(sprite->levels.end(), decoded.halvings.begin(), decoded.halvings.end());
  sprite->ahead = true;
  if (!decoded.packed.empty()) {
    sprite->packed = std::move(decoded.packed);
    sprite->packed_level = decoded.first_level;
  }
}

bool SpriteStore::DecodeNextAhead(toolkit::Scene& scene) {
  const bool ran = ahead_.RunNext();
  TakeAheadDone(scene);
  return ran;
}

void SpriteStore::RunAheadWork(toolkit::Scene& scene, Clock::time_point deadline) {
  if (!ahead_started_) return;
  // With the threads the scheduler gives, a slice takes its share of the files beside them.
  ahead_pacer_.Run(
      deadline, pass_.frame, [this] { return !ahead_pending_.empty(); },
      [this, &scene] {
        if (pass_.file_ready && ahead_needed_.empty()) {
          // A file still on its way waits behind those that are here (none: the next frame
          // again).
          const std::vector<std::string> waiting = ahead_.Unstarted();
          const auto here =
              std::find_if(waiting.begin(), waiting.end(), [this, &scene](const std::string& name) {
                const toolkit::SpriteInfo* info = scene.sprites().Find(name);
                return info == nullptr || pass_.FileReady(info->file, /*needed=*/false);
              });
          if (here == waiting.end()) return false;
          ahead_.Prefer(*here);
        }
        return DecodeNextAhead(scene);
      });
}

void SpriteStore::PostDecode(const std::string& name, const toolkit::SpriteInfo& info,
                             float drawn_w, float drawn_h, toolkit::Scene& scene) {
  if (!decodes_posted_.insert(name).second) return;
  const std::string path = pass_.resource_dir + "/" + info.file;
  worker_.Post([this, name, info, path, drawn_w, drawn_h, &scene]() -> toolkit::JobQueue::TakeIn {
    auto decoded = std::make_shared<DecodedSprite>(
        DecodeForDrawing(path, 0, drawn_w, drawn_h, /*keep_from_drawn=*/true));
    return [this, name, info, path, decoded, &scene](const toolkit::JobQueue::LogOnce&) {
      decodes_posted_.erase(name);
      if (sprites_.contains(name)) {  // decoded meanwhile by a frame that could not wait
        SDL_FreeSurface(decoded->surface);
        for (SDL_Surface* half : decoded->halvings) SDL_FreeSurface(half);
        return;
      }
      Sprite* sprite = Add(name, info, path, *decoded, scene);
      if (sprite != nullptr) {
        sprite->levels.insert(sprite->levels.end(), decoded->halvings.begin(),
                              decoded->halvings.end());
      }
    };
  });
}

void SpriteStore::FreeIdleSurfaces() {
  for (auto& [name, sprite] : sprites_) {
    const long long idle = pass_.frame - sprite.last_fit;
    if (sprite.levels.empty() || sprite.in_flight > 0 || idle <= kFreeSurfacesAfterFrames) continue;
    if (sprite.packed_level >= 0) {
      FreeUnpacked(sprite);
      continue;
    }
    if (sprite.finest_used < 0) continue;
    // Levels coarser than the finest one used stay, for new sizes of the same kind. Unused for
    // long, every level goes: the textures made from them stay, and a size that needs them
    // again is decoded on the worker, not in the frame. Sprites decoded ahead and not drawn yet
    // (finest_used < 0) are kept.
    const int keep_from = idle > kFreeAllSurfacesAfterFrames && !sprite.ahead
                              ? static_cast<int>(sprite.levels.size())
                              : sprite.finest_used;
    for (int level = 0; level < keep_from && level < static_cast<int>(sprite.levels.size());
         ++level) {
      SDL_Surface*& surface = sprite.levels[static_cast<std::size_t>(level)];
      if (surface != nullptr) SDL_FreeSurface(surface);
      surface = nullptr;
    }
    if (keep_from >= static_cast<int>(sprite.levels.size())) {
      sprite.levels.clear();
      sprite.finest_used = -1;
    }
  }
}

void SpriteStore::FreeUnpacked(Sprite& sprite) {
  // The packed level and the finer ones (decoded for a larger drawing) go, and the coarser ones
  // that only led to another: the packed level gives them back within a frame. The coarser
  // levels resampled from stay (a card face drawn in a small hand, about 10 KB).
  int finest_kept = -1;
  for (int level = 0; level < static_cast<int>(sprite.levels.size()); ++level) {
    SDL_Surface*& surface = sprite.levels[static_cast<std::size_t>(level)];
    if (surface == nullptr) continue;
    if (level > sprite.packed_level && (sprite.resampled >> level & 1) != 0) {
      if (finest_kept < 0) finest_kept = level;
      continue;
    }
    SDL_FreeSurface(surface);
    surface = nullptr;
  }
  sprite.finest_used = finest_kept;
  if (finest_kept < 0) sprite.levels.clear();
}

std::size_t SpriteStore::decoded_bytes() const {
  std::size_t bytes = 0;
  for (const auto& [name, sprite] : sprites_) {
    bytes += sprite.packed.bytes.size();
    for (const SDL_Surface* surface : sprite.levels) {
      if (surface != nullptr) bytes += static_cast<std::size_t>(surface->pitch) * surface->h;
    }
  }
  return bytes;
}

}  // namespace shell
