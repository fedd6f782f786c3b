// The dump's sections about the money: the balance and the stakes, the bonus's state, the
// packs' prices and the store.
#pragma once

#include <nlohmann/json.hpp>

namespace quintaro {

class Game;

// Adds "wallet", and the model's entries of "bonus" (available, dialog_pending, time) and of
// "shop" (prices, store_initialized), to `out`.
void DumpWallet(const Game& game, nlohmann::json& out);

}  // namespace quintaro
