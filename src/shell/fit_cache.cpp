// The fit cache: sprites resampled to their drawn sizes, in the frame, on the worker or in bands.
#include "shell/fit_cache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "shell/frame_stats.h"

namespace shell {

namespace {

// An image blown up far past the screen is resampled to at most this many pixels.
constexpr double kMaxFittedPixels = 2048.0 * 2048.0;

}  // namespace

FitCache::FitCache(RenderPass& pass, SpriteStore& sprites, toolkit::JobQueue& worker)
    : pass_(pass), sprites_(sprites), worker_(worker) {}

FitCache::~FitCache() {
  for (auto& [key, fitted] : fitted_) SDL_DestroyTexture(fitted.texture);
}

std::size_t FitKeyHash::operator()(const FitKey& key) const {
  std::size_t h = std::hash<const void*>{}(key.sprite);
  for (const int v :
       {key.width, key.height, key.borders[0], key.borders[1], key.borders[2], key.borders[3]}) {
    h = h * 1000003u ^ static_cast<std::size_t>(v);
  }
  return h * 1000003u ^ std::hash<float>{}(key.shrink);
}

FitKey FitCache::KeyFor(Sprite& sprite, const toolkit::Element& element,
                        const toolkit::WorldTransform& t, const toolkit::PixelRect& fit) {
  const toolkit::SpriteInfo& info = sprite.info;
  const float file_per_unit_x = info.size.x > 0 ? sprite.file_w / info.size.x : 2.0f;
  const float file_per_unit_y = info.size.y > 0 ? sprite.file_h / info.size.y : 2.0f;
  const float out_per_unit_x = pass_.viewport.scale * std::fabs(t.scale.x / t.narrowing);
  const float out_per_unit_y = pass_.viewport.scale * std::fabs(t.scale.y);
  const bool sliced = element.image->mode == toolkit::ImageMode::kSliced &&
                      (info.border_left > 0 || info.border_right > 0 || info.border_top > 0 ||
                       info.border_bottom > 0);
  FitKey key;
  key.sprite = &sprite;
  // An image blown up far past the screen (a zoom effect) is resampled smaller and stretched
  // by the renderer, so that its texture stays within kMaxFittedPixels.
  const double pixels = static_cast<double>(fit.w) * fit.h;
  const double reduce = pixels > kMaxFittedPixels ? std::sqrt(kMaxFittedPixels / pixels) : 1;
  key.width = std::max(1, static_cast<int>(fit.w * reduce));
  key.height = std::max(1, static_cast<int>(fit.h * reduce));
  if (sliced) {
    // Borders keep their size in output pixels, so a sliced image shrinks by the unit scale.
    std::tie(key.borders[0], key.borders[1]) =
        FitBorders(fit.w, info.border_left * out_per_unit_x, info.border_right * out_per_unit_x);
    std::tie(key.borders[2], key.borders[3]) =
        FitBorders(fit.h, info.border_top * out_per_unit_y, info.border_bottom * out_per_unit_y);
    key.shrink = std::min(file_per_unit_x / std::max(out_per_unit_x, 1e-6f),
                          file_per_unit_y / std::max(out_per_unit_y, 1e-6f));
  } else {
    key.shrink = std::min(static_cast<float>(sprite.file_w) / static_cast<float>(key.width),
                          static_cast<float>(sprite.file_h) / static_cast<float>(key.height));
  }
  // Only the level matters for the result, so equal levels share one key.
  key.shrink = std::exp2(std::floor(std::log2(std::max(1.0f, key.shrink))));
  return key;
}

const Fitted* FitCache::Pieces(Sprite& sprite, const toolkit::Element& element,
                               const toolkit::WorldTransform& t, const toolkit::PixelRect& rect,
                               toolkit::ImagePieces& pieces) {
  // A turning image is resampled at its full width and stretched narrower when drawn, so
  // that a flip does not make a texture for every width it passes through.
  toolkit::PixelRect fit = rect;
  if (t.narrowing < 1 && t.narrowing > 0) {
    const toolkit::Rect unturned{t.offset,
                                 {std::fabs(element.size.x * t.scale.x / t.narrowing) / 2,
                                  std::fabs(element.size.y * t.scale.y) / 2}};
    fit.w = std::max(rect.w, pass_.viewport.ToPixels(unturned).w);
  }
  FitKey key = KeyFor(sprite, element, t, fit);
  const Fitted* fitted = Fit(key);
  bool stale = false;
  if (fitted == nullptr) {
    if (!fits_posted_.contains(key)) return nullptr;  // cannot be drawn, or decoded first
    // Being resampled on the worker: the element's last texture stands in, stretched, until
    // the new one is in; an element without one holds the frame back (see Draw).
    // Only a texture of the same sprite (at another size): another one would show what the
    // element no longer is (a card's former face).
    const auto last = last_fits_.find(&element);
    const auto old = last != last_fits_.end() && last->second.sprite == key.sprite
                         ? fitted_.find(last->second)
                         : fitted_.end();
    if (old == fitted_.end()) {
      pass_.incomplete = true;
      return nullptr;
    }
    old->second.last_used = pass_.frame;
    key = old->first;
    fitted = &old->second;
    stale = true;
  }
  shown_fits_[&element] = key;
  pieces.core = fitted->core;
  if (stale || key.width != rect.w || key.height != rect.h) {
    pieces.reduced = {0, 0, key.width, key.height};
    pieces.core = {};
  }
  pieces.smooth = stale || fit.w != rect.w;
  return fitted;
}

const Fitted* FitCache::Fit(const FitKey& key) {
  if (const auto it = fitted_.find(key); it != fitted_.end()) {
    it->second.last_used = pass_.frame;
    return &it->second;
  }
  Sprite& sprite = *key.sprite;
  const double start = NowMs();
  if (pass_.deferring) {
    const int wanted = SpriteLevelFor(key.shrink);
    const int from = NearestLevel(sprite, wanted);
    // Made here when small: the texture, and the halvings down to its level (a card face's
    // take about 0.1 ms) when they are not kept yet. A packed level nearer than any kept one
    // is unpacked only then: a fit that goes to the worker unpacks it there.
    const bool packed = PackedIsNearer(sprite, wanted, from);
    SDL_Surface* kept = from < 0 ? nullptr : sprite.levels[static_cast<std::size_t>(from)];
    const int base = packed ? sprite.packed_level : from;
    const long long base_pixels =
        packed ? static_cast<long long>(sprite.packed.width) * sprite.packed.height
               : (kept != nullptr ? static_cast<long long>(kept->w) * kept->h : 0);
    const bool cheap = base >= 0 && pass_.InFrameBudget() &&
                       static_cast<long long>(key.width) * key.height <= kFitPixelsInFrame &&
                       (base == wanted || base_pixels <= kFitPixelsInFrame);
    if (!cheap) {
      PostFit(key, packed ? nullptr : kept, packed ? &sprite.packed : nullptr,
              base < 0 ? 0 : wanted - base);
      sprite.last_fit = pass_.frame;
      return nullptr;
    }
  }
  SDL_Surface* level = LevelSurface(sprite, key.shrink);
  if (level == nullptr) {
    // The pixels it needs were freed: decoded again with the others of this pass.
    if (sprites_.CollectAgain(sprite, SpriteLevelFor(key.shrink))) return nullptr;
    const DecodedSprite decoded = DecodeSprite(sprite.path);
    if (!pass_.preparing) ++pass_.stats.decoded_in_frames;
    if (decoded.surface == nullptr) return nullptr;  // gone since it was first read: not drawn
    KeepDecoded(sprite, decoded.surface, {});
    level = LevelSurface(sprite, key.shrink);
  }
  sprite.last_fit = pass_.frame;
  SDL_Surface* canvas = ResampleFit(level, key, sprite.info);
  const Fitted* fitted = canvas != nullptr ? AdoptFit(key, canvas) : nullptr;
  if (canvas != nullptr) SDL_FreeSurface(canvas);
  if (pass_.deferring) pass_.work_ms += NowMs() - start;
  return fitted;
}

FitCache::FitJob::~FitJob() {
  if (level != nullptr && level != from) SDL_FreeSurface(level);
  if (canvas != nullptr) SDL_FreeSurface(canvas);
}

void FitCache::PostFit(const FitKey& key, SDL_Surface* from, const PackedPixels* packed,
                       int halvings) {
  if (!fits_posted_.insert(key).second) return;
  Sprite& sprite = *key.sprite;
  if (from != nullptr) ++sprite.in_flight;  // its levels are read on the worker: none is freed
  auto job = std::make_shared<FitJob>();
  job->key = key;
  job->info = sprite.info;
  job->path = sprite.path;
  job->from = from;
  job->packed = packed;
  job->halvings = halvings;
  worker_.PostSteps([this, job] { return FitStep(*job); });
}

std::optional<toolkit::JobQueue::TakeIn> FitCache::FitStep(FitJob& job) {
  // The kept level `from` (or the packed one, unpacked here: its bytes stay as they are for the
  // run), halved here `halvings` times; or, when none is kept at or finer than the one wanted
  // (drawn larger than its own size), the file decoded again. What is made here is not kept:
  // only the texture is. Each decode, halving and band is a step.
  if (!job.started) {
    job.started = true;
    job.level = job.packed != nullptr ? UnpackSurface(*job.packed) : job.from;
    if (job.level == nullptr && job.packed == nullptr) {
      job.level = DecodeSprite(job.path).surface;
      job.halvings = SpriteLevelFor(job.key.shrink);
      return std::nullopt;  // a decode takes milliseconds: a step of its own
    }
  }
  if (job.level != nullptr && job.halvings > 0 && (job.level->w > 1 || job.level->h > 1)) {
    SDL_Surface* half = HalveSurface(job.level);
    if (job.level != job.from) SDL_FreeSurface(job.level);
    job.level = half;
    --job.halvings;
    return std::nullopt;
  }
  if (job.level != nullptr && job.canvas == nullptr) job.canvas = FitCanvas(job.key);
  if (job.level != nullptr && job.canvas != nullptr && job.row < job.key.height) {
    const int rows = std::max(1, static_cast<int>(kBandPixels / std::max(1, job.key.width)));
    const RowBand band{job.row, std::min(job.key.height, job.row + rows)};
    ResampleInto(job.level, job.key, job.info, job.canvas, band);
    job.row = band.end;
    if (job.row < job.key.height) return std::nullopt;
  }
  // Done: the canvas is whole (null when the file or a surface could not be made).
  if (job.level != nullptr && job.level != job.from) SDL_FreeSurface(job.level);
  job.level = nullptr;
  SDL_Surface* canvas = job.canvas;
  job.canvas = nullptr;
  return
      [this, key = job.key, canvas, read = job.from != nullptr](const toolkit::JobQueue::LogOnce&) {
        if (read) --key.sprite->in_flight;
        fits_posted_.erase(key);
        if (canvas == nullptr) return;
        if (!fitted_.contains(key)) AdoptFit(key, canvas);
        SDL_FreeSurface(canvas);
      };
}

SDL_Surface* FitCache::ResampleFit(SDL_Surface* level, const FitKey& key,
                                   const toolkit::SpriteInfo& info) {
  SDL_Surface* canvas = FitCanvas(key);
  if (canvas != nullptr) ResampleInto(level, key, info, canvas, {});
  return canvas;
}

SDL_Surface* FitCache::FitCanvas(const FitKey& key) {
  SDL_Surface* canvas =
      SDL_CreateRGBSurfaceWithFormat(0, key.width, key.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (canvas != nullptr) SDL_FillRect(canvas, nullptr, 0);
  return canvas;
}

void FitCache::ResampleInto(SDL_Surface* level, const FitKey& key, const toolkit::SpriteInfo& info,
                            SDL_Surface* canvas, RowBand rows) {
  SDL_LockSurface(canvas);
  if (key.borders[0] < 0) {
    Resample(level, {0, 0, level->w, level->h}, canvas, {0, 0, key.width, key.height}, rows);
  } else {
    // The sprite's borders in the level's pixels.
    const float level_x = static_cast<float>(level->w) / (info.size.x > 0 ? info.size.x : 1);
    const float level_y = static_cast<float>(level->h) / (info.size.y > 0 ? info.size.y : 1);
    ResampleSliced(level,
                   {info.border_left * level_x, info.border_right * level_x,
                    info.border_top * level_y, info.border_bottom * level_y},
                   canvas, {key.borders[0], key.borders[1], key.borders[2], key.borders[3]}, rows);
  }
  SDL_UnlockSurface(canvas);
}

const Fitted* FitCache::AdoptFit(const FitKey& key, SDL_Surface* canvas) {
  Fitted fitted;
  fitted.core = OpaqueCore(canvas);
  fitted.texture = SDL_CreateTextureFromSurface(pass_.renderer, canvas);
  if (fitted.texture == nullptr) return nullptr;
  SDL_SetTextureBlendMode(fitted.texture, SDL_BLENDMODE_BLEND);
  fitted.id = next_texture_id_++;
  fitted.last_used = pass_.frame;
  ++pass_.stats.sprite_textures;
  return &fitted_.emplace(key, fitted).first->second;
}

void FitCache::Evict() {
  std::erase_if(fitted_, [this](const auto& item) {
    if (item.second.last_used >= pass_.frame - kEvictAfterFrames) return false;
    SDL_DestroyTexture(item.second.texture);
    return true;
  });
}

}  // namespace shell
