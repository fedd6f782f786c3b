// Text rendering: the toolkit's layout (toolkit/text_layout.h) over SDL_ttf's metrics, the
// block vertically centred; glyphs composited in straight alpha so that the outline copies and
// the coloured runs blend as they overlap.
#include "shell/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "toolkit/text_layout.h"

namespace shell {

namespace {

// The layout's font metrics, over SDL_ttf faces from a font cache.
class TtfMetrics final : public toolkit::FontMetrics {
 public:
  TtfMetrics(FontCache& fonts, const LogOnceFn& log_once) : fonts_(fonts), log_once_(log_once) {}

  toolkit::FontFace* Font(std::string_view name, int pixel_size) override {
    return Face(fonts_.Get(std::string(name), pixel_size, log_once_));
  }
  // The run's font, or the fallback font at the same size for a glyph only the fallback has.
  toolkit::FontFace* FaceForGlyph(toolkit::FontFace* face, char32_t code_point,
                                  int pixel_size) override {
    TTF_Font* font = Ttf(face);
    if (code_point < 0x80 || TTF_GlyphIsProvided32(font, code_point) != 0) return face;
    TTF_Font* fallback = fonts_.Get(FontCache::kFallbackFont, pixel_size, log_once_);
    if (fallback == nullptr || TTF_GlyphIsProvided32(fallback, code_point) == 0) return face;
    return Face(fallback);
  }
  int Width(toolkit::FontFace* face, const std::string& text) override {
    int w = 0, h = 0;
    return TTF_SizeUTF8(Ttf(face), text.c_str(), &w, &h) == 0 ? w : 0;
  }
  int Ascent(toolkit::FontFace* face) override { return TTF_FontAscent(Ttf(face)); }
  int Descent(toolkit::FontFace* face) override { return -TTF_FontDescent(Ttf(face)); }
  int LineSkip(toolkit::FontFace* face) override { return TTF_FontLineSkip(Ttf(face)); }

  static TTF_Font* Ttf(toolkit::FontFace* face) { return reinterpret_cast<TTF_Font*>(face); }
  static toolkit::FontFace* Face(TTF_Font* font) {
    return reinterpret_cast<toolkit::FontFace*>(font);
  }

 private:
  FontCache& fonts_;
  const LogOnceFn& log_once_;
};

std::uint8_t Channel(float v) {
  // Clamped first: never negative, so adding 0.5 rounds to the nearest.
  // NOLINTNEXTLINE(bugprone-incorrect-roundings)
  return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Paints `mask` (alpha = coverage) in `colour` over `dst` at (x, y), both ARGB8888, straight alpha.
void Composite(SDL_Surface* dst, SDL_Surface* mask, int x, int y, toolkit::Color colour) {
  const std::uint32_t cr = Channel(colour.r), cg = Channel(colour.g), cb = Channel(colour.b);
  const std::uint32_t ca = Channel(colour.a);
  if (ca == 0) return;
  for (int row = 0; row < mask->h; ++row) {
    const int dy = y + row;
    if (dy < 0 || dy >= dst->h) continue;
    const auto* src = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(mask->pixels) + row * mask->pitch);
    auto* out =
        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(dst->pixels) + dy * dst->pitch);
    for (int col = 0; col < mask->w; ++col) {
      const int dx = x + col;
      if (dx < 0 || dx >= dst->w) continue;
      const std::uint32_t sa = ((src[col] >> 24) * ca + 127) / 255;
      if (sa == 0) continue;
      const std::uint32_t d = out[dx];
      const std::uint32_t da = d >> 24;
      const std::uint32_t keep = da * (255 - sa) / 255;  // destination weight
      const std::uint32_t oa = sa + keep;
      auto mix = [&](std::uint32_t s, std::uint32_t dc) { return (s * sa + dc * keep) / oa; };
      const std::uint32_t r = mix(cr, (d >> 16) & 0xff);
      const std::uint32_t g = mix(cg, (d >> 8) & 0xff);
      const std::uint32_t b = mix(cb, d & 0xff);
      out[dx] = (oa << 24) | (r << 16) | (g << 8) | b;
    }
  }
}

struct PixelBox {
  int x = 0, y = 0, w = 0, h = 0;
};

// The smallest rectangle holding every pixel with some alpha.
PixelBox InkBox(SDL_Surface* surface) {
  int x0 = surface->w, y0 = surface->h, x1 = 0, y1 = 0;
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      if ((row[x] >> 24) == 0) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x + 1);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y + 1);
    }
  }
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

std::size_t Mix(std::size_t seed, std::size_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

std::size_t HashFloat(float f) {
  return std::hash<float>{}(f);
}

std::size_t HashColor(const toolkit::Color& c) {
  return Mix(Mix(Mix(HashFloat(c.r), HashFloat(c.g)), HashFloat(c.b)), HashFloat(c.a));
}

// A piece's white glyph mask and where it goes on the canvas, in the piece's colour.
struct Placed {
  SDL_Surface* mask;
  int x, y;
  toolkit::Color color;
};

// The masks of every piece, placed by the layout, inside the outline's padding.
std::vector<Placed> PlaceGlyphs(const toolkit::TextLayout& layout, const toolkit::TextParams& p,
                                int pad_x, int pad_y, TtfMetrics& metrics) {
  std::vector<Placed> placed;
  const SDL_Color white{255, 255, 255, 255};
  for (const toolkit::PlacedRun& run : toolkit::PlaceRuns(layout, p.align, metrics)) {
    SDL_Surface* mask =
        TTF_RenderUTF8_Blended(TtfMetrics::Ttf(run.run->font), run.run->text.c_str(), white);
    if (mask == nullptr) continue;
    if (mask->format->format != SDL_PIXELFORMAT_ARGB8888) {
      SDL_Surface* converted = SDL_ConvertSurfaceFormat(mask, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(mask);
      if (converted == nullptr) continue;
      mask = converted;
    }
    placed.push_back({mask, pad_x + run.x, pad_y + run.y, run.run->color});
  }
  return placed;
}

// The outline's four copies (when there is one) and then the glyphs onto the canvas; frees the
// masks.
void PaintGlyphs(SDL_Surface* canvas, const std::vector<Placed>& placed,
                 const toolkit::TextParams& p, int pad_x, int pad_y) {
  SDL_LockSurface(canvas);
  if (p.outline) {
    const toolkit::Color outline = p.outline->WithAlpha(p.outline->a * p.color.a);
    for (const int sy : {-1, 1}) {
      for (const int sx : {-1, 1}) {
        for (const Placed& glyphs : placed) {
          Composite(canvas, glyphs.mask, glyphs.x + sx * pad_x, glyphs.y + sy * pad_y, outline);
        }
      }
    }
  }
  for (const Placed& glyphs : placed)
    Composite(canvas, glyphs.mask, glyphs.x, glyphs.y, glyphs.color);
  SDL_UnlockSurface(canvas);
  for (const Placed& glyphs : placed) SDL_FreeSurface(glyphs.mask);
}

// A copy of the `ink` part of the canvas; null when SDL cannot make one.
SDL_Surface* InkSurface(SDL_Surface* canvas, const PixelBox& ink) {
  SDL_Surface* inked =
      SDL_CreateRGBSurfaceWithFormat(0, ink.w, ink.h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (inked == nullptr) return nullptr;
  for (int y = 0; y < ink.h; ++y) {
    std::memcpy(
        static_cast<std::uint8_t*>(inked->pixels) + y * inked->pitch,
        static_cast<const std::uint8_t*>(canvas->pixels) + (ink.y + y) * canvas->pitch + ink.x * 4,
        static_cast<std::size_t>(ink.w) * 4);
  }
  return inked;
}

// FreeType's library, shared by every font, is not safe to open or close faces in from two
// threads at once; the faces themselves are used by one thread each.
std::mutex& FontLibraryMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

FontCache::~FontCache() {
  const std::lock_guard lock(FontLibraryMutex());
  for (auto& [key, font] : fonts_) {
    if (font != nullptr) TTF_CloseFont(font);
  }
}

TTF_Font* FontCache::Get(const std::string& name, int pixel_size, const LogOnceFn& log_once) {
  if (missing_.contains(name)) return nullptr;
  const auto key = std::make_pair(name, pixel_size);
  if (const auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  const std::string path = resource_dir_ + "/" + name + ".ttf";
  std::unique_lock files_lock(files_->mutex);
  auto file = files_->bytes.find(name);
  if (file == files_->bytes.end()) {
    std::size_t size = 0;
    void* data = SDL_LoadFile(path.c_str(), &size);
    std::vector<unsigned char> bytes;
    if (data != nullptr) {
      const auto* begin = static_cast<const unsigned char*>(data);
      bytes.assign(begin, begin + size);
      SDL_free(data);
    }
    file = files_->bytes.emplace(name, std::move(bytes)).first;
  }
  files_lock.unlock();  // the bytes stay where they are, read only, for the run
  TTF_Font* font = nullptr;
  if (!file->second.empty()) {
    SDL_RWops* source =
        SDL_RWFromConstMem(file->second.data(), static_cast<int>(file->second.size()));
    if (source != nullptr) {
      const std::lock_guard lock(FontLibraryMutex());
      font = TTF_OpenFontRW(source, /*freesrc=*/1, pixel_size);
    }
  }
  if (font == nullptr) {
    missing_[name] = true;
    if (log_once) log_once("font:" + name, "missing font: " + name + " (" + path + ")");
    return nullptr;
  }
  fonts_[key] = font;
  return font;
}

std::size_t TextCache::KeyHash::operator()(const toolkit::TextParams& p) const {
  std::size_t h = std::hash<std::string_view>{}(p.text);
  h = Mix(h, std::hash<std::string_view>{}(p.font));
  h = Mix(h, HashFloat(p.size));
  h = Mix(h, HashFloat(p.pixels_per_unit));
  h = Mix(h, HashColor(p.color));
  h = Mix(h, p.outline ? HashColor(*p.outline) : 1);
  h = Mix(h, static_cast<std::size_t>(p.outline_dx * 31 + p.outline_dy));
  h = Mix(h, static_cast<std::size_t>(p.align));
  h = Mix(h, static_cast<std::size_t>(p.box_w) * 65537u + static_cast<std::size_t>(p.box_h));
  h = Mix(h, (p.best_fit ? 2u : 0u) + (p.rich ? 1u : 0u));
  return Mix(h, HashFloat(p.line_spacing));
}

TextCache::~TextCache() {
  for (auto& [key, entry] : entries_) {
    if (entry->texture != nullptr) SDL_DestroyTexture(entry->texture);
  }
}

void TextCache::BeginFrame() {
  ++frame_;
  if (frame_ % 60 != 0) return;
  std::erase_if(entries_, [this](const auto& item) {
    if (item.second->last_used >= frame_ - kEvictAfterFrames) return false;
    if (item.second->texture != nullptr) SDL_DestroyTexture(item.second->texture);
    return true;
  });
}

std::optional<TextLayoutInfo> TextCache::Measure(const toolkit::TextParams& params,
                                                 const LogOnceFn& log_once) {
  TtfMetrics metrics(fonts_, log_once);
  auto layout = toolkit::LayOutText(params, metrics);
  if (!layout) return std::nullopt;
  return TextLayoutInfo{static_cast<int>(layout->lines.size()), layout->width, layout->height,
                        layout->pixel_size};
}

const TextTexture* TextCache::Get(const toolkit::TextParams& params, const LogOnceFn& log_once) {
  if (const auto it = entries_.find(params); it != entries_.end()) {
    it->second->last_used = frame_;
    return it->second->texture != nullptr ? it->second.get() : nullptr;
  }
  return Insert(params, RenderText(params, fonts_, log_once));
}

void TextCache::Adopt(const toolkit::TextParams& params, TextPixels pixels) {
  if (Has(params)) {
    if (pixels.surface != nullptr) SDL_FreeSurface(pixels.surface);
    return;
  }
  Insert(params, pixels);
}

const TextTexture* TextCache::Insert(const toolkit::TextParams& params, TextPixels pixels) {
  // Failures are cached too, so that a broken text costs nothing on the next frames.
  auto entry = std::make_unique<TextTexture>();
  if (pixels.surface != nullptr) {
    entry->texture = SDL_CreateTextureFromSurface(renderer_, pixels.surface);
    entry->width = pixels.surface->w;
    entry->height = pixels.surface->h;
    SDL_FreeSurface(pixels.surface);
  }
  if (entry->texture != nullptr) {
    SDL_SetTextureBlendMode(entry->texture, SDL_BLENDMODE_BLEND);
    ++created_;
    entry->id = next_id_++;
    entry->offset_x = pixels.offset_x;
    entry->offset_y = pixels.offset_y;
    entry->pixel_size = pixels.pixel_size;
  }
  entry->last_used = frame_;
  Key key(params);
  key.params.text = {};
  key.params.font = {};
  const TextTexture* result = entry->texture != nullptr ? entry.get() : nullptr;
  entries_.emplace(std::move(key), std::move(entry));
  return result;
}

TextPixels RenderText(const toolkit::TextParams& p, FontCache& fonts, const LogOnceFn& log_once) {
  if (p.text.empty() || p.size <= 0 || p.pixels_per_unit <= 0) return {};
  TtfMetrics metrics(fonts, log_once);
  auto layout = toolkit::LayOutText(p, metrics);
  if (!layout || layout->width <= 0 || layout->height <= 0) return {};

  const int pad_x = p.outline ? std::abs(p.outline_dx) : 0;
  const int pad_y = p.outline ? std::abs(p.outline_dy) : 0;
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(
      0, layout->width + 2 * pad_x, layout->height + 2 * pad_y, 32, SDL_PIXELFORMAT_ARGB8888);
  if (canvas == nullptr) return {};
  SDL_FillRect(canvas, nullptr, 0);
  PaintGlyphs(canvas, PlaceGlyphs(*layout, p, pad_x, pad_y, metrics), p, pad_x, pad_y);

  // Only the inked part becomes a texture: the empty room above capitals and below the baseline
  // would cost a blend per pixel on every frame that draws.
  const PixelBox ink = InkBox(canvas);
  TextPixels result;
  if (ink.w > 0 && ink.h > 0) result.surface = InkSurface(canvas, ink);
  SDL_FreeSurface(canvas);
  if (result.surface == nullptr) return {};
  result.pixel_size = layout->pixel_size;
  const float block_x = toolkit::BlockX(*layout, p.align, p.box_w);
  result.offset_x = block_x - static_cast<float>(pad_x) + static_cast<float>(ink.x);
  result.offset_y =
      (p.box_h - layout->height) / 2.0f - static_cast<float>(pad_y) + static_cast<float>(ink.y);
  return result;
}

}  // namespace shell
