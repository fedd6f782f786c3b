// Scene drawing: a depth-first walk in drawing order (parents, then children, later siblings
// over earlier ones) that emits pixel-snapped fills and texture copies, then plays them through
// SDL unless the list equals the one drawn last.
#include "desktop/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>

namespace desktop {

namespace {

constexpr int kMaxLevel = 4;  // smallest prepared size: 1/16 of the file
constexpr double kMaxFittedPixels = 2048.0 * 2048.0;

std::uint8_t Channel(float v) {
  return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Half the size, averaging 2 x 2 blocks with alpha weighting so edges keep their colour.
SDL_Surface* HalveSurface(SDL_Surface* src) {
  const int w = std::max(1, src->w / 2);
  const int h = std::max(1, src->h / 2);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (dst == nullptr) return nullptr;
  SDL_LockSurface(src);
  SDL_LockSurface(dst);
  auto pixel = [src](int x, int y) {
    x = std::min(x, src->w - 1);
    y = std::min(y, src->h - 1);
    return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(src->pixels) +
                                                  y * src->pitch)[x];
  };
  for (int y = 0; y < h; ++y) {
    auto* row =
        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(dst->pixels) + y * dst->pitch);
    for (int x = 0; x < w; ++x) {
      std::uint32_t a = 0, r = 0, g = 0, b = 0;
      for (const std::uint32_t p : {pixel(2 * x, 2 * y), pixel(2 * x + 1, 2 * y),
                                    pixel(2 * x, 2 * y + 1), pixel(2 * x + 1, 2 * y + 1)}) {
        const std::uint32_t pa = p >> 24;
        a += pa;
        r += ((p >> 16) & 0xff) * pa;
        g += ((p >> 8) & 0xff) * pa;
        b += (p & 0xff) * pa;
      }
      if (a == 0) {
        row[x] = 0;
        continue;
      }
      row[x] = ((a / 4) << 24) | ((r / a) << 16) | ((g / a) << 8) | (b / a);
    }
  }
  SDL_UnlockSurface(dst);
  SDL_UnlockSurface(src);
  return dst;
}

struct Tap {
  int index;
  float weight;
};

// Source taps of every target pixel along one axis: the covered source pixels weighted by
// coverage when shrinking, the two nearest (linear) when enlarging.
std::vector<std::vector<Tap>> AxisTaps(int source, int target) {
  std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(target));
  const float scale = static_cast<float>(source) / static_cast<float>(target);
  for (int i = 0; i < target; ++i) {
    auto& out = taps[static_cast<std::size_t>(i)];
    if (scale > 1) {
      const float lo = static_cast<float>(i) * scale;
      const float hi = lo + scale;
      for (int s = static_cast<int>(lo); s < source && static_cast<float>(s) < hi; ++s) {
        const float w =
            std::min(hi, static_cast<float>(s + 1)) - std::max(lo, static_cast<float>(s));
        if (w > 0) out.push_back({s, w});
      }
    } else {
      const float centre = (static_cast<float>(i) + 0.5f) * scale - 0.5f;
      const int s0 = static_cast<int>(std::floor(centre));
      const float f = centre - static_cast<float>(s0);
      out.push_back({std::clamp(s0, 0, source - 1), 1 - f});
      out.push_back({std::clamp(s0 + 1, 0, source - 1), f});
    }
    float total = 0;
    for (const Tap& t : out) total += t.weight;
    for (Tap& t : out) t.weight /= total;
  }
  return taps;
}

// Resamples `from` of `src` into `to` of `dst` (both ARGB8888), weighting colour by alpha so
// that transparent neighbours do not darken edges.
void Resample(SDL_Surface* src, const SDL_Rect& from, SDL_Surface* dst, const SDL_Rect& to) {
  if (from.w <= 0 || from.h <= 0 || to.w <= 0 || to.h <= 0) return;
  const auto xs = AxisTaps(from.w, to.w);
  const auto ys = AxisTaps(from.h, to.h);
  SDL_LockSurface(src);
  for (int y = 0; y < to.h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(dst->pixels) +
                                                 (to.y + y) * dst->pitch);
    for (int x = 0; x < to.w; ++x) {
      float a = 0, r = 0, g = 0, b = 0;
      for (const Tap& ty : ys[static_cast<std::size_t>(y)]) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(src->pixels) + (from.y + ty.index) * src->pitch);
        for (const Tap& tx : xs[static_cast<std::size_t>(x)]) {
          const std::uint32_t p = line[from.x + tx.index];
          const float w = ty.weight * tx.weight * static_cast<float>(p >> 24);
          a += w;
          r += w * static_cast<float>((p >> 16) & 0xff);
          g += w * static_cast<float>((p >> 8) & 0xff);
          b += w * static_cast<float>(p & 0xff);
        }
      }
      if (a <= 0) {
        row[to.x + x] = 0;
        continue;
      }
      auto byte = [](float v) {
        return static_cast<std::uint32_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
      };
      row[to.x + x] = (byte(a) << 24) | (byte(r / a) << 16) | (byte(g / a) << 8) | byte(b / a);
    }
  }
  SDL_UnlockSurface(src);
}

// A large rectangle of fully opaque pixels around the centre (empty when the centre is not
// opaque): rows are added while they keep the rectangle's area growing.
PixelRect OpaqueCore(SDL_Surface* surface) {
  const int w = surface->w, h = surface->h;
  auto opaque = [surface](int x, int y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch);
    return (row[x] >> 24) == 0xff;
  };
  // The opaque run of each row through the centre column.
  const int cx = w / 2;
  auto run = [&](int y, int& left, int& right) {
    if (!opaque(cx, y)) return false;
    left = cx;
    right = cx + 1;
    while (left > 0 && opaque(left - 1, y)) --left;
    while (right < w && opaque(right, y)) ++right;
    return true;
  };
  const int cy = h / 2;
  int x0 = 0, x1 = 0;
  if (w == 0 || h == 0 || !run(cy, x0, x1)) return {};
  int y0 = cy, y1 = cy + 1;
  for (bool grew = true; grew;) {
    grew = false;
    for (const int y : {y0 - 1, y1}) {
      int l = 0, r = 0;
      if (y < 0 || y >= h || !run(y, l, r)) continue;
      const int nx0 = std::max(x0, l), nx1 = std::min(x1, r);
      if ((nx1 - nx0) * (y1 - y0 + 1) < (x1 - x0) * (y1 - y0)) continue;
      x0 = nx0;
      x1 = nx1;
      if (y < y0)
        y0 = y;
      else
        y1 = y + 1;
      grew = true;
    }
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// An outline offset in output pixels; a fraction of a pixel still shows as one pixel.
int OutlinePixels(float units, float pixels_per_unit) {
  if (units == 0) return 0;
  return std::max(1, static_cast<int>(std::lround(std::fabs(units) * pixels_per_unit)));
}

// Border widths of a nine-slice in whole pixels, shrunk together when they do not fit `size`.
std::pair<int, int> FitBorders(int size, float lo, float hi) {
  const float sum = lo + hi;
  if (sum > static_cast<float>(size) && sum > 0) {
    const float k = static_cast<float>(size) / sum;
    lo *= k;
    hi *= k;
  }
  return {static_cast<int>(std::lround(lo)), static_cast<int>(std::lround(hi))};
}

struct Cut {
  int source[4];
  int target[4];
};

// Edges of the three bands of a nine-slice along one axis, in source and target pixels.
Cut Bands(int source_size, float source_lo, float source_hi, int target_pos, int target_size,
          int target_lo, int target_hi) {
  const auto [slo, shi] = FitBorders(source_size, source_lo, source_hi);
  return {{0, slo, source_size - shi, source_size},
          {target_pos, target_pos + target_lo, target_pos + target_size - target_hi,
           target_pos + target_size}};
}

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer, std::string resource_dir)
    : renderer_(renderer),
      resource_dir_(std::move(resource_dir)),
      fonts_(resource_dir_),
      texts_(renderer, fonts_) {
  offscreen_ = SDL_RenderGetWindow(renderer) == nullptr;
}

Renderer::~Renderer() {
  if (target_ != nullptr) SDL_DestroyTexture(target_);
  for (auto& [key, fitted] : fitted_) SDL_DestroyTexture(fitted.texture);
  for (auto& [name, sprite] : sprites_) {
    for (SDL_Surface* surface : sprite.surfaces) SDL_FreeSurface(surface);
  }
}

Viewport Renderer::FitOutput(toolkit::Vec2 virtual_size) const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return Viewport::Fit(virtual_size, w, h);
}

bool Renderer::Draw(toolkit::Scene& scene, const toolkit::Element* pressed) {
  texts_.BeginFrame();
  ++frame_;
  if (frame_ % 60 == 0) EvictFitted();
  BuildDrawList(scene, pressed, building_);
  if (valid_ && building_ == drawn_) {
    ++stats_.frames_skipped;
    return false;
  }
  const bool kept = BeginTarget();
  if (kept && valid_ && DirtyAreas(building_, dirty_)) {
    for (const PixelRect& area : dirty_) Execute(building_, &area);
    ++stats_.partial_frames;
  } else {
    Execute(building_, nullptr);
  }
  EndTarget();
  std::swap(drawn_, building_);
  valid_ = kept;
  ++stats_.frames_drawn;
  return true;
}

bool Renderer::BeginTarget() {
  if (offscreen_) return true;
  if (target_failed_) return false;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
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
  if (offscreen_ || target_ == nullptr || target_failed_) return;
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
  SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
}

bool Renderer::DirtyAreas(const std::vector<DrawCommand>& list,
                          std::vector<PixelRect>& areas) const {
  constexpr std::size_t kMaxAreas = 4;
  areas.clear();
  auto add = [&areas](const DrawCommand& c) {
    const PixelRect visible = c.target.Intersect(c.clip);
    if (!visible.Empty()) areas.push_back(visible);
  };
  const std::vector<DrawCommand>& old = drawn_;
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
  // The merge below is cubic in the number of areas: a 50-hand settlement changes a thousand
  // commands, which took seconds to merge. So many changes redraw in full instead.
  constexpr std::size_t kMaxAreasToMerge = 64;
  if (areas.size() > kMaxAreasToMerge) return false;
  // Merge the pair whose joint bounds grow least until only a few areas are left.
  auto bounds = [](const PixelRect& a, const PixelRect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
  };
  auto area = [](const PixelRect& r) { return static_cast<long long>(r.w) * r.h; };
  while (areas.size() > kMaxAreas) {
    std::size_t best_i = 0, best_j = 1;
    long long best_growth = -1;
    for (std::size_t i = 0; i < areas.size(); ++i) {
      for (std::size_t j = i + 1; j < areas.size(); ++j) {
        const long long growth = area(bounds(areas[i], areas[j])) - area(areas[i]) - area(areas[j]);
        if (best_growth < 0 || growth < best_growth) {
          best_growth = growth;
          best_i = i;
          best_j = j;
        }
      }
    }
    areas[best_i] = bounds(areas[best_i], areas[best_j]);
    areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(best_j));
  }
  long long total = 0;
  for (const PixelRect& r : areas) total += area(r);
  // Past half the output a plain full redraw costs less than clipping every command.
  return total * 2 < area(viewport_.area) || areas.empty();
}

void Renderer::BuildDrawList(toolkit::Scene& scene, const toolkit::Element* pressed,
                             std::vector<DrawCommand>& out) {
  out.clear();
  viewport_ = FitOutput(scene.virtual_size());
  const Context context{
      &scene, pressed, &out,
      [&scene](const std::string& key, const std::string& line) { scene.LogOnce(key, line); }};
  Visit(scene.root(), {}, true, viewport_.area, context);
}

void Renderer::Visit(const toolkit::Element& element, const Transform& parent, bool root,
                     const PixelRect& clip, const Context& context) {
  if (!element.active || element.destroyed()) return;
  Transform t;
  if (root) {
    t = {element.position, element.scale};
  } else {
    const float narrowing = std::fabs(std::cos(element.rotation_y * 3.14159265f / 180.0f));
    t.offset = {parent.offset.x + parent.scale.x * element.position.x,
                parent.offset.y + parent.scale.y * element.position.y};
    t.scale = {parent.scale.x * element.scale.x * narrowing, parent.scale.y * element.scale.y};
  }
  const toolkit::Rect rect{
      t.offset,
      {std::fabs(element.size.x * t.scale.x) / 2, std::fabs(element.size.y * t.scale.y) / 2}};
  const PixelRect pixels = viewport_.ToPixels(rect);
  if (element.image) AddImage(element, t, pixels, clip, context);
  if (element.text) AddText(element, t, pixels, clip, context);

  PixelRect inner = clip;
  if (element.clips_children) {
    inner = clip.Intersect(pixels);
    if (inner.Empty()) return;
  }
  for (const auto& child : element.children()) Visit(*child, t, false, inner, context);
}

void Renderer::Push(const DrawCommand& command, const Context& context) {
  if (command.target.Empty() || command.source.w < 0 || command.source.h < 0) return;
  if (command.target.Intersect(command.clip).Empty()) return;  // wholly outside: nothing to draw
  context.out->push_back(command);
}

void Renderer::AddImage(const toolkit::Element& element, const Transform& t, const PixelRect& rect,
                        const PixelRect& clip, const Context& context) {
  const toolkit::ImagePart& image = *element.image;
  if (!image.drawn || rect.Empty()) return;
  toolkit::Color tint = image.tint;
  if (element.button) {
    if (!element.button->interactable) {
      tint = {tint.r * kDisabledShade, tint.g * kDisabledShade, tint.b * kDisabledShade,
              tint.a * kDisabledAlpha};
    } else if (element.button->press_tint && context.pressed == &element) {
      tint = {tint.r * kPressedShade, tint.g * kPressedShade, tint.b * kPressedShade, tint.a};
    }
  }
  if (Channel(tint.a) == 0) return;

  // The pieces to copy: one for a plain or whole image, up to nine for a nine-slice.
  SDL_Texture* texture = nullptr;
  std::uint64_t texture_id = 0;
  PixelRect core;
  std::optional<PixelRect> reduced;  // the texture's size when smaller than the rectangle
  if (!image.sprite.empty()) {
    Sprite* sprite = FindSprite(image.sprite, *context.scene);
    if (sprite == nullptr) return;
    const SDL_Surface* full = sprite->surfaces.front();
    const toolkit::SpriteInfo& info = sprite->info;
    const float file_per_unit_x = info.size.x > 0 ? full->w / info.size.x : 2.0f;
    const float file_per_unit_y = info.size.y > 0 ? full->h / info.size.y : 2.0f;
    const float out_per_unit_x = viewport_.scale * std::fabs(t.scale.x);
    const float out_per_unit_y = viewport_.scale * std::fabs(t.scale.y);
    const bool sliced = image.mode == toolkit::ImageMode::kSliced &&
                        (info.border_left > 0 || info.border_right > 0 || info.border_top > 0 ||
                         info.border_bottom > 0);
    FitKey key;
    key.sprite = sprite;
    // An image blown up far past the screen (a zoom effect) is resampled smaller and stretched
    // by the renderer, so that its texture stays within kMaxFittedPixels.
    const double pixels = static_cast<double>(rect.w) * rect.h;
    const double reduce = pixels > kMaxFittedPixels ? std::sqrt(kMaxFittedPixels / pixels) : 1;
    key.width = std::max(1, static_cast<int>(rect.w * reduce));
    key.height = std::max(1, static_cast<int>(rect.h * reduce));
    if (sliced) {
      // Borders keep their size in output pixels, so a sliced image shrinks by the unit scale.
      std::tie(key.borders[0], key.borders[1]) =
          FitBorders(rect.w, info.border_left * out_per_unit_x, info.border_right * out_per_unit_x);
      std::tie(key.borders[2], key.borders[3]) =
          FitBorders(rect.h, info.border_top * out_per_unit_y, info.border_bottom * out_per_unit_y);
      key.shrink = std::min(file_per_unit_x / std::max(out_per_unit_x, 1e-6f),
                            file_per_unit_y / std::max(out_per_unit_y, 1e-6f));
    } else {
      key.shrink = std::min(static_cast<float>(full->w) / static_cast<float>(key.width),
                            static_cast<float>(full->h) / static_cast<float>(key.height));
    }
    // Only the level matters for the result, so equal levels share one key.
    key.shrink = std::exp2(std::floor(std::log2(std::max(1.0f, key.shrink))));
    const Fitted* fitted = Fit(key);
    if (fitted == nullptr) return;
    texture = fitted->texture;
    texture_id = fitted->id;
    core = fitted->core;
    if (key.width != rect.w || key.height != rect.h) {
      reduced = {0, 0, key.width, key.height};
      core = {};
    }
  }

  auto emit = [&](toolkit::Color colour, int dx, int dy) {
    DrawCommand command;
    command.texture = texture;
    command.texture_id = texture_id;
    command.clip = clip;
    command.r = Channel(colour.r);
    command.g = Channel(colour.g);
    command.b = Channel(colour.b);
    command.a = Channel(colour.a);
    if (command.a == 0) return;
    auto part = [&](const PixelRect& local, bool opaque) {
      if (local.Empty()) return;
      command.source = local;
      command.target = {rect.x + dx + local.x, rect.y + dy + local.y, local.w, local.h};
      command.opaque = opaque;
      Push(command, context);
    };
    if (texture == nullptr || reduced) {
      if (reduced) command.source = *reduced;
      command.target = {rect.x + dx, rect.y + dy, rect.w, rect.h};
      Push(command, context);
    } else if (command.a < 255 || core.Empty()) {
      part({0, 0, rect.w, rect.h}, false);
    } else {
      // Blending costs several times a copy on a software target: only the edges blend.
      part(core, true);
      part({0, 0, rect.w, core.y}, false);
      part({0, core.y + core.h, rect.w, rect.h - core.y - core.h}, false);
      part({0, core.y, core.x, core.h}, false);
      part({core.x + core.w, core.y, rect.w - core.x - core.w, core.h}, false);
    }
  };
  if (image.outline) {
    // Copies tinted by the outline colour (multiplying the sprite, as a tint does), under it.
    const float ppu_x = viewport_.scale * std::fabs(t.scale.x);
    const float ppu_y = viewport_.scale * std::fabs(t.scale.y);
    const int dx = OutlinePixels(image.outline_offset.x, ppu_x);
    const int dy = OutlinePixels(image.outline_offset.y, ppu_y);
    const toolkit::Color outline = image.outline->WithAlpha(image.outline->a * tint.a);
    for (const int sy : {-1, 1}) {
      for (const int sx : {-1, 1}) emit(outline, sx * dx, sy * dy);
    }
  }
  emit(tint, 0, 0);
}

void Renderer::AddText(const toolkit::Element& element, const Transform& t, const PixelRect& rect,
                       const PixelRect& clip, const Context& context) {
  const toolkit::TextPart& text = *element.text;
  if (text.text.empty() || text.color.a <= 0) return;
  const float pixels_per_unit = viewport_.scale * std::fabs(t.scale.y);
  if (pixels_per_unit <= 0) return;
  TextParams params;
  params.text = text.text;
  params.font = text.font;
  params.size = text.size;
  params.pixels_per_unit = pixels_per_unit;
  params.color = text.color;
  params.outline = text.outline;
  if (text.outline) {
    params.outline_dx = OutlinePixels(text.outline_offset.x, pixels_per_unit);
    params.outline_dy = OutlinePixels(text.outline_offset.y, pixels_per_unit);
  }
  params.align = text.align;
  params.box_w = rect.w;
  params.box_h = rect.h;
  params.best_fit = text.best_fit;
  params.line_spacing = text.line_spacing;
  params.rich = text.rich;
  const TextTexture* texture = texts_.Get(params, context.log_once);
  if (texture == nullptr) return;
  DrawCommand command;
  command.texture = texture->texture;
  command.texture_id = texture->id;
  command.source = {0, 0, texture->width, texture->height};
  command.target = {rect.x + static_cast<int>(std::lround(texture->offset_x)),
                    rect.y + static_cast<int>(std::lround(texture->offset_y)), texture->width,
                    texture->height};
  command.clip = clip;
  Push(command, context);
}

Renderer::Sprite* Renderer::FindSprite(const std::string& name, toolkit::Scene& scene) {
  if (const auto it = sprites_.find(name); it != sprites_.end()) {
    return it->second.failed ? nullptr : &it->second;
  }
  Sprite& sprite = sprites_[name];
  sprite.failed = true;
  const toolkit::SpriteInfo* info = scene.sprites().Find(name);
  if (info == nullptr) {
    // Same key as the makers' native-size look-up: one line per name in all.
    scene.LogOnce("sprite:" + name, "missing sprite: " + name);
    return nullptr;
  }
  sprite.info = *info;
  const std::string path = resource_dir_ + "/" + info->file;
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (loaded == nullptr) {
    scene.LogOnce("sprite:" + name,
                  "missing sprite file: " + name + " (" + path + "): " + IMG_GetError());
    return nullptr;
  }
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (converted == nullptr || converted->w <= 0 || converted->h <= 0) {
    if (converted != nullptr) SDL_FreeSurface(converted);
    scene.LogOnce("sprite:" + name, "unreadable sprite file: " + path);
    return nullptr;
  }
  sprite.surfaces.push_back(converted);
  sprite.failed = false;
  return &sprite;
}

SDL_Surface* Renderer::LevelSurface(Sprite& sprite, float shrink) {
  // The smallest halving still at least as large as the target, so the resampling never
  // shrinks by more than half and fine lines survive.
  int wanted = 0;
  while (wanted < kMaxLevel && shrink >= 2.0f) {
    shrink /= 2;
    ++wanted;
  }
  while (static_cast<int>(sprite.surfaces.size()) <= wanted) {
    SDL_Surface* last = sprite.surfaces.back();
    SDL_Surface* half = last->w > 1 || last->h > 1 ? HalveSurface(last) : nullptr;
    if (half == nullptr) break;
    sprite.surfaces.push_back(half);
  }
  return sprite.surfaces[std::min<std::size_t>(static_cast<std::size_t>(wanted),
                                               sprite.surfaces.size() - 1)];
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
  SDL_Surface* level = LevelSurface(sprite, key.shrink);
  SDL_Surface* canvas =
      SDL_CreateRGBSurfaceWithFormat(0, key.width, key.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (canvas == nullptr) return nullptr;
  SDL_FillRect(canvas, nullptr, 0);
  SDL_LockSurface(canvas);
  if (key.borders[0] < 0) {
    Resample(level, {0, 0, level->w, level->h}, canvas, {0, 0, key.width, key.height});
  } else {
    const toolkit::SpriteInfo& info = sprite.info;
    const float level_x = static_cast<float>(level->w) / (info.size.x > 0 ? info.size.x : 1);
    const float level_y = static_cast<float>(level->h) / (info.size.y > 0 ? info.size.y : 1);
    const Cut columns = Bands(level->w, info.border_left * level_x, info.border_right * level_x, 0,
                              key.width, key.borders[0], key.borders[1]);
    const Cut rows = Bands(level->h, info.border_top * level_y, info.border_bottom * level_y, 0,
                           key.height, key.borders[2], key.borders[3]);
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 3; ++column) {
        const SDL_Rect from{columns.source[column], rows.source[row],
                            columns.source[column + 1] - columns.source[column],
                            rows.source[row + 1] - rows.source[row]};
        const SDL_Rect to{columns.target[column], rows.target[row],
                          columns.target[column + 1] - columns.target[column],
                          rows.target[row + 1] - rows.target[row]};
        Resample(level, from, canvas, to);
      }
    }
  }
  SDL_UnlockSurface(canvas);
  Fitted fitted;
  fitted.core = OpaqueCore(canvas);
  fitted.texture = SDL_CreateTextureFromSurface(renderer_, canvas);
  SDL_FreeSurface(canvas);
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

void Renderer::Execute(const std::vector<DrawCommand>& list, const PixelRect* area) {
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  const PixelRect output{0, 0, out_w, out_h};
  const PixelRect region = area != nullptr ? area->Intersect(output) : output;
  if (region.Empty()) return;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  // A first opaque fill over the whole region (a full-screen background) makes the clear moot.
  const bool covered = !list.empty() && list.front().texture == nullptr && list.front().a == 255 &&
                       list.front().target.Intersect(list.front().clip).Intersect(region) == region;
  if (!covered) {
    const SDL_Rect r{region.x, region.y, region.w, region.h};
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer_, &r);
  }
  PixelRect clip{-1, -1, -1, -1};
  for (const DrawCommand& c : list) {
    const PixelRect wanted = c.clip.Intersect(region);
    if (wanted.Empty() || c.target.Intersect(wanted).Empty()) continue;
    if (!(wanted == clip)) {
      const SDL_Rect r{wanted.x, wanted.y, wanted.w, wanted.h};
      SDL_RenderSetClipRect(renderer_, &r);
      clip = wanted;
    }
    const SDL_Rect target{c.target.x, c.target.y, c.target.w, c.target.h};
    if (c.texture != nullptr) {
      const SDL_Rect source{c.source.x, c.source.y, c.source.w, c.source.h};
      SDL_SetTextureColorMod(c.texture, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(c.texture, c.a);
      SDL_SetTextureBlendMode(c.texture, c.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_RenderCopy(renderer_, c.texture, &source, &target);
    } else {
      SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
      SDL_RenderFillRect(renderer_, &target);
    }
    ++stats_.draw_calls;
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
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

}  // namespace desktop
