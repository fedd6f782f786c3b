// Pop-ups over a view: the confirmation and the alert with their sounds, answers and removal,
// what they block, the review prompt, the video reward they hand on, and the options panel.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/stats_charts.h"
#include "engine/odds.h"
#include "engine/play_state.h"
#include "engine/table_fixture.h"
#include "poker/analysis/card_text.h"
#include "screens/palette.h"
#include "screens/table_view.h"
#include "support/shop_view.h"
#include "wallet/cash_file.h"
#include "wallet/play_stats.h"

namespace quintaro::testing {
namespace {

// The live pop-ups hung directly under a view.
std::vector<toolkit::Element*> Popups(toolkit::Element& view, const char* name) {
  std::vector<toolkit::Element*> found;
  for (const auto& child : view.children()) {
    if (!child->destroyed() && child->name == name) found.push_back(child.get());
  }
  return found;
}

float PopupVolume(const World& w) {
  for (const AudioEvent& e : w.audio.events) {
    if (e.op == "oneshot" && e.clip == "Sounds/popup") return e.value;
  }
  return -1;
}

TEST(Confirm, FrameButtonsAndSoundAndEachAnswerCallsBackOnceThenCloses) {
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "cancel");
    World w;
    Game& g = w.game();
    std::vector<bool> answers;
    w.audio.Clear();
    g.ShowConfirm(
        "TITLE", "Body text", "YES", "NO", [&](bool a) { answers.push_back(a); }, g.mainView);
    ASSERT_EQ(Popups(*g.mainView, "Dialog").size(), 1u);
    toolkit::Element& dialog = *Popups(*g.mainView, "Dialog")[0];
    EXPECT_EQ(g.mainView->children().back().get(), &dialog) << "over the view";
    EXPECT_EQ(dialog.size, (toolkit::Vec2{g.W_WIDTH, g.W_HEIGHT}));
    EXPECT_EQ(dialog.image->tint, palette::kScrim);
    EXPECT_FLOAT_EQ(PopupVolume(w), 0.35f);
    EXPECT_EQ(dialog.Find("Title")->text->text, "TITLE");
    EXPECT_EQ(dialog.Find("Title")->text->color, palette::kGold);
    EXPECT_EQ(dialog.Find("Body")->text->text, "Body text");
    toolkit::Element* yes = dialog.Find("OkButton");
    toolkit::Element* no = dialog.Find("CancelButton");
    ASSERT_TRUE(yes && no);
    EXPECT_EQ(yes->position, (toolkit::Vec2{120, -100}));
    EXPECT_EQ(yes->image->sprite, "Images/bt_green");
    EXPECT_EQ(yes->FirstText()->text, "YES");
    EXPECT_EQ(no->position, (toolkit::Vec2{-120, -100}));
    EXPECT_EQ(no->image->sprite, "Images/bt_gray");
    EXPECT_EQ(no->FirstText()->text, "NO");

    w.audio.Clear();
    ASSERT_TRUE(w.TapLabel(ok ? "YES" : "NO"));
    EXPECT_EQ(answers, std::vector<bool>{ok});
    EXPECT_EQ(w.audio.OneShots(g.buttonSound), 1);
    EXPECT_TRUE(Popups(*g.mainView, "Dialog").empty());
    EXPECT_EQ(g.mainView->Find("TITLE"), nullptr);
  }
}

TEST(Confirm, TheAnswerRunsBeforeTheRemovalAndWhatItOpensStays) {
  World w;
  Game& g = w.game();
  bool dialog_still_there = false;
  g.ShowConfirm(
      "FIRST", "", "OK", "CANCEL",
      [&](bool) {
        dialog_still_there = !Popups(*g.mainView, "Dialog").empty();
        g.ShowAlert("SECOND", "", "OK", "", g.mainView);
      },
      g.mainView);
  ASSERT_TRUE(w.TapLabel("OK"));
  EXPECT_TRUE(dialog_still_there);
  const auto left = Popups(*g.mainView, "Dialog");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0]->Find("Title")->text->text, "SECOND");
}

TEST(Confirm, WithoutACallbackItSimplyCloses) {
  World w;
  Game& g = w.game();
  g.ShowConfirm("T", "B", "OK", "CANCEL", nullptr, g.mainView);
  ASSERT_TRUE(w.TapLabel("OK"));
  EXPECT_TRUE(Popups(*g.mainView, "Dialog").empty());
}

TEST(Confirm, BlocksTheTableUnderIt) {
  auto w = AtTable({});
  Game& g = w->game();
  int answers = 0;
  g.ShowConfirm(
      "T", "B", "OK", "CANCEL", [&](bool) { ++answers; }, g.gameView);
  w->audio.Clear();
  for (const char* name : {"DealButton", "BetButton", "HandButton", "DenomButton", "Card1"}) {
    ASSERT_TRUE(w->Tap(name)) << name << " is on the table";
  }
  EXPECT_EQ(g._state, play_state::kReady);
  EXPECT_EQ(g._bet, 5);
  EXPECT_EQ(g.gameView->Find("HandSelector"), nullptr);
  EXPECT_TRUE(w->audio.events.empty());
  EXPECT_EQ(answers, 0);
  EXPECT_EQ(Popups(*g.gameView, "Dialog").size(), 1u);
}

TEST(Confirm, NotEnoughCreditGetCoinsOpensTheShopCloseOnlyCloses) {
  for (const bool get_coins : {true, false}) {
    SCOPED_TRACE(get_coins ? "GET COINS" : "CLOSE");
    auto w = AtTable({.hands = 7, .bet = 5, .denom = 5, .cash = 170});
    Game& g = w->game();
    ASSERT_TRUE(w->Tap("DealButton"));
    ASSERT_EQ(Popups(*g.gameView, "Dialog").size(), 1u);
    w->audio.Clear();
    ASSERT_TRUE(w->TapLabel(get_coins ? "GET COINS" : "CLOSE"));
    // The dialog's click, then for GET COINS the shop's own.
    EXPECT_EQ(w->audio.OneShots(g.buttonSound), get_coins ? 2 : 1);
    EXPECT_EQ(ShopShown(g), get_coins);
    EXPECT_TRUE(Popups(*g.gameView, "Dialog").empty());
    EXPECT_EQ(g._cash, 170);
  }
}

TEST(Alert, OneButtonLouderAndHandsItsWordToTheResultRouter) {
  struct Case {
    const char* arg;
    std::int64_t credited;
  };
  for (const Case c : {Case{"GetAdReward", Game::AD_REWARD}, Case{"Other", 0}, Case{"", 0}}) {
    SCOPED_TRACE(c.arg);
    World w;
    Game& g = w.game();
    const std::int64_t cash = g._cash;
    w.audio.Clear();
    g.ShowAlert("COIN REWARDED", "You earned 50 coins!", "OK", c.arg, g.mainView);
    EXPECT_FLOAT_EQ(PopupVolume(w), 0.5f);
    toolkit::Element& alert = *Popups(*g.mainView, "Dialog").at(0);
    EXPECT_EQ(alert.Find("CancelButton"), nullptr);
    EXPECT_EQ(alert.Find("OkButton")->position, (toolkit::Vec2{0, -100}));
    EXPECT_EQ(g._cash, cash) << "nothing is credited before OK";
    ASSERT_TRUE(w.TapLabel("OK"));
    EXPECT_EQ(g._cash, cash + c.credited);
    EXPECT_TRUE(Popups(*g.mainView, "Dialog").empty());
  }
}

TEST(Alert, WithSoundOffOpeningAndAnsweringIsSilent) {
  World w;
  Game& g = w.game();
  g.isSound = false;
  w.audio.Clear();
  g.ShowAlert("T", "B", "OK", "", g.mainView);
  g.ShowConfirm("T", "B", "YES", "NO", nullptr, g.mainView);
  ASSERT_TRUE(w.TapLabel("YES"));
  ASSERT_TRUE(w.TapLabel("OK"));
  EXPECT_TRUE(w.audio.events.empty());
}

TEST(AdReward, AddsFiftyCentsRecomputesTheCreditShowsAndSaves) {
  auto w = AtTable({.denom = 25, .cash = 30000});  // 1200 credits
  Game& g = w->game();
  w->audio.Clear();
  g.ResultConfirmView("GetAdReward");
  EXPECT_EQ(g._cash, 30050);
  EXPECT_EQ(g._credit, 1202);
  EXPECT_EQ(Shown(g.tableView->creditText), "CREDIT: 1202");
  EXPECT_EQ(Shown(g.tableView->cashNumber->element().FirstTextElement()), "CASH: $300.50");
  EXPECT_EQ(Shown(g.cashNumber_main->element().FirstTextElement()), "CASH: $300.50");
  EXPECT_EQ(w->prefs.values["Cash"], "30050");
  const auto file = w->files.ReadAll("playerinfolong.dat");
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(wallet::DecodeCashFile(*file), 30050);
  // No shop yet: the credit clip, a tenth of a second late.
  ASSERT_EQ(w->audio.events.size(), 2u);
  EXPECT_EQ(w->audio.events[0].op, "clip");
  EXPECT_EQ(w->audio.events[0].clip, g.creditSound);
  EXPECT_EQ(w->audio.events[1].op, "delayed");
  EXPECT_FLOAT_EQ(w->audio.events[1].value, 0.1f);

  g.GetAdReward();
  EXPECT_EQ(g._cash, 30100) << "every video counts";
}

TEST(ReviewPrompt, OnlyWhenAskedRateNowRatesLaterChangesNothing) {
  World w;
  Game& g = w.game();
  w.audio.Clear();
  g.ShowReviewAlert(false, g.mainView);
  EXPECT_TRUE(Popups(*g.mainView, "Dialog").empty());
  EXPECT_TRUE(w.audio.events.empty());

  g.ShowReviewAlert(true, g.mainView);
  toolkit::Element& prompt = *Popups(*g.mainView, "Dialog").at(0);
  EXPECT_EQ(prompt.Find("Title")->text->text, "Enjoying Video Poker?");
  EXPECT_EQ(prompt.Find("Body")->text->text,
            "Please rate us or leave us a review!!\n<size=50><color=#ff9900>"
            "\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85</color></size>");
  ASSERT_TRUE(w.TapLabel("LATER"));
  EXPECT_FALSE(g.isReview);
  EXPECT_TRUE(w.url.opened.empty());

  g.ShowReviewAlert(true, g.mainView);
  w.audio.Clear();
  ASSERT_TRUE(w.TapLabel("RATE NOW"));
  EXPECT_TRUE(g.isReview);
  EXPECT_EQ(w.prefs.values["isReview1.4.0"], "True");
  EXPECT_EQ(w.url.opened, std::vector<std::string>{g.REVIEW_URL_ANDROID});
  EXPECT_EQ(w.audio.OneShots(g.buttonSound), 2) << "the dialog's click and the review's";
  EXPECT_TRUE(Popups(*g.mainView, "Dialog").empty());
}

TEST(Options, HangsUnderTheViewItWasOpenedFromWithItsLayout) {
  auto w = AtTable({});
  Game& g = w->game();
  const std::size_t table_children = g.gameView->ChildCount();
  w->audio.Clear();
  ASSERT_TRUE(w->TapLabel("OPTIONS"));
  EXPECT_TRUE(w->log.Contains("onOptions"));
  EXPECT_EQ(w->audio.OneShots(g.buttonSound), 1);
  ASSERT_EQ(Popups(*g.gameView, "OptionsPanel").size(), 1u);
  EXPECT_TRUE(Popups(*g.mainView, "OptionsPanel").empty());
  toolkit::Element& panel = *Popups(*g.gameView, "OptionsPanel")[0];

  struct Placed {
    const char* name;
    toolkit::Vec2 position;
  };
  for (const Placed p : {Placed{"CloseButton", {260, 360}}, Placed{"Title", {0, 310}},
                         Placed{"SoundButton", {135, 230}}, Placed{"AmbientButton", {135, 170}},
                         Placed{"RatingText", {0, -130}}, Placed{"RateButton", {0, -280}},
                         Placed{"Version", {195, -335}}}) {
    toolkit::Element* e = panel.Find(p.name);
    ASSERT_NE(e, nullptr) << p.name;
    EXPECT_EQ(e->position, p.position) << p.name;
  }
  EXPECT_EQ(panel.Find("RatingText")->text->text,
            "Are you enjoying\n'QUINTARO'?\nPlease rate'QUINTARO'!");
  EXPECT_EQ(panel.Find("Version")->text->text, "v1.0.0");
  EXPECT_EQ(panel.Find("Version")->text->align, toolkit::Align::kRight);
  int stars = 0;
  for (const auto& child : panel.children()) {
    stars += child->image && child->image->sprite == "Images/star" && child->position.y == -210;
  }
  EXPECT_EQ(stars, 5);

  // The speed row lies between the ambient row and the rating text.
  toolkit::Element* speed = panel.Find("SpeedButton");
  ASSERT_NE(speed, nullptr);
  EXPECT_LT(speed->position.y + speed->size.y / 2, 170 - 25);
  EXPECT_GT(speed->position.y - speed->size.y / 2, -130 + 100);

  w->audio.Clear();
  w->TapElement(*panel.Find("CloseButton"));
  EXPECT_EQ(w->audio.OneShots(g.buttonSound), 1);
  EXPECT_EQ(g.gameView->ChildCount(), table_children) << "the table is left as it was";
  EXPECT_TRUE(w->Find("DealButton") != nullptr);
}

TEST(Options, FromTheLobbyItHangsUnderTheLobby) {
  World w;
  Game& g = w.game();
  ASSERT_TRUE(w.TapLabel("OPTIONS"));
  EXPECT_EQ(Popups(*g.mainView, "OptionsPanel").size(), 1u);
  EXPECT_TRUE(Popups(*g.gameView, "OptionsPanel").empty());
}

TEST(Options, RateCanBePressedAgainAndTheTogglesLeaveThePanelOpen) {
  World w;
  Game& g = w.game();
  g.onOptions(g.mainView);
  ASSERT_TRUE(w.TapLabel("RATE NOW"));
  ASSERT_TRUE(w.TapLabel("RATE NOW"));
  EXPECT_EQ(w.url.opened.size(), 2u);
  ASSERT_TRUE(w.Tap("SoundButton"));
  ASSERT_TRUE(w.Tap("AmbientButton"));
  EXPECT_EQ(Popups(*g.mainView, "OptionsPanel").size(), 1u);
  EXPECT_FALSE(g.isSound);
  EXPECT_FALSE(g.isAmbient);
}

TEST(Options, TheSpeedButtonStepsTheRevealSpeedAndShowsIt) {
  World w;
  Game& g = w.game();
  ASSERT_EQ(g._speed, 4);
  g.onOptions(g.mainView);
  ASSERT_NE(g.speedText, nullptr);
  EXPECT_EQ(g.speedText->text->text, "SPEED >>>>");
  for (const char* shown : {"SPEED >", "SPEED >>", "SPEED >>>", "SPEED >>>>", "SPEED >"}) {
    ASSERT_TRUE(w.Tap("SpeedButton"));
    EXPECT_EQ(g.mainView->Find("SpeedText")->text->text, shown);
  }
  EXPECT_EQ(g._speed, 1);
  EXPECT_EQ(w.prefs.values["Speed"], "1");

  ASSERT_TRUE(w.Tap("CloseButton"));
  EXPECT_EQ(g.speedText, nullptr);
  w.audio.Clear();
  g.onSpeed();  // no panel: the speed still steps, with its click
  EXPECT_EQ(g._speed, 2);
  EXPECT_EQ(w.prefs.values["Speed"], "2");
  EXPECT_EQ(w.audio.OneShots(g.buttonSound), 1);

  // A panel whose view went away with it leaves nothing to write to.
  g.onOptions(g.mainView);
  Popups(*g.mainView, "OptionsPanel")[0]->Destroy();
  w.Frame();
  g.onSpeed();
  EXPECT_EQ(g.speedText, nullptr);
  EXPECT_EQ(g._speed, 3);
}

// The text element under `root` that shows exactly `text`.
toolkit::Element* TextShowing(toolkit::Element& root, const std::string& text) {
  if (root.text && root.text->text == text) return &root;
  for (const auto& child : root.children()) {
    if (child->destroyed()) continue;
    if (toolkit::Element* found = TextShowing(*child, text)) return found;
  }
  return nullptr;
}

// A switch answers its word and a finger just beside its box, in the options and odds panels.
TEST(Reach, ASwitchTogglesFromItsWordAndFromJustOutsideItsBox) {
  World w;
  Game& g = w.game();
  g.onOptions(g.mainView);
  w.Frame();
  toolkit::Element& options = *Popups(*g.mainView, "OptionsPanel")[0];
  ASSERT_TRUE(g.isSound);
  w.TapAt(TextShowing(options, "SOUND")->ScreenRect().centre);
  EXPECT_FALSE(g.isSound) << "the word SOUND toggles its switch";
  const bool ambient = g.isAmbient;
  w.TapAt(TextShowing(options, "AMBIENT")->ScreenRect().centre);
  EXPECT_NE(g.isAmbient, ambient);

  g.ShowOddsPanel(g.mainView);
  w.Frame();
  toolkit::Element& odds = *Popups(*g.mainView, "OddsPanel")[0];
  ASSERT_FALSE(g.isHint);
  w.TapAt(TextShowing(odds, "HINT")->ScreenRect().centre);
  EXPECT_TRUE(g.isHint);
  EXPECT_EQ(w.prefs.values["OddsHint"], "True");
  EXPECT_EQ(odds.Find("HintButton")->image->sprite, "Images/bt_check");
  // Just under HINT's box, nearer it than STRATEGY CHECK's: HINT goes off, the other stays.
  const toolkit::Rect hint = odds.Find("HintButton")->ScreenRect();
  const bool check = g.isCheck;
  w.TapAt({hint.centre.x, hint.centre.y - hint.half.y - 2});
  EXPECT_FALSE(g.isHint);
  EXPECT_EQ(g.isCheck, check);
}

// The stats panel's arrow, a small box on the frame, answers a finger just beside it.
TEST(Reach, TheStatsArrowAnswersAFingerJustBesideIt) {
  World w;
  Game& g = w.game();
  g.ShowStatsOf(g.mainView, engine::jacks_or_better);
  w.Frame();
  const toolkit::Rect previous = g.mainView->Find("StatsPrevious")->ScreenRect();
  w.TapAt({previous.centre.x - previous.half.x - 6, previous.centre.y});  // 6 units to its left
  w.Frame();
  ASSERT_EQ(Popups(*g.mainView, "StatsPanel").size(), 1u);
  EXPECT_EQ(Shown(Popups(*g.mainView, "StatsPanel")[0]->Find("Title")),
            "STATS: " + engine::GameTitle(engine::GAMES - 1));
}

// STATS is on for a new player; off, its panel says so, and one tap there turns it on.
TEST(StatsPanel, OnForANewPlayerAndOffItSaysWhyWithOneTapToTurnItOn) {
  {
    World fresh;
    fresh.game().ShowStats(fresh.game().gameView);
    EXPECT_TRUE(fresh.game().isStats);
  }
  World w;
  w.prefs.values["OddsStats"] = "False";
  Game& g = w.game();
  g.LoadOdds();
  ASSERT_FALSE(g.isStats);
  g.ShowStats(g.mainView);
  ASSERT_GE(w.RunUntil([&] { return g.mainView->Find("StatsOnButton") != nullptr; }), 0);
  EXPECT_EQ(Shown(g.mainView->Find("StatsVerdict")), "STATS IS OFF: YOUR PLAYS ARE NOT COUNTED");
  ASSERT_TRUE(w.Tap("StatsOnButton"));
  EXPECT_TRUE(g.isStats);
  EXPECT_EQ(w.prefs.values["OddsStats"], "True");
  ASSERT_GE(w.RunUntil([&] { return g.mainView->Find("LuckMeter") != nullptr; }), 0);
  EXPECT_EQ(Popups(*g.mainView, "StatsPanel").size(), 1u) << "the panel built again, once";
  EXPECT_EQ(Shown(g.mainView->Find("StatsVerdict")), "PLAY A HAND TO SEE YOUR LUCK");
  EXPECT_EQ(g.mainView->Find("LuckMeter")->ChildCount(), 0u) << "no bar before the first play";
  EXPECT_EQ(g.mainView->Find("StatsOnButton"), nullptr);
}

// The trainer's line counts plays, in the singular for one, and a cost under a cent in digits.
TEST(StatsPanel, TheTrainerLineCountsPlaysAndShowsASmallCost) {
  World w;
  Game& g = w.game();
  g.LoadOdds();
  wallet::VariantStats stats = wallet::EmptyStats(engine::jacks_or_better);
  stats.trainer = {.hands = 1, .errors = 1, .cost = stats.scale * 4 / 1000};
  g.odds->stats->variants[std::string(engine::GameName(engine::jacks_or_better))] = stats;
  g.ShowStatsOf(g.mainView, engine::jacks_or_better);
  ASSERT_GE(w.RunUntil([&] { return g.mainView->Find("StatsTrainer") != nullptr; }), 0);
  EXPECT_EQ(Shown(g.mainView->Find("StatsTrainer")),
            "TRAINER: 1 PLAY CHECKED, 1 ERROR (100.0 %), COST 0.0040 CREDITS");
}

// The panels' figures in words: the luck percentile to the nearest per cent within 1 to 99, the
// hits by row without the statistician's terms, a cost under a cent never shown as 0.00.
TEST(StatsPanel, FiguresInWordsRoundToNearestAndNeverHideASmallCost) {
  const struct {
    double share;
    const char* percent;
  } kLuck[] = {{0.9908, "99"}, {0.986, "99"},  {0.984, "98"}, {0.5, "50"},
               {0.004, "1"},   {0.9999, "99"}, {0.0, "1"}};
  for (const auto& c : kLuck) {
    EXPECT_EQ(charts::LuckWords(c.share),
              std::string("LUCKIER THAN ") + c.percent + " % OF PLAYERS WITH YOUR HOLDS")
        << c.share;
  }
  EXPECT_EQ(charts::FairnessWords(false, 0.675),
            "HITS BY ROW: NORMAL LUCK \u2014 68 % OF FAIR SESSIONS ARE AS UNEVEN");
  EXPECT_EQ(charts::FairnessWords(true, 0.0042),
            "HITS BY ROW: UNUSUAL \u2014 0.4 % OF FAIR SESSIONS ARE AS UNEVEN");
  EXPECT_EQ(charts::FairnessWords(true, 0.00001),
            "HITS BY ROW: UNUSUAL \u2014 UNDER 0.1 % OF FAIR SESSIONS ARE AS UNEVEN");

  const struct {
    double credits;
    const char* shown;
  } kCosts[] = {{0, "0.00"},       {1.5, "1.50"},        {0.0123, "0.01"},
                {0.004, "0.0040"}, {0.00047, "0.00047"}, {1e-8, "LESS THAN 0.000001"}};
  for (const auto& c : kCosts)
    EXPECT_EQ(engine::analysis::CostText(c.credits), c.shown) << c.credits;
}

// Every button of a panel in reach: inside the screen, a touch area of at least 44 CSS px each
// way, and its own box's centre answered by it (no other control drawn over it there).
void CheckReach(World& w, const toolkit::Element& root, const std::string& where,
                float css_per_unit) {
  const toolkit::Vec2 screen = w.app().scene().virtual_size();
  const float minimum = w.app().scene().touch_minimum();
  int checked = 0;
  std::function<void(const toolkit::Element&, bool)> visit = [&](const toolkit::Element& e,
                                                                 bool clipped_away) {
    if (!e.active || e.destroyed()) return;
    const toolkit::Rect rect = e.ScreenRect();
    if (e.button && e.image && e.image->catches_input && !clipped_away) {
      ++checked;
      const std::string name = where + " " + (e.name.empty() ? "(unnamed)" : e.name);
      EXPECT_LE(std::fabs(rect.centre.x) + rect.half.x, screen.x / 2 + 0.5f) << name << " clipped";
      EXPECT_LE(std::fabs(rect.centre.y) + rect.half.y, screen.y / 2 + 0.5f) << name << " clipped";
      const float narrow =
          std::min(std::max(2 * rect.half.x, minimum), std::max(2 * rect.half.y, minimum));
      EXPECT_GE(narrow * css_per_unit, 44 - 0.01f) << name;
      const toolkit::Element* hit = w.app().input().TouchTest(rect.centre);
      while (hit != nullptr && !hit->button) hit = hit->parent();
      // A row's own control may lie over its centre: a box inside the row's.
      const auto inside = [&](const toolkit::Element* other) {
        const toolkit::Rect r = other->ScreenRect();
        return std::fabs(r.centre.x - rect.centre.x) + r.half.x <= rect.half.x + 0.01f &&
               std::fabs(r.centre.y - rect.centre.y) + r.half.y <= rect.half.y + 0.01f;
      };
      EXPECT_TRUE(hit == &e || (hit != nullptr && inside(hit)))
          << name << " is covered at its centre by "
          << (hit != nullptr ? hit->name : std::string("nothing"));
    }
    for (const auto& child : e.children()) {
      // A scrolled list's rows out of its view are no targets now.
      const bool away =
          clipped_away || (e.clips_children && !rect.Contains(child->ScreenRect().centre));
      visit(*child, away);
    }
  };
  visit(root, false);
  EXPECT_GT(checked, 0) << where;
}

// The panels and selectors at the two phones a browser sees most, with everything on them
// that can be tapped: each in reach.
TEST(Reach, EveryControlOfThePanelsAndSelectorsIsInReachAtPhoneSizes) {
  struct Phone {
    const char* name;
    platform::ScreenMetrics metrics;
    float css_width;
  };
  const Phone kPhones[] = {{"390x844@3", {1170, 2532, 460}, 390},
                           {"412x915@2.625", {1082, 2402, 420}, 412}};
  for (const Phone& phone : kPhones) {
    WorldOptions options;
    options.screen = phone.metrics;
    World w(options);
    Game& g = w.game();
    const float css = phone.css_width / g.W_WIDTH;
    const auto top = [&](const char* name) -> toolkit::Element& {
      toolkit::Element* found = nullptr;
      for (toolkit::Element* view : {g.mainView, g.gameView}) {
        for (const auto& child : view->children()) {
          if (!child->destroyed() && child->name == name) found = child.get();
        }
      }
      EXPECT_NE(found, nullptr) << name;
      return *found;
    };
    const std::string at = phone.name;
    g.onOptions(g.mainView);
    w.Frame();
    CheckReach(w, top("OptionsPanel"), at + " options", css);
    ASSERT_TRUE(w.Tap("MoreButton"));
    w.Frame();
    CheckReach(w, top("MorePanel"), at + " more", css);
    g.ShowOddsPanel(g.mainView);
    w.Frame();
    CheckReach(w, top("OddsPanel"), at + " odds", css);
    for (const bool on : {true, false}) {
      g.isStats = on;
      g.ShowStatsOf(g.mainView, engine::deuces_wild);
      ASSERT_GE(w.RunUntil([&] { return g.mainView->Find("ReviewHandButton") != nullptr; }), 0);
      CheckReach(w, top("StatsPanel"), at + (on ? " stats" : " stats off"), css);
      top("StatsPanel").Destroy();
      w.Frame();
    }
    g.ShowHandAnalyser(g.mainView, engine::double_joker_poker, 5);
    ASSERT_GE(w.RunUntil([&] { return g.mainView->Find("PickJo2") != nullptr; }), 0);
    CheckReach(w, top("HandAnalyser"), at + " analyser", css);
    top("HandAnalyser").Destroy();
    top("OddsPanel").Destroy();
    top("MorePanel").Destroy();
    top("OptionsPanel").Destroy();
    w.Frame();
    g.onGame(engine::jacks_or_better);
    w.Frame();
    g.ShowDenom();
    w.Frame();
    CheckReach(w, top("DenomSelector"), at + " denominations", css);
    top("DenomSelector").Destroy();
    g.ShowHand();
    w.Frame();
    CheckReach(w, top("HandSelector"), at + " hands", css);
  }
}

}  // namespace
}  // namespace quintaro::testing
