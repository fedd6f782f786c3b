// A booted world sitting at a variant's table with chosen wallet settings, and helpers that
// play through the real buttons with scripted cards.
#pragma once

#include <memory>

#include "engine/play_state.h"
#include "poker/catalogue.h"
#include "screens/table_view.h"
#include "support/world.h"
#include "widgets/card.h"
#include "widgets/number.h"

namespace quintaro::testing {

constexpr std::int32_t C(int rank, int suit) {
  return suit * 100 + rank;
}
constexpr int J = 11, Q = 12, K = 13, A = 14;

struct TableSetup {
  int game = engine::jacks_or_better;
  int hands = 7;
  int bet = 5;
  std::int64_t denom = 5;
  std::int64_t cash = 30000;
  int speed = 4;
  int plays = 0;  // settled plays so far ("PlayCount1.4.0")
  // False: the bonus was collected just now, so no bonus-ready dialog covers the table.
  bool bonus_ready = false;
  platform::ScreenMetrics screen{640, 1136, 326};
  // The table as it has always looked (CLASSIC); false: CLEAR, a new player's display.
  bool classic = false;
};

inline std::unique_ptr<World> AtTable(const TableSetup& setup) {
  WorldOptions options;
  options.boot = false;
  options.screen = setup.screen;
  auto world = std::make_unique<World>(options);
  auto& p = world->prefs.values;
  p["Hand"] = std::to_string(setup.hands);
  p["Bet"] = std::to_string(setup.bet);
  p["Denom"] = std::to_string(setup.denom);
  p["Speed"] = std::to_string(setup.speed);
  p["Cash"] = std::to_string(setup.cash);
  p["PlayCount1.4.0"] = std::to_string(setup.plays);
  if (setup.classic) p["TableDisplay"] = "CLASSIC";
  if (!setup.bonus_ready) {
    p["BonusTime"] =
        platform::FormatIso8601(world->clock.UtcNowTicks() + 4 * platform::kTicksPerHour);
  }
  world->Boot();
  world->game().onGame(setup.game);
  world->Frame();
  world->audio.Clear();
  return world;
}

// Taps DEAL with the main hand scripted and waits for the holding state.
inline void Deal(World& w, const std::vector<std::int32_t>& codes) {
  w.ScriptDeal(codes);
  w.Tap("DealButton");
  w.RunUntil([&] { return w.game()._state == play_state::kHolding; });
}

// Holds the given main-hand positions by tapping the cards.
inline void Hold(World& w, std::initializer_list<int> positions) {
  for (int i : positions)
    w.TapElement(w.game().tableView->cards0[static_cast<std::size_t>(i)]->element());
}

// Taps DRAW with each hand's replacements scripted and waits for the settlement.
inline void Draw(World& w, const std::vector<std::vector<std::int32_t>>& per_hand = {}) {
  w.ScriptDraw(per_hand);
  w.Tap("DealButton");
  w.RunUntil([&] { return w.game()._state == play_state::kReady; });
}

inline std::string Shown(const toolkit::Element* text) {
  return text != nullptr && text->text ? text->text->text : "";
}

}  // namespace quintaro::testing
