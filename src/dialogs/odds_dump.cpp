// The odds screens in the dump: found by their root's name on the view in use, the top one
// when several are open; texts without their colour markup.
#include "dialogs/odds_dump.h"

#include <string>
#include <string_view>

#include "engine/game.h"
#include "engine/odds.h"
#include "screens/sprites.h"
#include "toolkit/rich_text.h"
#include "wallet/play_stats.h"

namespace quintaro {

namespace {

// The last opened of the pop-ups named `name` on the view in use, or null.
const toolkit::Element* TopPanel(const Game& game, std::string_view name) {
  // Only direct children of this one view are searched, so a pop-up opened on the other view reads
  // as closed.
  const toolkit::Element* view = game.isPlaying ? game.gameView : game.mainView;
  if (view == nullptr) return nullptr;
  const toolkit::Element* found = nullptr;
  for (const toolkit::Element& child : view->LiveChildren()) {
    // No early exit: a later child of the same name overwrites the earlier match, so with two
    // "StatsPanel" children the second is returned.
    if (child.name == name) found = &child;
  }
  return found;
}

// Null for a missing root, a missing element or one without a text, so callers can chain lookups
// unchecked. Activity is not looked at: a hidden text is still reported, unlike with ShownPlain.
nlohmann::json Plain(const toolkit::Element* root, std::string_view name) {
  const toolkit::Element* element = root != nullptr ? root->Find(name) : nullptr;
  if (element == nullptr || !element->text) return nullptr;
  return toolkit::StripRichText(element->text->text);
}

// A text shown now (it and its parents active), without markup; else null.
nlohmann::json ShownPlain(const toolkit::Element* root, std::string_view name) {
  const toolkit::Element* element = root != nullptr ? root->Find(name) : nullptr;
  if (element == nullptr || !element->text || !element->ActiveInHierarchy()) return nullptr;
  return toolkit::StripRichText(element->text->text);
}

// The rows of the scroll list named `name` (its viewport) under `root`.
const toolkit::Element* ListContent(const toolkit::Element* root, std::string_view name) {
  // `root` is dereferenced unchecked, so callers return on a null panel first. The rows hang one
  // level below the viewport, under its first live child.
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
  // Starts as an empty array, so an open panel without a list gives [] while a closed one gives
  // null.
  nlohmann::json rows = nlohmann::json::array();
  if (const toolkit::Element* list = ListContent(panel, "HistoryList")) {
    for (const toolkit::Element& row : list->LiveChildren()) {
      rows.push_back({{"name", row.name},
                      {"hand", Plain(&row, "HistoryHand")},
                      {"net", Plain(&row, "HistoryNet")},
                      {"detail", Plain(&row, "HistoryDetail")}});
    }
  }
  // "plays" is the length of the stored history and "rows" the elements present in the list, so
  // the two can differ; without loaded odds the count is 0.
  return {{"note", Plain(panel, "HistoryNote")},
          {"plays", static_cast<int>(game.odds ? game.odds->stats->history.size() : 0)},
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
      // The first row is taken as the best hold, which holds only while the list is ordered best
      // first. If that row also carries the YOURS mark, "best" and "yours" are the same text.
      if (built == 1) best = hold;
      // A row without a mark gives null, and get<std::string>() throws on null, hence the type
      // test first. The search is for a substring, so a mark with further words around YOURS still
      // counts.
      if (mark.is_string() && mark.get<std::string>().find("YOURS") != std::string::npos) {
        yours = hold;
      }
    }
  }
  return {{"title", Plain(panel, "Title")},
          {"hand", Plain(panel, "AnalyserHand")},
          {"status", Plain(panel, "AnalyserStatus")},
          {"lines", ShownPlain(panel, "HoldLines")},
          {"rows", built},
          {"best", best},
          {"yours", yours}};
}

nlohmann::json StrategyPage(const Game& game) {
  const toolkit::Element* page = TopPanel(game, "StrategyPage");
  if (page == nullptr) return nullptr;
  nlohmann::json lines = nlohmann::json::array();
  nlohmann::json hand = nullptr;
  nlohmann::json hold = nullptr;
  if (const toolkit::Element* list = ListContent(page, "StrategyList")) {
    for (const toolkit::Element& row : list->LiveChildren()) {
      // A section heading keeps its words on the row element itself, not in a named child, and
      // gets an entry with the single key "section".
      if (row.name == "StrategySection") {
        lines.push_back({{"section", row.text ? row.text->text : ""}});
        continue;
      }
      nlohmann::json line = {{"name", row.name},
                             {"text", Plain(&row, "StrategyName")},
                             {"exception", Plain(&row, "StrategyException")},
                             {"mark", Plain(&row, "StrategyMark")}};
      // A null mark equals neither string, so unmarked lines leave both values alone. The marks
      // must match whole, and if two lines carry the same one the later line wins.
      if (line["mark"] == "YOUR HAND") hand = line["text"];
      if (line["mark"] == "YOUR HOLD") hold = line["text"];
      lines.push_back(line);
    }
  }
  // "length" comes from the game's flag but "advanced_lit" from the button's sprite, so the dump
  // shows whether the drawn button agrees with the state. A missing button or image reads as not
  // lit.
  const toolkit::Element* advanced = page->Find("StrategyAdvancedButton");
  return {{"title", Plain(page, "Title")},
          {"length", game.isStrategyAdvanced ? "ADVANCED" : "SIMPLE"},
          {"advanced_lit",
           advanced != nullptr && advanced->image && advanced->image->sprite != sprites::kGray},
          {"note", Plain(page, "StrategyNote")},
          {"progress", ShownPlain(page, "StrategyProgress")},
          {"lines", lines},
          {"your_hand", hand},
          {"your_hold", hold},
          {"return", ShownPlain(page, "StrategyReturn")}};
}

nlohmann::json TrainerStop(const Game& game) {
  const toolkit::Element* stop = TopPanel(game, "TrainerStop");
  if (stop == nullptr) return nullptr;
  return {{"body", Plain(stop, "Body")}};
}

}  // namespace

void DumpOddsScreens(const Game& game, nlohmann::json& out) {
  // Replaces an earlier "screens" value whole. `out` must be an object or null, since indexing
  // another JSON type by a key throws.
  out["screens"] = {{"stats", StatsPanel(game)},
                    {"history", HistoryList(game)},
                    {"analyser", Analyser(game)},
                    {"strategy", StrategyPage(game)},
                    {"trainer_stop", TrainerStop(game)}};
}

}  // namespace quintaro
