// Scene drawing: a depth-first walk in drawing order (parents, then children, later siblings
// over earlier ones) that emits pixel-snapped fills and texture copies, then plays them through
// SDL unless the list equals the one drawn last.
#include "desktop/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace desktop {

namespace {

constexpr int kMaxLevel = 4;  // smallest prepared size: 1/16 of the file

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

// An outline offset in output pixels; a fraction of a pixel still shows as one pixel.
int OutlinePixels(float units, float pixels_per_unit) {
  if (units == 0) return 0;
  return std::max(1, static_cast<int>(std::lround(std::fabs(units) * pixels_per_unit)));
}

struct Cut {
  int source[4];
  int target[4];
};

// Edges of the three bands of a nine-slice along one axis, in source and target pixels.
Cut Bands(int source_size, float source_lo, float source_hi, int target_pos, int target_size,
          float target_lo, float target_hi) {
  const float source_sum = source_lo + source_hi;
  if (source_sum > static_cast<float>(source_size) && source_sum > 0) {
    const float k = static_cast<float>(source_size) / source_sum;
    source_lo *= k;
    source_hi *= k;
  }
  const float target_sum = target_lo + target_hi;
  if (target_sum > static_cast<float>(target_size) && target_sum > 0) {
    const float k = static_cast<float>(target_size) / target_sum;
    target_lo *= k;
    target_hi *= k;
  }
  const int slo = static_cast<int>(std::lround(source_lo));
  const int shi = static_cast<int>(std::lround(source_hi));
  const int tlo = static_cast<int>(std::lround(target_lo));
  const int thi = static_cast<int>(std::lround(target_hi));
  return {{0, slo, source_size - shi, source_size},
          {target_pos, target_pos + tlo, target_pos + target_size - thi, target_pos + target_size}};
}

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer, std::string resource_dir)
    : renderer_(renderer),
      resource_dir_(std::move(resource_dir)),
      fonts_(resource_dir_),
      texts_(renderer, fonts_) {}

Renderer::~Renderer() {
  for (auto& [name, sprite] : sprites_) {
    for (SpriteLevel& level : sprite.levels) {
      if (level.texture != nullptr) SDL_DestroyTexture(level.texture);
    }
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
  BuildDrawList(scene, pressed, building_);
  if (valid_ && building_ == drawn_) {
    ++stats_.frames_skipped;
    return false;
  }
  Execute(building_);
  std::swap(drawn_, building_);
  valid_ = true;
  ++stats_.frames_drawn;
  return true;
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
  struct Piece {
    PixelRect source;
    PixelRect target;
  };
  std::array<Piece, 9> pieces;
  std::size_t count = 0;
  SDL_Texture* texture = nullptr;
  std::uint64_t texture_id = 0;
  if (image.sprite.empty()) {
    pieces[count++] = {{}, rect};
  } else {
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
    // Borders keep their size in output pixels, so a sliced image shrinks by the unit scale.
    const float shrink = sliced
                             ? std::min(file_per_unit_x / std::max(out_per_unit_x, 1e-6f),
                                        file_per_unit_y / std::max(out_per_unit_y, 1e-6f))
                             : std::min(static_cast<float>(full->w) / static_cast<float>(rect.w),
                                        static_cast<float>(full->h) / static_cast<float>(rect.h));
    const SpriteLevel* level = Level(*sprite, shrink);
    if (level == nullptr) return;
    texture = level->texture;
    texture_id = level->id;
    if (!sliced) {
      pieces[count++] = {{0, 0, level->width, level->height}, rect};
    } else {
      const float level_x = static_cast<float>(level->width) / static_cast<float>(full->w);
      const float level_y = static_cast<float>(level->height) / static_cast<float>(full->h);
      const Cut columns =
          Bands(level->width, info.border_left * file_per_unit_x * level_x,
                info.border_right * file_per_unit_x * level_x, rect.x, rect.w,
                info.border_left * out_per_unit_x, info.border_right * out_per_unit_x);
      const Cut rows = Bands(level->height, info.border_top * file_per_unit_y * level_y,
                             info.border_bottom * file_per_unit_y * level_y, rect.y, rect.h,
                             info.border_top * out_per_unit_y, info.border_bottom * out_per_unit_y);
      for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
          const Piece piece{{columns.source[column], rows.source[row],
                             columns.source[column + 1] - columns.source[column],
                             rows.source[row + 1] - rows.source[row]},
                            {columns.target[column], rows.target[row],
                             columns.target[column + 1] - columns.target[column],
                             rows.target[row + 1] - rows.target[row]}};
          if (!piece.source.Empty()) pieces[count++] = piece;
        }
      }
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
    for (std::size_t i = 0; i < count; ++i) {
      command.source = pieces[i].source;
      command.target = pieces[i].target;
      command.target.x += dx;
      command.target.y += dy;
      Push(command, context);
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

const Renderer::SpriteLevel* Renderer::Level(Sprite& sprite, float shrink) {
  // The smallest prepared copy still at least as large as the target, so the GPU (or the
  // software blitter) never shrinks by more than half and fine lines survive.
  int wanted = 0;
  while (wanted < kMaxLevel && shrink >= 2.0f) {
    shrink /= 2;
    ++wanted;
  }
  while (static_cast<int>(sprite.surfaces.size()) <= wanted) {
    SDL_Surface* last = sprite.surfaces.back();
    if (last->w <= 1 && last->h <= 1) {
      wanted = static_cast<int>(sprite.surfaces.size()) - 1;
      break;
    }
    SDL_Surface* half = HalveSurface(last);
    if (half == nullptr) {
      wanted = static_cast<int>(sprite.surfaces.size()) - 1;
      break;
    }
    sprite.surfaces.push_back(half);
  }
  if (sprite.levels.size() <= static_cast<std::size_t>(wanted)) sprite.levels.resize(wanted + 1);
  SpriteLevel& level = sprite.levels[wanted];
  if (level.texture == nullptr) {
    SDL_Surface* surface = sprite.surfaces[wanted];
    level.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    if (level.texture == nullptr) return nullptr;
    SDL_SetTextureBlendMode(level.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(level.texture, SDL_ScaleModeLinear);
    level.id = next_texture_id_++;
    level.width = surface->w;
    level.height = surface->h;
    ++stats_.sprite_textures;
  }
  return &level;
}

void Renderer::Execute(const std::vector<DrawCommand>& list) {
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  PixelRect clip{-1, -1, -1, -1};
  for (const DrawCommand& c : list) {
    if (!(c.clip == clip)) {
      const SDL_Rect r{c.clip.x, c.clip.y, c.clip.w, c.clip.h};
      SDL_RenderSetClipRect(renderer_, &r);
      clip = c.clip;
    }
    const SDL_Rect target{c.target.x, c.target.y, c.target.w, c.target.h};
    if (c.texture != nullptr) {
      const SDL_Rect source{c.source.x, c.source.y, c.source.w, c.source.h};
      SDL_SetTextureColorMod(c.texture, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(c.texture, c.a);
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
