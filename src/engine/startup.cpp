// Creation, the two start-up stages, the per-frame step and the idle prompts.
#include <array>
#include <optional>
#include <sstream>
#include <string>

#include "engine/game.h"
#include "engine/odds.h"
#include "engine/play_state.h"
#include "engine/prefs_keys.h"
#include "poker/catalogue.h"
#include "screens/frame.h"
#include "services/ad_controller.h"
#include "services/notifications.h"
#include "wallet/iap_manager.h"
#include "wallet/purchase_ledger.h"
#include "wallet/saturating.h"
#include "wallet/stake_options.h"

namespace quintaro {

namespace {
constexpr int kIdleFirstFrame = 180;   // 3 s at 60 fps
constexpr int kIdleEveryFrames = 120;  // 2 s at 60 fps
constexpr float kAmbientVolume = 0.15f;
constexpr float kAmbientDelaySeconds = 0.5f;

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
  if (value && *value >= wallet::kDenoms.front() && *value <= wallet::kDenoms.back()) return *value;
  log.Warning("stored " + std::string(keys::kDenom) + " \"" + *text +
              "\" is not a usable denomination; using " + std::to_string(fallback));
  return fallback;
}
}  // namespace

Game::Game(platform::Services& services, toolkit::App& app) : services_(services), app_(app) {
  // Assigned with the scene: the service settings supplied with the application.
  androidGameId = services.settings.android_game_id;
  enableTestMode = services.settings.enable_test_mode;
  REVIEW_URL_ANDROID = services.settings.review_url;
}

Game::~Game() {
  // Sequences refer to this controller; end them before the fields go.
  app_.sequences().CancelAll();
}

void Game::Awake() {
  onCashUnsaved = [this] { ShowCashUnsaved(); };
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
  isNoAD = false;

  bonusTime = ReadTimeStamp(prefs, keys::kBonusTime, now, services_.log);
  ticks = now;
  prefs.SetString(keys::kBonusTime, platform::FormatIso8601(bonusTime));

  LoadCash();
  // Settles a purchase cut short by the last exit before the store delivers it again.
  purchaseLedger = std::make_unique<wallet::PurchaseLedger>(services_.files, services_.log);
  purchaseLedger->Load(_cashFileUnread ? std::nullopt : std::optional<std::int64_t>(_cash));

  platform::Log& log = services_.log;
  _denom = ReadDenom(prefs, log, DENOM);
  _speed = ReadChoice(prefs, log, keys::kSpeed, wallet::kSpeeds, 4);
  _bet = ReadChoice(prefs, log, keys::kBet, wallet::kBets, MAXBET);
  _hand = ReadChoice(prefs, log, keys::kHand, wallet::kHands, 7);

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

  toolkit::Element& root = app_.scene().root();
  gameView = root.Find("GameView");
  mainView = root.Find("MainView");
  shopView = root.Find("ShopView");
  bannerView = root.Find("BannerView");

  InitializePurchasing();
  initMainView();
  // The lobby's label and the bonus's state agree from the first frame: a bonus already due is
  // collectable at once, not from the clock's next whole second, when Update refreshes it.
  UpdateTimer();

  prefs.SetInt(keys::kOpenCount, wallet::SaturatingAdd(prefs.GetInt(keys::kOpenCount, 0), 1));

  if (isAmbient) ambientSource->PlayDelayed(kAmbientDelaySeconds);

  InitRewardedVideo();
  LoadOdds();
}

void Game::Update() {
  if (noticeWorker) noticeWorker->Drain();  // the completions of the notices' calls
  CheckLateSaves();
  UpdateOdds();
  if (!isBonus) {
    const std::int64_t now = services_.clock.UtcNowTicks();
    if (ticks / platform::kTicksPerSecond < now / platform::kTicksPerSecond) UpdateTimer();
  }

  if (!isPlaying || _state != play_state::kReady) return;
  ++timer_idle;
  if (timer_idle < kIdleFirstFrame || (timer_idle - kIdleFirstFrame) % kIdleEveryFrames != 0)
    return;
  events.idleDue();  // the table view shows the next prompt where it covers nothing
}

}  // namespace quintaro
