// The STRATEGY page of a variant: its card at the table's bet, SIMPLE or ADVANCED, derived on
// the odds worker with its progress shown; while a hand is held at that variant's table, the
// line the hand falls under (and the one the hold chosen so far falls under) marked.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "dialogs/staged_build.h"
#include "engine/game.h"
#include "engine/odds.h"
#include "engine/prefs_keys.h"
#include "poker/analysis/strategy.h"
#include "poker/catalogue.h"
#include "screens/sprites.h"
#include "screens/styles.h"
#include "widgets/card.h"

namespace quintaro {

namespace analysis = engine::analysis;

namespace {
constexpr const char* kRootName = "StrategyPage";
constexpr float kWidth = 600;
constexpr float kMaxHeight = 1100;  // on taller screens the page keeps this height
constexpr float kLinePitch = 38;
constexpr float kListTop = 175;            // below the page's top edge: title, lengths, note
constexpr float kListBottom = 80;          // above its bottom edge: the return line
constexpr std::size_t kLinesPerFrame = 3;  // up to three new texts each
constexpr toolkit::Color kRowTint{1, 1, 1, 0.06f};
constexpr toolkit::Color kHandTint{1, 0.92f, 0.02f, 0.3f};
constexpr toolkit::Color kHoldTint{0.3f, 0.6f, 1, 0.3f};
constexpr toolkit::Color kBarTint{1, 0.92f, 0.02f, 1};
constexpr toolkit::Color kTrackTint{1, 1, 1, 0.15f};
constexpr toolkit::Color kExceptionColour{0.8f, 0.85f, 1, 1};
constexpr toolkit::Vec2 kBarSize{400, 14};

// What one open page shows and needs; owned by its close button's handler.
struct Page {
  Game* game = nullptr;
  toolkit::Element* view = nullptr;
  int variant = 0;
  int bet = 1;  // StrategyBet of the table's
  toolkit::Vec2 size;
  toolkit::Element* frame = nullptr;
  toolkit::Element* simple = nullptr;  // the two length buttons
  toolkit::Element* advanced = nullptr;
  toolkit::Element* progress = nullptr;  // the progress line and bar while deriving
  toolkit::Element* bar = nullptr;
  toolkit::Element* track = nullptr;
  toolkit::Element* list = nullptr;  // the scroll list's viewport, once the card is in
  toolkit::Element* result = nullptr;
  StagedBuild* lines = nullptr;
  std::shared_ptr<StrategyJob> job;
  int shown_percent = -1;
};

// Polls the derivation's progress once a frame; the line changes only with the whole percent.
class ProgressWatch final : public toolkit::Behaviour {
 public:
  explicit ProgressWatch(std::weak_ptr<Page> page) : page_(std::move(page)) {}
  void Update(float /*frame_seconds*/) override {
    auto page = page_.lock();
    if (!page || !page->job || page->progress == nullptr || !page->progress->active) return;
    const double fraction = std::clamp(page->job->progress.load(), 0.0, 1.0);
    const int percent = static_cast<int>(std::floor(fraction * 100));
    if (percent == page->shown_percent) return;
    page->shown_percent = percent;
    Game::SetText(page->progress, "DERIVING THE CARD FROM THE PAY TABLE\xE2\x80\xA6 " +
                                      std::to_string(percent) + " %");
    page->bar->size.x = std::max(1.0f, kBarSize.x * static_cast<float>(fraction));
    page->bar->position.x = -kBarSize.x / 2 + page->bar->size.x / 2;
  }

 private:
  std::weak_ptr<Page> page_;
};

// The held mask of the main hand now.
int HeldMask(const Game& game) {
  return game.round.holds;
}

void SetLengthButtons(Page& page) {
  page.simple->image->sprite = page.game->isStrategyAdvanced ? sprites::kGray : sprites::kGreen;
  page.advanced->image->sprite = page.game->isStrategyAdvanced ? sprites::kGreen : sprites::kGray;
}

// One line of the card: its number and name, its exception, and the mark of the hand held.
void AddLine(Page& page, toolkit::Element& content, const analysis::StrategyLine& line,
             std::size_t index, std::size_t row, const std::string& mark) {
  const float width = content.size.x;
  const float y = content.size.y / 2 - kLinePitch / 2 - kLinePitch * static_cast<float>(row);
  const toolkit::Color tint = mark.empty() ? kRowTint : mark == "YOUR HAND" ? kHandTint : kHoldTint;
  toolkit::Element& panel = toolkit::Panel(content, {0, y}, {width, kLinePitch - 4}, tint,
                                           "StrategyLine" + std::to_string(index + 1));
  toolkit::TextStyle name =
      page.game->Style(Game::COMMON_FONT, 23, palette::kWhite, toolkit::Align::kLeft);
  name.best_fit = true;
  // The name takes the row but for the exception and the mark, when there are any.
  const float name_width =
      width - 16 - (line.exception.empty() ? 0 : 160) - (mark.empty() ? 0 : 96);
  toolkit::Text(panel, std::to_string(index + 1) + ".  " + line.name, name,
                {-width / 2 + 8 + name_width / 2, 0}, {name_width, kLinePitch - 4}, "StrategyName");
  toolkit::TextStyle small{.font = Game::NARROW_FONT,
                           .size = 19,
                           .color = kExceptionColour,
                           .align = toolkit::Align::kRight,
                           .outline = std::nullopt};
  small.best_fit = true;
  if (!line.exception.empty()) {
    toolkit::Text(panel, line.exception, small, {width / 2 - 8 - (mark.empty() ? 0 : 96) - 75, 0},
                  {150, kLinePitch - 6}, "StrategyException");
  }
  if (!mark.empty()) {
    small.color = palette::kGold;
    toolkit::Text(panel, mark, small, {width / 2 - 8 - 45, 0}, {90, kLinePitch - 6},
                  "StrategyMark");
  }
}

void AddSection(Page& page, toolkit::Element& content, const std::string& section,
                std::size_t row) {
  const float y = content.size.y / 2 - kLinePitch / 2 - kLinePitch * static_cast<float>(row);
  toolkit::TextStyle head =
      page.game->Style(Game::COMMON_FONT, 22, palette::kGold, toolkit::Align::kLeft);
  toolkit::Text(content, section, head, {0, y - 2}, {content.size.x - 16, kLinePitch},
                "StrategySection");
}

// The card of the chosen length into a new list, a few lines a frame; the marked line in view.
void ShowCard(const std::shared_ptr<Page>& shared) {
  Page& page = *shared;
  Game& game = *page.game;
  const analysis::StrategyCard* card = game.StrategyCardOf(page.variant, page.bet);
  if (page.list != nullptr) page.list->Destroy();
  page.list = nullptr;
  page.lines->Clear();
  if (card == nullptr) {
    Game::SetText(page.progress, "THE CARD IS NOT AVAILABLE NOW");
    page.progress->active = true;
    return;
  }
  page.progress->active = false;
  page.bar->active = false;
  page.track->active = false;

  // The lines to mark: the hand on the table, at this variant and bet, while it is held.
  int hand_line = -1;
  int hold_line = -1;
  if (game.isPlaying && game._state == play_state::kHolding && game._game == page.variant &&
      StrategyBet(game._bet) == page.bet && !game._cards.empty()) {
    const engine::Hand& hand = game._cards[0];
    hand_line = analysis::PlayByCard(*card, hand).line;
    const int held = HeldMask(game);
    if (held != 0) {
      hold_line = analysis::LineOfHold(*card, hand, static_cast<analysis::HoldMask>(held));
    }
  }

  // Rows: a section title where a wild deck's section begins, then its lines.
  struct Row {
    int line;  // -1: a section title
    std::string text;
  };
  auto rows = std::make_shared<std::vector<Row>>();
  std::string section;
  for (std::size_t i = 0; i < card->lines.size(); ++i) {
    const analysis::StrategyLine& line = card->lines[i];
    if (!line.section.empty() && line.section != section) {
      section = line.section;
      rows->push_back({-1, section});
    }
    rows->push_back({static_cast<int>(i), {}});
  }
  const float top = page.size.y / 2;
  const float view_height = page.size.y - kListTop - kListBottom;
  const float content_height = std::max(view_height, kLinePitch * static_cast<float>(rows->size()));
  const float lowest = -(content_height - view_height) / 2;  // the content's top in view
  float offset = lowest;
  for (std::size_t r = 0; r < rows->size(); ++r) {
    if ((*rows)[r].line >= 0 && (*rows)[r].line == hand_line) {
      offset = std::min(-lowest, lowest + kLinePitch * std::max(0.0f, static_cast<float>(r) - 2));
    }
  }
  toolkit::Element& content = toolkit::ScrollView(
      *page.frame, {0, top - kListTop - view_height / 2}, {page.size.x - 40, view_height},
      {page.size.x - 40, content_height}, {0, offset}, palette::kClear, "StrategyList");
  page.list = content.parent();

  std::weak_ptr<Page> weak = shared;
  const auto copy = std::make_shared<const analysis::StrategyCard>(*card);
  for (std::size_t first = 0; first < rows->size(); first += kLinesPerFrame) {
    page.lines->Then([weak, rows, first, copy, hand_line, hold_line, &content] {
      auto live = weak.lock();
      if (!live) return;
      for (std::size_t r = first; r < std::min(rows->size(), first + kLinesPerFrame); ++r) {
        const Row& row = (*rows)[r];
        if (row.line < 0) {
          AddSection(*live, content, row.text, r);
          continue;
        }
        const std::string mark = row.line == hand_line   ? "YOUR HAND"
                                 : row.line == hold_line ? "YOUR HOLD"
                                                         : "";
        AddLine(*live, content, copy->lines[static_cast<std::size_t>(row.line)],
                static_cast<std::size_t>(row.line), r, mark);
      }
    });
  }
  Game::SetText(page.result, "PLAYED TO THE LETTER " + analysis::Percent(copy->played, 4) +
                                 " %  \xC2\xB7  PERFECT " + analysis::Percent(copy->perfect, 4) +
                                 " %  \xC2\xB7  COST " + copy->CostText(4) + " %");
}

// Asks for the cards (at once when known) and shows them when they are in.
void Load(const std::shared_ptr<Page>& shared) {
  Page& page = *shared;
  std::weak_ptr<Page> weak = shared;
  page.shown_percent = -1;
  page.job = page.game->RequestStrategy(page.variant, page.bet, [weak] {
    if (auto live = weak.lock()) {
      live->job.reset();
      ShowCard(live);
    }
  });
}

void BuildHeader(const std::shared_ptr<Page>& shared, toolkit::Element& scrim) {
  Page& page = *shared;
  Game& game = *page.game;
  const float top = page.size.y / 2;
  toolkit::TextStyle title = game.Style(Game::COMMON_FONT, 34, palette::kGold);
  title.best_fit = true;
  toolkit::Text(*page.frame, "STRATEGY: " + engine::GameTitle(page.variant), title, {0, top - 55},
                {420, 60}, "Title");
  for (const int step : {-1, 1}) {
    const int next = (page.variant + step + engine::GAMES) % engine::GAMES;
    toolkit::Element* view = page.view;
    toolkit::Element& button = toolkit::Button(
        *page.frame, sprites::kGreen, {step * (page.size.x / 2 - 45), top - 55}, {50, 50},
        [&game, view, next, &scrim] {
          scrim.Destroy();
          game.ShowStrategy(view, next);
        },
        step < 0 ? "StrategyPrevious" : "StrategyNext");
    toolkit::Label(button, step < 0 ? "<" : ">", styles::kSmallButtonLabel, {50, 50});
  }
  std::weak_ptr<Page> weak = shared;
  for (const bool advanced : {false, true}) {
    toolkit::Element& button = toolkit::Button(
        *page.frame, sprites::kGray, {advanced ? 95.0f : -95.0f, top - 112}, {180, 48},
        [weak, advanced] {
          auto live = weak.lock();
          if (!live) return;
          Game& g = *live->game;
          g.playSound(g.buttonSound, 1, 0);
          if (g.isStrategyAdvanced == advanced) return;
          g.isStrategyAdvanced = advanced;
          WriteTruth(g.services().prefs, kStrategyLengthKey, advanced);
          SetLengthButtons(*live);
          ShowCard(live);
        },
        advanced ? "StrategyAdvancedButton" : "StrategySimpleButton");
    toolkit::TextStyle label = styles::kSmallButtonLabel;
    label.size = 26;
    label.best_fit = true;
    toolkit::Label(button, advanced ? "ADVANCED" : "SIMPLE", label, {170, 44});
    (advanced ? page.advanced : page.simple) = &button;
  }
  SetLengthButtons(page);
  toolkit::TextStyle note = game.Style(Game::COMMON_FONT, 20, palette::kWhite);
  note.best_fit = true;
  toolkit::Text(*page.frame,
                std::string(page.bet >= Game::MAXBET ? "AT THE MAXIMUM BET" : "AT BETS 1 TO 4") +
                    "  \xC2\xB7  HOLD THE FIRST LINE YOUR HAND HAS",
                note, {0, top - 155}, {page.size.x - 50, 30}, "StrategyNote");
}

}  // namespace

void Game::ShowStrategy(toolkit::Element* view, int game) {
  if (view == nullptr || !engine::IsGame(game)) return;
  if (!odds) LoadOdds();
  playSound(buttonSound, 1, 0);
  auto page = std::make_shared<Page>();
  page->game = this;
  page->view = view;
  page->variant = game;
  page->bet = StrategyBet(isPlaying && _bet >= 1 ? _bet : MAXBET);
  page->size = {kWidth, std::min(W_HEIGHT - BANNER_HEIGHT - 60, kMaxHeight)};

  toolkit::Element& scrim = toolkit::Scrim(*view, {W_WIDTH, W_HEIGHT}, palette::kScrim);
  scrim.name = kRootName;
  page->frame =
      &toolkit::Panel(scrim, {0, BANNER_HEIGHT / 2}, page->size, palette::kClear, "StrategyFrame");
  toolkit::Image(*page->frame, sprites::kPopup, toolkit::ImageMode::kSliced, {0, 0}, page->size);
  toolkit::Element& close =
      toolkit::Image(*page->frame, sprites::kClose, toolkit::ImageMode::kNative,
                     {page->size.x / 2 - 10, page->size.y / 2 - 10}, {}, {}, "CloseButton");
  close.button.emplace();
  // The close button's handler owns the page, so it lives exactly as long as the pop-up.
  close.button->on_click = [this, &scrim, page] {
    playSound(buttonSound, 1, 0);
    scrim.Destroy();
  };
  BuildHeader(page, scrim);

  const float mid = page->size.y / 2 - kListTop - (page->size.y - kListTop - kListBottom) / 2;
  toolkit::TextStyle status = Style(COMMON_FONT, 22, palette::kWhite);
  status.best_fit = true;
  page->progress =
      &toolkit::Text(*page->frame, "DERIVING THE CARD FROM THE PAY TABLE\xE2\x80\xA6", status,
                     {0, mid + 30}, {page->size.x - 60, 34}, "StrategyProgress");
  page->track = &toolkit::Panel(*page->frame, {0, mid - 10}, kBarSize, kTrackTint, "StrategyTrack");
  page->bar = &toolkit::Panel(*page->track, {-kBarSize.x / 2 + 0.5f, 0}, {1, kBarSize.y}, kBarTint,
                              "StrategyBar");
  toolkit::TextStyle result = Style(NARROW_FONT, 21, palette::kWhite);
  result.best_fit = true;
  page->result = &toolkit::Text(*page->frame, "", result, {0, -page->size.y / 2 + 50},
                                {page->size.x - 60, 30}, "StrategyReturn");
  page->lines = &scrim.AddBehaviour<StagedBuild>();
  scrim.AddBehaviour<ProgressWatch>(page);
  Load(page);
}

}  // namespace quintaro
