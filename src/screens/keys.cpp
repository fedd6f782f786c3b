// The game's keys: each one clicks the control a player would tap in the same state, through
// the toolkit's click (toolkit::ClickNamed), so the tap's handler, sound and refusals are the
// key's too: a covered or disabled control ignores its key. In the lobby the arrows move a
// highlight over the tiles and Enter opens the highlighted one.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/game.h"
#include "platform/services.h"
#include "screens/palette.h"
#include "screens/styles.h"
#include "toolkit/query.h"
#include "toolkit/scroll_list.h"

namespace quintaro {

namespace {

using toolkit::Element;
using toolkit::Key;

constexpr int kTileColumns = 2;
constexpr const char* kTileRing = "Images/tile_ring";  // sliced to the highlighted tile

// The lobby's tiles in their order (the variants, then the extra tiles): the buttons of the
// tile list's content.
std::vector<Element*> LobbyTiles(Element* main_view) {
  std::vector<Element*> tiles;
  Element* list = main_view != nullptr ? main_view->Find("ScrollView") : nullptr;
  Element* content = list != nullptr ? list->FirstLiveChild() : nullptr;
  if (content == nullptr) return tiles;
  for (Element& tile : content->LiveChildren()) {
    if (tile.button) tiles.push_back(&tile);
  }
  return tiles;
}

// Scrolls the list so that the whole tile is inside its viewport, within the list's ends.
void ScrollIntoView(Element& tile) {
  Element& content = *tile.parent();
  Element& viewport = *content.parent();
  auto* list = viewport.Get<toolkit::ScrollList>();
  if (list == nullptr || list->dragging()) return;
  const float room = std::max(0.0f, (viewport.size.y - tile.size.y) / 2);
  const float y = content.position.y + tile.position.y;  // the tile's centre in the viewport
  float shift = 0;
  if (y > room) shift = room - y;
  if (y < -room) shift = -room - y;
  content.position.y = list->RestingY(content.position.y + shift);
}

}  // namespace

void Game::onKey(Key key) {
  toolkit::Scene& scene = app_.scene();
  switch (key) {
    case Key::kSpace:
      toolkit::ClickNamed(scene, "DealButton");
      return;
    case Key::kEnter:
      if (isPlaying) {
        toolkit::ClickNamed(scene, "DealButton");
      } else {
        OpenHighlightedTile();
      }
      return;
    case Key::kEscape:
      // The top layer's closing button; with none open, the table's way back to the lobby.
      if (Element* close = toolkit::TopmostReachable(
              scene,
              {"CancelButton", "CloseButton", "ShopCloseButton", platform::kPurchaseCancelName,
               platform::kVideoCloseName, platform::kInterstitialCloseName})) {
        toolkit::ClickIfReachable(scene, *close);
      } else if (Element* ok = toolkit::TopmostReachable(scene, {"OkButton"})) {
        toolkit::ClickIfReachable(scene, *ok);  // an alert: its one button closes it
      } else if (isPlaying) {
        toolkit::ClickNamed(scene, "MoreGamesButton");
      }
      return;
    case Key::k1:
    case Key::k2:
    case Key::k3:
    case Key::k4:
    case Key::k5:
      // The main hand's card: a hold, or in the double-up (2 to 5) the pick.
      toolkit::ClickNamed(
          scene, "Card" + std::to_string(static_cast<int>(key) - static_cast<int>(Key::k1) + 1));
      return;
    case Key::kD:
      toolkit::ClickNamed(scene, "DoubleButton");
      return;
    case Key::kB:
      toolkit::ClickNamed(scene, "BetButton");
      return;
    case Key::kH:
      toolkit::ClickNamed(scene, "HandButton");
      return;
    case Key::kLeft:
      MoveLobbyHighlight(-1);
      return;
    case Key::kRight:
      MoveLobbyHighlight(1);
      return;
    case Key::kUp:
      MoveLobbyHighlight(-kTileColumns);
      return;
    case Key::kDown:
      MoveLobbyHighlight(kTileColumns);
      return;
  }
}

void Game::MoveLobbyHighlight(int step) {
  if (isPlaying) return;
  const std::vector<Element*> tiles = LobbyTiles(mainView);
  if (tiles.empty()) return;
  int next = lobbyHighlight + step;
  if (lobbyHighlight < 0 || lobbyHighlight >= static_cast<int>(tiles.size())) {
    // The first arrow marks the first tile the player can see.
    next = 0;
    for (std::size_t t = 0; t < tiles.size(); ++t) {
      if (toolkit::ReachableAt(app_.scene(), *tiles[t])) {
        next = static_cast<int>(t);
        break;
      }
    }
  }
  next = std::clamp(next, 0, static_cast<int>(tiles.size()) - 1);
  Element& tile = *tiles[static_cast<std::size_t>(next)];
  if (lobbyHighlightFrame != nullptr) lobbyHighlightFrame->Destroy();
  // A gold ring on the tile's rounded edge, a child of the tile: a tap on the ring is a tap on
  // the tile.
  Element& frame = toolkit::Image(tile, kTileRing, toolkit::ImageMode::kSliced, {0, 0}, tile.size,
                                  {}, "LobbyHighlight");
  lobbyHighlightFrame = &frame;
  lobbyHighlight = next;
  ScrollIntoView(tile);
}

void Game::BuildKeysLine(Element& backdrop) {
  // Two small lines in the band between the odds row and the rating text.
  toolkit::TextStyle style = Style(NARROW_FONT, 20, palette::kWhite);
  style.best_fit = true;
  toolkit::Text(backdrop,
                "KEYS: SPACE/ENTER DEAL, DRAW  1-5 HOLD (DOUBLE-UP: 2-5 PICK)  D DOUBLE\n"
                "B BET  H HANDS  ESC CLOSE, BACK  LOBBY: ARROWS, ENTER",
                style, {0, -8}, {500, 50}, "KeysHelp");
}

void Game::OpenHighlightedTile() {
  const std::vector<Element*> tiles = LobbyTiles(mainView);
  if (lobbyHighlight < 0 || lobbyHighlight >= static_cast<int>(tiles.size())) {
    MoveLobbyHighlight(0);  // Enter before any arrow shows where it would go
    return;
  }
  Element& tile = *tiles[static_cast<std::size_t>(lobbyHighlight)];
  ScrollIntoView(tile);
  toolkit::ClickIfReachable(app_.scene(), tile);
}

}  // namespace quintaro
