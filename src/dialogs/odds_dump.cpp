// The odds screens in the dump: found by their root's name on the view in use, the top one
// when several are open; texts without their colour markup.
#include "dialogs/odds_dump.h"

#include <string>
#include <string_view>

#include "engine/game.h"
#include "engine/odds.h"
#include "toolkit/rich_text.h"

namespace quintaro {

namespace {

// The last opened of the pop-ups named `name` on the view in use, or null.
const toolkit::Element* TopPanel(const Game& game, std::string_view name) {
  const toolkit::Element* view = game.isPlaying ? game.gameView : game.mainView;
  if (view == nullptr) return nullptr;
  const toolkit::Element* found = nullptr;
  for (const toolkit::Element& child : view->LiveChildren()) {
    if (child.name == name) found = &child;
  }
  return found;
}

nlohmann::json Plain(const toolkit::Element* root, std::string_view name) {
  const toolkit::Element* element = root != nullptr ? root->Find(name) : nullptr;
  if (element == nullptr || !element->text) return nullptr;
  return toolkit::StripRichText(element->text->text);
}

// The rows of the scroll list named `name` (its viewport) under `root`.
const toolkit::Element* ListContent(const toolkit::Element* root, std::string_view name) {
  const toolkit::Element* viewport = root->Find(name);
  return viewport != nullptr ? viewport->FirstLiveChild() : nullptr;
}

nlohmann::json StatsPanel(const Game& game) {
  const toolkit::Element* panel = TopPanel(game, "StatsPanel");
  if (panel == nullptr) return nullptr;
  return {{"title", Plain(panel, "Title")}, {"plays", Plain(panel, "StatsPlays")}};
}

nlohmann::json HistoryList(const Game& game) {
  const toolkit::Element* panel = TopPanel(game, "HistoryPanel");
  if (panel == nullptr) return nullptr;
  nlohmann::json rows = nlohmann::json::array();
  if (const toolkit::Element* list = ListContent(panel, "HistoryList")) {
    for (const toolkit::Element& row : list->LiveChildren()) {
      rows.push_back({{"name", row.name},
                      {"hand", Plain(&row, "HistoryHand")},
                      {"net", Plain(&row, "HistoryNet")},
                      {"detail", Plain(&row, "HistoryDetail")}});
    }
  }
  return {{"note", Plain(panel, "HistoryNote")},
          {"plays", static_cast<int>(game.odds ? game.odds->stats.history.size() : 0)},
          {"rows", rows}};
}

nlohmann::json Analyser(const Game& game) {
  const toolkit::Element* panel = TopPanel(game, "HandAnalyser");
  if (panel == nullptr) return nullptr;
  nlohmann::json best = nullptr;
  nlohmann::json yours = nullptr;
  int built = 0;
  if (const toolkit::Element* list = ListContent(panel, "HoldList")) {
    for (const toolkit::Element& row : list->LiveChildren()) {
      ++built;
      const nlohmann::json hold = Plain(&row, "HoldText");
      const nlohmann::json mark = Plain(&row, "HoldMark");
      if (built == 1) best = hold;
      if (mark.is_string() && mark.get<std::string>().find("YOURS") != std::string::npos) {
        yours = hold;
      }
    }
  }
  return {{"title", Plain(panel, "Title")},
          {"hand", Plain(panel, "AnalyserHand")},
          {"status", Plain(panel, "AnalyserStatus")},
          {"rows", built},
          {"best", best},
          {"yours", yours}};
}

}  // namespace

void DumpOddsScreens(const Game& game, nlohmann::json& out) {
  out["screens"] = {
      {"stats", StatsPanel(game)}, {"history", HistoryList(game)}, {"analyser", Analyser(game)}};
}

}  // namespace quintaro
