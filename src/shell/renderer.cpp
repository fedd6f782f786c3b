// Scene drawing: the toolkit builds the frame's list (toolkit/draw_list.h) with the textures
// made here, and the list is played through SDL unless it equals the one drawn last.
#include "shell/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <thread>
#include <tuple>
#include <utility>

#include "shell/blend_fill.h"
#include "shell/dirty_areas.h"
#include "shell/frame_stats.h"
#include "shell/resample.h"
#include "shell/sprite_decoder.h"

namespace shell {

namespace {

constexpr double kMaxFittedPixels = 2048.0 * 2048.0;

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer, std::string resource_dir, bool threads)
    : renderer_(renderer),
      threads_(threads),
      resource_dir_(std::move(resource_dir)),
      fonts_(resource_dir_),
      texts_(renderer, fonts_),
      decoding_(threads),
      ahead_(threads, kAheadDecodeThreads, DecodePriority::kBackground),
      worker_fonts_(fonts_, nullptr),
      worker_(threads),
      fit_worker_(threads) {
  output_kept_ = SDL_RenderGetWindow(renderer) == nullptr;  // an offscreen surface
}

Renderer::Renderer(std::string resource_dir, int output_w, int output_h, bool threads)
    : renderer_(nullptr),
      threads_(threads),
      detached_w_(output_w),
      detached_h_(output_h),
      resource_dir_(std::move(resource_dir)),
      fonts_(resource_dir_),
      texts_(nullptr, fonts_),
      decoding_(threads),
      ahead_(threads, kAheadDecodeThreads, DecodePriority::kBackground),
      worker_fonts_(fonts_, nullptr),
      worker_(threads),
      fit_worker_(threads) {}

void Renderer::Attach(SDL_Renderer* renderer) {
  renderer_ = renderer;
  texts_.Attach(renderer);
  output_kept_ = SDL_RenderGetWindow(renderer) == nullptr;
}

Renderer::~Renderer() {
  // Their results hold pixels; they read sprites' levels while they work.
  worker_.Finish({});
  fit_worker_.Finish({});
  if (target_ != nullptr) SDL_DestroyTexture(target_);
  for (auto& [key, fitted] : fitted_) SDL_DestroyTexture(fitted.texture);
  for (auto& [name, sprite] : sprites_) {
    for (SDL_Surface* surface : sprite.levels) SDL_FreeSurface(surface);
  }
}

toolkit::Viewport Renderer::FitOutput(toolkit::Vec2 virtual_size) const {
  int w = detached_w_, h = detached_h_;
  if (renderer_ != nullptr) SDL_GetRendererOutputSize(renderer_, &w, &h);
  return toolkit::Viewport::Fit(virtual_size, w, h);
}

FrameWorker::LogOnce Renderer::LogTo(toolkit::Scene& scene) {
  return [&scene](const std::string& key, const std::string& line) { scene.LogOnce(key, line); };
}

bool Renderer::Draw(toolkit::Scene& scene, const toolkit::Element* pressed) {
  // Started once the first frame is out, so as not to slow it down.
  if (!ahead_started_ && stats_.frames_drawn > 0) {
    StartDecodingAhead(scene);
  } else if (!work_between_frames_ && threads_ && !ahead_pending_.empty() && ahead_.Done()) {
    FinishDecodingAhead(scene);  // ready: taken without waiting
  }
  if (!work_between_frames_) {
    const FrameWorker::LogOnce log = LogTo(scene);
    worker_.TakeResults(log);
    fit_worker_.TakeResults(log);
  }
  texts_.BeginFrame();
  ++frame_;
  if (frame_ % 60 == 0) EvictFitted();
  FreeIdleSurfaces();
  last_frame_ = {};
  // With a frame on the screen to keep, slow work goes to the worker; without one (the first
  // frame, after Invalidate, a screenshot) everything is made here.
  deferring_ = valid_;
  frame_work_ms_ = 0;
  BuildDrawList(scene, pressed, building_);
  deferring_ = false;
  std::swap(last_texts_, shown_texts_);
  shown_texts_.clear();
  std::swap(last_fits_, shown_fits_);
  shown_fits_.clear();
  last_frame_.commands = static_cast<long long>(building_.size());
  if (incomplete_) {
    // Something new to this frame is still being made: the last frame stays on the screen.
    ++stats_.frames_held;
    return false;
  }
  if (valid_ && building_ == drawn_) {
    ++stats_.frames_skipped;
    return false;
  }
  const long long calls = stats_.draw_calls;
  const bool kept = BeginTarget();
  if (kept && valid_ && DirtyAreas(building_, dirty_)) {
    for (const toolkit::PixelRect& area : dirty_) Execute(building_, &area);
    ++stats_.partial_frames;
    last_frame_.areas = static_cast<long long>(dirty_.size());
  } else {
    Execute(building_, nullptr);
  }
  EndTarget();
  std::swap(drawn_, building_);
  valid_ = kept;
  ++stats_.frames_drawn;
  last_frame_.drawn = true;
  last_frame_.draw_calls = stats_.draw_calls - calls;
  return true;
}

void Renderer::KeepOutputPixels(std::function<SDL_Surface*()> software_output) {
  output_kept_ = true;
  software_output_ = std::move(software_output);
  if (target_ != nullptr) SDL_DestroyTexture(target_);
  target_ = nullptr;
  valid_ = false;
}

bool Renderer::BeginTarget() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (output_kept_) {
    // A resized output starts blank: nothing of the last frame to draw over.
    if (w != target_w_ || h != target_h_) valid_ = false;
    target_w_ = w;
    target_h_ = h;
    return true;
  }
  if (target_failed_) return false;
  if (target_ == nullptr || w != target_w_ || h != target_h_) {
    if (target_ != nullptr) SDL_DestroyTexture(target_);
    target_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    target_w_ = w;
    target_h_ = h;
    valid_ = false;  // a new target holds nothing yet
    if (target_ == nullptr) {
      target_failed_ = true;  // draw every frame in full, straight to the back buffer
      return false;
    }
  }
  SDL_SetRenderTarget(renderer_, target_);
  return true;
}

void Renderer::EndTarget() {
  if (output_kept_ || target_ == nullptr || target_failed_) return;
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
  SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
}

bool Renderer::DirtyAreas(const std::vector<toolkit::DrawCommand>& list,
                          std::vector<toolkit::PixelRect>& areas) {
  changed_.clear();
  auto add = [this](const toolkit::DrawCommand& c) {
    const toolkit::PixelRect visible = c.target.Intersect(c.clip);
    if (!visible.Empty()) changed_.push_back(visible);
  };
  const std::vector<toolkit::DrawCommand>& old = drawn_;
  if (old.size() == list.size()) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (old[i] == list[i]) continue;
      add(old[i]);
      add(list[i]);
    }
  } else {
    // Commands came or went: everything between the common start and the common end.
    std::size_t head = 0;
    while (head < old.size() && head < list.size() && old[head] == list[head]) ++head;
    std::size_t tail = 0;
    while (tail < old.size() - head && tail < list.size() - head &&
           old[old.size() - 1 - tail] == list[list.size() - 1 - tail]) {
      ++tail;
    }
    for (std::size_t i = head; i < old.size() - tail; ++i) add(old[i]);
    for (std::size_t i = head; i < list.size() - tail; ++i) add(list[i]);
  }
  last_frame_.changed_rects = static_cast<long long>(changed_.size());
  ReduceDirtyAreas(changed_, viewport_.area, areas);
  const long long output = static_cast<long long>(viewport_.area.w) * viewport_.area.h;
  return areas.empty() ||
         static_cast<double>(TotalArea(areas)) < full_redraw_share_ * static_cast<double>(output);
}

void Renderer::Prepare(toolkit::Scene& scene) {
  // The list is built and thrown away: what it needed (sprites, their sizes, texts) stays cached.
  preparing_ = true;
  // No textures yet: the sprites are decoded side by side here, then every text and sprite is
  // made on the workers, waited for, and becomes a texture at the next FinishWork or Draw.
  deferring_ = renderer_ == nullptr;
  BuildDrawList(scene, nullptr, building_);
  if (renderer_ == nullptr) {
    worker_.Wait();
    fit_worker_.Wait();
  }
  deferring_ = false;
  preparing_ = false;
  building_.clear();
}

void Renderer::BuildDrawList(toolkit::Scene& scene, const toolkit::Element* pressed,
                             std::vector<toolkit::DrawCommand>& out) {
  out.clear();
  textures_.clear();
  viewport_ = FitOutput(scene.virtual_size());
  scene_ = &scene;
  // Sprites seen for the first time are decoded together after a first pass, then the list is
  // built again with them.
  collecting_ = true;
  incomplete_ = false;
  toolkit::BuildDrawList(scene.root(), viewport_, pressed, *this, out);
  collecting_ = false;
  if (!pending_.empty()) {
    DecodeUndecoded(scene);
    out.clear();
    incomplete_ = false;
    toolkit::BuildDrawList(scene.root(), viewport_, pressed, *this, out);
  }
  scene_ = nullptr;
}

inline Renderer::FitKey Renderer::SpriteFitKey(Sprite& sprite, const toolkit::Element& element,
                                               const toolkit::WorldTransform& t,
                                               const toolkit::PixelRect& fit) {
  const toolkit::SpriteInfo& info = sprite.info;
  const float file_per_unit_x = info.size.x > 0 ? sprite.file_w / info.size.x : 2.0f;
  const float file_per_unit_y = info.size.y > 0 ? sprite.file_h / info.size.y : 2.0f;
  const float out_per_unit_x = viewport_.scale * std::fabs(t.scale.x / t.narrowing);
  const float out_per_unit_y = viewport_.scale * std::fabs(t.scale.y);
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

bool Renderer::SpritePieces(const toolkit::Element& element, const toolkit::WorldTransform& t,
                            const toolkit::PixelRect& rect, toolkit::ImagePieces& pieces) {
  Sprite* sprite = FindSprite(element.image->sprite, *scene_, element, t, rect);
  if (sprite == nullptr) return false;
  // A turning image is resampled at its full width and stretched narrower when drawn, so
  // that a flip does not make a texture for every width it passes through.
  toolkit::PixelRect fit = rect;
  if (t.narrowing < 1 && t.narrowing > 0) {
    const toolkit::Rect unturned{t.offset,
                                 {std::fabs(element.size.x * t.scale.x / t.narrowing) / 2,
                                  std::fabs(element.size.y * t.scale.y) / 2}};
    fit.w = std::max(rect.w, viewport_.ToPixels(unturned).w);
  }
  FitKey key = SpriteFitKey(*sprite, element, t, fit);
  const Fitted* fitted = Fit(key);
  bool stale = false;
  if (fitted == nullptr) {
    if (!fits_posted_.contains(key)) return false;  // cannot be drawn, or decoded first
    // Being resampled on the worker: the element's last texture stands in, stretched, until
    // the new one is in; an element without one holds the frame back (see Draw).
    // Only a texture of the same sprite (at another size): another one would show what the
    // element no longer is (a card's former face).
    const auto last = last_fits_.find(&element);
    const auto old = last != last_fits_.end() && last->second.sprite == key.sprite
                         ? fitted_.find(last->second)
                         : fitted_.end();
    if (old == fitted_.end()) {
      incomplete_ = true;
      return false;
    }
    old->second.last_used = frame_;
    key = old->first;
    fitted = &old->second;
    stale = true;
  }
  shown_fits_[&element] = key;
  pieces.texture = Keep(fitted->id, fitted->texture);
  pieces.core = fitted->core;
  if (stale || key.width != rect.w || key.height != rect.h) {
    pieces.reduced = {0, 0, key.width, key.height};
    pieces.core = {};
  }
  pieces.smooth = stale || fit.w != rect.w;
  return true;
}

bool Renderer::TextPieces(const toolkit::Element& element, float pixels_per_unit,
                          const toolkit::PixelRect& rect, int outline_dx, int outline_dy,
                          toolkit::TextPiece& piece) {
  const toolkit::TextPart& text = *element.text;
  toolkit::TextParams params;
  params.text = text.text;
  params.font = text.font;
  params.size = text.size;
  params.pixels_per_unit = pixels_per_unit;
  params.color = text.color;
  params.outline = text.outline;
  params.outline_dx = outline_dx;
  params.outline_dy = outline_dy;
  params.align = text.align;
  params.box_w = rect.w;
  params.box_h = rect.h;
  params.best_fit = text.best_fit;
  params.line_spacing = text.line_spacing;
  params.rich = text.rich;
  if (file_ready_ && !FontsReady(params)) {
    incomplete_ = true;  // a font still on its way: the frame holds until it is in
    return false;
  }
  const TextTexture* texture = nullptr;
  // Rendered here only when cheap: in the frame's budget, at one size of a font already open
  // (a best fit tries several sizes, and opening a size costs a millisecond or more).
  const auto cheap = [&] {
    return InFrameBudget() && !params.best_fit &&
           fonts_.IsOpen(params.font, toolkit::PixelSizeOf(params.size, pixels_per_unit));
  };
  if (!deferring_ || texts_.Has(params) || cheap()) {
    const double start = NowMs();
    texture = texts_.Get(params, LogTo(*scene_));
    if (deferring_) frame_work_ms_ += NowMs() - start;
  } else {
    // More new texts than a frame renders: the rest are rendered on the worker. An element
    // shows its last text meanwhile (a number counting up lags a frame); one that has none
    // holds the frame back (see Draw).
    PostText(params);
    const auto last = last_texts_.find(&element);
    if (last == last_texts_.end()) {
      incomplete_ = true;
      return false;
    }
    texture = last->second;
    texts_.Touch(texture);
  }
  if (texture == nullptr) return false;
  shown_texts_[&element] = texture;
  piece.texture = Keep(texture->id, texture->texture);
  piece.width = texture->width;
  piece.height = texture->height;
  piece.offset_x = texture->offset_x;
  piece.offset_y = texture->offset_y;
  return true;
}

Renderer::Sprite* Renderer::FindSprite(const std::string& name, toolkit::Scene& scene,
                                       const toolkit::Element& element,
                                       const toolkit::WorldTransform& t,
                                       const toolkit::PixelRect& rect) {
  if (const auto it = sprites_.find(name); it != sprites_.end()) {
    return it->second.failed ? nullptr : &it->second;
  }
  if (file_ready_) {
    const toolkit::SpriteInfo* late = scene.sprites().Find(name);
    if (late != nullptr && !FileReady(late->file)) {
      incomplete_ = true;  // its file is on its way: the frame holds until it is in
      return nullptr;
    }
  }
  // Needed before the decoding ahead has finished (a tap right after start-up): decoded here as
  // if it had not been asked for, rather than waiting for all of them; its early copy is dropped.
  if (const auto ahead = std::find(ahead_pending_.begin(), ahead_pending_.end(), name);
      ahead != ahead_pending_.end()) {
    if (threads_ && ahead_.Done()) {
      FinishDecodingAhead(scene);
      return FindSprite(name, scene, element, t, rect);
    }
    if (!threads_) {
      // Without threads nothing decodes it meanwhile: it goes first, decoded now, or, with a
      // frame on the screen to keep, first thing in RunHeldWork while the frame is held.
      const auto at = static_cast<std::size_t>(ahead - ahead_pending_.begin());
      if (at >= ahead_needed_) {
        std::rotate(ahead_pending_.begin() + static_cast<std::ptrdiff_t>(ahead_needed_), ahead,
                    ahead + 1);
        ++ahead_needed_;
      }
      if (deferring_) {
        incomplete_ = true;
        return nullptr;
      }
      if (!preparing_) ++stats_.decoded_in_frames;
      while (!sprites_.contains(name)) DecodeNextAhead(scene);
      return FindSprite(name, scene, element, t, rect);
    }
  }
  const toolkit::SpriteInfo* info = scene.sprites().Find(name);
  if (info == nullptr) {
    sprites_[name].failed = true;
    // Same key as the makers' native-size look-up: one line per name in all.
    scene.LogOnce("sprite:" + name, "missing sprite: " + name);
    return nullptr;
  }
  if (collecting_) {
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
        drawn_w = info->size.x * viewport_.scale * std::fabs(t.scale.x);
        drawn_h = info->size.y * viewport_.scale * std::fabs(t.scale.y);
      }
      if (t.narrowing > 0) drawn_w /= t.narrowing;
      if (deferring_ && !preparing_) {
        // A frame on the screen: decoded on the worker, and this frame held until it is in.
        pending_.pop_back();
        PostDecode(name, *info, drawn_w, drawn_h, scene);
      } else {
        decoding_.AddKeepingFrom(resource_dir_ + "/" + info->file, drawn_w, drawn_h);
      }
    }
    if (decodes_posted_.contains(name)) incomplete_ = true;
    return nullptr;
  }
  const std::string path = resource_dir_ + "/" + info->file;
  if (!preparing_) ++stats_.decoded_in_frames;
  return AddSprite(name, *info, path, DecodeSprite(path), scene);
}

Renderer::Sprite* Renderer::AddSprite(const std::string& name, const toolkit::SpriteInfo& info,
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
  sprite.last_fit = frame_;
  return &sprite;
}

void Renderer::DecodeUndecoded(toolkit::Scene& scene) {
  // Halvings are made later, on demand: making them all on the workers measured slower
  // (BM_FiftyHandPlayFrames at speed 1).
  const std::vector<DecodedSprite> decoded = decoding_.Finish();
  if (!preparing_) stats_.decoded_in_frames += static_cast<long long>(pending_.size());
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    const PendingDecode& pending = pending_[i];
    if (pending.known == nullptr) {
      const toolkit::SpriteInfo& info = *scene.sprites().Find(pending.name);
      Sprite* sprite =
          AddSprite(pending.name, info, resource_dir_ + "/" + info.file, decoded[i], scene);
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

void Renderer::StartDecodingAhead(toolkit::Scene& scene) {
  ahead_started_ = true;
  viewport_ = FitOutput(scene.virtual_size());  // for the levels kept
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
    if (std::find(ahead_pending_.begin(), ahead_pending_.end(), name) != ahead_pending_.end())
      continue;
    ahead_pending_.push_back(name);
    if (!threads_) continue;  // decoded by DecodeNextAhead
    // Drawn at its own size, a sprite is resampled from the level SpriteLevelFor gives for its
    // file pixels per output pixel; the finer levels would only serve a larger drawing, and
    // holding them for every card would cost more memory than the game may take. That level
    // is kept packed (about 22 KB of a card face's 160 KB), unpacked when a size needs it.
    ahead_.AddPacked(resource_dir_ + "/" + info->file, info->size.x * viewport_.scale,
                     info->size.y * viewport_.scale);
  }
}

void Renderer::FinishDecodingAhead(toolkit::Scene& scene) {
  if (ahead_pending_.empty()) return;
  if (!threads_) {
    while (!ahead_pending_.empty()) DecodeNextAhead(scene);
    return;
  }
  std::vector<DecodedSprite> decoded = ahead_.Finish();
  std::vector<std::string> names = std::move(ahead_pending_);
  ahead_pending_.clear();
  for (std::size_t i = 0; i < names.size(); ++i) AdoptAhead(names[i], decoded[i], scene);
}

void Renderer::AdoptAhead(const std::string& name, DecodedSprite& decoded, toolkit::Scene& scene) {
  if (sprites_.contains(name)) {
    // Decoded meanwhile by a frame that needed it first.
    SDL_FreeSurface(decoded.surface);
    for (SDL_Surface* half : decoded.halvings) SDL_FreeSurface(half);
    return;
  }
  const toolkit::SpriteInfo& info = *scene.sprites().Find(name);
  Sprite* sprite = AddSprite(name, info, resource_dir_ + "/" + info.file, decoded, scene);
  if (sprite == nullptr) return;  // unreadable: logged, as a frame drawing it would have
  sprite->levels.insert(sprite->levels.end(), decoded.halvings.begin(), decoded.halvings.end());
  sprite->ahead = true;
  if (!decoded.packed.empty()) {
    sprite->packed = std::move(decoded.packed);
    sprite->packed_level = decoded.first_level;
  }
}

void Renderer::DecodeNextAhead(toolkit::Scene& scene) {
  const std::string name = std::move(ahead_pending_.front());
  ahead_pending_.erase(ahead_pending_.begin());
  if (ahead_needed_ > 0) --ahead_needed_;
  if (sprites_.contains(name)) return;
  // As the threaded queue's AddPacked does (see StartDecodingAhead).
  const toolkit::SpriteInfo& info = *scene.sprites().Find(name);
  DecodedSprite decoded =
      DecodePacked(resource_dir_ + "/" + info.file, info.size.x * viewport_.scale,
                   info.size.y * viewport_.scale);
  AdoptAhead(name, decoded, scene);
}

void Renderer::RunHeldWork(toolkit::Scene& scene, Clock::time_point deadline) {
  if (threads_) return;
  const auto waiting = [this] {
    return ahead_needed_ > 0 || !worker_.Idle() || !fit_worker_.Idle();
  };
  Clock::time_point now = Clock::now();
  int ran = 0;
  // One piece regardless in the first slice after a frame that ran none while work waited.
  const bool force = held_empty_ > 0 && held_counted_frame_ != frame_;
  while (waiting() && (now + held_step_ <= deadline || (ran == 0 && force))) {
    if (ahead_needed_ > 0) {
      DecodeNextAhead(scene);
    } else if (!worker_.Idle()) {
      worker_.RunUntil(Clock::time_point::min());  // one text: many, a fraction of a ms each
    } else {
      fit_worker_.RunUntil(Clock::time_point::min());  // one piece of a sprite
    }
    ++ran;
    const Clock::time_point after = Clock::now();
    held_step_ = after - now;
    now = after;
  }
  if (ran > 0) {
    held_empty_ = 0;
  } else if (waiting() && held_counted_frame_ != frame_) {
    ++held_empty_;
    held_counted_frame_ = frame_;
  }
}

bool Renderer::FontsReady(const toolkit::TextParams& params) const {
  if (!FileReady(std::string(params.font) + ".ttf")) return false;
  const bool ascii = std::all_of(params.text.begin(), params.text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return ascii || FileReady(std::string(FontCache::kFallbackFont) + ".ttf");
}

void Renderer::RunAheadWork(toolkit::Scene& scene, Clock::time_point deadline) {
  if (threads_ || !ahead_started_) return;
  Clock::time_point now = Clock::now();
  while (!ahead_pending_.empty() && now + ahead_step_ <= deadline) {
    if (file_ready_ && ahead_needed_ == 0) {
      // A file still on its way waits behind those that are here (none: the next frame again).
      const auto here = std::find_if(
          ahead_pending_.begin(), ahead_pending_.end(), [this, &scene](const std::string& name) {
            const toolkit::SpriteInfo* info = scene.sprites().Find(name);
            return info == nullptr || FileReady(info->file, /*needed=*/false);
          });
      if (here == ahead_pending_.end()) break;
      std::rotate(ahead_pending_.begin(), here, here + 1);
    }
    DecodeNextAhead(scene);
    const Clock::time_point after = Clock::now();
    ahead_step_ = after - now;
    now = after;
  }
}

void Renderer::PostText(const toolkit::TextParams& params) {
  for (const auto& posted : texts_posted_) {
    if (posted->View() == params) return;
  }
  auto owned = std::make_shared<toolkit::OwnedTextParams>(params);
  texts_posted_.push_back(owned);
  worker_.Post([this, owned]() -> FrameWorker::TakeIn {
    std::vector<std::pair<std::string, std::string>> lines;  // logged once taken in
    TextPixels pixels = RenderText(owned->View(), worker_fonts_,
                                   [&lines](const std::string& key, const std::string& line) {
                                     lines.emplace_back(key, line);
                                   });
    return [this, owned, pixels, lines](const FrameWorker::LogOnce& log_once) {
      texts_.Adopt(owned->View(), pixels);
      std::erase(texts_posted_, owned);
      for (const auto& [key, line] : lines) {
        if (log_once) log_once(key, line);
      }
    };
  });
}

void Renderer::TakeFinishedWork(toolkit::Scene& scene, Clock::time_point deadline) {
  if (!threads_) return;
  const FrameWorker::LogOnce log = LogTo(scene);
  work_between_frames_ = true;
  for (;;) {
    if (!ahead_pending_.empty() && ahead_.Done()) FinishDecodingAhead(scene);
    // Asked before taking: whatever was done by then is taken below. Each worker gives at
    // least one result a call, whatever the time: frames that need it wait for this.
    const bool idle = worker_.Idle() && fit_worker_.Idle();
    int taken = worker_.TakeResults(log, deadline);
    taken += fit_worker_.TakeResults(log, deadline);
    if (Clock::now() >= deadline || (taken == 0 && idle)) return;
    // Work under way: its results are taken as they come, until the deadline.
    if (taken == 0) std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
}

void Renderer::FinishWork(toolkit::Scene& scene) {
  FinishDecodingAhead(scene);
  const FrameWorker::LogOnce log = LogTo(scene);
  worker_.Finish(log);
  fit_worker_.Finish(log);
}

void Renderer::FreeIdleSurfaces() {
  for (auto& [name, sprite] : sprites_) {
    const long long idle = frame_ - sprite.last_fit;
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

void Renderer::FreeUnpacked(Sprite& sprite) {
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

std::size_t Renderer::decoded_bytes() const {
  std::size_t bytes = 0;
  for (const auto& [name, sprite] : sprites_) {
    bytes += sprite.packed.bytes.size();
    for (const SDL_Surface* surface : sprite.levels) {
      if (surface != nullptr) bytes += static_cast<std::size_t>(surface->pitch) * surface->h;
    }
  }
  return bytes;
}

void Renderer::KeepDecoded(Sprite& sprite, SDL_Surface* file_size,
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

int Renderer::NearestLevel(const Sprite& sprite, int wanted) {
  int from = std::min(wanted, static_cast<int>(sprite.levels.size()) - 1);
  while (from >= 0 && sprite.levels[static_cast<std::size_t>(from)] == nullptr) --from;
  return from;
}

int Renderer::KeptLevel(Sprite& sprite, int wanted) {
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

SDL_Surface* Renderer::LevelSurface(Sprite& sprite, float shrink) {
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

std::size_t Renderer::FitKeyHash::operator()(const FitKey& key) const {
  std::size_t h = std::hash<const void*>{}(key.sprite);
  for (const int v :
       {key.width, key.height, key.borders[0], key.borders[1], key.borders[2], key.borders[3]}) {
    h = h * 1000003u ^ static_cast<std::size_t>(v);
  }
  return h * 1000003u ^ std::hash<float>{}(key.shrink);
}

const Renderer::Fitted* Renderer::Fit(const FitKey& key) {
  if (const auto it = fitted_.find(key); it != fitted_.end()) {
    it->second.last_used = frame_;
    return &it->second;
  }
  Sprite& sprite = *key.sprite;
  const double start = NowMs();
  if (deferring_) {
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
    const bool cheap = base >= 0 && InFrameBudget() &&
                       static_cast<long long>(key.width) * key.height <= kFitPixelsInFrame &&
                       (base == wanted || base_pixels <= kFitPixelsInFrame);
    if (!cheap && !threads_) {
      PostFitInBands(key);
      sprite.last_fit = frame_;
      return nullptr;
    }
    if (!cheap) {
      PostFit(key, packed ? nullptr : kept, packed ? &sprite.packed : nullptr,
              base < 0 ? 0 : wanted - base);
      sprite.last_fit = frame_;
      return nullptr;
    }
  }
  SDL_Surface* level = LevelSurface(sprite, key.shrink);
  if (level == nullptr) {
    // The pixels it needs were freed: decoded again with the others of this pass.
    if (collecting_) {
      if (std::none_of(pending_.begin(), pending_.end(),
                       [&sprite](const PendingDecode& p) { return p.known == &sprite; })) {
        pending_.push_back({{}, &sprite});
        decoding_.Add(sprite.path, SpriteLevelFor(key.shrink));
      }
      return nullptr;
    }
    const DecodedSprite decoded = DecodeSprite(sprite.path);
    if (!preparing_) ++stats_.decoded_in_frames;
    if (decoded.surface == nullptr) return nullptr;  // gone since it was first read: not drawn
    KeepDecoded(sprite, decoded.surface, {});
    level = LevelSurface(sprite, key.shrink);
  }
  sprite.last_fit = frame_;
  SDL_Surface* canvas = ResampleFit(level, key, sprite.info);
  const Fitted* fitted = canvas != nullptr ? AdoptFit(key, canvas) : nullptr;
  if (canvas != nullptr) SDL_FreeSurface(canvas);
  if (deferring_) frame_work_ms_ += NowMs() - start;
  return fitted;
}

void Renderer::PostDecode(const std::string& name, const toolkit::SpriteInfo& info, float drawn_w,
                          float drawn_h, toolkit::Scene& scene) {
  if (!decodes_posted_.insert(name).second) return;
  const std::string path = resource_dir_ + "/" + info.file;
  fit_worker_.Post([this, name, info, path, drawn_w, drawn_h, &scene]() -> FrameWorker::TakeIn {
    auto decoded = std::make_shared<DecodedSprite>(
        DecodeForDrawing(path, 0, drawn_w, drawn_h, /*keep_from_drawn=*/true));
    return [this, name, info, path, decoded, &scene](const FrameWorker::LogOnce&) {
      decodes_posted_.erase(name);
      if (sprites_.contains(name)) {  // decoded meanwhile by a frame that could not wait
        SDL_FreeSurface(decoded->surface);
        for (SDL_Surface* half : decoded->halvings) SDL_FreeSurface(half);
        return;
      }
      Sprite* sprite = AddSprite(name, info, path, *decoded, scene);
      if (sprite != nullptr) {
        sprite->levels.insert(sprite->levels.end(), decoded->halvings.begin(),
                              decoded->halvings.end());
      }
    };
  });
}

void Renderer::PostFit(const FitKey& key, SDL_Surface* from, const PackedPixels* packed,
                       int halvings) {
  if (!fits_posted_.insert(key).second) return;
  Sprite& sprite = *key.sprite;
  if (from != nullptr) ++sprite.in_flight;  // its levels are read on the worker: none is freed
  const std::string path = sprite.path;
  const toolkit::SpriteInfo info = sprite.info;
  fit_worker_.Post([this, key, from, packed, halvings, path, info]() -> FrameWorker::TakeIn {
    // The kept level `from` (or the packed one, unpacked here: its bytes stay as they are for
    // the run), halved here `halvings` times; or, when none is kept at or finer than the one
    // wanted (drawn larger than its own size), the file decoded again. What is made here is
    // not kept: only the texture is.
    SDL_Surface* level = packed != nullptr ? UnpackSurface(*packed) : from;
    int left = halvings;
    if (level == nullptr && packed == nullptr) {
      level = DecodeSprite(path).surface;
      left = SpriteLevelFor(key.shrink);
    }
    SDL_Surface* canvas = nullptr;
    for (; level != nullptr && left > 0 && (level->w > 1 || level->h > 1); --left) {
      SDL_Surface* half = HalveSurface(level);
      if (level != from) SDL_FreeSurface(level);
      level = half;
    }
    if (level != nullptr) canvas = ResampleFit(level, key, info);
    if (level != nullptr && level != from) SDL_FreeSurface(level);
    return [this, key, canvas, read = from != nullptr](const FrameWorker::LogOnce&) {
      if (read) --key.sprite->in_flight;
      fits_posted_.erase(key);
      if (canvas == nullptr) return;
      if (!fitted_.contains(key)) AdoptFit(key, canvas);
      SDL_FreeSurface(canvas);
    };
  });
}

SDL_Surface* Renderer::ResampleFit(SDL_Surface* level, const FitKey& key,
                                   const toolkit::SpriteInfo& info) {
  SDL_Surface* canvas = FitCanvas(key);
  if (canvas != nullptr) ResampleInto(level, key, info, canvas, {});
  return canvas;
}

SDL_Surface* Renderer::FitCanvas(const FitKey& key) {
  SDL_Surface* canvas =
      SDL_CreateRGBSurfaceWithFormat(0, key.width, key.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (canvas != nullptr) SDL_FillRect(canvas, nullptr, 0);
  return canvas;
}

void Renderer::ResampleInto(SDL_Surface* level, const FitKey& key, const toolkit::SpriteInfo& info,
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

Renderer::Banded::~Banded() {
  if (canvas != nullptr) SDL_FreeSurface(canvas);
}

void Renderer::PostFitInBands(const FitKey& key) {
  if (!fits_posted_.insert(key).second) return;
  ++key.sprite->in_flight;  // none of its levels is freed meanwhile
  auto banded = std::make_shared<Banded>();
  fit_worker_.Post([this, key, banded] { return FitBand(key, banded); });
}

FrameWorker::TakeIn Renderer::FitBand(const FitKey& key, const std::shared_ptr<Banded>& banded) {
  Sprite& sprite = *key.sprite;
  sprite.last_fit = frame_;
  const bool first = banded->canvas == nullptr;
  SDL_Surface* level = LevelSurface(sprite, key.shrink);
  if (level == nullptr) {
    // Its pixels were freed, or it is drawn finer than the levels kept: the file again, as a
    // frame's own resampling would (a piece of its own: a decode takes milliseconds).
    const DecodedSprite decoded = DecodeSprite(sprite.path);
    if (decoded.surface != nullptr) {
      for (SDL_Surface* surface : sprite.levels) SDL_FreeSurface(surface);
      sprite.levels.assign(1, decoded.surface);
      fit_worker_.Post([this, key, banded] { return FitBand(key, banded); });
      return nullptr;
    }
  }
  if (level != nullptr && first) {
    banded->canvas = FitCanvas(key);
    // The halvings down to the level were made (and kept) in this piece: the first band next.
    if (banded->canvas != nullptr) {
      fit_worker_.Post([this, key, banded] { return FitBand(key, banded); });
      return nullptr;
    }
  }
  if (level != nullptr && banded->canvas != nullptr) {
    const int rows = std::max(1, static_cast<int>(kBandPixels / std::max(1, key.width)));
    const RowBand band{banded->row, std::min(key.height, banded->row + rows)};
    ResampleInto(level, key, sprite.info, banded->canvas, band);
    banded->row = band.end;
    if (banded->row < key.height) {
      fit_worker_.Post([this, key, banded] { return FitBand(key, banded); });
      return nullptr;
    }
  }
  return [this, key, banded](const FrameWorker::LogOnce&) {
    --key.sprite->in_flight;
    fits_posted_.erase(key);
    if (banded->canvas == nullptr) return;  // the file is gone since it was first read
    if (!fitted_.contains(key)) AdoptFit(key, banded->canvas);
    SDL_FreeSurface(banded->canvas);
    banded->canvas = nullptr;
  };
}

const Renderer::Fitted* Renderer::AdoptFit(const FitKey& key, SDL_Surface* canvas) {
  Fitted fitted;
  fitted.core = OpaqueCore(canvas);
  fitted.texture = SDL_CreateTextureFromSurface(renderer_, canvas);
  if (fitted.texture == nullptr) return nullptr;
  SDL_SetTextureBlendMode(fitted.texture, SDL_BLENDMODE_BLEND);
  fitted.id = next_texture_id_++;
  fitted.last_used = frame_;
  ++stats_.sprite_textures;
  return &fitted_.emplace(key, fitted).first->second;
}

void Renderer::EvictFitted() {
  std::erase_if(fitted_, [this](const auto& item) {
    if (item.second.last_used >= frame_ - kEvictAfterFrames) return false;
    SDL_DestroyTexture(item.second.texture);
    return true;
  });
}

void Renderer::Execute(const std::vector<toolkit::DrawCommand>& list,
                       const toolkit::PixelRect* area) {
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  const toolkit::PixelRect output{0, 0, out_w, out_h};
  const toolkit::PixelRect region = area != nullptr ? area->Intersect(output) : output;
  if (region.Empty()) return;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  // A first opaque fill over the whole region (a full-screen background) makes the clear moot.
  const bool covered = !list.empty() && list.front().texture == 0 && list.front().a == 255 &&
                       list.front().target.Intersect(list.front().clip).Intersect(region) == region;
  if (!covered) {
    const SDL_Rect r{region.x, region.y, region.w, region.h};
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer_, &r);
  }
  toolkit::PixelRect clip{-1, -1, -1, -1};
  for (const toolkit::DrawCommand& c : list) {
    const toolkit::PixelRect wanted = c.clip.Intersect(region);
    if (wanted.Empty() || c.target.Intersect(wanted).Empty()) continue;
    if (!(wanted == clip)) {
      const SDL_Rect r{wanted.x, wanted.y, wanted.w, wanted.h};
      SDL_RenderSetClipRect(renderer_, &r);
      clip = wanted;
    }
    const SDL_Rect target{c.target.x, c.target.y, c.target.w, c.target.h};
    if (c.texture != 0) {
      SDL_Texture* texture = textures_.at(c.texture);
      const SDL_Rect source{c.source.x, c.source.y, c.source.w, c.source.h};
      SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(texture, c.a);
      SDL_SetTextureBlendMode(texture, c.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(texture, c.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
      SDL_RenderCopy(renderer_, texture, &source, &target);
    } else if (c.a == 255 || !BlendIntoOutput(c, wanted)) {
      SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
      SDL_RenderFillRect(renderer_, &target);
    }
    ++stats_.draw_calls;
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
}

bool Renderer::BlendIntoOutput(const toolkit::DrawCommand& c, const toolkit::PixelRect& within) {
  SDL_Surface* output = software_output_ ? software_output_() : nullptr;
  if (output == nullptr) return false;
  SDL_RenderFlush(renderer_);  // what the list drew before the fill lies under it
  return BlendFill(output, c.target.Intersect(within), c.r, c.g, c.b, c.a);
}

bool SaveScreenshot(SDL_Renderer* renderer, const std::string& path, std::string* why) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
    if (why) *why = SDL_GetError();
    return false;
  }
  // Opaque RGB: what is on the screen, whatever the target's alpha channel holds.
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
  if (shot == nullptr) {
    if (why) *why = SDL_GetError();
    return false;
  }
  bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels,
                                 shot->pitch) == 0;
  if (ok) ok = IMG_SavePNG(shot, path.c_str()) == 0;
  if (!ok && why) *why = IMG_GetError();
  SDL_FreeSurface(shot);
  return ok;
}

}  // namespace shell
