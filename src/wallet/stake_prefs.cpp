// The stored stakes read back at start-up: denomination, speed, bet and hands, each checked
// against the choices the selectors offer.
#include <array>
#include <optional>
#include <string>

#include "engine/game.h"
#include "engine/prefs_keys.h"
#include "engine/stake_options.h"

namespace quintaro {

namespace {
// A stored choice, or `fallback` when it is missing or not one of `allowed`. A stored value
// outside the set (only a damaged or edited store holds one) is logged in one line: a hand
// count of 0 or a negative bet must not reach the table.
template <typename Value, std::size_t N>
Value ReadChoice(platform::Prefs& prefs, platform::Log& log, const char* key,
                 const std::array<Value, N>& allowed, Value fallback) {
  const std::optional<std::string> text = prefs.Find(key);
  if (!text || text->empty()) return fallback;
  if (const std::optional<std::int64_t> value = prefs.FindLong(key)) {
    for (const Value choice : allowed) {
      if (choice == *value) return choice;
    }
  }
  log.Warning("stored " + std::string(key) + " \"" + *text + "\" is not an allowed value; using " +
              std::to_string(fallback));
  return fallback;
}

// The stored denomination, used as it is when it is one the money rules can carry, also one the
// selector does not offer (a stored 7 plays at 7 cents a credit). Only a value no selector ever
// stored falls back to `fallback`, logged in one line: 0 would divide by zero, a negative one
// would make a deal add money, and one above the largest offered could overflow the cents a win
// is worth.
std::int64_t ReadDenom(platform::Prefs& prefs, platform::Log& log, std::int64_t fallback) {
  const std::optional<std::string> text = prefs.Find(keys::kDenom);
  if (!text || text->empty()) return fallback;
  const std::optional<std::int64_t> value = prefs.FindLong(keys::kDenom);
  if (value && *value >= engine::kDenoms.front() && *value <= engine::kDenoms.back()) return *value;
  log.Warning("stored " + std::string(keys::kDenom) + " \"" + *text +
              "\" is not a usable denomination; using " + std::to_string(fallback));
  return fallback;
}
}  // namespace

void Game::LoadStakes() {
  platform::Prefs& prefs = services_.prefs;
  platform::Log& log = services_.log;
  _denom = ReadDenom(prefs, log, DENOM);
  _speed = ReadChoice(prefs, log, keys::kSpeed, engine::kSpeeds, 4);
  _bet = ReadChoice(prefs, log, keys::kBet, engine::kBets, MAXBET);
  _hand = ReadChoice(prefs, log, keys::kHand, engine::kHands, 7);
}

}  // namespace quintaro
