// Gold coins: stacks seen from slightly above, upright coin faces, and the six shop pack piles
// (90 × 70 each) that grow from a small stack to a heap.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "sprites.h"

namespace artgen {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kTilt = 0.45;       // ellipse height / width of a coin seen from above
constexpr double kThickness = 0.28;  // coin thickness / radius
constexpr Rgba kGold{0.98, 0.78, 0.16};
constexpr Rgba kGoldLight{1.0, 0.95, 0.6};
constexpr Rgba kGoldDark{0.6, 0.38, 0.03};

void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, kTwoPi);
  cairo_restore(cr);
}

void SideGradient(cairo_t* cr, double cx, double r) {
  cairo_pattern_t* p = cairo_pattern_create_linear(cx - r, 0, cx + r, 0);
  cairo_pattern_add_color_stop_rgb(p, 0, kGoldDark.r, kGoldDark.g, kGoldDark.b);
  cairo_pattern_add_color_stop_rgb(p, 0.35, kGold.r, kGold.g, kGold.b);
  cairo_pattern_add_color_stop_rgb(p, 0.5, kGoldLight.r, kGoldLight.g, kGoldLight.b);
  cairo_pattern_add_color_stop_rgb(p, 1, kGoldDark.r, kGoldDark.g, kGoldDark.b);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

// A "$" stamped on a face seen at `squash` (1 = upright).
void Dollar(cairo_t* cr, const Fonts& fonts, double cx, double cy, double r, double squash) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, 1, squash);
  TextPathCentered(cr, fonts, FontFace::kBold, r * 1.3, "$", 0, 0, r);
  cairo_restore(cr);
  SetColor(cr, {0.7, 0.45, 0.02});
  cairo_fill(cr);
}

void CoinFace(cairo_t* cr, const Fonts& fonts, double cx, double cy, double r) {
  cairo_arc(cr, cx, cy, r, 0, kTwoPi);
  SetColor(cr, kGoldDark);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r * 0.9, 0, kTwoPi);
  SetRadialGradient(cr, cx - r * 0.3, cy - r * 0.35, r * 1.3, kGoldLight, kGold);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r * 0.7, 0, kTwoPi);
  cairo_set_source_rgba(cr, 0.6, 0.38, 0.03, 0.6);
  cairo_set_line_width(cr, r * 0.08);
  cairo_stroke(cr);
  Dollar(cr, fonts, cx, cy, r, 1.0);
}

struct Stack {
  double cx, base_y;
  int count;
};

// Draws the stacks (back to front) and upright coins, shifted so the pile sits centred in the
// 90 × 70 picture (and shrunk a little if it would not fit).
void Pile(cairo_t* cr, const Fonts& fonts, double r, const std::vector<Stack>& stacks,
          const std::vector<Stack>& faces) {
  const double ry = r * kTilt, t = r * kThickness;
  double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
  for (const Stack& s : stacks) {
    left = std::min(left, s.cx - r);
    right = std::max(right, s.cx + r);
    top = std::min(top, s.base_y - s.count * t - ry);
    bottom = std::max(bottom, s.base_y + ry);
  }
  for (const Stack& f : faces) {
    left = std::min(left, f.cx - r);
    right = std::max(right, f.cx + r);
    top = std::min(top, f.base_y - r);
    bottom = std::max(bottom, f.base_y + r);
  }
  cairo_save(cr);
  const double fit = std::min({1.0, 89 / (right - left), 69 / (bottom - top)});
  cairo_translate(cr, 45, 35);
  cairo_scale(cr, fit, fit);
  cairo_translate(cr, -(left + right) / 2, -(top + bottom) / 2);
  for (const Stack& s : stacks) DrawCoinStack(cr, fonts, s.cx, s.base_y, r, s.count);
  for (const Stack& f : faces) CoinFace(cr, fonts, f.cx, f.base_y, r * 0.95);
  cairo_restore(cr);
}

}  // namespace

void DrawCoinStack(cairo_t* cr, const Fonts& fonts, double cx, double base_y, double r, int count) {
  const double ry = r * kTilt, t = r * kThickness;
  for (int i = 0; i < count; ++i) {
    const double y = base_y - i * t;  // bottom face centre of this coin
    // Side band: lower half ellipse at y joined to the rim at y − t.
    cairo_move_to(cr, cx - r, y - t);
    cairo_line_to(cr, cx - r, y);
    cairo_save(cr);
    cairo_translate(cr, cx, y);
    cairo_scale(cr, r, ry);
    cairo_arc_negative(cr, 0, 0, 1, std::numbers::pi, 0);
    cairo_restore(cr);
    cairo_line_to(cr, cx + r, y - t);
    cairo_close_path(cr);
    SideGradient(cr, cx, r);
    cairo_fill_preserve(cr);
    SetColor(cr, Darker(kGoldDark, 0.3));
    cairo_set_line_width(cr, 0.7);
    cairo_stroke(cr);
    // Top face.
    Ellipse(cr, cx, y - t, r, ry);
    SetRadialGradient(cr, cx - r * 0.3, y - t - ry * 0.4, r * 1.2, kGoldLight, kGold);
    cairo_fill_preserve(cr);
    SetColor(cr, kGoldDark);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
  }
  const double top_y = base_y - count * t;
  Ellipse(cr, cx, top_y, r * 0.72, ry * 0.72);
  cairo_set_source_rgba(cr, 0.6, 0.38, 0.03, 0.6);
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
  Dollar(cr, fonts, cx, top_y, r * 0.8, kTilt);
}

void AddCoinSprites(std::vector<Sprite>& out) {
  constexpr double kR = 13.5;
  // Piles for packs 1 (smallest) to 6 (largest): stacks back to front, then upright coins.
  const std::vector<std::vector<Stack>> stacks = {
      {{38, 60, 3}},
      {{32, 60, 4}, {56, 62, 6}},
      {{26, 60, 4}, {46, 56, 7}, {66, 62, 5}},
      {{30, 50, 7}, {54, 50, 9}, {18, 63, 4}, {42, 64, 5}, {66, 64, 3}},
      {{24, 48, 8}, {46, 46, 10}, {68, 48, 8}, {16, 63, 4}, {36, 64, 6}, {56, 64, 5}, {76, 63, 3}},
      {{24, 46, 9}, {46, 44, 10}, {68, 46, 9}, {14, 62, 5}, {34, 64, 7}, {54, 64, 6}, {74, 62, 5}},
  };
  const std::vector<std::vector<Stack>> faces = {
      {{60, 48, 0}}, {}, {{78, 48, 0}}, {{78, 46, 0}}, {}, {{14, 46, 0}, {77, 44, 0}},
  };
  for (std::size_t k = 0; k < stacks.size(); ++k) {
    out.push_back({"Images/coin_" + std::to_string(k + 1),
                   90,
                   70,
                   {},
                   [s = stacks[k], f = faces[k]](cairo_t* cr, const Fonts& fonts) {
                     Pile(cr, fonts, kR, s, f);
                   }});
  }
}

}  // namespace artgen
