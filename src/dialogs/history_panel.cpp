// The HISTORY list: the last plays kept in the statistics file, newest first, a row each (the
// variant, the stake, the dealt hand, how it ended and what the hold drawn cost); a row tapped
// opens the hand analyser on that hand at its bet, the hold drawn marked YOURS.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "dialogs/history_text.h"
#include "dialogs/staged_build.h"
#include "engine/game.h"
#include "engine/odds.h"
#include "poker/catalogue.h"
#include "screens/sprites.h"
#include "screens/styles.h"
#include "widgets/number_format.h"

namespace quintaro {

namespace {
constexpr float kWidth = 600;
constexpr float kMaxHeight = 1100;  // on taller screens the panel keeps this height
constexpr float kRowPitch = 66;     // two lines of a play and a gap
constexpr float kHeaderHeight = 130;
constexpr float kFooterHeight = 30;
// Rows a frame while they are in view (three new texts each), and past the view, where a row
// is only elements until it scrolls in.
constexpr std::size_t kRowsInView = 2;
constexpr std::size_t kRowsPastView = 12;
constexpr toolkit::Color kRowTint{1, 1, 1, 0.06f};
constexpr toolkit::Color kWinColour{0.45f, 1, 0.45f, 1};
constexpr toolkit::Color kLossColour{1, 0.6f, 0.6f, 1};
constexpr toolkit::Color kDetailColour{0.8f, 0.85f, 1, 1};
}  // namespace

std::string VariantShortName(int game) {
  // The initials of the enumeration name's words, "n" as "&": JOB, DDW, A&F, DDA&F, D&JP.
  const std::string_view name = engine::GameName(game);
  std::string text;
  bool start = true;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '_') {
      start = true;
      continue;
    }
    if (start) {
      const bool ampersand = name[i] == 'n' && (i + 1 == name.size() || name[i + 1] == '_');
      text += ampersand ? '&' : static_cast<char>(name[i] - 'a' + 'A');
    }
    start = false;
  }
  return text;
}

std::string SignedMoney(std::int64_t cents) {
  const std::string amount = widgets::FormatNumber("${0:#,##0.00}", cents < 0 ? -cents : cents, 2);
  return (cents > 0 ? "+" : cents < 0 ? "-" : "") + amount;
}

std::string HistoryHeadline(const wallet::PlayRecord& play) {
  return VariantShortName(play.game) + "  " + std::to_string(play.bet) + "\xC3\x97" +
         std::to_string(play.hands) + "   " + HoldSymbols(play.dealt, 0b11111);
}

std::string HistoryDetail(const wallet::PlayRecord& play, std::int64_t scale) {
  const engine::Variant& variant = engine::VariantOf(play.game);
  const std::string result =
      play.result >= 0 && static_cast<std::size_t>(play.result) < variant.rows.size()
          ? std::string(engine::TYPES[static_cast<std::size_t>(
                variant.rows[static_cast<std::size_t>(play.result)].type)])
          : std::string("NO WIN");
  const std::string dot = "  \xC2\xB7  ";
  std::string text =
      result + dot +
      (play.held == 0 ? "DREW FIVE NEW" : "HELD " + HoldSymbols(play.dealt, play.held));
  // A hold worth exactly the best is as good as it (the trainer lets it pass too).
  if (play.held == play.best || play.cost == 0) return text + dot + "BEST";
  char cost[32];
  std::snprintf(cost, sizeof cost, "%.2f",
                scale > 0 ? static_cast<double>(play.cost) / static_cast<double>(scale) : 0.0);
  return text + dot + "BEST " +
         (play.best == 0 ? "DRAW FIVE NEW" : HoldSymbols(play.dealt, play.best)) + ", COST " + cost;
}

namespace {

// Row `index` (0 the newest) of the list whose content is `list`.
void AddHistoryRow(Game& game, toolkit::Element& list, toolkit::Element* view,
                   const wallet::PlayRecord& play, std::size_t index) {
  const float width = list.size.x;
  const float y = list.size.y / 2 - kRowPitch / 2 - kRowPitch * static_cast<float>(index);
  toolkit::Element& row = toolkit::Panel(list, {0, y}, {width, kRowPitch - 6}, kRowTint,
                                         "HistoryRow" + std::to_string(index + 1));
  row.button.emplace();
  row.button->on_click = [&game, view, play] { game.ReviewPlay(view, play); };
  toolkit::TextStyle head{.font = Game::COMMON_FONT,
                          .size = 24,
                          .color = palette::kWhite,
                          .align = toolkit::Align::kLeft,
                          .outline = std::nullopt};
  head.best_fit = true;
  toolkit::Text(row, std::to_string(index + 1) + ".  " + HistoryHeadline(play), head,
                {-width / 2 + 10 + 205, 13}, {410, 30}, "HistoryHand");
  toolkit::TextStyle net = head;
  net.align = toolkit::Align::kRight;
  net.color = play.net > 0 ? kWinColour : play.net < 0 ? kLossColour : palette::kWhite;
  toolkit::Text(row, SignedMoney(play.net), net, {width / 2 - 10 - 75, 13}, {150, 30},
                "HistoryNet");
  toolkit::TextStyle detail{.font = Game::NARROW_FONT,
                            .size = 20,
                            .color = kDetailColour,
                            .align = toolkit::Align::kLeft,
                            .outline = std::nullopt};
  detail.best_fit = true;
  const std::string name(engine::GameName(play.game));
  const auto record = game.odds->stats->variants.find(name);
  const std::int64_t scale = record != game.odds->stats->variants.end()
                                 ? record->second.scale
                                 : wallet::EmptyStats(play.game).scale;
  toolkit::Text(row, HistoryDetail(play, scale), detail, {0, -15}, {width - 20, 26},
                "HistoryDetail");
}

}  // namespace

void Game::ShowHistory(toolkit::Element* view) {
  if (view == nullptr) return;
  if (!odds) LoadOdds();
  playSound(buttonSound, 1, 0);
  // Newest first; a copy, so that a play settled while the list is open does not move it.
  const auto plays = std::make_shared<const std::vector<wallet::PlayRecord>>(
      odds->stats->history.rbegin(), odds->stats->history.rend());

  const toolkit::Vec2 size{kWidth, std::min(W_HEIGHT - BANNER_HEIGHT - 60, kMaxHeight)};
  toolkit::Element& scrim = toolkit::Scrim(*view, {W_WIDTH, W_HEIGHT}, palette::kScrim);
  scrim.name = "HistoryPanel";
  toolkit::Element& frame =
      toolkit::Panel(scrim, {0, BANNER_HEIGHT / 2}, size, palette::kClear, "HistoryFrame");
  toolkit::Image(frame, sprites::kPopup, toolkit::ImageMode::kSliced, {0, 0}, size);
  toolkit::Element& close =
      toolkit::Image(frame, sprites::kClose, toolkit::ImageMode::kNative,
                     {size.x / 2 - 10, size.y / 2 - 10}, {}, {}, "CloseButton");
  close.button.emplace();
  close.button->on_click = [this, &scrim] {
    playSound(buttonSound, 1, 0);
    scrim.Destroy();
  };
  const float top = size.y / 2;
  toolkit::TextStyle title = styles::kTitle;
  title.best_fit = true;
  toolkit::Text(frame, "HISTORY", title, {0, top - 55}, {420, 60}, "Title");
  toolkit::TextStyle note = Style(COMMON_FONT, 20, palette::kWhite);
  note.best_fit = true;
  const std::string count =
      std::to_string(plays->size()) + (plays->size() == 1 ? " PLAY" : " PLAYS");
  toolkit::Text(frame,
                plays->empty()
                    ? "NO PLAYS KEPT YET: THEY ARE KEPT WHILE STATS OR TRAINER IS ON"
                    : "THE LAST " + count + ", NEWEST FIRST  \xC2\xB7  TAP ONE TO ANALYSE IT",
                note, {0, top - 105}, {size.x - 50, 30}, "HistoryNote");
  if (plays->empty()) return;

  const float list_top = top - kHeaderHeight;
  const float list_height = list_top - (-top + kFooterHeight);
  const float content_height = std::max(list_height, kRowPitch * static_cast<float>(plays->size()));
  toolkit::Element& list =
      toolkit::ScrollView(frame, {0, list_top - list_height / 2}, {size.x - 40, list_height},
                          {size.x - 40, content_height}, {0, -(content_height - list_height) / 2},
                          palette::kClear, "HistoryList");
  // The rows in view a few a frame, the rest faster: they are drawn only once scrolled in.
  StagedBuild& stages = scrim.AddBehaviour<StagedBuild>();
  const std::size_t in_view = static_cast<std::size_t>(std::ceil(list_height / kRowPitch));
  toolkit::Element* content = &list;
  for (std::size_t first = 0; first < plays->size();) {
    const std::size_t step = first < in_view ? kRowsInView : kRowsPastView;
    const std::size_t last = std::min(plays->size(), first + step);
    stages.Then([this, content, view, plays, first, last] {
      for (std::size_t i = first; i < last; ++i)
        AddHistoryRow(*this, *content, view, (*plays)[i], i);
    });
    first = last;
  }
}

void Game::ReviewPlay(toolkit::Element* view, const wallet::PlayRecord& play) {
  OpenHandAnalyser(view, play.game, play.bet, &play.dealt, play.held, "PLAY: ");
}

}  // namespace quintaro
