// The rules' part of the two start-up stages, the per-frame step and the idle prompts (the
// stages themselves, over every part, are boot/game_start.cpp).
#include <string>

#include "engine/game.h"
#include "engine/odds.h"
#include "engine/play_state.h"
#include "engine/prefs_keys.h"
#include "poker/catalogue.h"

namespace quintaro {

namespace {
constexpr int kIdleFirstFrame = 180;   // 3 s at 60 fps
constexpr int kIdleEveryFrames = 120;  // 2 s at 60 fps
}  // namespace

void Game::AwakeRules() {
  app_.SetTargetFrameRate(60);
  app_.SetFixedStep(0.005);
}

void Game::StartRules() {
  _credit = _cash / _denom;

  _win = 0;
  _double = 0;
  _game = -1;
  _deck.clear();

  TYPES.assign(engine::TYPES.begin(), engine::TYPES.end());

  GAMES = engine::GAMES;
  gamePlayed = SplitList(services_.prefs.GetString(keys::kGamePlayed, ""));
  gamePlayed.resize(static_cast<std::size_t>(GAMES));
}

void Game::Update() {
  if (noticeWorker) noticeWorker->Drain();  // the completions of the notices' calls
  CheckLateSaves();
  UpdateOdds();
  TickBonus();

  if (!isPlaying || _state != play_state::kReady) return;
  ++timer_idle;
  if (timer_idle < kIdleFirstFrame || (timer_idle - kIdleFirstFrame) % kIdleEveryFrames != 0)
    return;
  events.idleDue();  // the table view shows the next prompt where it covers nothing
}

}  // namespace quintaro
