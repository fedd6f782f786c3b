// The round's rules with no view attached: deal, holds, draw, settlement, the double-up and the
// money funnel, driven through the Game over scripted services on an empty scene, asserting on
// the round's state and the events it announced.
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/game.h"
#include "engine/odds.h"
#include "engine/play_state.h"
#include "poker/catalogue.h"
#include "poker/deck.h"
#include "support/fakes.h"
#include "toolkit/app.h"
#include "toolkit/scene.h"
#include "wallet/cash_store.h"

namespace quintaro::testing {
namespace {

// Runs the round's rules through Game without a view and checks its state, its balance and the
// events it announces. NoScene builds a Game on scripted services, sets the fields a table needs
// and records events as they arrive; tests then queue random picks and call onDeal, onCard and
// onDouble as the buttons would. With no view to animate, each reveal ends inside the call, so the
// next state can be checked at once. Picks must be queued before the call that uses them, and
// those for a draw only after the deal, because they index the deck it leaves.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// The Game alone: no views are made, no start-up stage runs. The scene stays empty.
struct NoScene {
  ScriptedClock clock;
  ScriptedRandom random;
  MemoryPrefs prefs;
  MemoryFiles files;
  RecordingAudio audio;
  ScriptedStore store;
  ScriptedVideo video;
  ScriptedAds ads;
  ScriptedNotices notices;
  RecordingUrl url;
  RecordingLog log;
  platform::AppSettings settings;
  // Members are built in the order they are declared, and from here on the initializers use
  // earlier ones: services takes the fakes, scene takes sprites and log, app takes scene, and game
  // takes services and app. Moving one above what it uses would hand over an object that is not
  // built yet.
  platform::Services services{clock,
                              random,
                              prefs,
                              files,
                              audio,
                              store,
                              video,
                              ads,
                              notices,
                              url,
                              log,
                              settings,
                              platform::ScreenMetrics{640, 1136, 326}};
  toolkit::SpriteCatalog sprites;
  toolkit::Scene scene{sprites, log};
  toolkit::App app{scene};
  Game game{services, app};
  // Names are added in the order the events fire, so one comparison checks both which events came
  // and their sequence.
  std::vector<std::string> heard;  // the events, in order
  // Each entry pairs where the money is shown with the amount held out of the display.
  std::vector<std::pair<MoneyShown, std::int64_t>> cash_events;
  // Starts at -1 so that a win event never received differs from a win of 0.
  std::int64_t won = -1;
  std::vector<std::pair<bool, std::int64_t>> gambles;

  // Does by hand what start-up would otherwise provide. Cash is in cents and credit is cash /
  // denom, so the defaults give 30000 / 5 = 6000 credits. The event handlers capture this, so a
  // NoScene has to stay where it was built.
  explicit NoScene(int variant, int hands = 3, std::int64_t cash = 30000, std::int64_t denom = 5) {
    Game& g = game;
    g.TYPES.assign(engine::TYPES.begin(), engine::TYPES.end());
    g.GAMES = engine::GAMES;
    g.gamePlayed.assign(static_cast<std::size_t>(g.GAMES), "");
    g._game = variant;
    g.SelectVariant(variant);
    g._bet = 5;
    g._hand = hands;
    g._speed = 3;
    g._denom = denom;
    g._cash = cash;
    g._credit = cash / denom;
    RoundEvents& e = g.events;
    // Makes a handler that records a fixed name. It keeps only the pointer, which is fine for
    // string literals because they last as long as the program.
    const auto note = [this](const char* name) { return [this, name] { heard.push_back(name); }; };
    e.dealStarted.Connect(note("dealStarted"));
    e.mainDealt.Connect(note("mainDealt"));
    e.drawDealt.Connect(note("drawDealt"));
    e.playEnded.Connect(note("playEnded"));
    e.creditShort.Connect(note("creditShort"));
    e.dealShown.Connect([this](int, bool) { heard.push_back("dealShown"); });
    e.resultsShown.Connect(
        [this](const std::vector<std::int32_t>&) { heard.push_back("resultsShown"); });
    e.holdChanged.Connect([this](int index, bool held) {
      heard.push_back((held ? "hold" : "release") + std::to_string(index));
    });
    e.offerChanged.Connect(
        [this](bool offered) { heard.push_back(offered ? "offer" : "withdraw"); });
    e.playWon.Connect([this](std::int64_t win) { won = win; });
    e.gambleDecided.Connect([this](bool w, std::int64_t stake) { gambles.emplace_back(w, stake); });
    e.cashChanged.Connect([this](MoneyShown where, std::int64_t held_out) {
      cash_events.emplace_back(where, held_out);
    });
  }

  // Turns the wanted cards into the indexes the random source must return to deal them. The deck
  // is built with the game's own deuce and joker settings, so the variant must be selected first,
  // as the constructor does.
  void ScriptDeal(const std::vector<std::int32_t>& codes) {
    random.Queue(PickIndices(engine::PlayDeck(game.isDeuce, game.isJoker), codes));
  }
  // Every hand draws its unheld places from its own copy of the deck left after the deal.
  void ScriptDraw(const std::vector<std::vector<std::int32_t>>& per_hand) {
    // Indexes are worked out against _deck as the deal left it, so this must run between the deal
    // and the draw. The same deck serves each hand, so two hands may be given the same card.
    for (const auto& codes : per_hand) random.Queue(PickIndices(game._deck, codes));
  }
  // Finds a row by its name, so that tests need not know the order of each variant's pay table.
  // The index fits both _result and PayAt. An unknown name records a failure but does not stop the
  // test, and gives -1.
  int Row(const std::string& name) const {
    for (std::size_t r = 0; r < game.reward_type.size(); ++r) {
      if (game.RowName(r) == name) return static_cast<int>(r);
    }
    ADD_FAILURE() << "no row " << name;
    return -1;
  }
  // Loads the balance afresh from the fake storage, which shows what a restart would find and not
  // what the Game holds in memory.
  std::int64_t Saved() { return wallet::LoadCash(files, prefs, log).cash; }
};

// Jacks or better, 3 hands at bet 5: a pair of aces held, drawn into three aces, the pair alone
// and two pair.
void PlayAcesRound(NoScene& s) {
  Game& g = s.game;
  // In a card code the hundreds are the suit and the rest the rank, with the ace as 14: 114 and
  // 214 are two aces and 111 is a jack.
  s.ScriptDeal({114, 214, 305, 409, 111});
  g.onDeal();
  // A failed ASSERT in a helper ends only the helper, so the calling test has to check the state
  // again.
  ASSERT_EQ(g._state, play_state::kHolding) << "no view: the deal's reveal ends at once";
  g.onCard(0);
  g.onCard(1);
  // Bit i stands for place i, so holding places 0 and 1 gives 0b00011.
  EXPECT_EQ(g.round.holds, 0b00011);
  // Only the three open places are listed for each hand: 314 makes three aces, the second list
  // adds nothing to the pair, and 105 with 205 makes aces and fives.
  s.ScriptDraw({{314, 202, 303}, {203, 304, 406}, {105, 205, 307}});
  // The same call that dealt now draws, because the state is kHolding.
  g.onDeal();
}

// Follows one play from deal to settlement. The three hands end on three different rows, so a
// result stored under the wrong hand would show.
TEST(RoundWithNoScene, DrawsFromTheHoldMaskAndSettlesEveryHand) {
  NoScene s(engine::jacks_or_better);
  Game& g = s.game;
  PlayAcesRound(s);
  ASSERT_EQ(g._state, play_state::kReady);
  ASSERT_EQ(g._cards.size(), 3u);
  for (const auto& hand : g._cards) {
    EXPECT_EQ(hand[0], 114) << "a held place keeps the main hand's card on every hand";
    EXPECT_EQ(hand[1], 214);
  }
  EXPECT_EQ(g._cards[1][2], 203) << "an unheld place draws from the hand's own deck copy";
  EXPECT_EQ(g._result, (std::vector<int>{s.Row("THREE OF A KIND"), s.Row("JACKS OR BETTER"),
                                         s.Row("TWO PAIR")}));
  // The expected win is summed from the pay table itself, so the check is on the adding up over
  // hands and not on particular pay values.
  std::int64_t win = 0;
  for (const char* row : {"THREE OF A KIND", "JACKS OR BETTER", "TWO PAIR"}) {
    win += g.PayAt(static_cast<std::size_t>(s.Row(row)));
  }
  EXPECT_EQ(g._win, win);
  EXPECT_EQ(s.won, win);
  EXPECT_EQ(g.round.holds, 0) << "the holds go with the settlement";
  EXPECT_TRUE(g.round.double_offered);
  // The order is part of the contract: a new deal withdraws any old offer before cards appear, the
  // new offer comes before the results, and the holds are released before playEnded.
  EXPECT_EQ(s.heard,
            (std::vector<std::string>{"dealStarted", "withdraw", "mainDealt", "dealShown", "hold0",
                                      "hold1", "drawDealt", "offer", "resultsShown", "release0",
                                      "release1", "playEnded"}));
}

TEST(RoundWithNoScene, WildCardsCountInTheResult) {
  // Two wild deuces with two aces make four of a kind, and the joker, coded 0, with two kings
  // makes three. Four deuces must land on their own row and not on plain four of a kind.
  struct Case {
    int variant;
    std::vector<std::int32_t> dealt;
    const char* row;
  };
  // A wild deuce is coded with rank 1 in its deck.
  for (const Case& c : {Case{engine::deuces_wild, {201, 301, 114, 214, 105}, "FOUR OF A KIND"},
                        Case{engine::deuces_wild, {201, 301, 401, 101, 105}, "FOUR DEUCES"},
                        Case{engine::joker_poker, {0, 113, 213, 105, 309}, "THREE OF A KIND"}}) {
    NoScene s(c.variant, 3);
    Game& g = s.game;
    s.ScriptDeal(c.dealt);
    g.onDeal();
    for (int i = 0; i < 5; ++i) g.onCard(i);  // everything held: no draw is random
    g.onDeal();
    ASSERT_EQ(g._state, play_state::kReady) << c.row;
    EXPECT_EQ(g._result, std::vector<int>(3, s.Row(c.row))) << c.row;
    // All three hands keep the same five cards, so the win is three times one row's pay.
    EXPECT_EQ(g._win, 3 * g.PayAt(static_cast<std::size_t>(s.Row(c.row)))) << c.row;
  }
}

// Follows the balance through one play: 5 × 3 × 5 = 75 cents leave at the deal, and the win comes
// back at the draw. Until then the stake is in _stakeHeld and the saved balance still reads 30000.
TEST(RoundWithNoScene, TheMoneyFunnelTakesTheStakeOnceAndCreditsTheWinOnce) {
  NoScene s(engine::jacks_or_better, 3, 30000, 5);
  Game& g = s.game;
  const std::int64_t stake = 5 * 3 * 5;  // bet × hands × denomination, cents
  s.ScriptDeal({114, 214, 305, 409, 111});
  g.onDeal();
  EXPECT_EQ(g._cash, 30000 - stake);
  EXPECT_EQ(g._stakeHeld, stake);
  EXPECT_EQ(s.Saved(), 30000) << "a quit before the draw gives the stake back";
  ASSERT_EQ(s.cash_events.size(), 1u);
  EXPECT_EQ(s.cash_events[0].first, MoneyShown::kTable);
  g.onCard(0);
  g.onCard(1);
  s.ScriptDraw({{314, 202, 303}, {203, 304, 406}, {105, 205, 307}});
  g.onDeal();
  // The win is in credits, so it is multiplied by the 5-cent denomination before it is compared
  // with cash.
  const std::int64_t win_cents = std::int64_t{g._win} * 5;
  EXPECT_EQ(g._cash, 30000 - stake + win_cents);
  EXPECT_EQ(g._credit, g._cash / 5);
  EXPECT_EQ(g._stakeHeld, 0);
  EXPECT_EQ(s.Saved(), g._cash);
  ASSERT_EQ(s.cash_events.size(), 2u) << "the stake and the settlement, one change each";
  // Taking the stake refreshes only the table's money line, while the settlement refreshes it
  // everywhere.
  EXPECT_EQ(s.cash_events[1].first, MoneyShown::kEverywhere);

  // A deal the credit does not cover takes nothing and says so.
  g._cash = g._credit = 0;
  s.heard.clear();
  g.onDeal();
  EXPECT_EQ(g._state, play_state::kReady);
  EXPECT_EQ(g._cash, 0);
  // The single event shows that the refusal comes before dealStarted, so listeners never see a
  // play begin.
  EXPECT_EQ(s.heard, std::vector<std::string>{"creditShort"});
}

// Each case sets up an offered win directly and plays one gamble. The 40 credits count as already
// paid into the 30000 cents, so a win adds 200 cents more and a loss takes 200 away.
TEST(DoubleUpWithNoScene, WinTieLossAndTheAce) {
  // A higher pick wins and an equal rank loses, as nine against nine shows. The ace ranks above
  // the king, and a picked ace wins even against the dealer's ace.
  struct Case {
    std::int32_t dealer, pick;
    bool won;
  };
  for (const Case& c : {Case{109, 213, true}, Case{109, 209, false}, Case{112, 305, false},
                        Case{113, 214, true}, Case{114, 314, true}}) {
    NoScene s(engine::jacks_or_better, 3, 30000, 5);
    Game& g = s.game;
    g._win = 40;
    g.round.double_offered = true;
    // The gamble's five cards, dealer first; the pick is the third.
    s.random.Queue(PickIndices(engine::DoubleUpDeck(), {c.dealer, 403, c.pick, 404, 406}));
    g.onDouble();
    ASSERT_EQ(g._state, play_state::kPicking) << "no view: the dealer's card is up at once";
    EXPECT_EQ(s.cash_events.back(), (std::pair{MoneyShown::kTable, std::int64_t{40}}))
        << "the lines leave the win out while it is at stake";
    g.onCard(0);
    EXPECT_EQ(g._state, play_state::kPicking) << "the dealer's card cannot be picked";
    g.onCard(2);
    ASSERT_EQ(g._state, play_state::kReady) << c.dealer << " v " << c.pick;
    EXPECT_EQ(g.round.pick, 2);
    ASSERT_EQ(s.gambles.size(), 1u);
    EXPECT_EQ(s.gambles[0], (std::pair{c.won, std::int64_t{40}})) << c.dealer << " v " << c.pick;
    EXPECT_EQ(g._cash, 30000 + (c.won ? 40 : -40) * 5);
    EXPECT_EQ(s.Saved(), g._cash);
    // Winning keeps the offer open for another gamble, while losing ends it.
    EXPECT_EQ(g.round.double_offered, c.won);
    EXPECT_EQ(g.round.holds, 0);
    // The gamble is counted whether it was won or lost.
    EXPECT_EQ(g._double, 1);
  }
}

TEST(DoubleUpWithNoScene, TheChainStopsWhereTheNextWonStakeWouldNotFit64Bits) {
  // 1 credit of 1 cent, 3 cents short of the largest balance: gambles of 1 and 2 fit, 4 not.
  NoScene s(engine::jacks_or_better, 3, kMax - 3, 1);
  Game& g = s.game;
  g._win = 1;
  g.round.double_offered = true;
  for (int gamble = 1; gamble <= 2; ++gamble) {
    // Before the first gamble there is room for 3 cents and the stake is 1; before the second
    // there is room for 2 and the stake is 2, an exact fit.
    ASSERT_TRUE(g.NextGambleFits()) << gamble;
    // The dealer gets a two and the ace lies at place 1, the one picked below, so the gamble is
    // won each time.
    s.random.Queue(PickIndices(engine::DoubleUpDeck(), {102, 114, 103, 104, 105}));
    g.onDouble();
    g.onCard(1);
    ASSERT_EQ(g._state, play_state::kReady);
  }
  EXPECT_EQ(g._cash, kMax) << "both won stakes credited, nothing more";
  EXPECT_FALSE(g.NextGambleFits());
  EXPECT_FALSE(g.round.double_offered) << "the offer is withdrawn with the winnings kept";
  const std::size_t decided = s.gambles.size();
  // Calls the gamble directly, although the offer is gone, to show that onDouble refuses by itself
  // and does not rely on a hidden button.
  g.onDouble();
  EXPECT_EQ(g._state, play_state::kReady);
  EXPECT_EQ(s.gambles.size(), decided) << "a gamble that cannot be paid does not start";

  // A stake whose doubling alone leaves 64 bits (2^62 credits at the 63rd gamble) never starts.
  NoScene far(engine::jacks_or_better, 3, 0, 1);
  // One credit doubled 62 times is a stake of 2^62, and doubling it again gives 2^63, one more
  // than a signed 64-bit number can hold. The cash is 0, so the balance is not what rules the
  // gamble out.
  far.game._win = 1;
  far.game._double = 62;
  EXPECT_FALSE(far.game.NextGambleFits());
}

// Drains the odds worker until the dealt hand's analysis is in (the trainer needs it).
bool AnalysisIn(Game& g) {
  // The analysis runs on another thread, so the wait polls and needs a limit; a steady clock keeps
  // changes of the system time from stretching or cutting it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (std::chrono::steady_clock::now() < deadline) {
    // Finished work reaches the game only through this call, so sleeping alone would never end the
    // wait.
    g.UpdateOdds();
    if (!g.odds->plays.empty() && g.odds->plays.back().counts) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Plays the same poor hold twice, once taking the trainer's advice and once refusing it, and then
// the best hold, which must pass without a stop.
TEST(TrainerWithNoScene, StopsAWorseDrawUntilAnsweredAndLetsTheBestThrough) {
  for (const bool use_best : {true, false}) {
    NoScene s(engine::jacks_or_better, 3);
    Game& g = s.game;
    // The setting is stored before LoadOdds runs, and the variant's analysis starts before the
    // deal, so the trainer is on and has its data when the hand comes.
    s.prefs.values["OddsTrainer"] = "True";
    g.LoadOdds();
    g.StartVariantAnalysis(engine::jacks_or_better);
    std::vector<TrainerAdvice> stops;
    g.events.trainerStopped.Connect([&stops](const TrainerAdvice& stop) { stops.push_back(stop); });
    s.ScriptDeal({114, 214, 305, 409, 111});
    g.onDeal();
    ASSERT_EQ(g._state, play_state::kHolding);
    ASSERT_TRUE(AnalysisIn(g));
    g.onCard(4);  // the jack alone, where the pair of aces is the best hold
    g.onDeal();
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].best, 0b00011);
    // Place 4 alone is bit 4, 0b10000, while the advice names the two aces at places 0 and 1.
    EXPECT_EQ(stops[0].hold, 0b10000);
    EXPECT_NE(stops[0].body.find("YOURS COSTS"), std::string::npos) << stops[0].body;
    EXPECT_EQ(g._state, play_state::kHolding) << "the stop holds the draw";
    g.onDeal();
    EXPECT_EQ(g._state, play_state::kHolding) << "a second DRAW waits for the answer too";
    EXPECT_EQ(stops.size(), 1u);
    // Fifteen zeros cover three hands of five places, more than either answer needs: 9 picks with
    // the aces held, 12 with the jack. Index 0 is valid in any deck that still has cards.
    s.random.Queue(std::vector<int>(15, 0));
    g.TrainerAnswer(use_best);
    EXPECT_EQ(g._state, play_state::kReady) << "answered: the draw goes on, at once with no view";
    // The dealt cards have left the deck, so the aces can be in the second hand only if they were
    // held, and likewise the jack below. The cards therefore tell which hold the draw used.
    EXPECT_EQ(g._cards[1][0] == 114 && g._cards[1][1] == 214, use_best);
    EXPECT_EQ(g._cards[1][4] == 111, !use_best);
  }

  // The best hold draws at once, without a stop.
  NoScene s(engine::jacks_or_better, 3);
  Game& g = s.game;
  s.prefs.values["OddsTrainer"] = "True";
  g.LoadOdds();
  g.StartVariantAnalysis(engine::jacks_or_better);
  bool stopped = false;
  g.events.trainerStopped.Connect([&stopped](const TrainerAdvice&) { stopped = true; });
  s.ScriptDeal({114, 214, 305, 409, 111});
  g.onDeal();
  // Without waiting here, a missing stop could simply mean that the trainer had nothing to compare
  // yet.
  ASSERT_TRUE(AnalysisIn(g));
  g.onCard(0);
  g.onCard(1);
  g.onDeal();
  EXPECT_FALSE(stopped);
  // Reaching kReady shows that the draw really ran; the missing stop alone would not prove that.
  EXPECT_EQ(g._state, play_state::kReady);
}

}  // namespace
}  // namespace quintaro::testing
