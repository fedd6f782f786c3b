// Drawing helpers shared by every sprite recipe: the raster canvas, fonts, colours, shapes and
// text. All coordinates are virtual units, y down (cairo's own orientation).
#pragma once

#include <cairo.h>

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace artgen {

// Pixels per virtual unit of every rendered PNG (phones run at about twice the reference size).
constexpr double kPixelsPerUnit = 2.0;

struct Rgba {
  double r = 0, g = 0, b = 0, a = 1;
};

// Mixes two colours; t = 0 gives a, t = 1 gives b.
Rgba Mix(const Rgba& a, const Rgba& b, double t);
Rgba Lighter(const Rgba& c, double amount);  // towards white
Rgba Darker(const Rgba& c, double amount);   // towards black
void SetColor(cairo_t* cr, const Rgba& c);

enum class FontFace { kBold, kCondensed };

struct FontFiles {
  std::filesystem::path bold;
  std::filesystem::path condensed;
};

// The two Roboto faces, opened by file through cairo's FreeType backend (which owns and locks the
// FreeType faces, so one Fonts may serve every rendering thread). A file that cannot be used is
// replaced by cairo's built-in bold sans face so the art still has text; `missing()` names it.
class Fonts {
 public:
  explicit Fonts(const FontFiles& files);
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  cairo_font_face_t* Get(FontFace face) const;
  const std::string& missing() const { return missing_; }

 private:
  cairo_font_face_t* Load(const std::filesystem::path& file);

  std::array<cairo_font_face_t*, 2> faces_{};
  std::string missing_;
};

// An ARGB raster sized in virtual units; its context is pre-scaled so drawing uses virtual units.
class Canvas {
 public:
  Canvas(double width, double height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() const { return cr_; }
  double width() const { return width_; }
  double height() const { return height_; }
  // Writes the raster as PNG; on failure returns false and fills `error`.
  bool WritePng(const std::filesystem::path& file, std::string* error) const;

 private:
  double width_;
  double height_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
};

// Paths (the caller fills or strokes them).
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
// Five-pointed star centred on (cx, cy); inner radius as a fraction of the outer one.
void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner_ratio = 0.45,
              int points = 5);

// Card suits as vector paths centred on (cx, cy), `size` units tall.
enum class Suit { kSpades = 1, kHearts = 2, kDiamonds = 3, kClubs = 4 };
void SuitPath(cairo_t* cr, Suit suit, double cx, double cy, double size);
bool IsRed(Suit suit);

// Gradients (the caller owns nothing: the pattern is set on the context and released).
void SetVerticalGradient(cairo_t* cr, double y0, double y1, const Rgba& top, const Rgba& bottom);
void SetVerticalGradient3(cairo_t* cr, double y0, double y1, const Rgba& top, const Rgba& mid,
                          double mid_at, const Rgba& bottom);
void SetRadialGradient(cairo_t* cr, double cx, double cy, double r, const Rgba& inner,
                       const Rgba& outer);

// Text set as a path. The ink (not the advance box) of `text` is centred on (cx, cy); when it is
// wider than max_width (0 = no limit) it is squeezed horizontally to fit. Returns the ink width
// after squeezing.
double TextPathCentered(cairo_t* cr, const Fonts& fonts, FontFace face, double size,
                        std::string_view text, double cx, double cy, double max_width);
// Ink size of `text` at `size`.
void TextInk(cairo_t* cr, const Fonts& fonts, FontFace face, double size, std::string_view text,
             double* width, double* height);

// Strokes the current path with `outline` (full width `outline_width`, half of it outside) and
// then fills it with `fill`; the path is consumed.
void FillWithOutline(cairo_t* cr, const Rgba& fill, const Rgba& outline, double outline_width);

}  // namespace artgen
