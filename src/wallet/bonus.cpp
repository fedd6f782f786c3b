// Free-coin bonus: its timer, the countdown's text, reading it at start-up and collecting it.
// The labels and the bonus-ready dialog are the views' (screens/bonus_view.cpp).
#include "wallet/bonus.h"

#include <cstdio>
#include <optional>
#include <string>

#include "engine/game.h"
#include "engine/prefs_keys.h"

namespace quintaro {

namespace {
constexpr float kCreditDelaySeconds = 0.1f;
}  // namespace

std::string BonusCountdownText(std::int64_t remaining_ticks) {
  const std::int64_t total_seconds = remaining_ticks / platform::kTicksPerSecond;
  const std::int64_t fraction = remaining_ticks % platform::kTicksPerSecond;
  const std::int64_t days = total_seconds / 86400;
  char text[64];
  int length = 0;
  if (days > 0) length = std::snprintf(text, sizeof text, "%lld.", static_cast<long long>(days));
  length += std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length),
                          "%02lld:%02lld:%02lld", static_cast<long long>(total_seconds / 3600 % 24),
                          static_cast<long long>(total_seconds / 60 % 60),
                          static_cast<long long>(total_seconds % 60));
  if (fraction != 0) {
    std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), ".%07lld",
                  static_cast<long long>(fraction));
  }
  return std::string(text).substr(0, 8);
}

void Game::LoadBonus(std::int64_t now) {
  platform::Prefs& prefs = services_.prefs;
  bonus->bonusTime = ReadTimeStamp(prefs, keys::kBonusTime, now, services_.log);
  bonus->ticks = now;
  prefs.SetString(keys::kBonusTime, platform::FormatIso8601(bonus->bonusTime));
}

void Game::TickBonus() {
  const std::int64_t now = services_.clock.UtcNowTicks();
  if (bonus->RefreshDue(now)) UpdateTimer();
}

void Game::UpdateTimer() {
  bonus->Refresh(services_.clock.UtcNowTicks());
}

void Game::GetBonus() {
  if (!bonus->isBonus) return;  // the button shows a countdown: no sound either
  playSound(creditSound, 1, kCreditDelaySeconds);
  playSound(buttonSound, 1, 0);
  const std::int64_t now = services_.clock.UtcNowTicks();
  const std::int64_t next = platform::AddHours(now, wallet::BonusTimer::kIntervalHours);
  services_.prefs.SetString(keys::kBonusTime, platform::FormatIso8601(next));
  const std::optional<std::int64_t> added = ChangeCash(FREE_BONUS, CashChange::kBonus);
  if (added && onBonusCredited) onBonusCredited(*added);
  bonus->Collect(now);  // the labels turn to the countdown
}

}  // namespace quintaro

namespace wallet {

void BonusTimer::Refresh(std::int64_t now) {
  ticks = now;
  if (isBonus) return;
  if (bonusTime < now) {
    isBonus = true;
    isBonusReady = true;
    if (events.ready) events.ready();
    return;
  }
  if (events.countdown) events.countdown(quintaro::BonusCountdownText(bonusTime - now));
}

bool BonusTimer::RefreshDue(std::int64_t now) const {
  return !isBonus && ticks / platform::kTicksPerSecond < now / platform::kTicksPerSecond;
}

bool BonusTimer::Collect(std::int64_t now) {
  if (!isBonus) return false;
  bonusTime = platform::AddHours(now, kIntervalHours);
  isBonus = false;
  isBonusReady = false;
  if (events.collected) events.collected();
  Refresh(now);
  return true;
}

bool BonusTimer::TakeDialog() {
  if (!isBonusReady) return false;
  isBonusReady = false;
  return true;
}

}  // namespace wallet
