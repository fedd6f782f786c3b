// Settlement of a play: the win paid, the play counts, the win announced.
#include <charconv>
#include <string>

#include "engine/game.h"
#include "engine/prefs_keys.h"
#include "engine/saturating.h"

namespace quintaro {

namespace {
// A decimal integer with nothing else, as the play counts are stored.
std::optional<long long> ParseCount(const std::string& text) {
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}
}  // namespace

void Game::UpdateResult(const std::vector<std::int32_t>& count) {
  std::int64_t win = 0;
  for (std::size_t r = 0; r < count.size(); ++r) win += PayAt(r) * count[r];
  _win = static_cast<std::int32_t>(win);  // at most 50 hands of the top row: 500000 credits
  // At most 500000 credits x 50000000 cents; only the sum with the balance can overflow (the
  // settlement's rule: the balance stops at its largest value). The stake and the win are saved
  // together, before any display changes.
  const std::int64_t won_cents = win * _denom;
  ChangeCash(won_cents, CashChange::kSettlement);

  platform::Prefs& prefs = services_.prefs;
  prefs.SetInt(keys::kPlayCount, engine::SaturatingAdd(prefs.GetInt(keys::kPlayCount, 0), 1));
  prefs.SetLong(keys::kWinTotal,
                engine::SaturatingAdd(prefs.GetLong(keys::kWinTotal, 0), won_cents));

  std::string& played = gamePlayed[static_cast<std::size_t>(_game)];
  const auto previous = ParseCount(played);
  played = previous ? std::to_string(engine::SaturatingAdd(*previous, 1LL)) : "1";
  prefs.SetString(keys::kGamePlayed, JoinList(gamePlayed));
  int variants_played = 0;
  for (const std::string& entry : gamePlayed) variants_played += ParseCount(entry) ? 1 : 0;
  services_.log.Info("Count Games:" + std::to_string(variants_played));

  if (win >= 1) events.playWon(win);
}

}  // namespace quintaro
