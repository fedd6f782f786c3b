// The two start-up stages, the per-frame step and the idle prompts (the Game is made, with its
// parts, in boot/game_parts.cpp).
#include <string>

#include "engine/game.h"
#include "engine/odds.h"
#include "engine/play_state.h"
#include "engine/prefs_keys.h"
#include "engine/saturating.h"
#include "poker/catalogue.h"

namespace quintaro {

namespace {
constexpr int kIdleFirstFrame = 180;   // 3 s at 60 fps
constexpr int kIdleEveryFrames = 120;  // 2 s at 60 fps
constexpr float kAmbientVolume = 0.15f;
constexpr float kAmbientDelaySeconds = 0.5f;
}  // namespace

void Game::Awake() {
  ComputeVirtualScreen();
  InitAds();
  services_.log.Info("BANNER_HEIGHT:" + std::to_string(BANNER_HEIGHT));
  app_.SetTargetFrameRate(60);
  app_.SetFixedStep(0.005);
  audioSource = services_.audio.CreateSource();
  ambientSource = services_.audio.CreateSource();
  ambientSource->SetLoop(true);
  ambientSource->SetVolume(kAmbientVolume);
  ambientSource->SetClip(ambientSound);
}

void Game::Start() {
  platform::Prefs& prefs = services_.prefs;
  const std::int64_t now = services_.clock.UtcNowTicks();

  isSound = ReadTruth(prefs, keys::kIsSound, true);
  isAmbient = ReadTruth(prefs, keys::kIsAmbient, true);
  isReview = ReadTruth(prefs, keys::kIsReview, false);
  isClassic = prefs.GetString(keys::kTableDisplay, keys::kClearDisplay) == keys::kClassicDisplay;
  isNoAD = false;

  LoadBonus(now);
  LoadWallet();
  LoadStakes();

  _credit = _cash / _denom;

  _win = 0;
  _double = 0;
  _game = -1;
  _deck.clear();

  TYPES.assign(engine::TYPES.begin(), engine::TYPES.end());

  PRICES = SplitList(prefs.GetString(keys::kPrices, JoinList(services_.settings.pack_prices)));
  COINS = {12000, 30000, 60000, 120000, 300000, 600000};
  BONUS = {0.0f, 0.5f, 0.75f, 1.5f, 2.5f, 5.0f};

  GAMES = engine::GAMES;
  gamePlayed = SplitList(prefs.GetString(keys::kGamePlayed, ""));
  gamePlayed.resize(static_cast<std::size_t>(GAMES));

  InitializePurchasing();
  initMainView();
  // The lobby's label and the bonus's state agree from the first frame: a bonus already due is
  // collectable at once, not from the clock's next whole second, when Update refreshes it.
  UpdateTimer();

  prefs.SetInt(keys::kOpenCount, engine::SaturatingAdd(prefs.GetInt(keys::kOpenCount, 0), 1));

  if (isAmbient) ambientSource->PlayDelayed(kAmbientDelaySeconds);

  InitRewardedVideo();
  LoadOdds();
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
  if (!isClassic && !IdlePromptFree()) return;  // CLEAR: never over a card face or a result
  idleBoard->active = true;
  ++_idle;
  const std::string& prompt = str_idle[static_cast<std::size_t>(_idle % 4)];
  SetText(idleBoard->FirstTextElement(), prompt);
  const float n = static_cast<float>(prompt.size());
  idleBoard->size = {20 * n + 140, 70};
  idleBoard->position = {0, cardPanel->position.y};  // over the main hand
}

}  // namespace quintaro
