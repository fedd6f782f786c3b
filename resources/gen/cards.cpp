// Card art: the back, 52 natural faces, four wild deuces and the joker, 170 × 238 units each,
// with jumbo indices that stay readable on the smallest hand grids.
#include <cmath>
#include <numbers>
#include <string>

#include "courts.h"
#include "sprites.h"

namespace artgen {
namespace {

constexpr double kCorner = 12;
constexpr Rgba kRed{0.80, 0.05, 0.10};
constexpr Rgba kBlack{0.08, 0.08, 0.12};
constexpr Rgba kGold{0.96, 0.76, 0.18};
constexpr Rgba kGoldDark{0.62, 0.42, 0.05};

// Jumbo index box: left edge, top edge, width, rank cap height, suit size (all units). It stays
// inside the left 40% of the card: in the 10- and 50-hand grids each card is covered by its right
// neighbour beyond about 42% of its width (31 units wide, 13 apart), so the index is all that
// shows there.
constexpr double kIndexLeft = 6;
constexpr double kIndexTop = 10;
constexpr double kIndexWidth = 60;
constexpr double kRankHeight = 66;
constexpr double kIndexSuitSize = 60;
constexpr double kIndexSuitY = kIndexTop + kRankHeight + 10 + kIndexSuitSize / 2;

Rgba SuitColor(Suit suit) {
  return IsRed(suit) ? kRed : kBlack;
}

std::string RankText(int rank) {
  switch (rank) {
    case 14:
      return "A";
    case 13:
      return "K";
    case 12:
      return "Q";
    case 11:
      return "J";
    case 1:  // wild deuce
      return "2";
    default:
      return std::to_string(rank);
  }
}

void CardBlank(cairo_t* cr, const Rgba& top, const Rgba& bottom) {
  RoundedRect(cr, 1.75, 1.75, kCardWidth - 3.5, kCardHeight - 3.5, kCorner);
  SetVerticalGradient(cr, 0, kCardHeight, top, bottom);
  cairo_fill_preserve(cr);
  // A firm edge: overlapping cards of the small grids are told apart by it.
  cairo_set_source_rgb(cr, 0.3, 0.3, 0.36);
  cairo_set_line_width(cr, 3.5);
  cairo_stroke(cr);
}

// Rank glyph with its cap height scaled to kRankHeight, centred in the index box.
void DrawRank(cairo_t* cr, const Fonts& fonts, const std::string& rank, const Rgba& color) {
  // Two-digit ranks use the condensed face so "10" keeps the full height inside the box.
  const FontFace face = rank.size() > 1 ? FontFace::kCondensed : FontFace::kBold;
  double w = 0, cap = 0;
  TextInk(cr, fonts, face, 100, "K", &w, &cap);
  const double size = 100 * kRankHeight / cap;
  TextPathCentered(cr, fonts, face, size, rank, kIndexLeft + kIndexWidth / 2,
                   kIndexTop + kRankHeight / 2, kIndexWidth);
  SetColor(cr, color);
  cairo_fill(cr);
}

void DrawIndex(cairo_t* cr, const Fonts& fonts, int rank, Suit suit) {
  DrawRank(cr, fonts, RankText(rank), SuitColor(suit));
  SuitPath(cr, suit, kIndexLeft + kIndexWidth / 2, kIndexSuitY, kIndexSuitSize);
  SetColor(cr, SuitColor(suit));
  cairo_fill(cr);
}

// A filled suit with a soft top highlight so the big pips do not look flat.
void BigPip(cairo_t* cr, Suit suit, double cx, double cy, double size) {
  const Rgba base = SuitColor(suit);
  SuitPath(cr, suit, cx, cy, size);
  SetVerticalGradient(cr, cy - size / 2, cy + size / 2, Lighter(base, 0.25), Darker(base, 0.15));
  cairo_fill(cr);
}

// Court cards: the jumbo index on the left, the double-headed figure in a panel on the right
// (hidden under the next card in the small grids, where the index alone is read), and a turned
// suit under the index so the card looks the same either way up.
void DrawCourt(cairo_t* cr, int rank, Suit suit) {
  DrawCourtPanel(cr, rank, suit, 72, 8, kCardWidth - 80, kCardHeight - 16);
  cairo_save(cr);
  cairo_translate(cr, kIndexLeft + kIndexWidth / 2, 196);
  cairo_rotate(cr, std::numbers::pi);
  SuitPath(cr, suit, 0, 0, 40);
  cairo_restore(cr);
  SetColor(cr, SuitColor(suit));
  cairo_fill(cr);
}

void DrawPips(cairo_t* cr, int rank, Suit suit) {
  if (rank == 14) {
    // The ace's pip is larger and carries an inner line.
    BigPip(cr, suit, 112, 174, 100);
    SuitPath(cr, suit, 112, 174, 100);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    cairo_restore(cr);
    SuitPath(cr, suit, 112, 174, 100);
    SetColor(cr, Darker(SuitColor(suit), 0.1));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
  } else {
    BigPip(cr, suit, 116, 180, 88);
  }
}

void DrawNatural(cairo_t* cr, const Fonts& fonts, int rank, Suit suit) {
  CardBlank(cr, {1, 1, 1}, {0.95, 0.95, 0.93});
  if (rank >= 11 && rank <= 13) {
    DrawCourt(cr, rank, suit);
  } else {
    DrawPips(cr, rank, suit);
  }
  DrawIndex(cr, fonts, rank, suit);
}

void DrawWildDeuce(cairo_t* cr, const Fonts& fonts, Suit suit) {
  CardBlank(cr, {1.0, 0.97, 0.78}, {1.0, 0.86, 0.45});
  BigPip(cr, suit, 126, 82, 62);
  DrawIndex(cr, fonts, 1, suit);

  // WILD banner across the lower part, the mark that reads even at the smallest size; it ends
  // above the held mark's tab.
  constexpr double kY = 148, kH = 48;
  RoundedRect(cr, 6, kY, kCardWidth - 12, kH, 10);
  SetVerticalGradient(cr, kY, kY + kH, {0.62, 0.12, 0.72}, {0.32, 0.04, 0.42});
  cairo_fill_preserve(cr);
  SetColor(cr, kGold);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  TextPathCentered(cr, fonts, FontFace::kBold, 44, "WILD", kCardWidth / 2, kY + kH / 2,
                   kCardWidth - 30);
  FillWithOutline(cr, {1.0, 0.92, 0.2}, {0.2, 0.0, 0.25}, 4);
}

void DrawJester(cairo_t* cr, double cx, double cy) {
  constexpr double kPi = std::numbers::pi;
  const Rgba outline{0.15, 0.05, 0.15};
  // Hat lobes: left (red) and right (green) first, the middle (purple) over them.
  struct Lobe {
    double dx0, dx1, tip_dx, tip_dy;
    Rgba color;
  };
  const Lobe lobes[] = {
      {-30, -4, -46, -44, {0.85, 0.1, 0.15}},
      {4, 30, 46, -44, {0.1, 0.6, 0.25}},
      {-14, 14, 0, -70, {0.5, 0.15, 0.7}},
  };
  for (const Lobe& lobe : lobes) {
    const double x0 = cx + lobe.dx0, x1 = cx + lobe.dx1, tx = cx + lobe.tip_dx;
    const double ty = cy + lobe.tip_dy, band = cy - 6;
    cairo_move_to(cr, x0, band);
    cairo_curve_to(cr, x0, band - 20, tx - (tx - x0) * 0.1, ty + 20, tx, ty);
    cairo_curve_to(cr, tx + (x1 - tx) * 0.3, ty + 14, x1, band - 24, x1, band);
    cairo_close_path(cr);
    SetVerticalGradient(cr, ty, band, Lighter(lobe.color, 0.2), Darker(lobe.color, 0.2));
    cairo_fill_preserve(cr);
    SetColor(cr, outline);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, tx, ty, 7, 0, 2 * kPi);
    SetRadialGradient(cr, tx - 2, ty - 2, 8, {1, 0.95, 0.6}, kGoldDark);
    cairo_fill_preserve(cr);
    SetColor(cr, outline);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  }
  // Face.
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy + 24, 27, 0, 2 * kPi);
  cairo_set_source_rgb(cr, 1.0, 0.86, 0.72);
  cairo_fill_preserve(cr);
  SetColor(cr, outline);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // Hat band over the brow.
  RoundedRect(cr, cx - 34, cy - 10, 68, 14, 6);
  SetVerticalGradient(cr, cy - 10, cy + 4, Lighter(kGold, 0.3), kGoldDark);
  cairo_fill_preserve(cr);
  SetColor(cr, outline);
  cairo_stroke(cr);
  // Eyes, cheeks and grin.
  for (int side : {-1, 1}) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx + side * 10, cy + 18, 3.2, 0, 2 * kPi);
  }
  SetColor(cr, outline);
  cairo_fill(cr);
  for (int side : {-1, 1}) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx + side * 17, cy + 30, 5, 0, 2 * kPi);
  }
  cairo_set_source_rgba(cr, 0.95, 0.35, 0.4, 0.6);
  cairo_fill(cr);
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy + 26, 13, 0.15 * kPi, 0.85 * kPi);
  SetColor(cr, outline);
  cairo_set_line_width(cr, 2.6);
  cairo_stroke(cr);
}

void DrawJoker(cairo_t* cr, const Fonts& fonts) {
  CardBlank(cr, {1, 1, 1}, {0.95, 0.93, 0.98});
  // Jumbo index: a star where the rank would be and the word under it.
  const double cx = kIndexLeft + kIndexWidth / 2;
  StarPath(cr, cx, kIndexTop + 36, 36, 0.45);
  SetVerticalGradient(cr, kIndexTop, kIndexTop + 72, {0.75, 0.3, 0.95}, {0.4, 0.05, 0.55});
  cairo_fill_preserve(cr);
  SetColor(cr, {0.25, 0.0, 0.3});
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  TextPathCentered(cr, fonts, FontFace::kCondensed, 34, "JOKER", cx, kIndexTop + 98,
                   kIndexWidth - 4);
  SetColor(cr, {0.45, 0.05, 0.6});
  cairo_fill(cr);

  DrawJester(cr, 117, kHeldTabTop - 48);  // the chin clears the held tab
}

}  // namespace

void DrawCardFace(cairo_t* cr, const Fonts& fonts, int code) {
  if (code == 0) {
    DrawJoker(cr, fonts);
    return;
  }
  const Suit suit = static_cast<Suit>(code / 100);
  const int rank = code % 100;
  if (rank == 1) {
    DrawWildDeuce(cr, fonts, suit);
  } else {
    DrawNatural(cr, fonts, rank, suit);
  }
}

void DrawCardBack(cairo_t* cr, const Fonts& fonts) {
  CardBlank(cr, {1, 1, 1}, {0.94, 0.94, 0.94});
  constexpr double kM = 9;
  constexpr double kW = kCardWidth - 2 * kM, kH = kCardHeight - 2 * kM;
  cairo_save(cr);
  RoundedRect(cr, kM, kM, kW, kH, 8);
  cairo_clip_preserve(cr);
  SetVerticalGradient(cr, kM, kM + kH, {0.78, 0.1, 0.14}, {0.5, 0.03, 0.08});
  cairo_fill(cr);
  // Diagonal lattice.
  cairo_set_source_rgba(cr, 1, 0.75, 0.75, 0.28);
  cairo_set_line_width(cr, 2);
  for (double d = -kCardHeight; d < kCardWidth + kCardHeight; d += 16) {
    cairo_move_to(cr, d, 0);
    cairo_line_to(cr, d + kCardHeight, kCardHeight);
    cairo_move_to(cr, d, kCardHeight);
    cairo_line_to(cr, d + kCardHeight, 0);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
  RoundedRect(cr, kM + 5, kM + 5, kW - 10, kH - 10, 6);
  SetColor(cr, kGold);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);

  // Medallion with the house monogram.
  constexpr double kCx = kCardWidth / 2, kCy = kCardHeight / 2;
  cairo_new_sub_path(cr);
  cairo_arc(cr, kCx, kCy, 40, 0, 2 * std::numbers::pi);
  SetRadialGradient(cr, kCx - 10, kCy - 12, 50, {1.0, 0.93, 0.6}, kGoldDark);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.35, 0.02, 0.05);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  cairo_new_sub_path(cr);
  cairo_arc(cr, kCx, kCy, 33, 0, 2 * std::numbers::pi);
  cairo_set_source_rgba(cr, 0.45, 0.05, 0.08, 0.6);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  TextPathCentered(cr, fonts, FontFace::kBold, 58, "Q", kCx, kCy + 2, 60);
  FillWithOutline(cr, {0.7, 0.05, 0.1}, {1.0, 0.95, 0.75}, 3);
  for (int i = 0; i < 4; ++i) {
    const double angle = std::numbers::pi / 4 + i * std::numbers::pi / 2;
    const Suit suit = static_cast<Suit>(i + 1);
    SuitPath(cr, suit, kCx + 62 * std::cos(angle), kCy + 80 * std::sin(angle), 20);
    SetColor(cr, {1.0, 0.85, 0.5, 0.9});
    cairo_fill(cr);
  }
}

void AddCardSprites(std::vector<Sprite>& out) {
  out.push_back({"Images/Cards/back", kCardWidth, kCardHeight, {}, DrawCardBack});
  auto two = [](int n) {
    return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
  };
  for (int suit = 1; suit <= 4; ++suit) {
    for (int rank = 1; rank <= 14; ++rank) {
      const int code = suit * 100 + rank;
      out.push_back({"Images/Cards/" + two(suit) + "_" + two(rank),
                     kCardWidth,
                     kCardHeight,
                     {},
                     [code](cairo_t* cr, const Fonts& fonts) { DrawCardFace(cr, fonts, code); }});
    }
  }
  // The joker answers to both names the game uses (turned at once / turned by the flip).
  for (const char* name : {"Images/Cards/00", "Images/Cards/0"}) {
    out.push_back({name, kCardWidth, kCardHeight, {}, [](cairo_t* cr, const Fonts& fonts) {
                     DrawCardFace(cr, fonts, 0);
                   }});
  }
}

}  // namespace artgen
