// The game controller: one object holding the whole running state. Each area below keeps its
// fields and its functions under one heading that names the file defining them, in engine/,
// wallet/, screens/, dialogs/ or services/ (widgets/ holds the behaviours it attaches).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/play_state.h"
#include "engine/round.h"
#include "platform/services.h"
#include "poker/analysis/strategy.h"
#include "poker/catalogue.h"
#include "poker/evaluator.h"
#include "toolkit/app.h"
#include "toolkit/element.h"
#include "toolkit/makers.h"
#include "toolkit/sequence.h"
#include "toolkit/worker.h"

namespace wallet {
class BonusTimer;
struct PlayRecord;
struct PlayStats;
class PurchaseLedger;
}  // namespace wallet

namespace quintaro {

namespace table_layout {  // screens/table_layout.h
struct Frame;
struct Screen;
}  // namespace table_layout

class AdController;
class Card;
class IAPManager;
class Number;
class Swipe;
class TableView;
class Utilities;
struct OddsShared;
struct OddsState;
struct OddsPlay;
struct StrategyJob;

class Game {
 public:
  Game(platform::Services& services, toolkit::App& app);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  platform::Services& services() { return services_; }
  const platform::Services& services() const { return services_; }
  toolkit::App& app() { return app_; }

  // ---- Constants ----
  static constexpr std::int64_t DENOM = 5;        // default cents per credit
  static constexpr int MAXBET = engine::kMaxBet;  // a bet of 5 is paid from reward_full
  static constexpr int FREE_BONUS = 500;          // coins (cents) of the free bonus
  static constexpr int AD_REWARD = 50;            // coins (cents) per rewarded video
  static constexpr int IAP_COUNT = 6;             // coin packs in the shop
  static constexpr const char* COMMON_FONT = "Fonts/Roboto-Bold";
  static constexpr const char* NARROW_FONT = "Fonts/Roboto-BoldCondensed";
  static constexpr const char* PROJECT_NAME = "Quintaro";
  static constexpr const char* PREFIX = "com.ormit.yalden.quintaro.iap.coins";
  static constexpr const char* CASH_FORMAT = "CASH: ${0:#,##0.00}";
  static constexpr const char* WIN_FORMAT = "{0:#,###0}";

  // ---- Entry points called by the frame loop, start-up and idle prompts (the rules' parts in
  //      engine/startup.cpp; the Game made with its parts and hooks in boot/game_parts.cpp, its
  //      two stages in boot/game_start.cpp, the dump in boot/dump.cpp; the pause in
  //      services/notifications.cpp) ----
  int timer_idle = 0;                   // ready frames since the last reset
  std::array<std::string, 4> str_idle;  // idle prompts of the variant
  int _idle = 0;                        // index of the idle prompt last shown
  int GAMES = 0;                        // number of variants (22)
  // The rules', the wallet's and the services' announcements, each to the view that shows it
  // (boot/game_parts.cpp); once, right after the views exist.
  void WireViews();
  void Awake();                          // first start-up stage
  void Start();                          // second start-up stage, before the first frame
  void AwakeRules();                     // Awake: the frame loop's rates
  void StartRules();                     // Start: the round, the variants, the plays counted
  void Update();                         // once per frame
  void OnApplicationPause(bool paused);  // services/notifications.cpp
  std::string DumpState() const;         // wallet, settings, play, texts, services as JSON

  // ---- Play flow: deal, holds, draw (engine/play_flow.cpp). The round's state and the events
  //      announcing each change are engine/round.h; the names below are its fields. ----
  Round round;
  RoundEvents events;         // the table views connect here (screens/table_view.h)
  int& _state = round.state;  // a play_state value (engine/play_state.h)
  int& _state_card = round.state_card;
  std::vector<std::int32_t>& _deck = round.deck;
  std::vector<std::array<std::int32_t, 5>>& _cards = round.cards;
  void onDeal();
  void StartDeal();
  void StartDraw();
  void onCard(int index);
  void HoldHands(int index);  // the player's toggle, mirrored onto every hand
  void HoldCard(int index);   // one bit of Round::holds, announced
  // The view plays the step and calls back (engine/round.h); false: no view, the caller goes on.
  bool Reveal(RevealStep step);
  void onOpenCardsEnded();         // a reveal of the deal, the draw or a gamble has ended
  void DealMainHand();             // five cards from _deck onto the main hand, its holds released
  void OfferDouble(bool offered);  // Round::double_offered, announced

  // ---- Variant and its pay table (engine/variant.cpp) ----
  int _game = -1;                           // GAME value on the table; -1 before the first
  bool isDeuce = false;                     // the variant plays deuces wild
  int isJoker = 0;                          // jokers in the play deck: 0, 1 or 2
  std::vector<std::int32_t> reward_type;    // category of each pay table row
  std::vector<std::int32_t> reward_unit;    // pay per coin of each row, credits
  std::vector<std::int32_t> reward_full;    // pay at MAXBET of each row, credits
  engine::PayLookup pay_lookup;             // reward_type compiled for CheckHand
  std::vector<std::string> TYPES;           // the 43 category names
  std::array<toolkit::Color, 14> colors{};  // colour of each pay table row
  void SelectVariant(int game);
  int CheckHand(int index) const;                     // the pay table row hand `index` wins, or -1
  std::int64_t PayAt(std::size_t row) const;          // credits a hand in `row` wins at the bet
  const std::string& RowName(std::size_t row) const;  // the category name of `row`

  // ---- Settlement and double-up (engine/settlement.cpp, engine/double_up.cpp) ----
  std::vector<int>& _result = round.result;
  std::int32_t& _win = round.win;
  std::int32_t& _double = round.doubles;
  std::vector<std::string> gamePlayed;  // settled plays per variant, decimal text or empty
  void UpdateResult(const std::vector<std::int32_t>& count);
  void onDouble();
  void StartDouble();
  void OpenCard(int index);  // the pick of a gamble
  void onCardOpenEnded();    // a gamble's card has turned face up (the view's Card callback)
  bool CheckDoubleWin() const;
  void UpdateDoubleResult(bool result);
  void FinishDouble();          // the end of a gamble's reveal
  bool NextGambleFits() const;  // the next stake, in cents, fits 64-bit money

  // ---- Wallet: balance, stake controls, cash lines (wallet/money.cpp; the funnel of every
  //      change of the balance in wallet/cash_change.cpp) ----
  std::int64_t _cash = 0;       // balance, cents
  std::int64_t _denom = 0;      // cents per credit
  std::int64_t _credit = 0;     // _cash / _denom
  std::int64_t _stakeHeld = 0;  // cents the unsettled play took at the deal
  std::int32_t _bet = 0;        // credits per hand, 1..5
  std::int32_t _hand = 0;       // hands per play
  std::int32_t _speed = 0;      // reveal speed 1..4
  // Credits one play stakes, _bet × _hand: the deal's check and take, the BET box, the big-win
  // rule. In 64 bits, where no pair of 32-bit settings can wrap it into a small stake.
  std::int64_t PlayStake() const;
  void onBet();
  void onHand();
  void ShowHand();
  void onDenom();
  void ShowDenom();
  void ChooseDenom(std::int64_t denom, toolkit::Element* selector);
  void ChooseHand(int hand, toolkit::Element* selector);
  void onBet1();
  void onBet5();
  void onSpeed();
  void SetBetLabelled(int bet);  // onBet1 and onBet5 after their choice of bet
  void WithdrawDoubleOffer();
  toolkit::Element& BuildSelector(const std::string& name, const std::string& title);
  using MoneyShown = quintaro::MoneyShown;  // engine/round.h
  // The cash and credit lines brought up to date (screens/money_lines.cpp); never saves. The
  // rules announce RoundEvents::cashChanged, which the composition connects here. held_out:
  // credits of a win the table leaves out of both lines until a gamble is decided.
  void RefreshCashDisplays(MoneyShown where = MoneyShown::kEverywhere, std::int64_t held_out = 0);
  static std::string CreditLabel(std::int64_t credit);
  // A cash line showing the balance now (screens/money_lines.cpp); `ticking` gives its count-up
  // the credit clip's ticks.
  Number& AddCashLine(toolkit::Element& parent, const toolkit::TextStyle& style,
                      toolkit::Vec2 centre, toolkit::Vec2 size, std::string name, bool ticking);
  static std::string DenomLabel(std::int64_t denom, bool grouped = false);

  // Why the balance changes; each kind's overflow rule, save and display are named once, in
  // wallet/cash_change.cpp.
  enum class CashChange { kStake, kSettlement, kDoubleUp, kBonus, kVideoReward, kPurchase };
  // The one way _cash changes: `delta` cents under the kind's overflow rule (saturate or
  // refuse), then _credit, the save, the display, in that order. `record`, when given, is told
  // the balance the save will write first, and may refuse (a purchase's ledger entry). Returns
  // the cents added, or nothing when refused.
  std::optional<std::int64_t> ChangeCash(std::int64_t delta, CashChange kind,
                                         const std::function<bool(std::int64_t)>& record = {});

  // ---- Persistence of the balance (wallet/persistence.cpp; stakes: wallet/stake_prefs.cpp) ----
  // The game's files in the data folder that a host may write off the frame (each round's
  // balance and statistics), of them those a frame showing them waits for on the disk, and the
  // files of the money a purchase writes (the balance, the purchase ledger and its copy).
  static std::set<std::string> FilesSavedEachRound();
  static std::set<std::string> FilesShownOnceStored();
  static std::set<std::string> MoneyFiles();
  // Start: the balance, then the purchase ledger settled against it.
  void LoadWallet();
  // Start: the stored denomination, speed, bet and hands, each checked against its choices.
  void LoadStakes();
  void LoadCash();
  // Saves the balance without the play: _cash and the stake held; false when the file write
  // failed (logged), or when no balance may be saved now (a purchase's credited mark owed, see
  // PurchaseLedger::AllowsSave). A failure is told (CashUnsaved).
  bool SaveCash(bool isPersistent);
  // A save of the balance failed, here or later on the disk: until one succeeds no stake is
  // taken (the deal tries the save again first, RetryCashSave).
  bool _cashUnsaved = false;
  // The cash file was there but could not be read at the start (a purchase pending against it
  // cannot be judged); and with no backup to stand in for it, no balance is saved this run.
  bool _cashFileUnread = false;
  bool _cashUnread = false;
  // Told once each time saving starts to fail, and again at each deal refused for it; the views
  // show the notice (set at start-up to ShowCashUnsaved).
  std::function<void()> onCashUnsaved;
  void CashUnsaved();
  // Once a frame: a save the disk finished after the frame that made it has failed.
  void CheckLateSaves();
  // Saves again and waits for the disk; true (saving works again) or the notice again.
  bool RetryCashSave();
  // The notice of a balance that could not be saved, over the screen shown (dialogs/).
  void ShowCashUnsaved();

  // ---- Bonus and rewarded video (the bonus's state and rules in wallet/bonus.cpp; its labels
  //      and dialog in screens/bonus_view.cpp; the video in services/rewarded_video.cpp) ----
  // bonusTime, ticks, isBonus, isBonusReady; its events are wired to the views at the boot.
  std::unique_ptr<wallet::BonusTimer> bonus;
  // The coins of a collected bonus were credited (cents added); the views show them arrive.
  std::function<void(std::int64_t)> onBonusCredited;
  toolkit::Element* bonusText_main = nullptr;  // built with the lobby (screens/lobby.cpp)
  toolkit::Element* bonusText_shop = nullptr;
  toolkit::Element* bonusButton_shop = nullptr;
  std::string androidGameId;
  bool enableTestMode = false;
  void LoadBonus(std::int64_t now);  // Start: the stored time of the next bonus
  void TickBonus();                  // per frame: the countdown at each new whole second
  void UpdateTimer();                // the bonus's state at the clock's time
  void GetBonus();
  void ShowBonusReady();  // the labels say BONUS, the shop's button green
  void ShowBonusCountdown(const std::string& left);  // the labels count down, the button grey
  void ShowBonus(toolkit::Element* view);            // the bonus-ready dialog 1.5 s later
  void onRewardAds();
  void HandleShowResult(platform::ShowResult result);
  void InitRewardedVideo();

  // ---- Shop and purchases (the packs and purchases in wallet/shop.cpp, the store's side in
  //      wallet/iap_manager.cpp; the shop's view in screens/shop_view.cpp) ----
  std::vector<std::string> PRICES;
  std::array<std::int32_t, 6> COINS{};
  std::array<float, 6> BONUS{};
  std::unique_ptr<IAPManager> iapManager;                  // wallet/iap_manager.cpp
  std::unique_ptr<wallet::PurchaseLedger> purchaseLedger;  // credited store transactions
  Number* cashNumber_shop = nullptr;
  // A bought pack was credited (cents added); the views show the coins arrive.
  std::function<void(std::int64_t)> onPurchaseCredited;
  void onShop();
  void initShopView();
  void CloseShop();
  // Credits a bought pack. Returns true when the store may complete the purchase: credited and
  // saved, credited before (the same transaction id), or not a pack of ours; false keeps it
  // pending for a later delivery.
  bool ResultBuyItem(const std::string& product_id, const std::string& transaction_id = {});
  std::int64_t PackCoins(int pack) const;  // cents credited for pack 1..6
  // PRICES completed from the settings and the store's own, and stored ("Prices").
  void LoadPackPrices();
  void LoadPacks();  // Start: the stored prices, the packs' coins and bonuses
  void InitializePurchasing();
  bool ShopBuilt() const { return shopView != nullptr && shopView->ChildCount() > 0; }
  // The store answered that it cannot sell on this build: the rows say so, and BUY explains.
  void MarkPacksUnavailable();
  // The store refused a purchase because another is still under way: the alert over the shop.
  void ShowPurchasePending();

  // ---- Advertising (services/ad_controller.cpp) ----
  // No ad is asked for while set: neither on the way back to the lobby nor when the shop closes
  // over it. Start-up clears it and nothing in the game sets it; it is the switch an ad-free
  // build would turn on.
  bool isNoAD = false;
  std::unique_ptr<AdController> adController;  // services/ad_controller.cpp
  void InitAds();
  bool AdsActive() const;
  bool IsInterstitialLoaded() const;
  void ShowInterstitial(std::function<void()> callback);
  // Leaving the shop or the table for the lobby: an interstitial when one is loaded, else the
  // "video" placement when it is ready; `closed` runs once when it has gone (at once with none).
  void ShowLeavingAd(std::function<void()> closed);

  // ---- Notifications (services/notifications.cpp) ----
  std::unique_ptr<Utilities> utilities;       // services/notifications.cpp
  std::vector<std::int32_t> resumeCancelled;  // ids withdrawn at the last resume
  // The plug-in's calls of a pause or resume, in order, off the main thread (a desktop's are a
  // process each); none: they run at once. Declared after `utilities`, so it stops first.
  std::unique_ptr<toolkit::Worker> noticeWorker;
  void SetNoticeWorker(std::unique_ptr<toolkit::Worker> worker);
  void RunNotices(std::function<void()> calls, std::function<void()> done);

  // ---- Sound, review and store link (services/sound.cpp) ----
  bool isSound = false;
  bool isAmbient = false;
  bool isReview = false;
  std::unique_ptr<platform::AudioSource> audioSource;    // effects, ticks, win loop
  std::unique_ptr<platform::AudioSource> ambientSource;  // background loop
  platform::Clip buttonSound = "Sounds/button";
  platform::Clip dealSound = "Sounds/deal";
  platform::Clip cardSound = "Sounds/card";
  platform::Clip flipSound = "Sounds/flip";
  platform::Clip openSound = "Sounds/open";
  platform::Clip handSound = "Sounds/hand";
  platform::Clip win1Sound = "Sounds/win1";
  platform::Clip win2Sound = "Sounds/win2";
  platform::Clip gameSound = "Sounds/game";
  platform::Clip creditSound = "Sounds/credit";
  platform::Clip popupSound = "Sounds/popup";
  platform::Clip ambientSound = "Sounds/ambient";
  std::string REVIEW_URL_ANDROID;  // store page, from the settings
  void AwakeSound();               // Awake: the effects' and the ambient loop's sources
  void LoadSoundSettings();        // Start: the sound, ambient and review switches
  void StartSound();  // Start: the opening counted for the review rule, the ambient loop
  void playSound(const platform::Clip& clip, float volume, float delay);
  void onSoundSetting();
  void onAmbientSetting();
  void onReview();
  void RateAction();
  void onCompany();
  bool ReviewRule();
  void StartWinSound(bool big);  // the win loop of a count-up, or the short win clip
  void StopWinLoop(bool big);

  // ---- Screen frame and views (screens/frame.cpp) ----
  float S_WIDTH = 0, S_HEIGHT = 0;  // device pixels
  float W_WIDTH = 0, W_HEIGHT = 0;  // virtual units
  float BANNER_HEIGHT = 0;          // virtual units kept for the banner
  toolkit::Element* gameView = nullptr;
  toolkit::Element* mainView = nullptr;
  toolkit::Element* shopView = nullptr;
  toolkit::Element* bannerView = nullptr;
  // The four view containers under `root` in stacking order (table lowest, then lobby, shop,
  // banner); the platform services put their own layer above them.
  void MakeViews(toolkit::Element& root);
  void ComputeVirtualScreen();
  float BottomRowY() const;  // y of the bottom button row
  float MoneyLineY(bool lobby) const;
  void ShowLobby(bool shown);
  void ShowShop(bool shown);

  // ---- Game table (screens/table.cpp; its two displays, CLASSIC and CLEAR, are the views of
  //      screens/table_view.h; CLEAR's building blocks in screens/clear_table.cpp) ----
  toolkit::Element* coinsToast = nullptr;  // "+N COINS" over the shop's cash line (CLEAR)
  toolkit::SequenceId toastRun = 0;        // the toast's time on screen
  // The display on screen, made with the table (screens/table_view.h); null before the first.
  std::shared_ptr<TableView> tableView;
  void initGameView(int game);
  void ChangeHand(int hand);
  void ShowResults(const std::vector<std::int32_t>& count);  // count texts and win panels
  // Writes a pay row's count ("3x", or "" to clear it) in the display's look of its box.
  void ShowRowCount(std::size_t row, const std::string& text);
  Card& AddCard(toolkit::Element& slot);     // a Card that reports to onCardOpenEnded
  void SetTableDisplay(bool classic);        // stored; a table on screen is rebuilt in it
  table_layout::Screen TableScreen() const;  // what the table's layout depends on
  table_layout::Frame TableFrame() const;    // the display's frame of the hands
  // CLEAR display (screens/clear_table.cpp): results, big wins, gamble marks, messages, toasts.
  bool IsBigWin() const;  // 4 of a kind or better on the main hand, or 20x the stake
  void OnAnyPress();      // every press, before it is routed
  void ShowCoinsArrived(std::int64_t coins);

  // ---- Lobby (screens/lobby.cpp) ----
  bool isPlaying = false;  // the game table is the screen in use
  Number* cashNumber_main = nullptr;
  void initMainView();
  void onGame(int game);
  void onLobby();
  void ReviewCheck();

  // ---- Dialogs and options (dialogs/dialogs.cpp) ----
  toolkit::Element* speedText = nullptr;  // the options panel's speed label
  // The element names of a confirmation: its root and its two buttons.
  struct DialogNames {
    std::string root = "Dialog";
    std::string ok = "OkButton";
    std::string cancel = "CancelButton";
  };
  void ShowConfirm(const std::string& title, const std::string& body, const std::string& ok,
                   const std::string& cancel, const std::function<void(bool)>& callback,
                   toolkit::Element* view);
  void ShowConfirm(const std::string& title, const std::string& body, const std::string& ok,
                   const std::string& cancel, const std::function<void(bool)>& callback,
                   toolkit::Element* view, const DialogNames& names);
  void ShowAlert(const std::string& title, const std::string& body, const std::string& ok,
                 const std::string& arg, toolkit::Element* view);
  void ShowReviewAlert(bool show, toolkit::Element* view);
  void ResultConfirmView(const std::string& arg);
  void GetAdReward();
  void onOptions(toolkit::Element* view);
  void ShowOptions(toolkit::Element* view);

  // ---- Helpers shared by the screens (screens/elements.cpp) ----
  toolkit::TextStyle Style(const char* font, float size, toolkit::Color colour,
                           toolkit::Align align = toolkit::Align::kCenter) const;
  static void SetText(toolkit::Element* element, const std::string& text);
  static std::string TextOf(const toolkit::Element* element);
  void SetInteractable(toolkit::Element* button, bool interactable);
  toolkit::SequenceId StartSequence(toolkit::Sequence sequence);

  // ---- Odds: exact return, hint, strategy check, statistics (engine/odds.cpp,
  //      dialogs/odds_panel.cpp; pure parts in poker/analysis/ and wallet/play_stats) ----
  std::unique_ptr<toolkit::Worker> oddsWorker;  // analysis off the frame; drained in Update
  std::unique_ptr<OddsState> odds;              // results, pending plays, statistics
  bool isReturn = true;                         // show the pay table's exact return
  bool isHint = false;                          // mark the best hold after the deal
  bool isCheck = false;                         // after the draw, say what a worse hold cost
  bool isStats = false;                         // keep the player's statistics
  bool isTrainer = false;                       // stop a DRAW whose hold is worse than the best
  void SetOddsWorker(std::unique_ptr<toolkit::Worker> worker);
  void LoadOdds();  // Start: switches and stats file
  // The player's statistics (wallet/stats_file.cpp): read from their file at the start, and
  // each play the odds have analysed recorded into them and the file.
  void LoadStatsFile();
  void SaveStatsFile();
  // A settled play's record (the player's statistics, the trainer's tally, the history), then
  // the file; `chosen` is the held cards' draw counts, `row_pays` the pay table at its bet.
  void RecordPlayStats(const OddsPlay& play, const engine::analysis::HoldCounts& chosen,
                       std::span<const std::int32_t> row_pays);
  void BuildOddsView(toolkit::Element& table, int game);  // initGameView: labels, analysis
  void UpdateOdds();                                      // per frame
  void StartVariantAnalysis(int game);  // the variant entering the table: return, its table
  void OnDealShown();                   // the dealt hand is face up
  void PrepareOddsTable();              // a switch that needs the variant's table was turned on
  void ReleaseOddsTable();              // such a switch was turned off: the table goes once unused
  void OnHoldsChosen();                 // the draw starts
  void OnPlaySettled(const std::vector<std::int32_t>& count);
  void ShowOddsPanel(toolkit::Element* view);
  void ShowStats(toolkit::Element* view);  // the variant on the table, else the first played
  void ShowStatsOf(toolkit::Element* view, int game);
  // onDeal in the holding state (engine/odds.cpp): false when the trainer stops the draw or
  // waits for its analysis; the draw then starts from the trainer's answer.
  bool TrainerLetsDraw();
  // The answer to the trainer's stop: USE BEST (the best hold, then the draw) or DRAW ANYWAY.
  void TrainerAnswer(bool use_best);
  // The hand analyser (dialogs/hand_analyser.cpp): five cards of the variant's deck picked, or
  // given (the last dealt hand, its hold marked), and all 32 holds ranked at `bet`.
  void ShowHandAnalyser(toolkit::Element* view, int game, int bet);
  void ReviewLastHand(toolkit::Element* view);
  // The HISTORY list (dialogs/history_panel.cpp): the plays kept in the statistics file, newest
  // first; a play tapped opens the analyser on its hand (ReviewPlay).
  void ShowHistory(toolkit::Element* view);
  void ReviewPlay(toolkit::Element* view, const wallet::PlayRecord& play);

  // ---- Strategy cards (engine/strategy_cards.cpp; the page in dialogs/strategy_page.cpp) ----
  bool isStrategyAdvanced = false;  // the STRATEGY page's length: ADVANCED, else SIMPLE
  // The card of `game` at `bet` of the chosen length, when it has been derived; else null.
  const engine::analysis::StrategyCard* StrategyCardOf(int game, int bet) const;
  // Derives the cards of `game` at `bet` on the odds worker unless they are known or under
  // way; `done` runs on the main thread once they are in (at once when they are known). The
  // job, for its progress; null when the cards are known.
  std::shared_ptr<StrategyJob> RequestStrategy(int game, int bet, std::function<void()> done = {});
  // The STRATEGY page of `game` at the table's bet (the maximum bet in the lobby).
  void ShowStrategy(toolkit::Element* view, int game);

  // ---- Keys (screens/keys.cpp) ----
  void onKey(toolkit::Key key);                     // the key's control is clicked
  int lobbyHighlight = -1;                          // the lobby tile the arrows marked, or -1
  toolkit::Element* lobbyHighlightFrame = nullptr;  // its frame, under that tile
  void MoveLobbyHighlight(int step);                // 0: mark the first tile in view
  void OpenHighlightedTile();
  void BuildKeysLine(toolkit::Element& backdrop);  // the options panel's help line

 private:
  // The private steps of the areas above, under the same headings.
  // ---- Bonus (screens/bonus_view.cpp) ----
  toolkit::Sequence BonusSequence(toolkit::Element* view);
  // ---- CLEAR display (screens/clear_table.cpp) ----
  toolkit::Sequence ToastSequence(toolkit::Element* toast);
  // ---- Shop (screens/shop_view.cpp): the popup's sections, in building order, and BUY ----
  void BuildShopHeader(toolkit::Element& popup);
  void BuildPackRow(toolkit::Element& popup, int pack);
  void onBuy(const std::string& product_id);
  void LayOutPackCoins(toolkit::Element& coins) const;
  void BuildShopFooter(toolkit::Element& popup);
  // ---- Game table (screens/table.cpp): the table's sections, in building order ----
  void BuildPayTable(toolkit::Element& table);
  void BuildTableTopBand(toolkit::Element& table, int game);
  void BuildMainHand(toolkit::Element& table);
  void BuildTableBoards(toolkit::Element& table);
  void BuildTableBottomRow(toolkit::Element& table);
  void BuildTableMoneyLine(toolkit::Element& table);
  void BuildStakeButtons(toolkit::Element& table);
  void BuildBetAndWinBoxes(toolkit::Element& table);
  void BuildDenomButton(toolkit::Element& table);
  // ---- Lobby (screens/lobby.cpp): its sections, in building order ----
  void BuildLobbyTiles(toolkit::Element& lobby);
  void BuildLobbyMoneyLine(toolkit::Element& lobby);
  void BuildLobbyBottomRow(toolkit::Element& lobby);
  void LayOutLobby();  // its height, cash line and video label as the screen and display want
  std::string VideoButtonText() const;  // the free-coins video buttons' label
  void LayOutShopVideo();
  // ---- Dialogs and options (dialogs/dialogs.cpp): the options panel's sections ----
  toolkit::Element& BuildOptionsFrame(toolkit::Element& view);
  void BuildSoundRows(toolkit::Element& backdrop);
  void BuildSpeedAndMoreRows(toolkit::Element& backdrop, toolkit::Element* view);
  void ShowMorePanel(toolkit::Element* view);
  void BuildRatingRows(toolkit::Element& backdrop);
  // ---- Odds (engine/odds.cpp) ----
  void FinishOddsPlay(long long id);
  void ShowReturn();
  void DropTableIfUnused(OddsShared& shared);
  bool OddsTableWanted() const;  // the hint, the check, the statistics or the trainer is on
  void PostOddsTable();          // builds the variant's table on the worker, in small steps
  void ShowHint(const OddsPlay& play);
  bool TrainerCheck(OddsPlay& play);  // false: a worse hold, the stop is shown
  void UseHold(int hold);             // the main hand's holds set to `hold`, mirrored
  toolkit::Sequence TrainerWaitSequence(long long id);
  // heading: the title's start ("PLAY: "); by default "LAST HAND: " with a hand, else
  // "ANALYSE: ".
  void OpenHandAnalyser(toolkit::Element* view, int game, int bet,
                        const std::array<std::int32_t, 5>* hand, int hold,
                        const std::string& heading = {});

  platform::Services& services_;
  toolkit::App& app_;
};

}  // namespace quintaro
