// Raster canvas, fonts, suit paths, gradients and text helpers used by every sprite recipe.
#include "canvas.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace artgen {

Rgba Mix(const Rgba& a, const Rgba& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

Rgba Lighter(const Rgba& c, double amount) {
  return Mix(c, {1, 1, 1, c.a}, amount);
}

Rgba Darker(const Rgba& c, double amount) {
  return Mix(c, {0, 0, 0, c.a}, amount);
}

void SetColor(cairo_t* cr, const Rgba& c) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// ---------------------------------------------------------------------------------------------
// Fonts

Fonts::Fonts(const FontFiles& files) {
  faces_[0] = Load(files.bold);
  faces_[1] = Load(files.condensed);
}

Fonts::~Fonts() {
  for (cairo_font_face_t* face : faces_) cairo_font_face_destroy(face);
}

cairo_font_face_t* Fonts::Get(FontFace face) const {
  return faces_[face == FontFace::kBold ? 0 : 1];
}

cairo_font_face_t* Fonts::Load(const std::filesystem::path& file) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(file.c_str()));
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(pattern);
  FcPatternDestroy(pattern);

  // Prove the face can actually set text; a broken or absent file fails here, not mid-drawing.
  bool usable = cairo_font_face_status(face) == CAIRO_STATUS_SUCCESS;
  if (usable) {
    cairo_surface_t* probe_surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* probe = cairo_create(probe_surface);
    cairo_set_font_face(probe, face);
    cairo_set_font_size(probe, 20);
    cairo_text_extents_t ext;
    cairo_text_extents(probe, "A", &ext);
    usable = cairo_status(probe) == CAIRO_STATUS_SUCCESS && ext.width > 0;
    cairo_destroy(probe);
    cairo_surface_destroy(probe_surface);
  }
  if (usable) return face;

  cairo_font_face_destroy(face);
  if (!missing_.empty()) missing_ += ", ";
  missing_ += file.string();
  return cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
}

// ---------------------------------------------------------------------------------------------
// Canvas

Canvas::Canvas(double width, double height) : width_(width), height_(height) {
  const int px_w = static_cast<int>(std::lround(width * kPixelsPerUnit));
  const int px_h = static_cast<int>(std::lround(height * kPixelsPerUnit));
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, px_w, px_h);
  cr_ = cairo_create(surface_);
  cairo_scale(cr_, kPixelsPerUnit, kPixelsPerUnit);
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

bool Canvas::WritePng(const std::filesystem::path& file, std::string* error) const {
  if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
    *error = std::string("drawing failed: ") + cairo_status_to_string(cairo_status(cr_));
    return false;
  }
  cairo_surface_flush(surface_);
  const cairo_status_t status = cairo_surface_write_to_png(surface_, file.c_str());
  if (status != CAIRO_STATUS_SUCCESS) {
    *error = std::string("cannot write PNG: ") + cairo_status_to_string(status);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Shapes

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
  const double r = std::min({radius, w / 2, h / 2});
  constexpr double kPi = std::numbers::pi;
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner_ratio, int points) {
  constexpr double kPi = std::numbers::pi;
  cairo_new_sub_path(cr);
  for (int i = 0; i < points * 2; ++i) {
    const double angle = -kPi / 2 + i * kPi / points;
    const double r = (i % 2 == 0) ? outer : outer * inner_ratio;
    const double x = cx + r * std::cos(angle);
    const double y = cy + r * std::sin(angle);
    if (i == 0) {
      cairo_move_to(cr, x, y);
    } else {
      cairo_line_to(cr, x, y);
    }
  }
  cairo_close_path(cr);
}

bool IsRed(Suit suit) {
  return suit == Suit::kHearts || suit == Suit::kDiamonds;
}

namespace {

// Suit outlines in a unit box: x and y in [-0.5, 0.5], y down. Every piece runs clockwise on
// screen so overlapping pieces unite under the non-zero fill rule.
void HeartUnit(cairo_t* cr) {
  cairo_move_to(cr, 0, 0.5);
  cairo_curve_to(cr, -0.12, 0.33, -0.52, 0.1, -0.52, -0.17);
  cairo_curve_to(cr, -0.52, -0.42, -0.2, -0.55, 0, -0.3);
  cairo_curve_to(cr, 0.2, -0.55, 0.52, -0.42, 0.52, -0.17);
  cairo_curve_to(cr, 0.52, 0.1, 0.12, 0.33, 0, 0.5);
  cairo_close_path(cr);
}

void DiamondUnit(cairo_t* cr) {
  cairo_move_to(cr, 0, -0.5);
  cairo_curve_to(cr, 0.12, -0.3, 0.26, -0.15, 0.4, 0);
  cairo_curve_to(cr, 0.26, 0.15, 0.12, 0.3, 0, 0.5);
  cairo_curve_to(cr, -0.12, 0.3, -0.26, 0.15, -0.4, 0);
  cairo_curve_to(cr, -0.26, -0.15, -0.12, -0.3, 0, -0.5);
  cairo_close_path(cr);
}

void SpadeUnit(cairo_t* cr) {
  cairo_move_to(cr, 0, -0.5);
  cairo_curve_to(cr, 0.12, -0.32, 0.52, -0.12, 0.52, 0.12);
  cairo_curve_to(cr, 0.52, 0.34, 0.22, 0.42, 0.05, 0.24);
  cairo_curve_to(cr, 0.06, 0.36, 0.12, 0.45, 0.24, 0.5);
  cairo_line_to(cr, -0.24, 0.5);
  cairo_curve_to(cr, -0.12, 0.45, -0.06, 0.36, -0.05, 0.24);
  cairo_curve_to(cr, -0.22, 0.42, -0.52, 0.34, -0.52, 0.12);
  cairo_curve_to(cr, -0.52, -0.12, -0.12, -0.32, 0, -0.5);
  cairo_close_path(cr);
}

// One closed outline: the top leaf over the crown, the right leaf round to the stem's flank, the
// flared stem, the left leaf back up. A single contour (rather than three circles and boxes
// united by the fill rule) strokes as one clean line; a stroke of overlapping pieces draws their
// hidden seams inside the pip.
void ClubUnit(cairo_t* cr) {
  constexpr double kPi = std::numbers::pi;
  constexpr double kLeaf = 0.235;
  constexpr double kTopY = -0.265, kSideX = 0.265, kSideY = 0.1;
  // Outer crossing of the top and right leaves: on their bisector, away from the middle.
  const double dx = kSideX, dy = kSideY - kTopY;
  const double d = std::hypot(dx, dy);
  const double h = std::sqrt(kLeaf * kLeaf - d * d / 4);
  const double mx = dx / 2, my = kTopY + dy / 2;
  const double px = mx + h * dy / d, py = my - h * dx / d;  // the right crossing; mirrored left
  const double top_right = std::atan2(py - kTopY, px);
  const double side_right = std::atan2(py - kSideY, px - kSideX);
  // Where a side leaf hands over to the stem: low on its inner side (angles y down, clockwise).
  constexpr double kStemJoin = 150 * kPi / 180;
  const double jx = kSideX + kLeaf * std::cos(kStemJoin), jy = kSideY + kLeaf * std::sin(kStemJoin);

  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, kTopY, kLeaf, kPi - top_right, 2 * kPi + top_right);
  cairo_arc(cr, kSideX, kSideY, kLeaf, side_right, kStemJoin);
  cairo_curve_to(cr, jx - 0.01, 0.33, 0.1, 0.45, 0.24, 0.5);
  cairo_line_to(cr, -0.24, 0.5);
  cairo_curve_to(cr, -0.1, 0.45, -(jx - 0.01), 0.33, -jx, jy);
  cairo_arc(cr, -kSideX, kSideY, kLeaf, kPi - kStemJoin, kPi - side_right);
  cairo_close_path(cr);
}

}  // namespace

void SuitPath(cairo_t* cr, Suit suit, double cx, double cy, double size) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, size, size);
  switch (suit) {
    case Suit::kSpades:
      SpadeUnit(cr);
      break;
    case Suit::kHearts:
      HeartUnit(cr);
      break;
    case Suit::kDiamonds:
      DiamondUnit(cr);
      break;
    case Suit::kClubs:
      ClubUnit(cr);
      break;
  }
  cairo_restore(cr);  // the path keeps its device coordinates
}

// ---------------------------------------------------------------------------------------------
// Gradients

void SetVerticalGradient(cairo_t* cr, double y0, double y1, const Rgba& top, const Rgba& bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

void SetVerticalGradient3(cairo_t* cr, double y0, double y1, const Rgba& top, const Rgba& mid,
                          double mid_at, const Rgba& bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(p, mid_at, mid.r, mid.g, mid.b, mid.a);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

void SetRadialGradient(cairo_t* cr, double cx, double cy, double r, const Rgba& inner,
                       const Rgba& outer) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
  cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

// ---------------------------------------------------------------------------------------------
// Text

namespace {

cairo_text_extents_t Measure(cairo_t* cr, const Fonts& fonts, FontFace face, double size,
                             const std::string& text) {
  cairo_set_font_face(cr, fonts.Get(face));
  cairo_set_font_size(cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  return ext;
}

}  // namespace

void TextInk(cairo_t* cr, const Fonts& fonts, FontFace face, double size, std::string_view text,
             double* width, double* height) {
  const cairo_text_extents_t ext = Measure(cr, fonts, face, size, std::string(text));
  *width = ext.width;
  *height = ext.height;
}

double TextPathCentered(cairo_t* cr, const Fonts& fonts, FontFace face, double size,
                        std::string_view text, double cx, double cy, double max_width) {
  const std::string s(text);
  const cairo_text_extents_t ext = Measure(cr, fonts, face, size, s);
  const double squeeze = (max_width > 0 && ext.width > max_width) ? max_width / ext.width : 1.0;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, squeeze, 1);
  cairo_move_to(cr, -(ext.x_bearing + ext.width / 2), -(ext.y_bearing + ext.height / 2));
  cairo_text_path(cr, s.c_str());
  cairo_restore(cr);
  return ext.width * squeeze;
}

void FillWithOutline(cairo_t* cr, const Rgba& fill, const Rgba& outline, double outline_width) {
  cairo_save(cr);
  SetColor(cr, outline);
  cairo_set_line_width(cr, outline_width);
  cairo_stroke_preserve(cr);
  SetColor(cr, fill);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace artgen
