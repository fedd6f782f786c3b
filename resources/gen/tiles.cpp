// Lobby art: one 270 × 180 tile per variant (family pattern, variant colours, a fan of cards and
// the variant's title), the more-games and free-coins tiles (260 × 170) and the 560 × 200 title.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "sprites.h"

namespace artgen {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr Rgba kGoldLight{1.0, 0.94, 0.6};
constexpr Rgba kGold{0.96, 0.74, 0.16};
constexpr Rgba kGoldDark{0.55, 0.35, 0.03};

enum class Family { kClassic, kBonus, kDeuces, kJoker, kAces, kStars, kRoyal };

struct Variant {
  const char* name;
  Family family;
  Rgba top, bottom;
  std::array<int, 5> hand;  // card codes of the fan, left to right
};

// In the game's variant order. Suits: 1 spades, 2 hearts, 3 diamonds, 4 clubs.
const std::array<Variant, 22> kVariants = {{
    {"jacks_or_better",
     Family::kClassic,
     {0.2, 0.42, 0.92},
     {0.04, 0.12, 0.42},
     {110, 111, 112, 113, 114}},
    {"tens_or_better",
     Family::kClassic,
     {0.1, 0.6, 0.85},
     {0.02, 0.22, 0.42},
     {210, 211, 212, 213, 214}},
    {"bonus_poker",
     Family::kBonus,
     {0.2, 0.72, 0.25},
     {0.03, 0.3, 0.08},
     {114, 214, 314, 414, 213}},
    {"deuces_wild",
     Family::kDeuces,
     {0.6, 0.25, 0.88},
     {0.2, 0.04, 0.4},
     {101, 201, 301, 401, 114}},
    {"double_bonus_poker",
     Family::kBonus,
     {0.08, 0.66, 0.55},
     {0.0, 0.26, 0.22},
     {114, 214, 314, 414, 405}},
    {"aces_n_faces", Family::kAces, {0.9, 0.2, 0.22}, {0.4, 0.02, 0.06}, {114, 214, 314, 414, 113}},
    {"joker_poker", Family::kJoker, {0.98, 0.55, 0.12}, {0.52, 0.16, 0.0}, {0, 110, 111, 112, 113}},
    {"bonus_poker_deluxe",
     Family::kBonus,
     {0.5, 0.75, 0.12},
     {0.16, 0.32, 0.0},
     {108, 208, 308, 408, 114}},
    {"double_deuces_wild",
     Family::kDeuces,
     {0.85, 0.2, 0.65},
     {0.36, 0.03, 0.28},
     {101, 201, 301, 401, 314}},
    {"bonus_draw_poker",
     Family::kBonus,
     {0.12, 0.62, 0.7},
     {0.02, 0.24, 0.3},
     {113, 213, 313, 413, 112}},
    {"all_american",
     Family::kStars,
     {0.16, 0.28, 0.7},
     {0.05, 0.08, 0.32},
     {108, 109, 110, 111, 112}},
    {"triple_bonus_poker",
     Family::kBonus,
     {0.3, 0.62, 0.15},
     {0.06, 0.22, 0.04},
     {114, 214, 314, 414, 203}},
    {"double_joker_poker",
     Family::kJoker,
     {0.96, 0.38, 0.12},
     {0.45, 0.07, 0.02},
     {0, 0, 210, 213, 214}},
    {"white_hot_aces",
     Family::kAces,
     {0.72, 0.8, 0.95},
     {0.18, 0.26, 0.58},
     {114, 214, 314, 414, 102}},
    {"ultra_bonus_poker",
     Family::kBonus,
     {0.0, 0.78, 0.45},
     {0.0, 0.3, 0.24},
     {114, 214, 314, 414, 111}},
    {"two_ways_royal",
     Family::kRoyal,
     {0.05, 0.55, 0.58},
     {0.0, 0.2, 0.26},
     {310, 311, 312, 313, 314}},
    {"deuces_wild_bonus_poker",
     Family::kDeuces,
     {0.42, 0.3, 0.9},
     {0.12, 0.06, 0.42},
     {101, 201, 301, 401, 105}},
    {"double_aces_n_faces",
     Family::kAces,
     {0.8, 0.1, 0.4},
     {0.3, 0.0, 0.16},
     {114, 214, 314, 414, 112}},
    {"deuces_n_joker_poker",
     Family::kJoker,
     {0.75, 0.3, 0.55},
     {0.3, 0.05, 0.22},
     {0, 101, 201, 301, 401}},
    {"double_double_aces_n_faces",
     Family::kAces,
     {0.7, 0.14, 0.06},
     {0.26, 0.03, 0.0},
     {114, 214, 314, 414, 211}},
    {"ace_n_deuce_poker",
     Family::kAces,
     {0.3, 0.36, 0.85},
     {0.08, 0.1, 0.36},
     {114, 214, 314, 414, 202}},
    {"ace_n_deuce_bonus_poker",
     Family::kAces,
     {0.5, 0.16, 0.72},
     {0.18, 0.03, 0.3},
     {114, 214, 314, 414, 302}},
}};

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
  return s;
}

// The game's variant title: "_" → " ", " n " → " & ", "double double" → "d'ble double", upper case.
std::string VariantTitle(const std::string& name) {
  std::string s = ReplaceAll(name, "_", " ");
  s = ReplaceAll(s, " n ", " & ");
  s = ReplaceAll(s, "double double", "d'ble double");
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find(' ', start), text.size());
    if (end > start) words.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// Splits the title into 1–3 lines and picks the split and size that set it largest in the box.
struct TitleLayout {
  std::vector<std::string> lines;
  double size = 0;
};

TitleLayout FitTitle(cairo_t* cr, const Fonts& fonts, const std::string& title, double box_w,
                     double box_h, double max_size) {
  const std::vector<std::string> words = Words(title);
  const int n = static_cast<int>(words.size());
  TitleLayout best;
  double cap_w = 0, cap = 0;
  TextInk(cr, fonts, FontFace::kBold, 100, "H", &cap_w, &cap);
  cap /= 100;  // cap height per unit of font size
  // Each split is a bit mask of word gaps that break the line.
  for (int mask = 0; mask < (1 << std::max(0, n - 1)); ++mask) {
    std::vector<std::string> lines{words.empty() ? "" : words[0]};
    for (int i = 1; i < n; ++i) {
      if (mask & (1 << (i - 1))) {
        lines.push_back(words[i]);
      } else {
        lines.back() += " " + words[i];
      }
    }
    if (lines.size() > 3) continue;
    double widest = 0;
    for (const std::string& line : lines) {
      double w = 0, h = 0;
      TextInk(cr, fonts, FontFace::kBold, 100, line, &w, &h);
      widest = std::max(widest, w / 100);
    }
    const double rows = static_cast<double>(lines.size());
    const double by_height = box_h / (cap * (rows + (rows - 1) * 0.3));
    const double size = std::min({max_size, box_w / widest, by_height});
    if (size > best.size + 0.01) best = {lines, size};
  }
  return best;
}

void DrawTitleLines(cairo_t* cr, const Fonts& fonts, const TitleLayout& layout, double cx,
                    double cy, double box_w, const Rgba& top, const Rgba& bottom,
                    const Rgba& outline) {
  double cap_w = 0, cap = 0;
  TextInk(cr, fonts, FontFace::kBold, layout.size, "H", &cap_w, &cap);
  const double step = cap * 1.3;
  const double rows = static_cast<double>(layout.lines.size());
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
      const double y = cy + (static_cast<double>(i) - (rows - 1) / 2) * step;
      if (pass == 0) {  // drop shadow
        TextPathCentered(cr, fonts, FontFace::kBold, layout.size, layout.lines[i], cx + 1.5, y + 3,
                         box_w);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
        cairo_set_line_width(cr, 6);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
      } else {
        TextPathCentered(cr, fonts, FontFace::kBold, layout.size, layout.lines[i], cx, y, box_w);
        cairo_save(cr);
        SetColor(cr, outline);
        cairo_set_line_width(cr, 5);
        cairo_stroke_preserve(cr);
        SetVerticalGradient(cr, y - cap / 2, y + cap / 2, top, bottom);
        cairo_fill(cr);
        cairo_restore(cr);
      }
    }
  }
}

// Faint family motif over the tile background (clip already set).
void FamilyPattern(cairo_t* cr, const Fonts& fonts, Family family, double w, double h) {
  switch (family) {
    case Family::kClassic:
      cairo_set_source_rgba(cr, 1, 1, 1, 0.09);
      cairo_set_line_width(cr, 6);
      for (double x = -h; x < w; x += 18) {
        cairo_move_to(cr, x, h);
        cairo_line_to(cr, x + h, 0);
      }
      cairo_stroke(cr);
      break;
    case Family::kBonus:
      for (int i = 0; i < 18; i += 2) {
        const double a0 = kPi + i * kPi / 18, a1 = a0 + kPi / 18;
        cairo_move_to(cr, w / 2, h + 20);
        cairo_arc(cr, w / 2, h + 20, 400, a0, a1);
        cairo_close_path(cr);
      }
      cairo_set_source_rgba(cr, 1, 1, 1, 0.11);
      cairo_fill(cr);
      break;
    case Family::kDeuces:
    case Family::kAces: {
      const char* glyph = family == Family::kDeuces ? "2" : "A";
      const double spots[][3] = {
          {30, 40, 80}, {235, 50, 90}, {135, 95, 60}, {60, 150, 70}, {215, 150, 70}};
      for (const auto& s : spots) {
        TextPathCentered(cr, fonts, FontFace::kBold, s[2], glyph, s[0], s[1], 0);
      }
      cairo_set_source_rgba(cr, 1, 1, 1, 0.1);
      cairo_fill(cr);
      break;
    }
    case Family::kJoker: {
      const double spots[][3] = {{25, 30, 16},  {80, 70, 10},  {150, 25, 12},  {245, 40, 18},
                                 {205, 95, 10}, {30, 130, 12}, {250, 140, 12}, {120, 150, 9}};
      for (const auto& s : spots) StarPath(cr, s[0], s[1], s[2]);
      cairo_set_source_rgba(cr, 1, 1, 0.8, 0.16);
      cairo_fill(cr);
      break;
    }
    case Family::kStars: {
      // Red and white stripes under a starry field.
      for (int i = 0; i < 7; ++i) {
        cairo_rectangle(cr, 0, 92 + i * 14, w, 7);
      }
      cairo_set_source_rgba(cr, 0.9, 0.1, 0.15, 0.55);
      cairo_fill(cr);
      for (int i = 0; i < 7; ++i) {
        cairo_rectangle(cr, 0, 99 + i * 14, w, 7);
      }
      cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
      cairo_fill(cr);
      for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 9; ++col) {
          StarPath(cr, 18 + col * 30 + (row % 2) * 15, 18 + row * 26, 6);
        }
      }
      cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
      cairo_fill(cr);
      break;
    }
    case Family::kRoyal:
      cairo_set_source_rgba(cr, 1, 0.9, 0.5, 0.12);
      cairo_set_line_width(cr, 2.5);
      for (double d = -h; d < w + h; d += 24) {
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d + h, h);
        cairo_move_to(cr, d, h);
        cairo_line_to(cr, d + h, 0);
      }
      cairo_stroke(cr);
      break;
  }
}

// Rounded tile with a gold rim and a gradient face; leaves the face shape as the clip.
void TileFrame(cairo_t* cr, double w, double h, const Rgba& top, const Rgba& bottom) {
  RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 20);
  SetVerticalGradient3(cr, 0, h, kGoldLight, kGold, 0.5, kGoldDark);
  cairo_fill(cr);
  RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 20);
  SetColor(cr, Darker(kGoldDark, 0.5));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  RoundedRect(cr, 5, 5, w - 10, h - 10, 16);
  cairo_clip_preserve(cr);
  SetVerticalGradient(cr, 5, h - 5, top, bottom);
  cairo_fill(cr);
}

void TileGloss(cairo_t* cr, double w, double h) {
  RoundedRect(cr, 5, 5, w - 10, h * 0.36, 16);
  SetVerticalGradient(cr, 5, 5 + h * 0.36, {1, 1, 1, 0.22}, {1, 1, 1, 0.0});
  cairo_fill(cr);
}

// Five miniature cards fanned along the bottom edge, cut off by the tile.
void CardFan(cairo_t* cr, const Fonts& fonts, const std::array<int, 5>& hand, double w, double h) {
  constexpr double kScale = 0.3;
  for (int i = 0; i < 5; ++i) {
    const double k = i - 2;
    cairo_save(cr);
    cairo_translate(cr, w / 2 + k * 38, h - 4 + k * k * 3);
    cairo_rotate(cr, k * 0.11);
    cairo_scale(cr, kScale, kScale);
    cairo_translate(cr, -kCardWidth / 2, -kCardHeight * 0.82);
    // Shadow, then the card.
    RoundedRect(cr, -6, 6, kCardWidth, kCardHeight, 12);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);
    DrawCardFace(cr, fonts, hand[static_cast<std::size_t>(i)]);
    cairo_restore(cr);
  }
}

void VariantTile(cairo_t* cr, const Fonts& fonts, const Variant& v) {
  constexpr double kW = 270, kH = 180;
  cairo_save(cr);
  TileFrame(cr, kW, kH, v.top, v.bottom);
  FamilyPattern(cr, fonts, v.family, kW, kH);
  CardFan(cr, fonts, v.hand, kW, kH);
  TileGloss(cr, kW, kH);
  cairo_restore(cr);

  const TitleLayout layout = FitTitle(cr, fonts, VariantTitle(v.name), 236, 74, 40);
  const bool light_face = v.family == Family::kAces && v.top.b > 0.9;  // white hot aces
  DrawTitleLines(cr, fonts, layout, kW / 2, 56, 236, {1, 1, 1},
                 light_face ? Rgba{0.85, 0.92, 1.0} : Rgba{1.0, 0.88, 0.3},
                 light_face ? Rgba{0.05, 0.1, 0.35} : Rgba{0.1, 0.04, 0.02});
}

void MoreGamesTile(cairo_t* cr, const Fonts& fonts) {
  constexpr double kW = 260, kH = 170;
  cairo_save(cr);
  TileFrame(cr, kW, kH, {0.45, 0.2, 0.75}, {0.14, 0.04, 0.3});
  FamilyPattern(cr, fonts, Family::kJoker, kW, kH);
  // Three card backs and a joker fanned in the lower half.
  const int faces[] = {-1, 0, -1};
  for (int i = 0; i < 3; ++i) {
    const double k = i - 1;
    cairo_save(cr);
    cairo_translate(cr, kW / 2 + k * 46, kH - 2 + std::abs(k) * 6);
    cairo_rotate(cr, k * 0.2);
    cairo_scale(cr, 0.32, 0.32);
    cairo_translate(cr, -kCardWidth / 2, -kCardHeight * 0.75);
    if (faces[i] < 0) {
      DrawCardBack(cr, fonts);
    } else {
      DrawCardFace(cr, fonts, faces[i]);
    }
    cairo_restore(cr);
  }
  TileGloss(cr, kW, kH);
  cairo_restore(cr);
  const TitleLayout layout = FitTitle(cr, fonts, "MORE GAMES", 230, 80, 44);
  DrawTitleLines(cr, fonts, layout, kW / 2, 56, 230, {1, 1, 1}, {1.0, 0.88, 0.3}, {0.1, 0.02, 0.1});
}

void FreeCoinsTile(cairo_t* cr, const Fonts& fonts) {
  constexpr double kW = 260, kH = 170;
  cairo_save(cr);
  TileFrame(cr, kW, kH, {0.15, 0.7, 0.25}, {0.02, 0.28, 0.08});
  FamilyPattern(cr, fonts, Family::kBonus, kW, kH);
  const double stacks[][3] = {
      {70, 176, 6}, {105, 170, 9}, {155, 170, 8}, {190, 176, 5}, {130, 184, 4}};
  for (const auto& s : stacks) {
    DrawCoinStack(cr, fonts, s[0], s[1], 20, static_cast<int>(s[2]));
  }
  TileGloss(cr, kW, kH);
  cairo_restore(cr);
  const TitleLayout layout = FitTitle(cr, fonts, "FREE COINS", 230, 80, 44);
  DrawTitleLines(cr, fonts, layout, kW / 2, 52, 230, {1, 1, 1}, {1.0, 0.88, 0.3},
                 {0.02, 0.12, 0.02});
}

// Game title. The top band stays mostly clear: the lobby's options button overlaps the title's
// upper-right corner on tall screens.
void Title(cairo_t* cr, const Fonts& fonts) {
  constexpr double kW = 560;
  // Four suits in gold discs.
  for (int i = 0; i < 4; ++i) {
    const double cx = kW / 2 + (i - 1.5) * 52, cy = 36;
    cairo_arc(cr, cx, cy + 2, 21, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, 21, 0, 2 * kPi);
    SetVerticalGradient(cr, cy - 21, cy + 21, kGoldLight, kGoldDark);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, 17.5, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    const Suit suit = static_cast<Suit>(i + 1);
    SuitPath(cr, suit, cx, cy, 24);
    SetColor(cr, IsRed(suit) ? Rgba{0.85, 0.05, 0.1} : Rgba{0.08, 0.08, 0.12});
    cairo_fill(cr);
  }

  // The name: shadow, dark outline, light inner outline, gold face.
  constexpr double kWordY = 108;
  double w = 0, cap = 0;
  TextInk(cr, fonts, FontFace::kBold, 100, "QUINTARO", &w, &cap);
  const double size = std::min(100 * 520 / w, 100 * 78 / cap);
  const double ink_h = cap * size / 100;
  TextPathCentered(cr, fonts, FontFace::kBold, size, "QUINTARO", kW / 2 + 3, kWordY + 5, 0);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
  cairo_set_line_width(cr, 14);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  TextPathCentered(cr, fonts, FontFace::kBold, size, "QUINTARO", kW / 2, kWordY, 0);
  cairo_set_source_rgb(cr, 0.32, 0.06, 0.02);
  cairo_set_line_width(cr, 14);
  cairo_stroke_preserve(cr);
  cairo_set_source_rgb(cr, 1.0, 0.97, 0.75);
  cairo_set_line_width(cr, 5);
  cairo_stroke_preserve(cr);
  SetVerticalGradient3(cr, kWordY - ink_h / 2, kWordY + ink_h / 2, {1.0, 0.98, 0.6},
                       {1.0, 0.76, 0.1}, 0.5, {0.86, 0.42, 0.0});
  cairo_fill(cr);

  // Ribbon with folded ends.
  constexpr double kRibbonY = 156, kRibbonH = 36, kRibbonW = 330;
  const double l = kW / 2 - kRibbonW / 2, r = kW / 2 + kRibbonW / 2;
  for (int side : {-1, 1}) {
    const double edge = side < 0 ? l : r;
    cairo_move_to(cr, edge - side * 10, kRibbonY + 5);
    cairo_line_to(cr, edge + side * 44, kRibbonY + 5);
    cairo_line_to(cr, edge + side * 30, kRibbonY + 5 + kRibbonH / 2);
    cairo_line_to(cr, edge + side * 44, kRibbonY + 5 + kRibbonH);
    cairo_line_to(cr, edge - side * 10, kRibbonY + 5 + kRibbonH);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.55, 0.03, 0.06);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.3, 0.0, 0.02);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  }
  cairo_rectangle(cr, l, kRibbonY, kRibbonW, kRibbonH);
  SetVerticalGradient(cr, kRibbonY, kRibbonY + kRibbonH, {0.95, 0.2, 0.2}, {0.65, 0.04, 0.08});
  cairo_fill_preserve(cr);
  SetColor(cr, kGold);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  TextPathCentered(cr, fonts, FontFace::kBold, 30, "VIDEO POKER", kW / 2, kRibbonY + kRibbonH / 2,
                   kRibbonW - 30);
  FillWithOutline(cr, {1, 1, 1}, {0.3, 0.0, 0.02}, 4);
}

// The lobby's key highlight: a gold ring on the tile's own rounded edge (radius 20), dark-lined
// on both sides so it reads on gold frames and blue felt alike; sliced to any tile's size.
void TileRing(cairo_t* cr, const Fonts&) {
  constexpr double kW = 270, kH = 180;
  // A dark line 10 wide from the tile's own outline (0.5 in, radius 20) inwards, a gold one 6
  // wide along its middle.
  RoundedRect(cr, 5.5, 5.5, kW - 11, kH - 11, 14.5);
  cairo_set_source_rgba(cr, 0.1, 0.05, 0.0, 0.9);
  cairo_set_line_width(cr, 10);
  cairo_stroke(cr);
  RoundedRect(cr, 5.5, 5.5, kW - 11, kH - 11, 14.5);
  cairo_set_source_rgb(cr, 1.0, 0.92, 0.1);
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
}

}  // namespace

void AddTileSprites(std::vector<Sprite>& out) {
  for (const Variant& v : kVariants) {
    out.push_back(
        {std::string("Images/g_") + v.name, 270, 180, {}, [&v](cairo_t* cr, const Fonts& fonts) {
           VariantTile(cr, fonts, v);
         }});
  }
  out.push_back({"Images/g_more_games", 260, 170, {30, 30, 30, 30}, MoreGamesTile});
  out.push_back({"Images/g_free_coins", 260, 170, {30, 30, 30, 30}, FreeCoinsTile});
  out.push_back({"Images/title", 560, 200, {}, Title});
  out.push_back({"Images/tile_ring", 270, 180, {30, 30, 30, 30}, TileRing});
}

}  // namespace artgen
