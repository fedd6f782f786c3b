// The lobby: the tile list and its resting place, the cash line and its tick sound, entering a
// variant (built once, kept, rebuilt for another) and coming back with or without an ad.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/prefs_keys.h"
#include "poker/catalogue.h"
#include "screens/table_view.h"
#include "support/shop_view.h"
#include "support/world.h"
#include "toolkit/query.h"
#include "toolkit/scroll_list.h"
#include "widgets/number.h"

namespace quintaro::testing {
namespace {

using toolkit::Element;

Element& Content(World& w) {
  return *w.scene().root().Find("ScrollView")->Child(0);
}

std::string Text(const Element* e) {
  return e != nullptr && e->text ? e->text->text : "<none>";
}

// The "Loading..." cover over the lobby, if one is still alive.
Element* LoadingCover(Game& g) {
  for (const auto& child : g.mainView->children()) {
    if (child->destroyed()) continue;
    Element* text = child->FirstTextElement();
    if (text != nullptr && text->text->text == "Loading...") return child.get();
  }
  return nullptr;
}

// True when a live element under `view` shows `text`.
bool Shows(const Element& view, const std::string& text) {
  if (!view.active || view.destroyed()) return false;
  if (view.text && view.text->text == text) return true;
  for (const auto& child : view.children()) {
    if (Shows(*child, text)) return true;
  }
  return false;
}

TEST(LobbyTiles, TwoColumnsOfVariantsThenTheExtraTiles) {
  World w;
  Game& g = w.game();
  Element& content = Content(w);
  ASSERT_EQ(content.ChildCount(), 24u);
  EXPECT_EQ(content.size, (toolkit::Vec2{640, 2500}));
  const Element& viewport = *content.parent();
  EXPECT_EQ(viewport.position, (toolkit::Vec2{0, 50}));
  EXPECT_EQ(viewport.size, (toolkit::Vec2{640, 660}));
  for (int t = 0; t < 24; ++t) {
    const Element& tile = *content.Child(static_cast<std::size_t>(t));
    EXPECT_EQ(tile.position.x, t % 2 == 0 ? -145 : 145) << t;
    EXPECT_EQ(tile.position.y, 1150 - 200 * (t / 2)) << t;
    EXPECT_TRUE(tile.button.has_value()) << t;
    if (t < g.GAMES) {
      EXPECT_EQ(tile.image->sprite, "Images/g_" + std::string(engine::GameName(t)));
      EXPECT_EQ(tile.image->mode, toolkit::ImageMode::kNative);
      EXPECT_EQ(tile.size, *w.scene().NativeSize(tile.image->sprite)) << t;
    }
  }
  const Element& more = *content.Child(22);
  const Element& coins = *content.Child(23);
  EXPECT_EQ(more.image->sprite, "Images/g_more_games");
  EXPECT_EQ(more.position, (toolkit::Vec2{-145, -1050}));
  EXPECT_EQ(coins.image->sprite, "Images/g_free_coins");
  EXPECT_EQ(coins.position, (toolkit::Vec2{145, -1050}));
  for (const Element* extra : {&more, &coins}) {
    EXPECT_EQ(extra->image->mode, toolkit::ImageMode::kSliced);
    EXPECT_EQ(extra->size, (toolkit::Vec2{260, 170}));
  }
  EXPECT_EQ(g.mainView->position, (toolkit::Vec2{0, 0}));
}

TEST(LobbyTiles, ListComesToRestWithTheFirstRowNearTheTop) {
  World w;
  Element& content = Content(w);
  const Element& viewport = *content.parent();
  w.RunFor(1);
  EXPECT_NEAR(content.position.y, -920, 0.01) << "top edge meets the viewport's top";
  const float viewport_top = viewport.ScreenRect().centre.y + viewport.size.y / 2;
  EXPECT_NEAR(content.Child(0)->ScreenRect().centre.y, viewport_top - 100, 0.01);

  // A visible tile enters its variant when tapped.
  w.TapElement(*content.Child(1));
  EXPECT_EQ(w.game()._game, engine::tens_or_better);
  EXPECT_EQ(w.game().str_idle[2], "TENS OR BETTER");
}

// The screens a phone's browser reports (CSS px at the device's ratio) and the reference.
struct LobbyShape {
  const char* name;
  platform::ScreenMetrics metrics;
};
constexpr LobbyShape kReference{"640x1136", {640, 1136, 326}};
constexpr LobbyShape kTallPhones[] = {{"390x844@3", {1170, 2532, 460}},
                                      {"412x915@2.625", {1082, 2402, 420}}};

std::unique_ptr<World> LobbyAt(const platform::ScreenMetrics& screen, bool classic) {
  WorldOptions options;
  options.screen = screen;
  options.boot = false;
  auto w = std::make_unique<World>(options);
  w->prefs.values[keys::kTableDisplay] = classic ? keys::kClassicDisplay : keys::kClearDisplay;
  w->Boot();
  w->RunUntil([&] { return toolkit::ScrollListsAtRest(w->scene().root()); });
  return w;
}

bool Inside(const toolkit::Rect& inner, const toolkit::Rect& outer) {
  return inner.centre.x - inner.half.x >= outer.centre.x - outer.half.x - 0.01f &&
         inner.centre.x + inner.half.x <= outer.centre.x + outer.half.x + 0.01f &&
         inner.centre.y - inner.half.y >= outer.centre.y - outer.half.y - 0.01f &&
         inner.centre.y + inner.half.y <= outer.centre.y + outer.half.y + 0.01f;
}

// Tiles whose whole picture lies inside the list's viewport, as the list rests.
int TilesFullyInView(World& w) {
  const Element& content = Content(w);
  const toolkit::Rect viewport = content.parent()->ScreenRect();
  int seen = 0;
  for (const Element& tile : content.LiveChildren()) seen += Inside(tile.ScreenRect(), viewport);
  return seen;
}

float Top(const toolkit::Rect& r) {
  return r.centre.y + r.half.y;
}
float Bottom(const toolkit::Rect& r) {
  return r.centre.y - r.half.y;
}

TEST(LobbyTiles, ATallPhoneInClearShowsMoreRowsAndNoDeadBand) {
  auto reference = LobbyAt(kReference.metrics, false);
  const int reference_tiles = TilesFullyInView(*reference);
  EXPECT_EQ(reference_tiles, 6) << "three rows at the reference, as laid out";
  EXPECT_EQ(Content(*reference).parent()->size, (toolkit::Vec2{640, 660}));
  for (const LobbyShape& shape : kTallPhones) {
    SCOPED_TRACE(shape.name);
    auto w = LobbyAt(shape.metrics, false);
    Game& g = w->game();
    EXPECT_GE(TilesFullyInView(*w), reference_tiles + 2) << "at least a row more";
    // From the list's lower edge to the bottom row's buttons only the cash line: at most 80
    // units (about 50 CSS px), the cash line's text between them.
    const toolkit::Rect list = Content(*w).parent()->ScreenRect();
    const toolkit::Rect buttons = w->Find("LobbyBonusButton")->ScreenRect();
    EXPECT_LE(Bottom(list) - Top(buttons), 80);
    const toolkit::Rect cash = g.cashNumber_main->element().ScreenRect();
    EXPECT_LT(cash.centre.y + 15, Bottom(list)) << "the cash text clear of the tiles";
    EXPECT_GT(cash.centre.y - 15, Top(buttons)) << "and of the buttons";
    const toolkit::Rect title = w->Find("LobbyTitle")->ScreenRect();
    EXPECT_LE(Top(title), g.W_HEIGHT / 2) << "the title stays on the screen";
    EXPECT_GE(Bottom(title), Top(list) - 10) << "and over the list";

    // Tiles below the first screen still come into view and open their variant.
    for (int i = 0; i < 10; ++i) g.MoveLobbyHighlight(2);
    ASSERT_EQ(g.lobbyHighlight, 18);
    w->RunUntil([&] { return toolkit::ScrollListsAtRest(w->scene().root()); });
    w->TapElement(*Content(*w).Child(18));
    EXPECT_EQ(g._game, 18);
  }
}

TEST(LobbyTiles, ClassicKeepsTheListAsLaidOutOnATallPhoneAndFollowsTheSwitch) {
  auto w = LobbyAt(kTallPhones[0].metrics, true);
  Game& g = w->game();
  const Element& viewport = *Content(*w).parent();
  EXPECT_EQ(viewport.position, (toolkit::Vec2{0, 50}));
  EXPECT_EQ(viewport.size, (toolkit::Vec2{640, 660}));
  EXPECT_EQ(g.cashNumber_main->element().position.y, g.MoneyLineY(true));
  EXPECT_EQ(TilesFullyInView(*w), 6);
  EXPECT_EQ(Text(g.mainView->Find("LobbyVideoText")), "FREE COINS VIDEO");

  // Switching the display over the lobby lays it out again, and back.
  g.SetTableDisplay(false);
  w->RunUntil([&] { return toolkit::ScrollListsAtRest(w->scene().root()); });
  EXPECT_GE(TilesFullyInView(*w), 8);
  EXPECT_EQ(Text(g.mainView->Find("LobbyVideoText")), "FREE VIDEO\n+50 COINS");
  g.SetTableDisplay(true);
  w->RunUntil([&] { return toolkit::ScrollListsAtRest(w->scene().root()); });
  EXPECT_EQ(viewport.size, (toolkit::Vec2{640, 660}));
  EXPECT_EQ(TilesFullyInView(*w), 6);
  EXPECT_NEAR(Content(*w).position.y, -920, 0.01) << "at rest where the list first rests";
}

TEST(LobbyControls, CashLineBonusLabelAndShopButtons) {
  World w;
  Game& g = w.game();
  ASSERT_NE(g.cashNumber_main, nullptr);
  const Element& cash = g.cashNumber_main->element();
  EXPECT_EQ(Text(&cash), "CASH: $300.00");
  EXPECT_EQ(cash.position, (toolkit::Vec2{210 - 320, g.MoneyLineY(true)}));
  ASSERT_NE(g.bonusText_main, nullptr);
  // A new player's bonus is due at the start-up time: this clock stands still, so the label
  // counts its last second, then reads BONUS once the clock has passed it.
  EXPECT_EQ(Text(g.bonusText_main), "NEXT BONUS 00:00:00");
  w.RunFor(1.1);
  EXPECT_EQ(Text(g.bonusText_main), "BONUS");
  const Element& bonus = *g.bonusText_main->parent();
  EXPECT_EQ(bonus.Child(0), g.bonusText_main);
  EXPECT_EQ(bonus.position, (toolkit::Vec2{320 - 100, g.BottomRowY()}));

  // Bonus, plus and video buttons all open the shop.
  const Element& lobby = *bonus.parent();
  int shop_buttons = 0;
  for (const auto& child : lobby.children()) {
    if (!child->button || child->position.y != g.BottomRowY()) continue;
    ASSERT_FALSE(ShopShown(g));
    w.TapElement(*child);
    EXPECT_TRUE(ShopShown(g)) << Text(child->Child(0));
    EXPECT_EQ(ShopCashText(g), "CASH: $300.00");
    ASSERT_TRUE(w.Tap("ShopCloseButton"));  // no ad loaded: hidden at once
    EXPECT_FALSE(ShopShown(g));
    ++shop_buttons;
  }
  EXPECT_EQ(shop_buttons, 3);
}

TEST(LobbyControls, CashLineTicksOnlyWithTheSoundOn) {
  for (bool sound : {true, false}) {
    WorldOptions options;
    options.boot = false;
    World w(options);
    w.prefs.values["isSound"] = sound ? "True" : "False";
    w.Boot();
    Game& g = w.game();
    w.audio.Clear();
    g.cashNumber_main->SetNumberWithAnimation(30005, Game::CASH_FORMAT, 2, {});
    w.RunFor(1);
    EXPECT_EQ(Text(&g.cashNumber_main->element()), "CASH: $300.05");
    EXPECT_EQ(w.audio.OneShots(g.creditSound), sound ? 5 : 0) << "sound " << sound;
  }
}

TEST(EnterVariant, FirstEntryBuildsEvenForVariantZero) {
  World w;
  Game& g = w.game();
  ASSERT_EQ(g._game, -1);
  EXPECT_EQ(g.gameView->ChildCount(), 0u);
  g.onGame(engine::jacks_or_better);
  EXPECT_EQ(g._game, 0);
  EXPECT_EQ(g.gameView->ChildCount(), 1u);
  EXPECT_EQ(g.reward_type.size(), 9u);
  EXPECT_EQ(g.mainView->position, (toolkit::Vec2{-640, 0}));
  EXPECT_TRUE(g.isPlaying);
  EXPECT_EQ(w.audio.OneShots(g.gameSound), 1);
  w.Frame();
  EXPECT_NE(w.Find("DealButton"), nullptr) << "the table is the screen in use";
}

TEST(EnterVariant, SameVariantKeepsTheTableAnotherRebuildsIt) {
  World w;
  Game& g = w.game();
  g.onGame(engine::jacks_or_better);
  w.Frame();
  Element* table = g.gameView->Child(0);
  g.tableView->messageBoard->active = true;
  g.SetText(g.tableView->messageBoard->Child(0), "YOU WIN");
  g.tableView->idleBoard->active = true;
  g.timer_idle = 500;
  g._idle = 3;
  g.onLobby();
  w.Frame();

  g.onGame(engine::jacks_or_better);
  EXPECT_FALSE(g.tableView->idleBoard->active);
  EXPECT_EQ(g.timer_idle, 0);
  EXPECT_EQ(g._idle, 0);
  w.Frame();
  EXPECT_EQ(g.gameView->ChildCount(), 1u);
  EXPECT_EQ(g.gameView->Child(0), table);
  EXPECT_EQ(g.tableView->messageBoard->parent(), table);
  EXPECT_TRUE(g.tableView->messageBoard->active) << "the table is shown as it was left";
  EXPECT_EQ(Game::TextOf(g.tableView->messageBoard->Child(0)), "YOU WIN");
  EXPECT_EQ(w.log.Count("Game #"), 1);

  g.onLobby();
  w.Frame();
  g.onGame(engine::ace_n_deuce_bonus_poker);
  ASSERT_EQ(g.gameView->ChildCount(), 2u);
  EXPECT_TRUE(table->destroyed());
  Element* rebuilt = g.gameView->Child(1);
  EXPECT_EQ(g.tableView->cardPanel->parent(), rebuilt);
  w.Frame();
  EXPECT_EQ(g.gameView->ChildCount(), 1u);
  EXPECT_EQ(g.gameView->Child(0), rebuilt);
  EXPECT_EQ(g._game, engine::ace_n_deuce_bonus_poker);
  EXPECT_EQ(g.tableView->rewardText.size(), 14u);
  EXPECT_FALSE(g.tableView->messageBoard->active);
  EXPECT_EQ(g.tableView->cards.size(), static_cast<std::size_t>(g._hand));
  EXPECT_TRUE(w.log.Contains("Game #21"));
}

TEST(EnterVariant, AnotherVariantStopsTheWinLoopOfTheTableItReplaces) {
  World w;
  Game& g = w.game();
  g.onGame(engine::jacks_or_better);
  w.Frame();
  // A big win counting up on the table, as the settlement leaves it.
  g.tableView->winNumber->SetNumber(0, Game::WIN_FORMAT, 0);
  g.tableView->winNumber->SetNumberWithAnimation(500, Game::WIN_FORMAT, 0,
                                                 [&g] { g.StopWinLoop(true); });
  g.StartWinSound(true);
  w.RunFor(0.5);
  g.onLobby();
  w.Frame();
  ASSERT_TRUE(g.audioSource->IsPlaying());

  g.onGame(engine::deuces_wild);
  w.RunFor(10);  // far longer than the count had left
  EXPECT_FALSE(g.audioSource->IsPlaying()) << "no counter is left to end the loop";
}

TEST(ReturnToLobby, WithoutAdOrVideoTheCoverGoesAtOnce) {
  World w;
  Game& g = w.game();
  g.onGame(engine::jacks_or_better);
  w.Frame();
  w.audio.Clear();
  g.onLobby();
  EXPECT_EQ(LoadingCover(g), nullptr);
  EXPECT_EQ(g.mainView->position, (toolkit::Vec2{0, 0}));
  EXPECT_FALSE(g.isPlaying);
  EXPECT_EQ(w.audio.OneShots(g.buttonSound), 1);
  EXPECT_TRUE(w.video.shown.empty());
  w.Frame();
  EXPECT_NE(toolkit::FindOnScreen(w.scene(), "ScrollView"), nullptr);
}

TEST(ReturnToLobby, ReadyVideoKeepsTheCoverUntilItsResult) {
  for (platform::ShowResult result :
       {platform::ShowResult::kFinished, platform::ShowResult::kSkipped,
        platform::ShowResult::kFailed}) {
    World w;
    Game& g = w.game();
    w.video.ready["video"] = true;
    g.onGame(engine::jacks_or_better);
    w.Frame();
    g.onLobby();
    w.RunFor(0.5);
    Element* cover = LoadingCover(g);
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->SiblingIndex(), static_cast<int>(g.mainView->ChildCount()) - 1);
    EXPECT_EQ(cover->size, (toolkit::Vec2{g.W_WIDTH, g.W_HEIGHT}));
    EXPECT_EQ(w.video.shown, std::vector<std::string>{"video"});
    EXPECT_TRUE(w.log.Contains("Advertisement.IsReady"));
    // The cover blocks the tiles behind it.
    EXPECT_FALSE(toolkit::ReachableAt(w.scene(), *Content(w).Child(0)));

    w.video.Finish(result);
    EXPECT_EQ(LoadingCover(g), nullptr);
    w.Frame();
    EXPECT_TRUE(toolkit::ReachableAt(w.scene(), *Content(w).Child(0)));
  }
}

TEST(ReturnToLobby, ReviewIsAskedOverTheLobbyOnlyOnceTheAdHasEnded) {
  constexpr const char* kReviewTitle = "Enjoying Video Poker?";
  for (bool video : {false, true}) {
    WorldOptions options;
    options.boot = false;
    World w(options);
    w.prefs.values["PlayCount1.4.0"] = "31";
    w.Boot();
    Game& g = w.game();
    w.video.ready["video"] = video;
    g.onGame(engine::jacks_or_better);
    w.Frame();
    w.random.Queue({0});  // the one-in-twenty draw says ask
    g.onLobby();
    EXPECT_EQ(Shows(*g.mainView, kReviewTitle), !video) << "video " << video;
    if (video) {
      w.video.Finish(platform::ShowResult::kFinished);
      EXPECT_TRUE(Shows(*g.mainView, kReviewTitle));
    }
    EXPECT_EQ(LoadingCover(g), nullptr);
  }
}

TEST(ReturnToLobby, NoAdModeSkipsTheCoverAndTheVideo) {
  World w;
  Game& g = w.game();
  w.video.ready["video"] = true;
  w.ads.LoadInterstitialNow();
  g.isNoAD = true;
  g.onGame(engine::jacks_or_better);
  g.onLobby();
  EXPECT_EQ(LoadingCover(g), nullptr);
  EXPECT_TRUE(w.video.shown.empty());
  EXPECT_EQ(g.mainView->position, (toolkit::Vec2{0, 0}));
  // Nor does the shop closing over the lobby: it goes at once.
  g.onShop();
  ASSERT_TRUE(w.Tap("ShopCloseButton"));
  EXPECT_EQ(g.shopView->position.x, g.W_WIDTH);
  EXPECT_EQ(w.ads.interstitials_shown, 0);
  EXPECT_TRUE(w.video.shown.empty());
}

}  // namespace
}  // namespace quintaro::testing
