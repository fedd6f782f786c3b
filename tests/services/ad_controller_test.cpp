// The ad controller: the banner and the first interstitial at start-up, the interstitial's
// cycle on returning to the lobby, load failures, and a close that never comes.
#include "services/ad_controller.h"

#include <gtest/gtest.h>

#include "engine/table_fixture.h"
#include "toolkit/query.h"

namespace quintaro::testing {
namespace {

toolkit::Element* LoadingCover(Game& g) {
  for (const auto& child : g.mainView->children()) {
    if (child->destroyed()) continue;
    const toolkit::Element* text = child->FirstTextElement();
    if (text != nullptr && text->text->text == "Loading...") return child.get();
  }
  return nullptr;
}

// At a table, then back to the lobby.
void ReturnToLobby(World& w) {
  w.game().onGame(engine::jacks_or_better);
  w.Frame();
  w.game().onLobby();
}

TEST(Ads, StartUpShowsTheBannerAndLoadsOneInterstitial) {
  World w;
  EXPECT_TRUE(w.ads.banner_shown);
  EXPECT_EQ(w.ads.interstitials_created, 1);
  EXPECT_FALSE(w.ads.initialized) << "the SDK's global initialisation is not called";
  EXPECT_TRUE(w.log.Contains("Show Banner"));
  w.ads.banner_events.on_failed_to_load("No fill");
  EXPECT_TRUE(w.log.Contains("HandleFailedToReceiveAd event received with message: No fill"));
  EXPECT_TRUE(w.game().AdsActive());
}

TEST(Ads, ALoadedInterstitialCoversTheReturnUntilItClosesThenTheNextLoads) {
  World w;
  Game& g = w.game();
  w.ads.LoadInterstitialNow();
  ReturnToLobby(w);
  EXPECT_EQ(w.ads.interstitials_shown, 1);
  EXPECT_TRUE(w.video.shown.empty()) << "the interstitial comes before the video";
  w.RunFor(5);
  EXPECT_NE(LoadingCover(g), nullptr);
  w.ads.CloseInterstitial();
  EXPECT_EQ(LoadingCover(g), nullptr);
  EXPECT_EQ(w.ads.interstitials_created, 2) << "a new one is requested";

  // The second return shows one only if the new one has loaded meanwhile.
  w.video.ready["video"] = true;
  ReturnToLobby(w);
  EXPECT_EQ(w.ads.interstitials_shown, 1);
  EXPECT_EQ(w.video.shown, std::vector<std::string>{"video"});
  w.video.Finish(platform::ShowResult::kFinished);
  EXPECT_EQ(LoadingCover(g), nullptr);
}

TEST(Ads, ShowingWithNothingLoadedContinuesAtOnceAndRequestsAFreshOne) {
  World w;
  int continued = 0;
  w.game().adController->ShowInterstitial([&] { ++continued; });
  EXPECT_EQ(continued, 1);
  EXPECT_EQ(w.ads.interstitials_destroyed, 1);
  EXPECT_EQ(w.ads.interstitials_created, 2);
  EXPECT_TRUE(w.log.Contains("Interstitial is not ready yet."));
}

TEST(Ads, AFailedLoadRequestsNothingMoreAndTheReturnFallsBack) {
  World w;
  Game& g = w.game();
  w.ads.interstitial_events.on_failed_to_load("Network error");
  EXPECT_TRUE(
      w.log.Contains("HandleInterstitialFailedToLoad event received with message: Network error"));
  EXPECT_EQ(w.ads.interstitials_destroyed, 1);
  EXPECT_EQ(w.ads.interstitials_created, 1);
  ReturnToLobby(w);
  EXPECT_EQ(w.ads.interstitials_shown, 0);
  EXPECT_EQ(LoadingCover(g), nullptr) << "no ad and no video: the cover goes at once";
}

TEST(Ads, ACloseThatNeverComesEndsTheWaitAfterABoundedTime) {
  World w;
  Game& g = w.game();
  w.ads.LoadInterstitialNow();
  ReturnToLobby(w);
  w.RunFor(AdController::kCloseWaitSeconds - 1);
  EXPECT_NE(LoadingCover(g), nullptr);
  w.RunFor(1.5);
  EXPECT_EQ(LoadingCover(g), nullptr);
  EXPECT_TRUE(w.log.Contains("Interstitial close not reported within 60 s; continuing"));
  EXPECT_EQ(w.ads.interstitials_created, 2);
  // A late close from the lost ad does not run the continuation twice.
  w.ads.CloseInterstitial();
  EXPECT_EQ(LoadingCover(g), nullptr);
  w.Frame();
  EXPECT_NE(toolkit::FindOnScreen(w.scene(), "ScrollView"), nullptr);
}

}  // namespace
}  // namespace quintaro::testing
