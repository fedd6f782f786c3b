// The application icon: three fanned cards (a wild deuce, a king and the ace of spades) on a blue
// felt tile with a gold rim, drawn in a 100-unit box and rendered at every size the desktop and the
// web manifest ask for.
#include <cmath>
#include <numbers>

#include "sprites.h"

namespace artgen {

namespace {
constexpr double kBox = 100;  // design units across the icon
}  // namespace

void DrawIcon(cairo_t* cr, const Fonts& fonts, double size) {
  cairo_save(cr);
  cairo_scale(cr, size / kBox, size / kBox);

  // Felt tile: the table's blue, lighter at the top, inside a gold rim.
  RoundedRect(cr, 2, 2, kBox - 4, kBox - 4, 20);
  SetVerticalGradient(cr, 2, kBox - 2, {1.0, 0.9, 0.45}, {0.7, 0.48, 0.06});
  cairo_fill(cr);
  RoundedRect(cr, 6, 6, kBox - 12, kBox - 12, 16);
  SetRadialGradient(cr, kBox / 2, kBox * 0.35, kBox * 0.7, {0.16, 0.3, 0.95}, {0.0, 0.02, 0.4});
  cairo_fill(cr);

  // Three cards fanned about a point below the tile, the ace on top, kept inside the rim.
  RoundedRect(cr, 6, 6, kBox - 12, kBox - 12, 16);
  cairo_clip(cr);
  constexpr double kCardScale = 0.23;  // card units to design units
  constexpr double kPivotX = kBox / 2, kPivotY = 120;
  const int codes[] = {301, 213, 114};
  const double angles[] = {-20, 0, 20};
  for (int i = 0; i < 3; ++i) {
    cairo_save(cr);
    cairo_translate(cr, kPivotX, kPivotY);
    cairo_rotate(cr, angles[i] * std::numbers::pi / 180);
    cairo_translate(cr, -kCardWidth * kCardScale / 2, -100);
    cairo_scale(cr, kCardScale, kCardScale);
    // A soft shadow to the lower right keeps the cards apart at small sizes.
    RoundedRect(cr, 8, 6, kCardWidth, kCardHeight, 14);
    cairo_set_source_rgba(cr, 0, 0, 0.1, 0.35);
    cairo_fill(cr);
    DrawCardFace(cr, fonts, codes[i]);
    cairo_restore(cr);
  }
  cairo_restore(cr);
}

}  // namespace artgen
