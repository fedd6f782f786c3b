// Popup panel (540 × 320, 40-unit borders), the white idle-board rectangle, the gold star, the
// held mark and the HOT / BEST badges.
#include "sprites.h"

namespace artgen {
namespace {

constexpr Rgba kGoldLight{1.0, 0.93, 0.55};
constexpr Rgba kGold{0.95, 0.72, 0.15};
constexpr Rgba kGoldDark{0.55, 0.36, 0.04};

void Popup(cairo_t* cr, const Fonts&) {
  constexpr double kW = 540, kH = 320, kR = 30;
  // Gold rim: light at the top edge, dark at the bottom edge, flat between the borders.
  RoundedRect(cr, 1, 1, kW - 2, kH - 2, kR);
  cairo_pattern_t* rim = cairo_pattern_create_linear(0, 0, 0, kH);
  cairo_pattern_add_color_stop_rgb(rim, 0, kGoldLight.r, kGoldLight.g, kGoldLight.b);
  cairo_pattern_add_color_stop_rgb(rim, 40 / kH, kGold.r, kGold.g, kGold.b);
  cairo_pattern_add_color_stop_rgb(rim, 1 - 40 / kH, kGold.r, kGold.g, kGold.b);
  cairo_pattern_add_color_stop_rgb(rim, 1, kGoldDark.r, kGoldDark.g, kGoldDark.b);
  cairo_set_source(cr, rim);
  cairo_pattern_destroy(rim);
  cairo_fill(cr);
  RoundedRect(cr, 1, 1, kW - 2, kH - 2, kR);
  SetColor(cr, Darker(kGoldDark, 0.4));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // Dark blue body; lighter only within the top border, flat through the stretched centre.
  constexpr double kInset = 7;
  RoundedRect(cr, kInset, kInset, kW - 2 * kInset, kH - 2 * kInset, kR - kInset);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, kInset, 0, kH - kInset);
  const double top_band = (40 - kInset) / (kH - 2 * kInset);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.16, 0.3, 0.66);
  cairo_pattern_add_color_stop_rgb(p, top_band, 0.06, 0.14, 0.4);
  cairo_pattern_add_color_stop_rgb(p, 1 - top_band, 0.06, 0.14, 0.4);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.03, 0.08, 0.26);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  cairo_fill(cr);
  // Fine inner gold line.
  RoundedRect(cr, kInset + 4, kInset + 4, kW - 2 * kInset - 8, kH - 2 * kInset - 8,
              kR - kInset - 4);
  cairo_set_source_rgba(cr, 1.0, 0.85, 0.35, 0.55);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

void WhiteRect(cairo_t* cr, const Fonts&) {
  RoundedRect(cr, 1, 1, 98, 58, 16);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
}

void Star(cairo_t* cr, const Fonts&) {
  StarPath(cr, 22, 23.5, 21, 0.46);
  SetVerticalGradient(cr, 2, 44, {1.0, 0.95, 0.5}, {0.95, 0.55, 0.05});
  cairo_fill_preserve(cr);
  SetColor(cr, {0.55, 0.28, 0.0});
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // Upper-left facet highlight.
  StarPath(cr, 20, 20, 8, 0.5);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
  cairo_fill(cr);
}

// A rounded badge with a two-tone body, a light rim and an outlined word.
void Badge(cairo_t* cr, const Fonts& fonts, double w, double h, const char* text, const Rgba& top,
           const Rgba& bottom, const Rgba& rim, const Rgba& ink, const Rgba& ink_outline,
           double size) {
  RoundedRect(cr, 1, 1, w - 2, h - 2, h * 0.3);
  SetColor(cr, rim);
  cairo_fill(cr);
  RoundedRect(cr, 3.5, 3.5, w - 7, h - 7, h * 0.3 - 2.5);
  SetVerticalGradient(cr, 3, h - 3, top, bottom);
  cairo_fill(cr);
  TextPathCentered(cr, fonts, FontFace::kBold, size, text, w / 2, h / 2, w - 12);
  FillWithOutline(cr, ink, ink_outline, 3);
}

// The held mark covers the whole card it is centred on: a gold frame round the edge and a HELD
// tab along the bottom. The top 80% stays clear, so the rank and suit index, the joker's name and
// the WILD ribbon (all drawn above the tab's band) still read on a held card.
void Held(cairo_t* cr, const Fonts& fonts) {
  constexpr double kW = kCardWidth, kH = kCardHeight;
  RoundedRect(cr, 3.5, 3.5, kW - 7, kH - 7, 10);
  cairo_set_source_rgba(cr, 1.0, 0.8, 0.0, 0.95);
  cairo_set_line_width(cr, 7);
  cairo_stroke(cr);
  RoundedRect(cr, 8, 8, kW - 16, kH - 16, 7);
  cairo_set_source_rgba(cr, 0.55, 0.36, 0.0, 0.7);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);

  constexpr double kTabTop = kHeldTabTop, kTabH = kH - 4 - kHeldTabTop;
  RoundedRect(cr, 4, kTabTop, kW - 8, kTabH, 9);
  SetVerticalGradient(cr, kTabTop, kTabTop + kTabH, {1.0, 0.95, 0.3}, {1.0, 0.72, 0.0});
  cairo_fill_preserve(cr);
  SetColor(cr, {0.35, 0.22, 0.0});
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  TextPathCentered(cr, fonts, FontFace::kBold, 32, "HELD", kW / 2, kTabTop + kTabH / 2, kW - 30);
  SetColor(cr, {0.08, 0.06, 0.02});
  cairo_fill(cr);
}

void Hot(cairo_t* cr, const Fonts& fonts) {
  Badge(cr, fonts, 70, 34, "HOT", {1.0, 0.55, 0.1}, {0.85, 0.05, 0.05}, {1, 0.95, 0.75}, {1, 1, 1},
        {0.45, 0.0, 0.0}, 22);
}

void Best(cairo_t* cr, const Fonts& fonts) {
  Badge(cr, fonts, 70, 34, "BEST", {0.3, 0.85, 0.3}, {0.05, 0.5, 0.12}, {1, 0.95, 0.75}, {1, 1, 1},
        {0.0, 0.3, 0.05}, 21);
}

}  // namespace

void AddPanelSprites(std::vector<Sprite>& out) {
  out.push_back({"Images/popup", 540, 320, {40, 40, 40, 40}, Popup});
  out.push_back({"Images/rect", 100, 60, {20, 20, 20, 20}, WhiteRect});
  out.push_back({"Images/star", 44, 44, {}, Star});
  out.push_back({"Images/txt_held", kCardWidth, kCardHeight, {}, Held});
  out.push_back({"Images/txt_hot", 70, 34, {}, Hot});
  out.push_back({"Images/txt_best", 70, 34, {}, Best});
}

}  // namespace artgen
