// The cash lines of every screen: made showing the balance, and brought up to date when the
// rules announce a change of money (RoundEvents::cashChanged, connected by the composition).
#include <string>

#include "engine/game.h"
#include "screens/table_view.h"
#include "widgets/number.h"
#include "widgets/number_format.h"

namespace quintaro {

Number& Game::AddCashLine(toolkit::Element& parent, const toolkit::TextStyle& style,
                          toolkit::Vec2 centre, toolkit::Vec2 size, std::string name,
                          bool ticking) {
  toolkit::Element& text =
      toolkit::Text(parent, "CASH: $" + widgets::FormatPattern("#,##0.00", _cash, 2), style, centre,
                    size, std::move(name));
  Number& cash = text.AddBehaviour<Number>();
  // A ticking line sounds the credit clip while it counts up, and only while sound is on
  // (onSoundSetting switches it later).
  if (ticking) {
    if (isSound) {
      cash.SetAudio(audioSource.get(), creditSound);
    } else {
      cash.SetAudio(nullptr, "");
    }
  }
  cash.SetNumber(_cash, CASH_FORMAT, 2);
  return cash;
}

void Game::RefreshCashDisplays(MoneyShown where, std::int64_t held_out) {
  if (tableView) {  // the table has been built
    if (tableView->cashNumber != nullptr)
      tableView->cashNumber->SetNumber(_cash - held_out * _denom, CASH_FORMAT, 2);
    SetText(tableView->creditText, CreditLabel(_credit - held_out));
  }
  // The deal leaves the other screens alone: they catch up at the settlement, and a count-up
  // still running in the shop is not cut short.
  if (where == MoneyShown::kTable) return;
  if (ShopBuilt() && cashNumber_shop != nullptr) {
    if (where == MoneyShown::kCountInShop) {
      cashNumber_shop->SetNumberWithAnimation(_cash, CASH_FORMAT, 2, nullptr);
    } else {
      cashNumber_shop->SetNumber(_cash, CASH_FORMAT, 2);
    }
  }
  if (cashNumber_main != nullptr) cashNumber_main->SetNumber(_cash, CASH_FORMAT, 2);
}

}  // namespace quintaro
