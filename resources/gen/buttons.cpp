// Glossy nine-slice buttons (120 × 60, 20-unit borders), the check box, the close and play discs.
// Button bodies keep their colour flat between the borders so stretching the centre stays clean.
#include <cmath>
#include <numbers>

#include "sprites.h"

namespace artgen {
namespace {

constexpr double kButtonW = 120, kButtonH = 60, kBorder = 20, kRadius = 14;
constexpr double kTwoPi = 2 * std::numbers::pi;

void GlossyBody(cairo_t* cr, double w, double h, const Rgba& base, double radius) {
  // Dark rim.
  RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, radius);
  SetColor(cr, Darker(base, 0.5));
  cairo_fill(cr);
  // Body: light top edge, flat middle (everything between the borders), darker bottom edge.
  RoundedRect(cr, 2.2, 2.2, w - 4.4, h - 4.4, radius - 1.8);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 2, 0, h - 2);
  const Rgba top = Lighter(base, 0.4), bottom = Darker(base, 0.28);
  const double a = (kBorder - 2) / (h - 4), b = (h - kBorder - 2) / (h - 4);
  cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(p, a, base.r, base.g, base.b);
  cairo_pattern_add_color_stop_rgb(p, b, base.r, base.g, base.b);
  cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  cairo_fill(cr);
  // Gloss, kept inside the top border.
  RoundedRect(cr, 6, 4, w - 12, kBorder - 5, radius - 5);
  SetVerticalGradient(cr, 4, kBorder - 1, {1, 1, 1, 0.6}, {1, 1, 1, 0.08});
  cairo_fill(cr);
}

Sprite Button(const char* name, Rgba base) {
  return {std::string("Images/") + name,
          kButtonW,
          kButtonH,
          {kBorder, kBorder, kBorder, kBorder},
          [base](cairo_t* cr, const Fonts&) { GlossyBody(cr, kButtonW, kButtonH, base, kRadius); }};
}

void CheckBox(cairo_t* cr, const Fonts&) {
  GlossyBody(cr, 50, 50, {0.2, 0.72, 0.18}, 12);
  cairo_move_to(cr, 13, 26);
  cairo_line_to(cr, 22, 36);
  cairo_line_to(cr, 38, 13);
  cairo_set_source_rgba(cr, 0, 0.2, 0, 0.8);
  cairo_set_line_width(cr, 9);
  cairo_stroke_preserve(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 5.5);
  cairo_stroke(cr);
}

// A disc with a white rim and a radial body, centred in a 60 × 60 square.
void Disc(cairo_t* cr, const Rgba& base) {
  cairo_arc(cr, 30, 31, 28, 0, kTwoPi);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
  cairo_fill(cr);
  cairo_arc(cr, 30, 30, 28, 0, kTwoPi);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  cairo_arc(cr, 30, 30, 24.5, 0, kTwoPi);
  SetRadialGradient(cr, 24, 22, 30, Lighter(base, 0.35), Darker(base, 0.3));
  cairo_fill(cr);
  cairo_save(cr);
  cairo_arc(cr, 30, 30, 24.5, 0, kTwoPi);
  cairo_clip(cr);
  cairo_arc(cr, 30, 10, 20, 0, kTwoPi);
  SetVerticalGradient(cr, -10, 30, {1, 1, 1, 0.5}, {1, 1, 1, 0.0});
  cairo_fill(cr);
  cairo_restore(cr);
}

void CloseButton(cairo_t* cr, const Fonts&) {
  Disc(cr, {0.88, 0.12, 0.1});
  for (double width : {8.5, 5.5}) {
    cairo_move_to(cr, 20, 20);
    cairo_line_to(cr, 40, 40);
    cairo_move_to(cr, 40, 20);
    cairo_line_to(cr, 20, 40);
    if (width > 6) {
      cairo_set_source_rgba(cr, 0.35, 0, 0, 0.7);
    } else {
      cairo_set_source_rgb(cr, 1, 1, 1);
    }
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
  }
}

void PlayButton(cairo_t* cr, const Fonts&) {
  Disc(cr, {0.9, 0.16, 0.12});
  cairo_move_to(cr, 24, 17);
  cairo_line_to(cr, 43, 30);
  cairo_line_to(cr, 24, 43);
  cairo_close_path(cr);
  cairo_set_line_width(cr, 3);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill_preserve(cr);
  cairo_stroke(cr);
}

}  // namespace

void AddButtonSprites(std::vector<Sprite>& out) {
  out.push_back(Button("bt_yellow", {1.0, 0.8, 0.08}));
  out.push_back(Button("bt_green", {0.22, 0.72, 0.18}));
  out.push_back(Button("bt_red", {0.86, 0.14, 0.12}));
  out.push_back(Button("bt_orange", {1.0, 0.52, 0.06}));
  out.push_back(Button("bt_pale", {0.96, 0.92, 0.74}));
  out.push_back(Button("bt_gray", {0.58, 0.59, 0.62}));
  out.push_back(Button("bt_blue", {0.18, 0.45, 0.92}));
  out.push_back(Button("bt_blue_dark", {0.09, 0.24, 0.62}));
  out.push_back({"Images/bt_check", 50, 50, {kBorder, kBorder, kBorder, kBorder}, CheckBox});
  out.push_back({"Images/bt_close", 60, 60, {}, CloseButton});
  out.push_back({"Images/bt_play", 60, 60, {}, PlayButton});
}

}  // namespace artgen
