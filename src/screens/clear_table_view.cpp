// The CLEAR table display's answers to the round's events: results on bands, the win box showing
// a gamble's stake, the big-win show, the bet-lowered message and an idle prompt kept off the
// cards. Its building blocks (bands, marks, the show, toasts) are clear_table.cpp.
#include <memory>
#include <string>

#include "engine/game.h"
#include "engine/odds.h"
#include "screens/table_view.h"
#include "widgets/number.h"

namespace quintaro {

namespace {

class ClearTableView final : public TableView {
 public:
  using TableView::TableView;
  bool classic() const override { return false; }

  void ShowResults(const std::vector<std::int32_t>& count) override {
    for (std::size_t r = 0; r < count.size() && r < countText.size(); ++r) {
      game_.ShowRowCount(r, count[r] > 0 ? std::to_string(count[r]) + "x" : "");
    }
    ShowClearResults();
  }

 protected:
  void OnGambleStarted(std::int64_t stake) override {
    // The win box shows what this gamble plays for.
    Game::SetText(winCaption, "STAKE");
    winNumber->SetNumber(stake, Game::WIN_FORMAT, 0);
    EndCelebration();
    UndimHands();
  }

  void OnPlayWon(std::int64_t win) override {
    TableView::OnPlayWon(win);
    if (game_.IsBigWin()) StartCelebration();
  }

  void OnBetLowered(int bet) override { ShowTableMessage("BET LOWERED TO " + std::to_string(bet)); }

  // The cards with their suit signs, on the narrower board's two lines.
  std::string HoldCostText(const std::array<std::int32_t, 5>& hand, int best,
                           const std::string& amount) const override {
    const std::string hold = best == 0 ? "DRAW FIVE NEW" : "HOLD " + HoldSymbols(hand, best);
    return "BEST: " + hold + "\n(COST " + amount + " CREDITS/HAND)";
  }

  // Never over a card face or a result.
  bool IdlePromptFits() const override { return IdlePromptFree(); }
};

}  // namespace

std::shared_ptr<TableView> MakeClearTableView(Game& game) {
  return std::make_shared<ClearTableView>(game);
}

}  // namespace quintaro
