// The controller's state as one line of JSON, for scripted runs and tools: each layer writes
// its own sections (the rules, the wallet, the views, the services, the odds screens) and the
// composition puts them together. The keys come out sorted, so the order of the parts does not
// change a byte.
#include <nlohmann/json.hpp>

#include "dialogs/odds_dump.h"
#include "engine/game.h"
#include "engine/rules_dump.h"
#include "screens/views_dump.h"
#include "services/services_dump.h"
#include "wallet/wallet_dump.h"

namespace quintaro {

std::string Game::DumpState() const {
  nlohmann::json out;
  DumpRules(*this, out);
  DumpWallet(*this, out);
  DumpViews(*this, out);
  DumpServices(*this, out);
  DumpOddsScreens(*this, out);
  return out.dump();
}

}  // namespace quintaro
