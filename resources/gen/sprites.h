// The list of sprites the game loads by name: each one's size, nine-slice borders and recipe.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "canvas.h"

namespace artgen {

struct Sprite {
  std::string name;  // resource name without extension, e.g. "Images/Cards/01_14"
  double width = 0;  // virtual units
  double height = 0;
  std::array<double, 4> border{};  // left, top, right, bottom in virtual units; zeros = not sliced
  // Draws into a context already scaled to virtual units, origin at the top-left corner.
  std::function<void(cairo_t*, const Fonts&)> draw;
};

// Each recipe file appends its sprites.
void AddCardSprites(std::vector<Sprite>& out);    // cards.cpp
void AddButtonSprites(std::vector<Sprite>& out);  // buttons.cpp
void AddPanelSprites(std::vector<Sprite>& out);   // panels.cpp: popup, rect, badges, star
void AddCoinSprites(std::vector<Sprite>& out);    // coins.cpp
void AddTileSprites(std::vector<Sprite>& out);    // tiles.cpp: lobby tiles and the title

// Card faces are reused in miniature by the lobby tiles. Code as in the game: suit × 100 + rank,
// rank 1 = wild deuce, code 0 = joker. Draws a 170 × 238 card at the origin.
constexpr double kCardWidth = 170;
constexpr double kCardHeight = 238;
// The held mark's tab covers the card from here down (units from the card's top); the faces keep
// everything that must stay readable on a held card above it.
constexpr double kHeldTabTop = 198;
void DrawCardFace(cairo_t* cr, const Fonts& fonts, int code);
void DrawCardBack(cairo_t* cr, const Fonts& fonts);

// The application icon, `size` units square, at the origin (icon.cpp). It is written as
// icon-<N>.png for every N here: the desktop icon theme's sizes and the web manifest's 192 and 512.
void DrawIcon(cairo_t* cr, const Fonts& fonts, double size);
inline constexpr std::array<int, 9> kIconSizes = {16, 24, 32, 48, 64, 128, 192, 256, 512};

// Coins are shared by the coin piles and the free-coins tile: a stack of `count` coins whose
// bottom coin's centre is at (cx, base_y), face radius r.
void DrawCoinStack(cairo_t* cr, const Fonts& fonts, double cx, double base_y, double r, int count);

}  // namespace artgen
