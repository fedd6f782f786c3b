// The game's keys through the window's real path: hand-made SDL key events into the event
// translator, delivered to the frame loop as the window delivers them, answered by the game.
// A key must do exactly what the tap on its control does in that state (the same handler, the
// same sound, the same refusal of a covered or disabled control).
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/play_state.h"
#include "engine/table_fixture.h"
#include "screens/table_view.h"
#include "shell/event_translator.h"
#include "toolkit/query.h"
#include "toolkit/scroll_list.h"

namespace quintaro::testing {
namespace {

using shell::EventTranslator;
using shell::InputAction;

SDL_Event KeyDown(SDL_Keycode code, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = code;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat;
  return e;
}

// One key press the way the window loop hears it, then one frame.
void Press(World& w, SDL_Keycode code, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  EventTranslator translator(
      [](float x, float y) {
        return toolkit::Vec2{x, y};
      },
      [] {
        return toolkit::Vec2{640, 1136};
      });
  shell::Deliver(translator.Translate(KeyDown(code, mod, repeat)), w.app());
  w.Frame();
}

const std::vector<std::int32_t> kDealt = {C(2, 1), C(5, 2), C(7, 3), C(9, 4), C(J, 1)};
const std::vector<std::int32_t> kJacks = {C(J, 2), C(J, 3), C(3, 1), C(6, 4), C(8, 2)};
const std::vector<std::int32_t> kLoser = {C(3, 2), C(6, 1), C(8, 3), C(10, 1), C(Q, 2)};

std::unique_ptr<World> Ready() {
  return AtTable({.hands = 3, .bet = 1});
}
std::unique_ptr<World> Dealing() {
  auto w = Ready();
  w->ScriptDeal(kDealt);
  w->Tap("DealButton");
  return w;
}
std::unique_ptr<World> Holding() {
  auto w = Ready();
  Deal(*w, kDealt);
  return w;
}
std::unique_ptr<World> Won() {
  auto w = Ready();
  Deal(*w, kDealt);
  Draw(*w, {kJacks, kJacks, kJacks});
  w->RunFor(6);
  return w;
}
std::unique_ptr<World> Picking() {
  auto w = Won();
  w->ScriptDoubleUp({C(7, 1), C(K, 2), C(3, 4), C(4, 4), C(5, 4)});
  w->Tap("DoubleButton");
  w->RunUntil([&] { return w->game()._state == play_state::kPicking; });
  return w;
}
std::unique_ptr<World> HandsSelector() {
  auto w = Ready();
  w->Tap("HandButton");
  w->RunFor(0.5);
  return w;
}
std::unique_ptr<World> Options() {
  auto w = Ready();
  w->Tap("OptionsButton");
  w->Frame();
  return w;
}
std::unique_ptr<World> BonusDialog() {
  auto w = std::make_unique<World>();  // a fresh player: the bonus is ready
  w->RunFor(1);
  w->game().onGame(engine::jacks_or_better);
  w->RunFor(2);  // the bonus-ready confirmation opens 1.5 s after entering the table
  EXPECT_NE(w->Find("CancelButton"), nullptr);
  return w;
}
std::unique_ptr<World> Shop() {
  auto w = Ready();
  w->Tap("PlusButton");
  w->RunFor(0.5);
  return w;
}

// What a player can tell apart: the state dump, the names of the elements on screen, and the
// sounds played (clip and operation, in order).
std::string Seen(World& w) {
  std::string seen = w.game().DumpState();
  std::function<void(const toolkit::Element&)> walk = [&](const toolkit::Element& e) {
    if (!e.active || e.destroyed()) return;
    if (!e.name.empty()) seen += " " + e.name;
    for (const auto& child : e.children()) walk(*child);
  };
  walk(w.scene().root());
  for (const AudioEvent& event : w.audio.events) seen += " " + event.op + ":" + event.clip;
  return seen;
}

struct KeyCase {
  const char* state;
  std::function<std::unique_ptr<World>()> setup;
  SDL_Keycode key;
  // The control a player would tap for it; null where it is covered (a tap there lands on
  // whatever covers it), and the key must then do nothing.
  const char* control;
  bool acts;  // whether the key changes anything in this state
};

TEST(Keys, EachKeyDoesWhatTheTapOnItsControlDoes) {
  const KeyCase cases[] = {
      {"ready", Ready, SDLK_SPACE, "DealButton", true},
      {"ready", Ready, SDLK_RETURN, "DealButton", true},
      {"ready", Ready, SDLK_KP_ENTER, "DealButton", true},
      {"ready", Ready, SDLK_b, "BetButton", true},
      {"ready", Ready, SDLK_h, "HandButton", true},
      {"ready", Ready, SDLK_ESCAPE, "MoreGamesButton", true},
      {"ready, no win", Ready, SDLK_d, "DoubleButton", false},  // not offered: not on screen
      {"dealing", Dealing, SDLK_SPACE, "DealButton", false},    // disabled while cards turn
      {"dealing", Dealing, SDLK_b, "BetButton", false},
      {"dealing", Dealing, SDLK_h, "HandButton", false},
      {"dealing", Dealing, SDLK_ESCAPE, "MoreGamesButton", false},
      {"holding", Holding, SDLK_1, "Card1", true},
      {"holding", Holding, SDLK_3, "Card3", true},
      {"holding", Holding, SDLK_5, "Card5", true},
      {"holding", Holding, SDLK_KP_2, "Card2", true},
      {"holding", Holding, SDLK_RETURN, "DealButton", true},
      {"holding", Holding, SDLK_SPACE, "DealButton", true},
      {"won", Won, SDLK_d, "DoubleButton", true},
      {"won", Won, SDLK_SPACE, "DealButton", true},
      {"picking", Picking, SDLK_2, "Card2", true},
      {"picking", Picking, SDLK_4, "Card4", true},
      {"picking", Picking, SDLK_SPACE, "DealButton", false},
      {"hands selector", HandsSelector, SDLK_ESCAPE, "CloseButton", true},
      {"hands selector", HandsSelector, SDLK_SPACE, nullptr, false},
      {"options", Options, SDLK_ESCAPE, "CloseButton", true},
      {"options", Options, SDLK_b, nullptr, false},
      {"options", Options, SDLK_1, nullptr, false},
      {"bonus dialog", BonusDialog, SDLK_ESCAPE, "CancelButton", true},
      {"bonus dialog", BonusDialog, SDLK_SPACE, nullptr, false},
      {"shop", Shop, SDLK_ESCAPE, "ShopCloseButton", true},
      {"shop", Shop, SDLK_h, nullptr, false},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(std::string(c.state) + ", key " + SDL_GetKeyName(c.key) + " ~ " +
                 (c.control != nullptr ? c.control : "nothing"));
    auto keyed = c.setup();
    auto tapped = c.setup();  // the tap on the control, or no input at all
    for (World* w : {keyed.get(), tapped.get()}) w->audio.Clear();
    Press(*keyed, c.key);
    if (c.control != nullptr) {
      tapped->Tap(c.control);
    } else {
      tapped->Frame();
    }
    keyed->RunFor(0.5);
    tapped->RunFor(0.5);
    EXPECT_EQ(Seen(*keyed), Seen(*tapped));
    if (c.control == nullptr) continue;
    // The same time with no input tells whether the tap did anything at all.
    auto idle = c.setup();
    idle->audio.Clear();
    idle->Frame();
    idle->RunFor(0.5);
    EXPECT_EQ(Seen(*keyed) != Seen(*idle), c.acts)
        << "the key changed " << (c.acts ? "nothing" : "something");
  }
}

TEST(Keys, RepeatsAndShortcutsWithModifiersAreIgnored) {
  auto w = Ready();
  const int bet = w->game()._bet;
  Press(*w, SDLK_b, KMOD_NONE, /*repeat=*/1);
  Press(*w, SDLK_b, KMOD_LCTRL);
  Press(*w, SDLK_b, KMOD_LALT);
  EXPECT_EQ(w->game()._bet, bet);
  Press(*w, SDLK_b, KMOD_LSHIFT);  // a capital B is still B
  EXPECT_NE(w->game()._bet, bet);
}

TEST(Keys, EscapeClosesTheTopLayerFirstThenLeavesTheTable) {
  auto w = Ready();
  w->Tap("OptionsButton");
  const toolkit::Element* help = w->Find("KeysHelp");
  ASSERT_NE(help, nullptr) << "the options panel's help line";
  for (const char* key : {"SPACE/ENTER", "1-5", "D DOUBLE", "B BET", "H HANDS", "ESC", "ARROWS"}) {
    EXPECT_NE(help->text->text.find(key), std::string::npos) << key;
  }
  w->Tap("MoreButton");
  w->Tap("OddsButton");
  w->Frame();
  ASSERT_NE(w->Find("OddsPanel"), nullptr);
  Press(*w, SDLK_ESCAPE);
  w->Frame();
  EXPECT_EQ(w->Find("OddsPanel"), nullptr) << "the odds panel, over the more options";
  EXPECT_NE(w->Find("MorePanel"), nullptr);
  Press(*w, SDLK_ESCAPE);
  w->Frame();
  EXPECT_EQ(w->Find("MorePanel"), nullptr);
  EXPECT_NE(w->Find("OptionsPanel"), nullptr);
  Press(*w, SDLK_ESCAPE);
  w->Frame();
  EXPECT_EQ(w->Find("OptionsPanel"), nullptr);
  EXPECT_TRUE(w->game().isPlaying);
  Press(*w, SDLK_ESCAPE);
  EXPECT_FALSE(w->game().isPlaying) << "back to the lobby, as MORE GAMES";
  w->RunFor(1);
  const std::string lobby = w->game().DumpState();
  Press(*w, SDLK_ESCAPE);
  EXPECT_EQ(w->game().DumpState(), lobby) << "the lobby has nothing to leave";
}

TEST(Keys, ArrowsMoveTheLobbyHighlightIntoViewAndEnterOpensThatVariant) {
  World w;
  w.RunFor(2);  // the list slides into place
  Press(w, SDLK_RETURN);
  EXPECT_EQ(w.game().lobbyHighlight, 0) << "Enter before any arrow marks the first tile";
  EXPECT_FALSE(w.game().isPlaying);
  Press(w, SDLK_RIGHT);
  EXPECT_EQ(w.game().lobbyHighlight, 1);
  Press(w, SDLK_LEFT);
  Press(w, SDLK_LEFT);
  EXPECT_EQ(w.game().lobbyHighlight, 0) << "held at the first tile";
  for (int i = 0; i < 7; ++i) Press(w, SDLK_DOWN);  // two columns: tile 14, far below the fold
  Press(w, SDLK_RIGHT);
  ASSERT_EQ(w.game().lobbyHighlight, 15);
  ASSERT_NE(w.game().lobbyHighlightFrame, nullptr);
  toolkit::Element& tile = *w.game().lobbyHighlightFrame->parent();
  EXPECT_TRUE(toolkit::ReachableAt(w.scene(), tile)) << "scrolled into view";
  w.audio.Clear();
  Press(w, SDLK_RETURN);
  EXPECT_TRUE(w.game().isPlaying);
  EXPECT_EQ(w.game()._game, 15);
  EXPECT_EQ(w.audio.OneShots(w.game().gameSound), 1) << "the tile's own sound";
  for (int i = 0; i < 20; ++i) Press(w, SDLK_DOWN);
  EXPECT_EQ(w.game().lobbyHighlight, 15) << "the arrows do nothing at the table";
}

// The alpha (0-255) of a built sprite's pixels, row by row, with its width and height.
struct Alpha {
  int w = 0, h = 0;
  std::vector<std::uint8_t> a;
  std::uint8_t At(int x, int y) const { return a[static_cast<std::size_t>(y * w + x)]; }
};
Alpha LoadAlpha(const std::string& sprite) {
  Alpha out;
  SDL_Surface* loaded =
      IMG_Load((std::string(QUINTARO_RESOURCE_DIR) + "/" + sprite + ".png").c_str());
  if (loaded == nullptr) return out;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  out.w = rgba->w;
  out.h = rgba->h;
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) out.a.push_back(row[4 * x + 3]);
  }
  SDL_FreeSurface(rgba);
  return out;
}

TEST(Keys, TheLobbyHighlightIsARingOnTheTilesRoundedEdge) {
  World w;
  w.RunUntil([&] { return toolkit::ScrollListsAtRest(w.scene().root()); });
  for (int i = 0; i < 11; ++i) Press(w, SDLK_DOWN);  // the first arrow marks tile 0; then 20
  ASSERT_EQ(w.game().lobbyHighlight, 20);
  Press(w, SDLK_DOWN);  // onto the more-games tile, which is sliced to its own size
  for (const int t : {22, 0}) {
    if (t == 0) {
      for (int i = 0; i < 12; ++i) Press(w, SDLK_UP);
    }
    ASSERT_EQ(w.game().lobbyHighlight, t);
    const toolkit::Element& ring = *w.game().lobbyHighlightFrame;
    const toolkit::Element& tile = *ring.parent();
    ASSERT_TRUE(ring.image.has_value());
    EXPECT_EQ(ring.image->sprite, "Images/tile_ring") << t;
    EXPECT_EQ(ring.image->mode, toolkit::ImageMode::kSliced) << t;
    EXPECT_EQ(ring.size, tile.size) << t;
    EXPECT_EQ(ring.position, (toolkit::Vec2{0, 0})) << t;
  }

  // Drawn over a variant's tile, the ring is opaque only where the tile is (it keeps inside the
  // rounded corners, where a square frame would stand out) and covers the middle of each edge.
  const Alpha ring = LoadAlpha("Images/tile_ring");
  const Alpha tile = LoadAlpha("Images/g_jacks_or_better");
  ASSERT_GT(ring.w, 0);
  ASSERT_EQ(ring.w, tile.w);
  ASSERT_EQ(ring.h, tile.h);
  int outside = 0;
  for (int y = 0; y < ring.h; ++y) {
    for (int x = 0; x < ring.w; ++x) outside += ring.At(x, y) > 128 && tile.At(x, y) < 8;
  }
  EXPECT_EQ(outside, 0) << "ring pixels beyond the tile's rounded edge";
  EXPECT_LT(ring.At(1, 1), 8) << "the corner is round";
  for (const auto& [x, y] : {std::pair{ring.w / 2, 2}, std::pair{ring.w / 2, ring.h - 3},
                             std::pair{2, ring.h / 2}, std::pair{ring.w - 3, ring.h / 2}}) {
    EXPECT_GT(ring.At(x, y), 200) << x << "," << y;
  }
  EXPECT_LT(ring.At(ring.w / 2, ring.h / 2), 8) << "the tile shows through";
}

TEST(Keys, AWholePlayByKeysOnly) {
  // A fresh player from the lobby: the first variant opened by the arrows and Enter, the
  // bonus-ready dialog answered by Escape, then a deal, a hold, the draw, a double-up and a pick.
  World w;
  w.RunFor(2);
  for (SDL_Keycode arrow : {SDLK_RIGHT, SDLK_DOWN, SDLK_UP, SDLK_LEFT}) Press(w, arrow);
  ASSERT_EQ(w.game().lobbyHighlight, 0);
  Press(w, SDLK_RETURN);
  ASSERT_TRUE(w.game().isPlaying);
  ASSERT_EQ(w.game()._game, engine::jacks_or_better);
  w.RunFor(2);
  ASSERT_NE(w.Find("CancelButton"), nullptr) << "the bonus dialog";
  Press(w, SDLK_ESCAPE);
  w.RunFor(0.5);
  ASSERT_EQ(w.Find("CancelButton"), nullptr);

  const std::int64_t credit = w.game()._credit;
  const int hands = w.game()._hand;
  w.ScriptDeal(kDealt);
  Press(w, SDLK_SPACE);
  ASSERT_GE(w.RunUntil([&] { return w.game()._state == play_state::kHolding; }), 0);
  EXPECT_EQ(w.game()._credit, credit - std::int64_t{w.game()._bet} * hands) << "the stake";
  Press(w, SDLK_5);  // the jack
  Press(w, SDLK_2);
  Press(w, SDLK_2);  // held and let go again
  EXPECT_TRUE(w.game().tableView->cards0[4]->isHeld);
  EXPECT_FALSE(w.game().tableView->cards0[1]->isHeld);
  w.ScriptDraw(std::vector<std::vector<std::int32_t>>(static_cast<std::size_t>(hands),
                                                      {C(J, 2), C(3, 1), C(6, 4), C(8, 2)}));
  Press(w, SDLK_RETURN);
  ASSERT_GE(w.RunUntil([&] { return w.game()._state == play_state::kReady; }), 0);
  const int won = w.game()._win;
  ASSERT_EQ(won, w.game()._bet * hands) << "a pair of jacks on every hand pays 1 a coin";
  w.RunFor(6);

  w.ScriptDoubleUp({C(7, 1), C(K, 2), C(3, 4), C(4, 4), C(5, 4)});
  Press(w, SDLK_d);
  ASSERT_GE(w.RunUntil([&] { return w.game()._state == play_state::kPicking; }), 0);
  Press(w, SDLK_2);  // the king beats the dealer's seven
  ASSERT_GE(w.RunUntil([&] { return w.game()._state == play_state::kReady; }), 0);
  EXPECT_EQ(Shown(w.game().tableView->messageBoard->FirstTextElement()), "YOU WIN");
  EXPECT_EQ(w.game()._double, 1);
  EXPECT_EQ(w.game()._credit, credit - std::int64_t{w.game()._bet} * hands + 2 * won)
      << "the stake back twice over";
}

}  // namespace
}  // namespace quintaro::testing
