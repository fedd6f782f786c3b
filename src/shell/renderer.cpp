// Scene drawing: the toolkit builds the frame's list (toolkit/draw_list.h) with the textures
// the sprite store, the fit cache and the text pieces make, and the list is replayed through
// SDL into the window, the page's canvas or a headless surface unless it equals the one drawn
// last.
#include "shell/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <thread>
#include <utility>

#include "shell/blend_fill.h"
#include "shell/dirty_areas.h"

namespace shell {

Renderer::Renderer(SDL_Renderer* renderer, std::string resource_dir, toolkit::Scheduler& scheduler)
    : Renderer(std::move(resource_dir), 0, 0, scheduler) {
  pass_.renderer = renderer;
  texts_.Attach(renderer);
  output_kept_ = SDL_RenderGetWindow(renderer) == nullptr;  // an offscreen surface
}

Renderer::Renderer(std::string resource_dir, int output_w, int output_h,
                   toolkit::Scheduler& scheduler)
    : scheduler_(scheduler),
      worker_(scheduler.MakeQueue()),
      fit_worker_(scheduler.MakeQueue()),
      detached_w_(output_w),
      detached_h_(output_h),
      pass_(std::move(resource_dir), nullptr),
      sprites_(pass_, scheduler, *fit_worker_),
      fits_(pass_, sprites_, *fit_worker_),
      texts_(pass_, *worker_) {
  scheduler_.AddSource(toolkit::WorkPriority::kHeld, held_slices_);
  scheduler_.AddSource(toolkit::WorkPriority::kAhead, ahead_slices_);
}

void Renderer::Slices::RunSlice(Clock::time_point deadline, long long) {
  if (renderer.last_scene_ == nullptr) return;
  if (held) {
    renderer.RunHeldWork(*renderer.last_scene_, deadline);
  } else {
    renderer.RunAheadWork(*renderer.last_scene_, deadline);
  }
}

void Renderer::Attach(SDL_Renderer* renderer) {
  pass_.renderer = renderer;
  texts_.Attach(renderer);
  output_kept_ = SDL_RenderGetWindow(renderer) == nullptr;
}

Renderer::~Renderer() {
  scheduler_.RemoveSource(held_slices_);
  scheduler_.RemoveSource(ahead_slices_);
  // Their results hold pixels; they read sprites' levels while they work.
  worker_->Finish({});
  fit_worker_->Finish({});
  if (target_ != nullptr) SDL_DestroyTexture(target_);
}

toolkit::Viewport Renderer::FitOutput(toolkit::Vec2 virtual_size) const {
  int w = detached_w_, h = detached_h_;
  if (pass_.renderer != nullptr) SDL_GetRendererOutputSize(pass_.renderer, &w, &h);
  return toolkit::Viewport::Fit(virtual_size, w, h);
}

toolkit::JobQueue::LogOnce Renderer::LogTo(toolkit::Scene& scene) {
  return [&scene](const std::string& key, const std::string& line) { scene.LogOnce(key, line); };
}

bool Renderer::Draw(toolkit::Scene& scene, const toolkit::Element* pressed) {
  last_scene_ = &scene;
  // Started once the first frame is out, so as not to slow it down.
  if (!sprites_.ahead_started() && pass_.stats.frames_drawn > 0) {
    pass_.viewport = FitOutput(scene.virtual_size());  // for the levels kept
    sprites_.StartDecodingAhead(scene);
  } else if (!work_between_frames_) {
    sprites_.TakeAheadDone(scene);  // those ready: taken without waiting
  }
  if (!work_between_frames_) {
    const toolkit::JobQueue::LogOnce log = LogTo(scene);
    worker_->TakeResults(log);
    fit_worker_->TakeResults(log);
  }
  texts_.BeginPass();
  ++pass_.frame;
  if (pass_.frame % 60 == 0) fits_.Evict();
  sprites_.FreeIdleSurfaces();
  last_frame_ = {};
  // With a frame on the screen to keep, slow work goes to the worker; without one (the first
  // frame, after Invalidate, a screenshot) everything is made here.
  pass_.deferring = valid_;
  pass_.work_ms = 0;
  BuildDrawList(scene, pressed, building_);
  pass_.deferring = false;
  texts_.EndPass();
  fits_.EndPass();
  last_frame_.commands = static_cast<long long>(building_.size());
  if (pass_.incomplete) {
    // Something new to this frame is still being made: the last frame stays on the screen.
    ++pass_.stats.frames_held;
    return false;
  }
  if (valid_ && building_ == drawn_) {
    ++pass_.stats.frames_skipped;
    return false;
  }
  const long long calls = pass_.stats.draw_calls;
  const bool kept = BeginTarget();
  if (kept && valid_ && DirtyAreas(building_, dirty_)) {
    for (const toolkit::PixelRect& area : dirty_) Execute(building_, &area);
    ++pass_.stats.partial_frames;
    last_frame_.areas = static_cast<long long>(dirty_.size());
  } else {
    Execute(building_, nullptr);
  }
  EndTarget();
  std::swap(drawn_, building_);
  valid_ = kept;
  ++pass_.stats.frames_drawn;
  last_frame_.drawn = true;
  last_frame_.draw_calls = pass_.stats.draw_calls - calls;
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
  SDL_GetRendererOutputSize(pass_.renderer, &w, &h);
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
        SDL_CreateTexture(pass_.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    target_w_ = w;
    target_h_ = h;
    valid_ = false;  // a new target holds nothing yet
    if (target_ == nullptr) {
      target_failed_ = true;  // draw every frame in full, straight to the back buffer
      return false;
    }
  }
  SDL_SetRenderTarget(pass_.renderer, target_);
  return true;
}

void Renderer::EndTarget() {
  if (output_kept_ || target_ == nullptr || target_failed_) return;
  SDL_SetRenderTarget(pass_.renderer, nullptr);
  SDL_RenderSetClipRect(pass_.renderer, nullptr);
  SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
  SDL_RenderCopy(pass_.renderer, target_, nullptr, nullptr);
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
  ReduceDirtyAreas(changed_, pass_.viewport.area, areas);
  const long long output = static_cast<long long>(pass_.viewport.area.w) * pass_.viewport.area.h;
  return areas.empty() ||
         static_cast<double>(TotalArea(areas)) < full_redraw_share_ * static_cast<double>(output);
}

void Renderer::Prepare(toolkit::Scene& scene) {
  // The list is built and thrown away: what it needed (sprites, their sizes, texts) stays cached.
  last_scene_ = &scene;
  pass_.preparing = true;
  // No textures yet: the sprites are decoded side by side here, then every text and sprite is
  // made on the workers, waited for, and becomes a texture at the next FinishWork or Draw.
  pass_.deferring = pass_.renderer == nullptr;
  BuildDrawList(scene, nullptr, building_);
  if (pass_.renderer == nullptr) {
    worker_->Wait();
    fit_worker_->Wait();
  }
  pass_.deferring = false;
  pass_.preparing = false;
  building_.clear();
}

void Renderer::BuildDrawList(toolkit::Scene& scene, const toolkit::Element* pressed,
                             std::vector<toolkit::DrawCommand>& out) {
  out.clear();
  textures_.clear();
  pass_.viewport = FitOutput(scene.virtual_size());
  scene_ = &scene;
  // Sprites seen for the first time are decoded together after a first pass, then the list is
  // built again with them.
  pass_.collecting = true;
  pass_.incomplete = false;
  toolkit::BuildDrawList(scene.root(), pass_.viewport, pressed, *this, out);
  pass_.collecting = false;
  if (sprites_.Collected()) {
    sprites_.DecodeCollected(scene);
    out.clear();
    pass_.incomplete = false;
    toolkit::BuildDrawList(scene.root(), pass_.viewport, pressed, *this, out);
  }
  scene_ = nullptr;
}

bool Renderer::SpritePieces(const toolkit::Element& element, const toolkit::WorldTransform& t,
                            const toolkit::PixelRect& rect, toolkit::ImagePieces& pieces) {
  Sprite* sprite = sprites_.Find(element.image->sprite, *scene_, element, t, rect);
  if (sprite == nullptr) return false;
  const Fitted* fitted = fits_.Pieces(*sprite, element, t, rect, pieces);
  if (fitted == nullptr) return false;
  pieces.texture = Keep(fitted->id, fitted->texture);
  return true;
}

bool Renderer::TextPieces(const toolkit::Element& element, float pixels_per_unit,
                          const toolkit::PixelRect& rect, int outline_dx, int outline_dy,
                          toolkit::TextPiece& piece) {
  const TextTexture* texture =
      texts_.Piece(element, pixels_per_unit, rect, outline_dx, outline_dy, LogTo(*scene_));
  if (texture == nullptr) return false;
  piece.texture = Keep(texture->id, texture->texture);
  piece.width = texture->width;
  piece.height = texture->height;
  piece.offset_x = texture->offset_x;
  piece.offset_y = texture->offset_y;
  return true;
}

void Renderer::FinishDecodingAhead(toolkit::Scene& scene) {
  sprites_.FinishDecodingAhead(scene);
}

void Renderer::RunAheadWork(toolkit::Scene& scene, Clock::time_point deadline) {
  sprites_.RunAheadWork(scene, deadline);
}

void Renderer::RunHeldWork(toolkit::Scene& scene, Clock::time_point deadline) {
  // A queue on a thread runs nothing here: its pieces report none run, and the slice ends.
  held_pacer_.Run(
      deadline, pass_.frame,
      [this] { return sprites_.AheadNeeded() || !worker_->Idle() || !fit_worker_->Idle(); },
      [this, &scene] {
        if (sprites_.AheadNeeded() && sprites_.DecodeNextAhead(scene)) return true;
        // One text (many, a fraction of a ms each), or one piece of a sprite.
        toolkit::JobQueue& queue = !worker_->Idle() ? *worker_ : *fit_worker_;
        return queue.RunUntil(Clock::time_point::min()) > 0;
      });
}

void Renderer::TakeFinishedWork(toolkit::Scene& scene, Clock::time_point deadline) {
  const toolkit::JobQueue::LogOnce log = LogTo(scene);
  work_between_frames_ = true;
  for (;;) {
    // Asked before taking: whatever was done by then is taken below. Each worker gives at
    // least one result a call, whatever the time: frames that need it wait for this. Waited
    // for meanwhile: only work that goes on by itself (on the scheduler's threads), and of the
    // decoding ahead only while a frame needs one of its sprites.
    const bool idle = !worker_->Moving() && !fit_worker_->Moving() &&
                      !(sprites_.AheadNeeded() && sprites_.AheadMoving());
    int taken = sprites_.TakeAheadDone(scene);
    taken += worker_->TakeResults(log, deadline);
    taken += fit_worker_->TakeResults(log, deadline);
    if (Clock::now() >= deadline || (taken == 0 && idle)) return;
    // Work under way: its results are taken as they come, until the deadline.
    if (taken == 0) std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
}

void Renderer::FinishWork(toolkit::Scene& scene) {
  sprites_.FinishDecodingAhead(scene);
  const toolkit::JobQueue::LogOnce log = LogTo(scene);
  worker_->Finish(log);
  fit_worker_->Finish(log);
}

void Renderer::Execute(const std::vector<toolkit::DrawCommand>& list,
                       const toolkit::PixelRect* area) {
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(pass_.renderer, &out_w, &out_h);
  const toolkit::PixelRect output{0, 0, out_w, out_h};
  const toolkit::PixelRect region = area != nullptr ? area->Intersect(output) : output;
  if (region.Empty()) return;
  SDL_SetRenderDrawBlendMode(pass_.renderer, SDL_BLENDMODE_NONE);
  // A first opaque fill over the whole region (a full-screen background) makes the clear moot.
  const bool covered = !list.empty() && list.front().texture == 0 && list.front().a == 255 &&
                       list.front().target.Intersect(list.front().clip).Intersect(region) == region;
  if (!covered) {
    const SDL_Rect r{region.x, region.y, region.w, region.h};
    SDL_RenderSetClipRect(pass_.renderer, nullptr);
    SDL_SetRenderDrawColor(pass_.renderer, 0, 0, 0, 255);
    SDL_RenderFillRect(pass_.renderer, &r);
  }
  toolkit::PixelRect clip{-1, -1, -1, -1};
  for (const toolkit::DrawCommand& c : list) {
    const toolkit::PixelRect wanted = c.clip.Intersect(region);
    if (wanted.Empty() || c.target.Intersect(wanted).Empty()) continue;
    if (!(wanted == clip)) {
      const SDL_Rect r{wanted.x, wanted.y, wanted.w, wanted.h};
      SDL_RenderSetClipRect(pass_.renderer, &r);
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
      SDL_RenderCopy(pass_.renderer, texture, &source, &target);
    } else if (c.a == 255 || !BlendIntoOutput(c, wanted)) {
      SDL_SetRenderDrawBlendMode(pass_.renderer,
                                 c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(pass_.renderer, c.r, c.g, c.b, c.a);
      SDL_RenderFillRect(pass_.renderer, &target);
    }
    ++pass_.stats.draw_calls;
  }
  SDL_RenderSetClipRect(pass_.renderer, nullptr);
}

bool Renderer::BlendIntoOutput(const toolkit::DrawCommand& c, const toolkit::PixelRect& within) {
  SDL_Surface* output = software_output_ ? software_output_() : nullptr;
  if (output == nullptr) return false;
  SDL_RenderFlush(pass_.renderer);  // what the list drew before the fill lies under it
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
