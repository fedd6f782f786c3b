// The hand analyser: five cards of a variant's deck picked on a grid (or the last dealt hand,
// its hold marked), then all 32 holds ranked by their exact value at the bet, the best marked,
// and the chance of every pay row for the hold tapped. The counting runs on the odds worker.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/staged_build.h"
#include "engine/game.h"
#include "engine/odds.h"
#include "poker/analysis/card_text.h"
#include "poker/analysis/optimal_return.h"
#include "poker/catalogue.h"
#include "screens/sprites.h"
#include "screens/styles.h"
#include "widgets/number_format.h"

namespace quintaro {

namespace analysis = engine::analysis;

namespace {

constexpr const char* kRootName = "HandAnalyser";
constexpr toolkit::Vec2 kCell{41, 42};  // a card of the deck grid
constexpr toolkit::Vec2 kJokerCell{96, 42};
constexpr float kCellPitch = 44;
constexpr float kListRow = 36;            // a hold of the ranked list
constexpr std::size_t kRowsPerFrame = 3;  // of the ranked list (4 new texts each)
constexpr float kDetailHeight = 345;      // 15 lines: the longest pay table and no win
constexpr float kLinesHeight = 50;        // the strategy card's lines of the hold tapped: two lines
constexpr int kValueDecimals = 4;         // credits per hand
constexpr float kMaxHeight = 1100;        // on taller screens the pop-up keeps this height
constexpr toolkit::Color kRowTint{1, 1, 1, 0.06f};
constexpr toolkit::Color kPickedRowTint{1, 0.92f, 0.02f, 0.25f};
constexpr const char* kWildColour = "#ffeb04";
constexpr const char* kRedSuit = "#ff4d4d";  // hearts and diamonds, as in the list's holds
constexpr float kCueHeight = 22;             // the line under the list saying it scrolls
constexpr float kHeadingHeight = 26;         // the line naming the hold whose chances follow
// A picked card: the grey button tinted green (no other sprite to decode on the frame).
constexpr toolkit::Color kPickedCell{0.35f, 1, 0.35f, 1};

// What one open analyser shows and needs; owned by its buttons' handlers, so it goes with them.
struct Analyser {
  Game* game = nullptr;
  int variant = 0;
  int bet = Game::MAXBET;
  std::vector<std::int32_t> codes;       // per grid cell
  std::vector<toolkit::Element*> cells;  // the grid's buttons; null until built
  std::vector<int> picked;               // cell indices, in hand order
  int yours = -1;                        // the reviewed hand's hold; -1 none
  long long request = 0;                 // the latest analysis asked for
  std::shared_ptr<OddsShared> own;       // a table of this variant when the game has another
  engine::Hand hand{};
  std::optional<analysis::HandCounts> counts;
  std::array<analysis::HoldValue, analysis::kHolds> ranked{};
  int selected = -1;  // index into ranked
  toolkit::Element* hand_text = nullptr;
  toolkit::Element* status = nullptr;
  toolkit::Element* list = nullptr;  // the scroll list's content
  StagedBuild* ranking = nullptr;    // on the list: its rows a few a frame
  std::vector<toolkit::Element*> rows;
  // The strategy card's lines of the hold tapped and of the best one.
  toolkit::Element* lines = nullptr;
  // The chances of the hold tapped: a block of row names and one of their chances.
  toolkit::Element* detail_names = nullptr;
  toolkit::Element* detail_chances = nullptr;

  ~Analyser() {
    if (own) own->cancelled = true;  // its table is not wanted any more
  }
};

std::string Fixed(double value, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// "45.1 %", or "1 IN 4,324" below one per cent, "-" for never.
std::string Chance(std::int64_t count, std::int64_t draws) {
  if (count <= 0 || draws <= 0) return "-";
  const double chance = static_cast<double>(count) / static_cast<double>(draws);
  if (chance >= 0.01) return Fixed(100 * chance, 1) + " %";
  return "1 IN " + widgets::FormatNumber("{0:#,##0}", std::llround(1 / chance), 0);
}

std::string CellLabel(std::int32_t code) {
  std::string text = analysis::CardSymbolText(code);
  if (code % 100 == 1) return std::string("<color=") + kWildColour + ">" + text + "</color>";
  if (code != 0 && analysis::IsRedSuit(code)) {
    // The rank stays white; the suit symbol (its last three bytes) in red.
    return text.substr(0, text.size() - 3) + "<color=" + kRedSuit + ">" +
           text.substr(text.size() - 3) + "</color>";
  }
  return text;
}

std::string HoldLabel(const engine::Hand& hand, int hold) {
  return hold == 0 ? "DRAW FIVE NEW" : "HOLD " + HoldSymbols(hand, hold);
}

void ShowDetail(Analyser& a) {
  std::vector<std::pair<std::string, std::string>> lines;  // name, chance
  if (a.counts && a.selected >= 0) {
    const engine::Variant& variant = engine::VariantOf(a.variant);
    const analysis::HoldValue& value = a.ranked[static_cast<std::size_t>(a.selected)];
    const analysis::HoldCounts& hold = (*a.counts)[value.hold];
    std::int64_t winning = 0;
    for (std::size_t r = 0; r < variant.rows.size(); ++r) {
      winning += hold.rows[r];
      if (hold.rows[r] == 0) continue;
      lines.emplace_back(engine::TYPES[static_cast<std::size_t>(variant.rows[r].type)],
                         Chance(hold.rows[r], hold.draws));
    }
    lines.emplace_back("NO WIN", Chance(hold.draws - winning, hold.draws));
  }
  std::string verdict;
  if (a.counts && a.selected >= 0) {
    if (const analysis::StrategyCard* card = a.game->StrategyCardOf(a.variant, a.bet)) {
      verdict = LinesVerdict(*card, a.hand, a.ranked[0].hold,
                             a.ranked[static_cast<std::size_t>(a.selected)].hold);
      if (!verdict.empty()) {
        verdict = std::string(analysis::LengthName(card->length)) + " CARD: " + verdict;
      }
    }
  }
  Game::SetText(a.lines, verdict);
  // The first line names the hold whose chances follow.
  std::string names, chances;
  if (!lines.empty()) {
    names = std::string("<color=") + kWildColour + ">CHANCES IF YOU</color> " +
            HoldLabel(a.hand, a.ranked[static_cast<std::size_t>(a.selected)].hold);
    chances = " ";
  }
  for (const auto& [name, chance] : lines) {
    names += (names.empty() ? "" : "\n") + name;
    chances += (chances.empty() ? "" : "\n") + chance;
  }
  Game::SetText(a.detail_names, names);
  Game::SetText(a.detail_chances, chances);
  for (std::size_t i = 0; i < a.rows.size(); ++i) {
    a.rows[i]->image->tint = static_cast<int>(i) == a.selected ? kPickedRowTint : kRowTint;
  }
}

// The ranked holds into the list: rank, hold, value and the chance of any win.
// One hold's line of the list: rank and hold, marks, value, chance of any win.
void AddHoldRow(const std::shared_ptr<Analyser>& shared, std::size_t i) {
  Analyser& a = *shared;
  const engine::Variant& variant = engine::VariantOf(a.variant);
  const toolkit::TextStyle cell{.font = Game::NARROW_FONT,
                                .size = 24,
                                .color = palette::kWhite,
                                .align = toolkit::Align::kLeft,
                                .outline = std::nullopt};
  toolkit::TextStyle number = cell;
  number.align = toolkit::Align::kRight;
  toolkit::TextStyle mark = cell;
  mark.color = palette::kGold;
  mark.best_fit = true;
  const float width = a.list->size.x;
  const float y = a.list->size.y / 2 - kListRow / 2 - kListRow * static_cast<float>(i);
  const analysis::HoldValue& value = a.ranked[i];
  const bool best = !analysis::Better(a.ranked[0], value);  // ties with the best are best too
  toolkit::Element& row =
      toolkit::Panel(*a.list, {0, y}, {width, kListRow - 4},
                     static_cast<int>(i) == a.selected ? kPickedRowTint : kRowTint,
                     "HoldRow" + std::to_string(i + 1));
  row.button.emplace();
  std::weak_ptr<Analyser> weak = shared;
  row.button->on_click = [weak, i] {
    if (auto live = weak.lock()) {
      live->selected = static_cast<int>(i);
      ShowDetail(*live);
    }
  };
  toolkit::TextStyle hold_style = best ? mark : cell;
  hold_style.best_fit = true;
  // The hold ends where its marks begin, so BEST never covers a card.
  toolkit::Text(row, std::to_string(i + 1) + ".  " + HoldLabel(a.hand, value.hold), hold_style,
                {-width / 2 + 155, 0}, {290, kListRow}, "HoldText");
  std::string marks = best ? "BEST" : "";
  if (value.hold == a.yours) marks += marks.empty() ? "YOURS" : " + YOURS";
  toolkit::Text(row, marks, mark, {width / 2 - 225, 0}, {100, kListRow}, "HoldMark");
  // A pat royal's 1000.0000 shrinks rather than wraps.
  toolkit::TextStyle value_style = number;
  value_style.best_fit = true;
  toolkit::Text(row, analysis::Decimal(value.total, value.draws, kValueDecimals), value_style,
                {width / 2 - 130, 0}, {90, kListRow}, "HoldValue");
  const analysis::HoldCounts& counts = (*a.counts)[value.hold];
  std::int64_t winning = 0;
  for (std::size_t r = 0; r < variant.rows.size(); ++r) winning += counts.rows[r];
  toolkit::TextStyle wins = number;
  wins.best_fit = true;
  toolkit::Text(row, Chance(winning, counts.draws), wins, {width / 2 - 40, 0}, {76, kListRow},
                "HoldWins");
  a.rows.push_back(&row);
}

// The list moved so that the hold open (the one drawn, far down the ranking) is in view, one
// row under the top where it can be.
void ScrollToSelected(Analyser& a) {
  const float viewport = a.list->parent()->size.y;
  const float spare = (a.list->size.y - viewport) / 2;
  if (a.selected < 0 || spare <= 0) return;
  const float top = -spare;  // the first row at the viewport's top
  a.list->position.y =
      std::clamp(top + kListRow * static_cast<float>(std::max(0, a.selected - 1)), -spare, spare);
}

// The ranked holds into the list, a few rows a frame, the hold drawn (else the best) open.
void ShowRanking(const std::shared_ptr<Analyser>& shared) {
  Analyser& a = *shared;
  const engine::Variant& variant = engine::VariantOf(a.variant);
  const auto pays = analysis::PaysAt(variant, a.bet);
  a.ranked = analysis::RankHolds(*a.counts,
                                 std::span<const std::int32_t>(pays.data(), variant.rows.size()));
  a.selected = 0;
  for (std::size_t i = 0; i < a.ranked.size(); ++i) {
    if (a.ranked[i].hold == a.yours) a.selected = static_cast<int>(i);
  }
  std::string status = "EXACT CREDITS PER HAND AT BET " + std::to_string(a.bet) +
                       ", THEN THE CHANCE OF A WIN  \xC2\xB7  TAP A HOLD FOR EACH ROW";
  // A reviewed hand: what the hold played cost against the best one, in credits per hand.
  for (const analysis::HoldValue& value : a.ranked) {
    if (value.hold != a.yours) continue;
    status = !analysis::Better(a.ranked[0], value)
                 ? std::string("BEST HOLD: YOURS WAS THE BEST ONE")
                 : "YOUR HOLD COST " + analysis::CostText(a.ranked[0].Credits() - value.Credits()) +
                       " CREDITS A HAND AT BET " + std::to_string(a.bet);
  }
  Game::SetText(a.status, status);
  std::weak_ptr<Analyser> weak = shared;
  // The card's lines come with it; derived now when they are not known yet.
  a.game->RequestStrategy(a.variant, a.bet, [weak] {
    if (auto live = weak.lock(); live && live->counts) ShowDetail(*live);
  });
  const long long request = a.request;
  for (std::size_t first = 0; first < a.ranked.size(); first += kRowsPerFrame) {
    a.ranking->Then([weak, request, first] {
      auto live = weak.lock();
      if (!live || live->request != request) return;
      for (std::size_t i = first; i < first + kRowsPerFrame && i < live->ranked.size(); ++i) {
        AddHoldRow(live, i);
      }
    });
  }
  a.ranking->Then([weak, request] {
    if (auto live = weak.lock(); live && live->request == request) {
      ShowDetail(*live);
      ScrollToSelected(*live);
    }
  });
}

void ClearRanking(Analyser& a) {
  a.ranking->Clear();
  for (toolkit::Element* row : a.rows) row->Destroy();
  a.rows.clear();
  a.counts.reset();
  a.selected = -1;
  ShowDetail(a);
}

// The picked cards into the hand line; with five, the analysis is asked for.
void Refresh(const std::shared_ptr<Analyser>& shared) {
  Analyser& a = *shared;
  ClearRanking(a);
  std::string text = "HAND:";
  for (const int cell : a.picked) text += " " + CellLabel(a.codes[static_cast<std::size_t>(cell)]);
  Game::SetText(a.hand_text, text);
  for (std::size_t i = 0; i < a.cells.size(); ++i) {
    if (a.cells[i] == nullptr) continue;  // not built yet: it is built in its state
    const bool on =
        std::find(a.picked.begin(), a.picked.end(), static_cast<int>(i)) != a.picked.end();
    a.cells[i]->image->tint = on ? kPickedCell : toolkit::Color{};
  }
  ++a.request;
  if (a.picked.size() < 5) {
    Game::SetText(a.status, "TAP " + std::to_string(5 - a.picked.size()) +
                                (a.picked.size() == 4 ? " MORE CARD" : " MORE CARDS"));
    return;
  }
  for (std::size_t i = 0; i < 5; ++i) a.hand[i] = a.codes[static_cast<std::size_t>(a.picked[i])];
  Game::SetText(a.status, "ANALYSING\xE2\x80\xA6");

  Game& game = *a.game;
  // The table's own analysis serves when it is of this variant (whichever job comes first
  // builds it).
  std::shared_ptr<OddsShared> source = game.odds->shared;
  if (!source || source->game != a.variant || source->cancelled) {
    if (!a.own) {
      a.own = std::make_shared<OddsShared>();
      a.own->game = a.variant;
    }
    source = a.own;
  }
  auto result = std::make_shared<std::optional<analysis::HandCounts>>();
  const engine::Hand hand = a.hand;
  const long long request = a.request;
  std::weak_ptr<Analyser> weak = shared;
  game.oddsWorker->Post(
      [source, variant = &engine::VariantOf(a.variant), hand, result] {
        if (!BuildTableStep(*source, *variant)) return false;
        if (!source->cancelled && source->table)
          *result = analysis::CountHolds(*source->table, hand);
        return true;
      },
      [weak, request, result] {
        auto live = weak.lock();
        if (!live || live->request != request) return;
        if (!*result) {
          Game::SetText(live->status, "THE ANALYSIS IS NOT AVAILABLE NOW");
          return;
        }
        live->counts = *result;
        ShowRanking(live);
      });
}

// The cards of the variant's deck in grid order: a row per suit (2 to ace), then the jokers.
std::vector<std::int32_t> GridCodes(const engine::Variant& variant) {
  std::vector<std::int32_t> codes;
  for (int suit = 1; suit <= 4; ++suit) {
    for (int rank = 2; rank <= 14; ++rank) {
      codes.push_back(suit * 100 + (rank == 2 && variant.deuces ? 1 : rank));
    }
  }
  codes.insert(codes.end(), static_cast<std::size_t>(variant.jokers), 0);
  return codes;
}

// Row `row` of the grid (0 to 3 the suits, 4 the jokers), its top row at `top`.
void BuildGridRow(const std::shared_ptr<Analyser>& shared, toolkit::Element& backdrop, float top,
                  int row) {
  Analyser& a = *shared;
  toolkit::TextStyle label{.font = Game::NARROW_FONT,
                           .size = 24,
                           .color = palette::kWhite,
                           .align = toolkit::Align::kCenter,
                           .outline = palette::kBlack};
  label.best_fit = true;
  const int jokers = static_cast<int>(a.codes.size()) - 52;
  const int first = row * 13;
  const int count = row < 4 ? 13 : jokers;
  for (int k = 0; k < count; ++k) {
    const int index = first + k;
    const std::int32_t code = a.codes[static_cast<std::size_t>(index)];
    const toolkit::Vec2 centre =
        row < 4
            ? toolkit::Vec2{(k - 6) * kCellPitch, top - row * kCellPitch}
            : toolkit::Vec2{(k - (jokers - 1) / 2.0f) * 2.2f * kCellPitch, top - 4 * kCellPitch};
    const toolkit::Vec2 size = code == 0 ? kJokerCell : kCell;
    std::weak_ptr<Analyser> weak = shared;
    toolkit::Element& cell = toolkit::Button(
        backdrop, sprites::kGray, centre, size,
        [weak, index] {
          auto live = weak.lock();
          if (!live) return;
          live->game->playSound(live->game->cardSound, 1, 0);
          auto at = std::find(live->picked.begin(), live->picked.end(), index);
          if (at != live->picked.end()) {
            live->picked.erase(at);
          } else if (live->picked.size() < 5) {
            live->picked.push_back(index);
          }
          live->yours = -1;
          Refresh(live);
        },
        code == 0 ? "PickJo" + std::to_string(k + 1) : "Pick" + analysis::CardText(code));
    toolkit::Label(cell, CellLabel(code), label, {size.x - 4, size.y});
    if (std::find(a.picked.begin(), a.picked.end(), index) != a.picked.end()) {
      cell.image->tint = kPickedCell;
    }
    a.cells[static_cast<std::size_t>(index)] = &cell;
  }
}

}  // namespace

void Game::ShowHandAnalyser(toolkit::Element* view, int game, int bet) {
  OpenHandAnalyser(view, game, bet, nullptr, -1);
}

void Game::ReviewLastHand(toolkit::Element* view) {
  if (!odds) LoadOdds();
  const DealtHand last = odds->last;
  if (last.game < 0) {
    ShowAlert("REVIEW LAST HAND", "No hand has been dealt yet.", "OK", "", view);
    return;
  }
  OpenHandAnalyser(view, last.game, last.bet, &last.hand, last.hold);
}

void Game::OpenHandAnalyser(toolkit::Element* view, int game, int bet,
                            const std::array<std::int32_t, 5>* hand, int hold,
                            const std::string& heading) {
  if (view == nullptr || !engine::IsGame(game)) return;
  if (!odds) LoadOdds();
  playSound(buttonSound, 1, 0);
  auto analyser = std::make_shared<Analyser>();
  Analyser& a = *analyser;
  a.game = this;
  a.variant = game;
  a.bet = bet < 1 || bet > MAXBET ? MAXBET : bet;
  a.yours = hold;

  // As tall as the screen above the banner allows, and centred there.
  const toolkit::Vec2 size{620, std::min(W_HEIGHT - BANNER_HEIGHT - 60, kMaxHeight)};
  toolkit::Element& scrim = toolkit::Scrim(*view, {W_WIDTH, W_HEIGHT}, palette::kScrim);
  scrim.name = kRootName;
  toolkit::Element& backdrop =
      toolkit::Panel(scrim, {0, BANNER_HEIGHT / 2}, size, palette::kClear, "AnalyserFrame");
  toolkit::Image(backdrop, sprites::kPopup, toolkit::ImageMode::kSliced, {0, 0}, size);
  toolkit::Element& close =
      toolkit::Image(backdrop, sprites::kClose, toolkit::ImageMode::kNative,
                     {size.x / 2 - 30, size.y / 2 - 10}, {}, {}, "CloseButton");
  close.button.emplace();
  // The close button's handler owns the analyser, so it lives exactly as long as the pop-up.
  close.button->on_click = [this, &scrim, analyser] {
    playSound(buttonSound, 1, 0);
    scrim.Destroy();
  };

  float y = size.y / 2 - 50;
  toolkit::TextStyle title = styles::kTitle;
  title.best_fit = true;
  const std::string start = !heading.empty()  ? heading
                            : hand != nullptr ? "LAST HAND: "
                                              : "ANALYSE: ";
  toolkit::Text(backdrop, start + engine::GameTitle(game), title, {0, y}, {480, 56}, "Title");
  y -= 48;
  toolkit::TextStyle line = Style(COMMON_FONT, 30, palette::kWhite, toolkit::Align::kLeft);
  line.best_fit = true;
  a.hand_text = &toolkit::Text(backdrop, "HAND:", line, {-50, y}, {460, 44}, "AnalyserHand");
  toolkit::Element& clear = toolkit::Button(
      backdrop, sprites::kGreen, {size.x / 2 - 85, y}, {130, 44},
      [weak = std::weak_ptr<Analyser>(analyser)] {
        if (auto live = weak.lock()) {
          live->game->playSound(live->game->buttonSound, 1, 0);
          live->picked.clear();
          live->yours = -1;
          Refresh(live);
        }
      },
      "ClearHandButton");
  // Not "CLEAR", which names a table display.
  toolkit::TextStyle clear_label = styles::kSmallButtonLabel;
  clear_label.best_fit = true;
  toolkit::Label(clear, "NEW HAND", clear_label, {120, 44});
  y -= 52;
  const engine::Variant& variant = engine::VariantOf(game);
  a.codes = GridCodes(variant);
  a.cells.assign(a.codes.size(), nullptr);
  // The grid a row a frame (13 new labels each).
  StagedBuild& stages = scrim.AddBehaviour<StagedBuild>();
  std::weak_ptr<Analyser> weak = analyser;
  toolkit::Element* frame = &backdrop;
  for (int row = 0; row < (variant.jokers > 0 ? 5 : 4); ++row) {
    stages.Then([weak, frame, y, row] {
      if (auto live = weak.lock()) BuildGridRow(live, *frame, y, row);
    });
  }
  y -= (variant.jokers > 0 ? 5 : 4) * kCellPitch - 10;

  toolkit::TextStyle note = Style(COMMON_FONT, 20, palette::kWhite);
  note.best_fit = true;
  a.status = &toolkit::Text(backdrop, "", note, {0, y}, {size.x - 40, 30}, "AnalyserStatus");
  y -= 18;
  // The list takes what the chances leave, in whole rows.
  const float list_height =
      kListRow * std::clamp(std::floor((y - (-size.y / 2 + 24) - kDetailHeight - kLinesHeight -
                                        kCueHeight - kHeadingHeight - 12) /
                                       kListRow),
                            5.0f, static_cast<float>(analysis::kHolds));
  a.list = &toolkit::ScrollView(backdrop, {0, y - list_height / 2}, {size.x - 40, list_height},
                                {size.x - 40, analysis::kHolds * kListRow},
                                {0, -(analysis::kHolds * kListRow - list_height) / 2},
                                palette::kClear, "HoldList");
  a.ranking = &a.list->AddBehaviour<StagedBuild>();
  y -= list_height;
  toolkit::TextStyle cue = Style(NARROW_FONT, 18, palette::kWhite);
  cue.best_fit = true;
  if (list_height < analysis::kHolds * kListRow) {
    toolkit::Text(backdrop, "DRAG THE LIST FOR ALL 32 HOLDS, BEST FIRST", cue,
                  {0, y - kCueHeight / 2}, {size.x - 60, kCueHeight}, "HoldListCue");
  }
  y -= kCueHeight + 6;
  toolkit::TextStyle lines = Style(NARROW_FONT, 22, palette::kGold);
  lines.best_fit = true;
  a.lines = &toolkit::Text(backdrop, "", lines, {0, y - kLinesHeight / 2},
                           {size.x - 60, kLinesHeight}, "HoldLines");
  y -= kLinesHeight + 6;

  toolkit::TextStyle detail{.font = Game::NARROW_FONT,
                            .size = 19,
                            .color = palette::kWhite,
                            .align = toolkit::Align::kLeft,
                            .outline = std::nullopt};
  // The heading's line over the rows' (the longest pay table and no win).
  const float detail_height = kDetailHeight + kHeadingHeight;
  const toolkit::Vec2 detail_size{size.x - 80, detail_height};
  a.detail_names =
      &toolkit::Text(backdrop, "", detail, {0, y - detail_height / 2}, detail_size, "HoldDetail");
  detail.align = toolkit::Align::kRight;
  a.detail_chances =
      &toolkit::Text(backdrop, "", detail, {0, y - detail_height / 2}, detail_size, "HoldChances");

  if (hand != nullptr) {
    // The given cards picked from the grid in their dealt order (a second joker is the next
    // joker cell).
    for (const std::int32_t code : *hand) {
      for (std::size_t i = 0; i < a.codes.size(); ++i) {
        if (a.codes[i] == code &&
            std::find(a.picked.begin(), a.picked.end(), static_cast<int>(i)) == a.picked.end()) {
          a.picked.push_back(static_cast<int>(i));
          break;
        }
      }
    }
    if (a.picked.size() != 5) a.picked.clear();
  }
  Refresh(analyser);
}

}  // namespace quintaro
