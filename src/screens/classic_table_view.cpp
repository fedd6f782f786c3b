// The CLASSIC table display: a panel per hand in its pay row's colour with the row's name (every
// hand up to 10, the main hand above), losers on a dark panel; the win box empty in a gamble.
#include <memory>
#include <string>

#include "engine/game.h"
#include "engine/odds.h"
#include "screens/table_view.h"
#include "widgets/number.h"

namespace quintaro {

namespace {

constexpr toolkit::Color kLosingPanel{0, 0, 0, 0.5f};
constexpr float kWinningPanelAlpha = 0.7f;
constexpr int kMaxLabelledHands = 10;  // above this only the main hand's panel has a label

class ClassicTableView final : public TableView {
 public:
  using TableView::TableView;
  bool classic() const override { return true; }

  void ShowResults(const std::vector<std::int32_t>& count) override {
    Game& g = game_;
    for (std::size_t r = 0; r < count.size() && r < countText.size(); ++r) {
      g.ShowRowCount(r, count[r] > 0 ? std::to_string(count[r]) + "x" : "");
    }
    const std::size_t hands = static_cast<std::size_t>(g._hand);
    for (std::size_t h = 0; h < hands && h < winPanel.size(); ++h) {
      toolkit::Element* panel = winPanel[h];
      panel->active = true;
      const int row = g._result[h];
      if (h == 0 || hands <= kMaxLabelledHands) {
        Game::SetText(panel->FirstTextElement(),
                      row < 0 ? "NOT A WINNING HAND" : g.RowName(static_cast<std::size_t>(row)));
      }
      panel->image->tint =
          row < 0 ? kLosingPanel
                  : g.colors[static_cast<std::size_t>(row)].WithAlpha(kWinningPanelAlpha);
    }
  }

 protected:
  void OnGambleStarted(std::int64_t /*stake*/) override { winNumber->Invisible(); }

  std::string HoldCostText(const std::array<std::int32_t, 5>& hand, int best,
                           const std::string& amount) const override {
    const std::string hold = best == 0 ? "DRAW FIVE NEW" : "HOLD " + HoldText(hand, best);
    return "BEST: " + hold + " (COST " + amount + " CREDITS/HAND)";
  }
};

}  // namespace

std::shared_ptr<TableView> MakeClassicTableView(Game& game) {
  return std::make_shared<ClassicTableView>(game);
}

}  // namespace quintaro
