// Grid and frame of the table's hands, at the reference and grown on tall CLEAR screens.
#include "screens/table_layout.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quintaro::table_layout {

namespace {

struct Row {
  int hands, columns;
  float card_step, row_step, hand_width, d0, card_width, label_size;
};
constexpr std::array<Row, 6> kGrids = {{
    {3, 1, 125, 160, 625, 15, 116, 30},
    {5, 2, 50, 150, 315, 20, 100, 25},
    {7, 2, 57, 105, 310, -10, 76, 20},
    {10, 3, 32, 105, 205, -10, 76, 20},
    {25, 4, 28, 52.5f, 154, -35, 38, 0},
    {50, 7, 13, 45.7f, 87.5f, -45, 31, 0},
}};
// Any other number of hands from 2 up: one full-width column.
constexpr Row kFallback{0, 1, 125, 160, 625, 60, 116, 30};

// A fan of five cards may overlap down to this share of a card per step: the rank and suit in
// the corner stay in sight (the 10- and 50-hand grids use it at the reference).
constexpr float kTightestStep = 0.42f;
constexpr float kFanShare = 0.97f;  // of the hand's width the five cards may take
// The main hand's cards at most this much larger: five of them still fit the reference width.
constexpr float kLargestMainScale = 1.025f;
constexpr float kMoneyAboveBottomRow = 70;  // the reference's -360 over -430

int Rows(int hands, int columns) {
  return (hands - 1 + columns - 1) / columns;
}
float Top(const HandGrid& g) {
  return g.first_row_y + kCardAspect * g.card_width / 2;
}
float Bottom(const HandGrid& g) {
  const float rows = static_cast<float>(Rows(g.hands, g.columns));
  return g.first_row_y - g.row_step * (rows - 1) - kCardAspect * g.card_width / 2;
}

}  // namespace

HandGrid ReferenceGrid(int hands) {
  const Row* row = nullptr;
  for (const Row& candidate : kGrids) {
    if (candidate.hands == hands) row = &candidate;
  }
  if (row == nullptr) {
    if (hands < 2) return HandGrid{hands, 0};
    row = &kFallback;
  }
  HandGrid g;
  g.hands = hands;
  g.columns = row->columns;
  g.card_step = row->card_step;
  g.row_step = row->row_step;
  g.hand_width = row->hand_width;
  const int rows_below_first = (hands - 2) / row->columns;  // whole rows, rounded down
  g.first_row_y = row->d0 + row->row_step * static_cast<float>(rows_below_first);
  g.card_width = row->card_width;
  g.label_size = row->label_size;
  return g;
}

Frame ReferenceFrame(float w_height) {
  Frame f;
  f.pay_table_top = (w_height - kReferenceHeight) * 0.25f + kReferenceHeight / 2;
  return f;
}

Frame ClearFrame(const Screen& screen) {
  Frame f = ReferenceFrame(screen.w_height);
  f.money_line_y = screen.money_line_y;
  const float extra = screen.w_height - kReferenceHeight;
  if (extra <= 0) return f;
  const Frame ref = ReferenceFrame(kReferenceHeight);
  f.pay_table_top = screen.w_height / 2;
  // The money line keeps the reference's 70 units above the bottom row (the band rule would
  // leave it half-way), the stake row its place above the money line, the main hand its gap
  // above the row: what is left goes to the hands.
  f.money_line_y = std::min(screen.money_line_y, screen.bottom_row_y + kMoneyAboveBottomRow);
  f.stake_row_y = ref.stake_row_y + std::min(0.0f, f.money_line_y - ref.money_line_y);
  f.main_scale = std::min(kLargestMainScale, 1 + extra / kReferenceHeight);
  const float ref_gap = (ref.main_hand_y - screen.main_card_height / 2) - (ref.stake_row_y + 35);
  f.main_hand_y = f.stake_row_y + 35 + ref_gap + screen.main_card_height * f.main_scale / 2;
  f.message_y = f.main_hand_y + (ref.message_y - ref.main_hand_y);
  return f;
}

HandGrid ClearGrid(int hands, const Screen& screen, const Frame& frame) {
  const HandGrid ref = ReferenceGrid(hands);
  if (ref.columns == 0 || screen.w_height <= kReferenceHeight) return ref;
  const Frame ref_frame = ReferenceFrame(kReferenceHeight);
  // The reference's gaps: pay table to grid, grid to main hand (may be an overlap, below 0).
  const float main_half_ref = screen.main_card_height / 2;
  const float gap_top = (ref_frame.pay_table_top - screen.pay_table_bottom_below_top) - Top(ref);
  const float gap_bottom = Bottom(ref) - (ref_frame.main_hand_y + main_half_ref);
  const float top = frame.pay_table_top - screen.pay_table_bottom_below_top - gap_top;
  const float bottom =
      frame.main_hand_y + screen.main_card_height * frame.main_scale / 2 + gap_bottom;
  const float row_gap = ref.row_step - kCardAspect * ref.card_width;
  const float total_width = ref.hand_width * static_cast<float>(ref.columns);
  const float ref_share = ref.card_step / ref.card_width;
  const float tightest = std::min(ref_share, kTightestStep);
  // No card of the grid larger than the main hand's.
  const float largest = screen.main_card_height * frame.main_scale / kCardAspect;

  HandGrid best = ref;
  for (int columns = 1; columns <= ref.columns; ++columns) {
    const int rows = Rows(hands, columns);
    const float w = total_width / static_cast<float>(columns);
    const float by_width = kFanShare * w / (1 + 4 * tightest);
    const float by_height =
        (top - bottom - row_gap * static_cast<float>(rows - 1)) / (kCardAspect * rows);
    const float card = std::min({by_width, by_height, largest});
    if (card <= best.card_width + 0.5f) continue;
    HandGrid g = ref;
    g.columns = columns;
    g.hand_width = w;
    g.card_width = card;
    g.card_step = card * std::min(ref_share, (kFanShare * w / card - 1) / 4);
    g.row_step = kCardAspect * card + row_gap;
    g.label_size = ref.label_size * card / ref.card_width;
    best = g;
  }
  // Centred in the room between the pay table and the main hand.
  const float height = Top(best) - Bottom(best);
  best.first_row_y = (top + bottom) / 2 + height / 2 - kCardAspect * best.card_width / 2;
  return best;
}

}  // namespace quintaro::table_layout
