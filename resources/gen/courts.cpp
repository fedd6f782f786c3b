// Court figures: king (crown, beard, sword, ermine collar), queen (tiara, long hair, flower) and
// jack (plumed cap, staff), each in robes coloured by suit, drawn as mirrored halves.
#include "courts.h"

#include <cmath>
#include <numbers>

namespace artgen {
namespace {

constexpr double kPi = std::numbers::pi;
// Every half bust is drawn in a 100 × 120 box; y = 120 is the mirror line through the panel.
constexpr double kBoxW = 100, kBoxH = 120;

constexpr Rgba kInk{0.12, 0.08, 0.1};
constexpr Rgba kSkin{1.0, 0.84, 0.68};
constexpr Rgba kGold{0.98, 0.78, 0.2};
constexpr Rgba kGoldDark{0.62, 0.42, 0.05};
constexpr Rgba kSilver{0.86, 0.88, 0.92};
constexpr Rgba kPanelTop{1.0, 0.98, 0.9};
constexpr Rgba kPanelBottom{0.97, 0.9, 0.72};

struct Palette {
  Rgba robe;     // the main garment
  Rgba trim;     // its bands and the second colour of the collar
  Rgba hair;     // hair and beard
  Rgba jewel;    // stones on the crown
  Rgba feather;  // the jack's plume, the queen's flower
};

// Robes follow the suit, so the four kings (queens, jacks) differ at a glance; the trims and hair
// follow the rank so the three courts of one suit differ too.
Palette PaletteOf(int rank, Suit suit) {
  Rgba robe;
  switch (suit) {
    case Suit::kSpades:
      robe = {0.16, 0.26, 0.68};
      break;
    case Suit::kHearts:
      robe = {0.78, 0.1, 0.16};
      break;
    case Suit::kDiamonds:
      robe = {0.52, 0.18, 0.66};
      break;
    case Suit::kClubs:
      robe = {0.08, 0.5, 0.26};
      break;
  }
  const bool red = IsRed(suit);
  const Rgba second = red ? Rgba{0.14, 0.3, 0.72} : Rgba{0.8, 0.12, 0.14};
  switch (rank) {
    case 13:
      return {robe,
              second,
              {0.92, 0.92, 0.9},
              red ? Rgba{0.1, 0.5, 0.9} : Rgba{0.85, 0.1, 0.15},
              second};
    case 12:
      return {robe, second, {0.62, 0.3, 0.12}, {0.85, 0.1, 0.5}, {0.92, 0.2, 0.35}};
    default:
      return {robe, kGold, {0.45, 0.26, 0.1}, {0.1, 0.55, 0.3}, second};
  }
}

void Outline(cairo_t* cr, double width = 1.6) {
  SetColor(cr, kInk);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

void FillOutlined(cairo_t* cr, const Rgba& fill, double width = 1.6) {
  SetColor(cr, fill);
  cairo_fill_preserve(cr);
  Outline(cr, width);
}

void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
}

// Shoulders and robe down to the mirror line, with a centre band in the trim colour.
void Robe(cairo_t* cr, const Palette& p, int rank) {
  cairo_move_to(cr, 2, kBoxH);
  cairo_line_to(cr, 2, 96);
  cairo_curve_to(cr, 4, 80, 20, 72, 38, 68);
  cairo_line_to(cr, 62, 68);
  cairo_curve_to(cr, 80, 72, 96, 80, 98, 96);
  cairo_line_to(cr, 98, kBoxH);
  cairo_close_path(cr);
  SetVerticalGradient(cr, 66, kBoxH, Lighter(p.robe, 0.2), Darker(p.robe, 0.15));
  cairo_fill_preserve(cr);
  Outline(cr);

  // Front band with a row of buttons.
  cairo_move_to(cr, 42, 70);
  cairo_line_to(cr, 58, 70);
  cairo_line_to(cr, 62, kBoxH);
  cairo_line_to(cr, 38, kBoxH);
  cairo_close_path(cr);
  FillOutlined(cr, rank == 11 ? p.trim : Lighter(p.trim, 0.1), 1.2);
  for (double y = 80; y < kBoxH; y += 12) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, 50, y, 2.4, 0, 2 * kPi);
  }
  SetColor(cr, kGold);
  cairo_fill(cr);

  // Sleeve seams over the shoulders.
  for (int side : {-1, 1}) {
    cairo_move_to(cr, 50 + side * 30, 74);
    cairo_curve_to(cr, 50 + side * 34, 90, 50 + side * 33, 104, 50 + side * 30, kBoxH);
  }
  SetColor(cr, Darker(p.robe, 0.35));
  cairo_set_line_width(cr, 1.4);
  cairo_stroke(cr);

  if (rank == 13) {
    // Ermine collar: white fur with black tails across the shoulders.
    cairo_move_to(cr, 14, 80);
    cairo_curve_to(cr, 26, 66, 74, 66, 86, 80);
    cairo_curve_to(cr, 76, 90, 24, 90, 14, 80);
    cairo_close_path(cr);
    FillOutlined(cr, {1, 1, 1}, 1.2);
    for (double x : {24.0, 36.0, 50.0, 64.0, 76.0}) {
      cairo_move_to(cr, x, 80);
      cairo_line_to(cr, x - 1.6, 85);
      cairo_line_to(cr, x + 1.6, 85);
      cairo_close_path(cr);
    }
    SetColor(cr, kInk);
    cairo_fill(cr);
  } else if (rank == 12) {
    // A square neckline edged in gold with a pendant.
    cairo_move_to(cr, 30, 72);
    cairo_curve_to(cr, 36, 88, 64, 88, 70, 72);
    SetColor(cr, kGold);
    cairo_set_line_width(cr, 3.2);
    cairo_stroke(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 50, 86, 4, 0, 2 * kPi);
    FillOutlined(cr, p.jewel, 1.2);
  } else {
    // A pleated collar.
    cairo_move_to(cr, 30, 70);
    for (int i = 0; i <= 8; ++i) {
      cairo_line_to(cr, 30 + i * 5, i % 2 == 0 ? 70 : 78);
    }
    cairo_line_to(cr, 70, 70);
    cairo_close_path(cr);
    FillOutlined(cr, {1, 1, 1}, 1.1);
  }
}

void Face(cairo_t* cr, const Palette& p, int rank) {
  // Neck, then the head over it.
  cairo_rectangle(cr, 44, 56, 12, 14);
  FillOutlined(cr, kSkin, 1.2);
  Ellipse(cr, 50, 44, 13.5, 16);
  FillOutlined(cr, kSkin);

  if (rank == 13) {
    // Full beard and moustache.
    cairo_move_to(cr, 36.5, 44);
    cairo_curve_to(cr, 36, 62, 44, 72, 50, 74);
    cairo_curve_to(cr, 56, 72, 64, 62, 63.5, 44);
    cairo_curve_to(cr, 60, 54, 56, 52, 50, 53);
    cairo_curve_to(cr, 44, 52, 40, 54, 36.5, 44);
    cairo_close_path(cr);
    FillOutlined(cr, p.hair, 1.2);
    for (int side : {-1, 1}) {
      cairo_move_to(cr, 50, 52);
      cairo_curve_to(cr, 50 + side * 4, 50, 50 + side * 8, 51, 50 + side * 10, 55);
    }
    Outline(cr, 1.4);
  }

  // Eyes, brows, nose and mouth.
  for (int side : {-1, 1}) {
    Ellipse(cr, 50 + side * 5.2, 42, 1.8, 2.1);
  }
  SetColor(cr, kInk);
  cairo_fill(cr);
  for (int side : {-1, 1}) {
    cairo_move_to(cr, 50 + side * 2.5, 38);
    cairo_line_to(cr, 50 + side * 8, 37.2);
  }
  cairo_move_to(cr, 50, 43);
  cairo_line_to(cr, 48.5, 49);
  cairo_line_to(cr, 51, 49.5);
  Outline(cr, 1.1);
  if (rank != 13) {
    cairo_move_to(cr, 46, 54);
    cairo_curve_to(cr, 48, 56, 52, 56, 54, 54);
    SetColor(cr, rank == 12 ? Rgba{0.85, 0.12, 0.2} : Darker(kSkin, 0.45));
    cairo_set_line_width(cr, rank == 12 ? 2.2 : 1.4);
    cairo_stroke(cr);
    // Rosy cheeks.
    for (int side : {-1, 1}) {
      cairo_new_sub_path(cr);
      cairo_arc(cr, 50 + side * 8, 49, 2.8, 0, 2 * kPi);
    }
    cairo_set_source_rgba(cr, 0.95, 0.4, 0.4, 0.35);
    cairo_fill(cr);
  }
}

// Hair behind the head: long for the queen, a bob for the jack, short sides for the king.
void HairBehind(cairo_t* cr, const Palette& p, int rank) {
  if (rank == 12) {
    cairo_move_to(cr, 50, 26);
    cairo_curve_to(cr, 30, 26, 30, 50, 28, 78);
    cairo_line_to(cr, 72, 78);
    cairo_curve_to(cr, 70, 50, 70, 26, 50, 26);
  } else if (rank == 11) {
    cairo_move_to(cr, 50, 28);
    cairo_curve_to(cr, 32, 28, 33, 46, 34, 58);
    cairo_line_to(cr, 66, 58);
    cairo_curve_to(cr, 67, 46, 68, 28, 50, 28);
  } else {
    cairo_move_to(cr, 50, 28);
    cairo_curve_to(cr, 34, 28, 34, 40, 35, 50);
    cairo_line_to(cr, 65, 50);
    cairo_curve_to(cr, 66, 40, 66, 28, 50, 28);
  }
  cairo_close_path(cr);
  FillOutlined(cr, p.hair, 1.2);
}

void Headwear(cairo_t* cr, const Palette& p, int rank) {
  if (rank == 13) {
    // Crown: band and five points topped with pearls, jewels on the band.
    cairo_move_to(cr, 33, 32);
    cairo_line_to(cr, 31, 12);
    cairo_line_to(cr, 40, 22);
    cairo_line_to(cr, 45, 8);
    cairo_line_to(cr, 50, 20);
    cairo_line_to(cr, 55, 8);
    cairo_line_to(cr, 60, 22);
    cairo_line_to(cr, 69, 12);
    cairo_line_to(cr, 67, 32);
    cairo_close_path(cr);
    SetVerticalGradient(cr, 8, 32, Lighter(kGold, 0.3), kGoldDark);
    cairo_fill_preserve(cr);
    Outline(cr, 1.3);
    for (double x : {31.0, 45.0, 55.0, 69.0}) {
      cairo_new_sub_path(cr);
      cairo_arc(cr, x, x == 31.0 || x == 69.0 ? 11 : 7, 2.3, 0, 2 * kPi);
    }
    FillOutlined(cr, {1, 1, 1}, 0.9);
    cairo_rectangle(cr, 33, 26, 34, 6);
    FillOutlined(cr, kGoldDark, 0.9);
    for (double x : {40.0, 50.0, 60.0}) {
      cairo_new_sub_path(cr);
      cairo_arc(cr, x, 29, 2.2, 0, 2 * kPi);
    }
    SetColor(cr, p.jewel);
    cairo_fill(cr);
  } else if (rank == 12) {
    // Tiara: three rounded arches and a central stone.
    cairo_move_to(cr, 36, 31);
    cairo_curve_to(cr, 36, 22, 42, 18, 44, 24);
    cairo_curve_to(cr, 45, 14, 55, 14, 56, 24);
    cairo_curve_to(cr, 58, 18, 64, 22, 64, 31);
    cairo_close_path(cr);
    SetVerticalGradient(cr, 14, 31, Lighter(kGold, 0.3), kGoldDark);
    cairo_fill_preserve(cr);
    Outline(cr, 1.2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 50, 24, 3, 0, 2 * kPi);
    FillOutlined(cr, p.jewel, 0.9);
    for (int side : {-1, 1}) {
      cairo_new_sub_path(cr);
      cairo_arc(cr, 50 + side * 10, 26, 1.8, 0, 2 * kPi);
    }
    SetColor(cr, {1, 1, 1});
    cairo_fill(cr);
  } else {
    // Cap with a brim and a plume sweeping up to the right.
    cairo_move_to(cr, 62, 24);
    cairo_curve_to(cr, 74, 10, 86, 8, 92, 4);
    cairo_curve_to(cr, 88, 14, 80, 22, 66, 30);
    cairo_close_path(cr);
    FillOutlined(cr, p.feather, 1.1);
    cairo_move_to(cr, 34, 33);
    cairo_curve_to(cr, 32, 18, 44, 14, 52, 15);
    cairo_curve_to(cr, 62, 16, 68, 22, 67, 33);
    cairo_close_path(cr);
    FillOutlined(cr, p.robe, 1.3);
    cairo_rectangle(cr, 33, 29, 35, 5);
    FillOutlined(cr, kGold, 1.0);
  }
}

// What each court holds beside the bust: the king a sword, the queen a flower, the jack a staff.
void Attribute(cairo_t* cr, const Palette& p, int rank) {
  if (rank == 13) {
    cairo_move_to(cr, 84, 4);
    cairo_line_to(cr, 88, 12);
    cairo_line_to(cr, 88, 86);
    cairo_line_to(cr, 80, 86);
    cairo_line_to(cr, 80, 12);
    cairo_close_path(cr);
    FillOutlined(cr, kSilver, 1.2);
    cairo_rectangle(cr, 74, 84, 20, 5);
    FillOutlined(cr, kGold, 1.1);
  } else if (rank == 12) {
    cairo_move_to(cr, 18, 28);
    cairo_curve_to(cr, 20, 48, 16, 64, 20, 90);
    SetColor(cr, {0.15, 0.5, 0.2});
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
    for (int i = 0; i < 5; ++i) {
      const double a = i * 2 * kPi / 5 - kPi / 2;
      cairo_new_sub_path(cr);
      cairo_arc(cr, 18 + 6 * std::cos(a), 24 + 6 * std::sin(a), 4.4, 0, 2 * kPi);
    }
    FillOutlined(cr, p.feather, 1.0);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 18, 24, 3, 0, 2 * kPi);
    FillOutlined(cr, kGold, 0.9);
  } else {
    cairo_move_to(cr, 14, 10);
    cairo_line_to(cr, 14, kBoxH);
    SetColor(cr, {0.5, 0.3, 0.12});
    cairo_set_line_width(cr, 3.4);
    cairo_stroke(cr);
    // Halberd head.
    cairo_move_to(cr, 14, 2);
    cairo_line_to(cr, 18, 12);
    cairo_curve_to(cr, 26, 14, 28, 22, 26, 28);
    cairo_line_to(cr, 14, 24);
    cairo_line_to(cr, 10, 12);
    cairo_close_path(cr);
    FillOutlined(cr, kSilver, 1.1);
  }
  // The hand that holds it.
  const double hx = rank == 13 ? 84 : (rank == 12 ? 20 : 14);
  const double hy = rank == 13 ? 94 : (rank == 12 ? 90 : 88);
  Ellipse(cr, hx, hy, 5.5, 4.6);
  FillOutlined(cr, kSkin, 1.1);
}

void HalfBust(cairo_t* cr, int rank, Suit suit, const Palette& p) {
  Robe(cr, p, rank);
  HairBehind(cr, p, rank);
  Face(cr, p, rank);
  Headwear(cr, p, rank);
  Attribute(cr, p, rank);
  // A small suit mark in the corner away from the attribute.
  SuitPath(cr, suit, rank == 13 ? 12 : 88, rank == 13 ? 12 : 52, 15);
  SetColor(cr, IsRed(suit) ? Rgba{0.8, 0.05, 0.1} : Rgba{0.08, 0.08, 0.12});
  cairo_fill(cr);
}

}  // namespace

void DrawCourtPanel(cairo_t* cr, int rank, Suit suit, double x, double y, double w, double h) {
  const Palette palette = PaletteOf(rank, suit);
  const Rgba frame = IsRed(suit) ? Rgba{0.8, 0.05, 0.1} : Rgba{0.08, 0.08, 0.12};

  RoundedRect(cr, x, y, w, h, 6);
  SetVerticalGradient(cr, y, y + h, kPanelTop, kPanelBottom);
  cairo_fill(cr);

  cairo_save(cr);
  RoundedRect(cr, x, y, w, h, 6);
  cairo_clip(cr);
  for (int half = 0; half < 2; ++half) {
    cairo_save(cr);
    if (half == 1) {
      // The lower half is the upper one turned about the panel's centre.
      cairo_translate(cr, x + w / 2, y + h / 2);
      cairo_rotate(cr, kPi);
      cairo_translate(cr, -(x + w / 2), -(y + h / 2));
    }
    // Clip each half at the mirror line so the robes meet edge to edge.
    cairo_rectangle(cr, x, y, w, h / 2);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / kBoxW, h / 2 / kBoxH);
    HalfBust(cr, rank, suit, palette);
    cairo_restore(cr);
  }
  cairo_restore(cr);

  // The diagonal-free mirror line and the frame in the suit's colour.
  cairo_move_to(cr, x + 3, y + h / 2);
  cairo_line_to(cr, x + w - 3, y + h / 2);
  SetColor(cr, kGoldDark);
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
  RoundedRect(cr, x, y, w, h, 6);
  SetColor(cr, frame);
  cairo_set_line_width(cr, 2.6);
  cairo_stroke(cr);
  RoundedRect(cr, x + 3.5, y + 3.5, w - 7, h - 7, 4);
  SetColor(cr, kGoldDark);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

}  // namespace artgen
