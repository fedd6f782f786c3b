// The web app's home-screen icons: two fanned aces on the table's green, square and full-bleed
// (a launcher may crop it to a circle, so the cards stay inside the middle 80%).
#include <cmath>
#include <string>

#include "canvas.h"
#include "sprites.h"

namespace artgen {

namespace {

constexpr double kDesign = 256;  // the icon is drawn on a 256 × 256 unit square, then scaled
constexpr double kCardScale = 0.52;
constexpr double kFanDegrees = 13;
constexpr int kAceOfSpades = 114;  // suit × 100 + rank, rank 14 = ace
constexpr int kAceOfHearts = 214;

void DrawCard(cairo_t* cr, const Fonts& fonts, int code, double degrees, double dx) {
  cairo_save(cr);
  cairo_translate(cr, kDesign / 2 + dx, kDesign / 2 + 6);
  cairo_rotate(cr, degrees * M_PI / 180);
  cairo_scale(cr, kCardScale, kCardScale);
  cairo_translate(cr, -kCardWidth / 2, -kCardHeight / 2);
  DrawCardFace(cr, fonts, code);
  cairo_restore(cr);
}

}  // namespace

std::string WriteAppIcon(const std::filesystem::path& file, int pixels, const Fonts& fonts) {
  const double units = pixels / kPixelsPerUnit;
  Canvas canvas(units, units);
  cairo_t* cr = canvas.cr();
  cairo_scale(cr, units / kDesign, units / kDesign);
  SetRadialGradient(cr, kDesign / 2, kDesign * 0.4, kDesign * 0.75, Rgba{0.16, 0.55, 0.26},
                    Rgba{0.03, 0.22, 0.10});
  cairo_paint(cr);
  DrawCard(cr, fonts, kAceOfSpades, -kFanDegrees, -22);
  DrawCard(cr, fonts, kAceOfHearts, kFanDegrees, 22);
  std::string error;
  if (!canvas.WritePng(file, &error)) return error;
  return {};
}

}  // namespace artgen
