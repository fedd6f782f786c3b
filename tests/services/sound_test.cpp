// Sound effects under their switch, the sound and ambient toggles with the cash counter ticks,
// the win loop, the store link, the rate action and the review rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/world.h"
#include "widgets/number.h"

namespace quintaro::testing {
namespace {

constexpr int kEffects = 0;  // the sources in creation order: effects, then ambient
constexpr int kAmbient = 1;

std::vector<std::string> Ops(const World& w, int source) {
  std::vector<std::string> ops;
  for (const AudioEvent& e : w.audio.events) {
    if (e.source == source) ops.push_back(e.op + " " + e.clip);
  }
  return ops;
}

// Counts the lobby's cash display up by a dollar and returns the ticks it played.
int LobbyTicks(World& w) {
  Game& g = w.game();
  const int before = w.audio.OneShots(g.creditSound);
  g.cashNumber_main->SetNumberWithAnimation(g.cashNumber_main->number() + 100, Game::CASH_FORMAT, 2,
                                            nullptr);
  w.RunFor(3);
  return w.audio.OneShots(g.creditSound) - before;
}

TEST(PlaySound, SilentWhenOffDelayedReplacesTheClipElseOneShotAtTheScale) {
  World w;
  Game& g = w.game();
  w.audio.Clear();
  g.playSound(g.dealSound, 0.35f, 0);
  g.playSound(g.creditSound, 0.5f, 0.1f);
  ASSERT_EQ(w.audio.events.size(), 3u);
  EXPECT_EQ(w.audio.events[0].op, "oneshot");
  EXPECT_EQ(w.audio.events[0].clip, g.dealSound);
  EXPECT_FLOAT_EQ(w.audio.events[0].value, 0.35f);
  EXPECT_EQ(w.audio.events[1].op, "clip");
  EXPECT_EQ(w.audio.events[1].clip, g.creditSound);
  EXPECT_EQ(w.audio.events[2].op, "delayed");
  EXPECT_FLOAT_EQ(w.audio.events[2].value, 0.1f);
  for (const AudioEvent& e : w.audio.events) {
    EXPECT_EQ(e.source, kEffects);
    EXPECT_NE(e.op, "volume") << "the delayed form does not apply the scale";
  }

  g.isSound = false;
  w.audio.Clear();
  g.playSound(g.dealSound, 1, 0);
  g.playSound(g.creditSound, 1, 0.1f);
  EXPECT_TRUE(w.audio.events.empty());
}

TEST(SoundToggle, OffIsSilentOnClicksAndTheTicksFollow) {
  World w;
  Game& g = w.game();
  g.ShowOptions(g.mainView);
  toolkit::Element* box = g.mainView->Find("SoundButton");
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->image->sprite, "Images/bt_check");
  ASSERT_GT(LobbyTicks(w), 0) << "ticks while sound is on";

  w.audio.Clear();
  w.TapElement(*box);
  EXPECT_FALSE(g.isSound);
  EXPECT_EQ(box->image->sprite, "Images/bt_gray");
  EXPECT_EQ(w.prefs.values["isSound"], "False");
  EXPECT_EQ(w.audio.OneShots(g.buttonSound), 0) << "switching off plays no click";
  EXPECT_EQ(LobbyTicks(w), 0);

  w.audio.Clear();
  w.TapElement(*box);
  EXPECT_TRUE(g.isSound);
  EXPECT_EQ(box->image->sprite, "Images/bt_check");
  EXPECT_EQ(w.prefs.values["isSound"], "True");
  EXPECT_EQ(w.audio.OneShots(g.buttonSound), 1) << "switching on plays the click";
  EXPECT_GT(LobbyTicks(w), 0) << "ticks re-armed";
}

TEST(SoundToggle, SwitchingOffSilencesARunningWinLoop) {
  World w;
  Game& g = w.game();
  g.StartWinSound(true);
  w.audio.Clear();
  g.onSoundSetting();
  EXPECT_EQ(Ops(w, kEffects),
            (std::vector<std::string>{"loop " + g.win2Sound, "stop " + g.win2Sound}));
}

TEST(AmbientToggle, SavesClicksThenStopsOrStartsTheLoop) {
  World w;
  Game& g = w.game();
  g.ShowOptions(g.mainView);
  toolkit::Element* box = g.mainView->Find("AmbientButton");
  ASSERT_NE(box, nullptr);
  w.audio.Clear();
  w.TapElement(*box);
  EXPECT_FALSE(g.isAmbient);
  EXPECT_EQ(box->image->sprite, "Images/bt_gray");
  EXPECT_EQ(w.prefs.values["isAmbient"], "False");
  ASSERT_EQ(w.audio.events.size(), 2u);
  EXPECT_EQ(w.audio.events[0].clip, g.buttonSound) << "the click comes first";
  EXPECT_EQ(Ops(w, kAmbient), (std::vector<std::string>{"stop " + g.ambientSound}));

  w.audio.Clear();
  w.TapElement(*box);
  EXPECT_TRUE(g.isAmbient);
  EXPECT_EQ(box->image->sprite, "Images/bt_check");
  EXPECT_EQ(Ops(w, kAmbient), (std::vector<std::string>{"play " + g.ambientSound}));

  // The loop follows its own setting only.
  g.isSound = false;
  w.audio.Clear();
  g.onAmbientSetting();
  g.onAmbientSetting();
  EXPECT_EQ(Ops(w, kAmbient),
            (std::vector<std::string>{"stop " + g.ambientSound, "play " + g.ambientSound}));
  EXPECT_TRUE(Ops(w, kEffects).empty());
}

TEST(WinSound, BigWinsLoopUntilTheCountEndsSmallOnesPlayOnceNothingWhenOff) {
  World w;
  Game& g = w.game();
  w.audio.Clear();
  g.StartWinSound(true);
  g.StopWinLoop(true);
  EXPECT_EQ(
      Ops(w, kEffects),
      (std::vector<std::string>{"clip " + g.win2Sound, "loop " + g.win2Sound, "play " + g.win2Sound,
                                "loop " + g.win2Sound, "stop " + g.win2Sound}));
  EXPECT_EQ(w.audio.events[1].value, 1.0f);
  EXPECT_EQ(w.audio.events[3].value, 0.0f);

  w.audio.Clear();
  g.StartWinSound(false);
  g.StopWinLoop(false);
  EXPECT_EQ(Ops(w, kEffects), (std::vector<std::string>{"oneshot " + g.win1Sound}));

  g.isSound = false;
  w.audio.Clear();
  g.StartWinSound(true);
  g.StopWinLoop(true);
  g.StartWinSound(false);
  EXPECT_TRUE(w.audio.events.empty());
}

TEST(StoreLink, ReviewClicksAndOpensThePageRateRemembersFirstCompanyOnlyClicks) {
  WorldOptions options;
  options.settings.review_url = "market://details?id=test";
  World w(options);
  Game& g = w.game();
  w.audio.Clear();
  g.onCompany();
  EXPECT_EQ(w.audio.OneShots(g.buttonSound), 1);
  EXPECT_TRUE(w.url.opened.empty());
  EXPECT_EQ(w.prefs.values.count("isReview1.4.0"), 0u);

  g.RateAction();
  g.RateAction();
  EXPECT_TRUE(g.isReview);
  EXPECT_EQ(w.prefs.values["isReview1.4.0"], "True");
  EXPECT_EQ(w.url.opened,
            (std::vector<std::string>{"market://details?id=test", "market://details?id=test"}));
  EXPECT_EQ(w.audio.OneShots(g.buttonSound), 3);
}

TEST(StoreLink, WithoutALinkNothingIsOpenedAndTheRatingStillCounts) {
  WorldOptions options;
  options.settings.review_url = "";
  World w(options);
  w.game().RateAction();
  EXPECT_TRUE(w.url.opened.empty());
  EXPECT_TRUE(w.game().isReview);
  EXPECT_TRUE(w.log.Contains("no store link"));
}

TEST(ReviewRule, FiveInAHundredAfterThirtyPlaysUntilRated) {
  struct Case {
    int plays;
    bool rated;
    int draw;
    bool shown;
  };
  for (const Case c :
       {Case{30, false, 0, false}, Case{31, false, 0, true}, Case{31, false, 4, true},
        Case{31, false, 5, false}, Case{31, false, 99, false}, Case{500, true, 0, false}}) {
    SCOPED_TRACE(std::to_string(c.plays) + " plays, draw " + std::to_string(c.draw));
    WorldOptions options;
    options.boot = false;
    World w(options);
    w.prefs.values["PlayCount1.4.0"] = std::to_string(c.plays);
    if (c.rated) w.prefs.values["isReview1.4.0"] = "True";
    w.Boot();
    w.random.requests.clear();
    w.random.Queue({c.draw});
    EXPECT_EQ(w.game().ReviewRule(), c.shown);
    EXPECT_EQ(w.random.requests, std::vector<int>{100}) << "one draw from 0..99";
  }
}

}  // namespace
}  // namespace quintaro::testing
