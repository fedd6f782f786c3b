// The odds panel (the return, hint, strategy check and statistics switches, opened from the
// options panel) and the statistics panel of one variant.
#include <algorithm>
#include <cstdio>
#include <string>

#include "dialogs/staged_build.h"
#include "dialogs/stats_charts.h"
#include "engine/game.h"
#include "engine/odds.h"
#include "engine/prefs_keys.h"
#include "poker/analysis/card_text.h"
#include "poker/catalogue.h"
#include "screens/sprites.h"
#include "screens/styles.h"
#include "screens/table_view.h"
#include "widgets/number_format.h"

namespace quintaro {

namespace {
constexpr toolkit::Vec2 kOddsSize{540, 760};
constexpr float kStatsWidth = 600;
constexpr float kStatsMaxHeight = 1100;  // on taller screens the panel keeps this height
constexpr float kStatsRowPitch = 27;
constexpr float kStatsTextWidth = kStatsWidth - 60;
constexpr toolkit::Vec2 kBalanceSize{400, 110};
constexpr float kStatsTotalsHeight = 32 + 32 + 36;               // plays, money, trainer
constexpr float kStatsBalanceHeight = 14 + kBalanceSize.y + 24;  // its title, chart and gap
constexpr const char* kMoneyFormat = "${0:#,##0.00}";

struct Switch {
  const char* label;
  const char* key;
  const char* name;
  bool Game::*field;
};
constexpr Switch kSwitches[] = {
    {"RETURN", "OddsReturn", "ReturnButton", &Game::isReturn},
    {"HINT", "OddsHint", "HintButton", &Game::isHint},
    {"STRATEGY CHECK", "OddsCheck", "CheckButton", &Game::isCheck},
    {"TRAINER", "OddsTrainer", "TrainerButton", &Game::isTrainer},
    {"STATS", "OddsStats", "StatsButton", &Game::isStats},
};

std::string Fixed(double value, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// "1 PLAY", "2 PLAYS".
std::string Counted(std::int64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A close button in the top-right corner of a popup of this size on `frame` (the backdrop
// itself unless given) that destroys `backdrop`.
void AddClose(Game& game, toolkit::Element& backdrop, toolkit::Vec2 size,
              toolkit::Element* frame = nullptr) {
  toolkit::Element& close = toolkit::Image(
      frame != nullptr ? *frame : backdrop, sprites::kClose, toolkit::ImageMode::kNative,
      {size.x / 2 - 10, size.y / 2 - 10}, {}, {}, "CloseButton");
  close.button.emplace();
  close.button->on_click = [&game, &backdrop] {
    game.playSound(game.buttonSound, 1, 0);
    backdrop.Destroy();
  };
}

// The variant the statistics panel opens on: the one on the table, else the first one played.
int StatsGame(const Game& game) {
  if (game._game >= 0) return game._game;
  if (game.odds) {
    for (int g = 0; g < engine::GAMES; ++g) {
      if (game.odds->stats->variants.contains(std::string(engine::GameName(g)))) return g;
    }
  }
  return engine::jacks_or_better;
}

// The title and the arrows to the previous and next variant, in catalogue order; the panel
// gives way to theirs.
void BuildStatsHeader(Game& game, toolkit::Element& backdrop, toolkit::Element* view, int variant,
                      toolkit::Vec2 size) {
  const float top = size.y / 2;
  toolkit::TextStyle title = game.Style(Game::COMMON_FONT, 34, palette::kGold);
  title.best_fit = true;
  toolkit::Text(backdrop, "STATS: " + engine::GameTitle(variant), title, {0, top - 55}, {420, 60},
                "Title");
  for (const int step : {-1, 1}) {
    const int next = (variant + step + engine::GAMES) % engine::GAMES;
    toolkit::Element& button = toolkit::Button(
        backdrop, sprites::kGreen, {step * (size.x / 2 - 45), top - 55}, {50, 50},
        [&game, view, next, &backdrop] {
          backdrop.parent()->Destroy();  // the scrim the frame stands on
          game.ShowStatsOf(view, next);
        },
        step < 0 ? "StatsPrevious" : "StatsNext");
    toolkit::Label(button, step < 0 ? "<" : ">", styles::kSmallButtonLabel, {50, 50});
  }
}

const toolkit::TextStyle kStatsLine{.font = Game::COMMON_FONT,
                                    .size = 24,
                                    .color = palette::kWhite,
                                    .align = toolkit::Align::kLeft,
                                    .outline = std::nullopt};

// Plays, hands, money and the trainer's record; `y` moves down past them.
void BuildStatsTotals(toolkit::Element& backdrop, const wallet::VariantStats& stats, float& y) {
  toolkit::TextStyle line_style = kStatsLine;
  line_style.best_fit = true;  // a long-kept file's figures shrink rather than wrap
  toolkit::Text(backdrop,
                "PLAYS " + std::to_string(stats.plays) + "    HANDS " + std::to_string(stats.hands),
                line_style, {0, y}, {kStatsTextWidth, 34}, "StatsPlays");
  y -= 32;
  toolkit::Text(backdrop,
                "MONEY IN " + widgets::FormatNumber(kMoneyFormat, stats.money_in, 2) + "    OUT " +
                    widgets::FormatNumber(kMoneyFormat, stats.money_out, 2),
                line_style, {0, y}, {kStatsTextWidth, 34}, "StatsMoney");
  y -= 32;
  const wallet::TrainerTally& trainer = stats.trainer;
  // The trainer checks a play's hold once, whatever its number of hands: its count is of plays.
  std::string line = "TRAINER: NO PLAYS CHECKED YET";
  if (trainer.hands > 0) {
    line =
        "TRAINER: " + Counted(trainer.hands, "PLAY", "PLAYS") + " CHECKED, " +
        Counted(trainer.errors, "ERROR", "ERRORS") + " (" +
        Fixed(100.0 * static_cast<double>(trainer.errors) / static_cast<double>(trainer.hands), 1) +
        " %), COST " +
        engine::analysis::CostText(static_cast<double>(trainer.cost) /
                                   static_cast<double>(stats.scale)) +
        " CREDITS";
  }
  toolkit::TextStyle trainer_style = kStatsLine;
  trainer_style.best_fit = true;
  toolkit::Text(backdrop, line, trainer_style, {0, y}, {kStatsTextWidth, 34}, "StatsTrainer");
  y -= 36;
}

void BuildStatsBalance(toolkit::Element& backdrop, const wallet::VariantStats& stats, float& y) {
  toolkit::TextStyle head = kStatsLine;
  head.size = 20;
  head.color = palette::kGold;
  toolkit::Text(backdrop,
                "BALANCE AFTER THE LAST " + std::to_string(stats.balance.size()) +
                    (stats.balance.size() == 1 ? " PLAY" : " PLAYS"),
                head, {0, y}, {kStatsTextWidth, 28}, "BalanceTitle");
  y -= 14 + kBalanceSize.y / 2;
  charts::BalanceLine(backdrop, stats.balance, {kStatsTextWidth / 2 - kBalanceSize.x / 2, y},
                      kBalanceSize);
  y -= kBalanceSize.y / 2 + 24;
}

// STATS switched on from the panel that needs it: the same preference as the odds panel's
// switch; the panel is built again on the variant it shows.
void BuildStatsSwitch(Game& game, toolkit::Element& backdrop, toolkit::Element* view, int variant,
                      float y) {
  toolkit::TextStyle label = styles::kSmallButtonLabel;
  label.size = 26;
  label.best_fit = true;
  toolkit::Element& on =
      toolkit::Button(backdrop, sprites::kGreen, {0, y}, {360, 54}, {}, "StatsOnButton");
  toolkit::Label(on, "TURN STATS ON", label, {340, 50});
  on.button->on_click = [&game, &backdrop, view, variant] {
    game.isStats = true;
    WriteTruth(game.services().prefs, "OddsStats", true);
    game.PrepareOddsTable();
    // The odds panel under this one, when it is open, shows its switch on too.
    if (toolkit::Element* box = view != nullptr ? view->Find("StatsButton") : nullptr) {
      if (box->image) box->image->sprite = sprites::kCheck;
    }
    backdrop.parent()->Destroy();  // the scrim the frame stands on
    game.ShowStatsOf(view, variant);
  };
}

// The luck meter, in words and as a bar, and under it the numbers: the exact mean and spread
// of the total for the holds played, and the chi-square reading over the rows.
void BuildStatsVerdict(Game& game, toolkit::Element& backdrop, toolkit::Element* view, int variant,
                       const wallet::VariantStats& stats, float y) {
  const wallet::LuckReading luck = wallet::ReadLuck(stats.luck, stats.scale);
  toolkit::TextStyle verdict{
      .font = Game::COMMON_FONT, .size = 28, .color = palette::kGold, .outline = std::nullopt};
  verdict.best_fit = true;
  std::string words = "PLAY A HAND TO SEE YOUR LUCK";
  if (!game.isStats) {
    words = "STATS IS OFF: YOUR PLAYS ARE NOT COUNTED";
  } else if (luck.enough) {
    words = charts::LuckWords(luck.percentile);
  } else if (stats.plays > 0) {
    words = "YOUR LUCK IS COUNTED FROM YOUR NEXT PLAY";  // a file kept from before the meter
  }
  y -= 4;
  toolkit::Text(backdrop, words, verdict, {0, y}, {kStatsTextWidth, 40}, "StatsVerdict");
  y -= 30;
  if (!game.isStats) {
    // Where the meter and its numbers would be: the one tap that turns counting on.
    BuildStatsSwitch(game, backdrop, view, variant, y - 24);
    return;
  }
  charts::LuckMeter(backdrop, luck.enough ? std::optional<double>(luck.percentile) : std::nullopt,
                    {0, y}, {kStatsTextWidth - 40, 14});
  y -= 28;
  const toolkit::TextStyle detail{.font = Game::NARROW_FONT,
                                  .size = 20,
                                  .color = palette::kWhite,
                                  .best_fit = true,
                                  .outline = std::nullopt};
  if (luck.enough) {
    toolkit::Text(backdrop,
                  "WON " + Counted(stats.luck.won, "CREDIT", "CREDITS") + " IN " +
                      Counted(stats.luck.plays, "PLAY", "PLAYS") + "; YOUR HOLDS GIVE " +
                      Fixed(luck.mean, 1) + " ON AVERAGE, GIVE OR TAKE " + Fixed(luck.deviation, 1),
                  detail, {0, y}, {kStatsTextWidth, 26}, "LuckDetail");
  }
  y -= 26;
  const wallet::Fairness fairness = wallet::AssessFairness(stats);
  std::string reading = "TOO FEW HANDS YET TO JUDGE THE HITS BY ROW";
  if (fairness.enough) reading = charts::FairnessWords(fairness.unusual, fairness.p_value);
  toolkit::Text(backdrop, reading, detail, {0, y}, {kStatsTextWidth, 26}, "StatsDetail");
}

// HISTORY, at the right end of the line of plays (the money line under it can run long).
void BuildHistoryButton(Game& game, toolkit::Element& backdrop, toolkit::Element* view, float y) {
  toolkit::TextStyle label = styles::kSmallButtonLabel;
  label.size = 22;
  label.best_fit = true;
  toolkit::Element& history = toolkit::Button(
      backdrop, sprites::kGreen, {kStatsTextWidth / 2 - 70, y + 2}, {140, 36},
      [&game, view] { game.ShowHistory(view); }, "HistoryButton");
  toolkit::Label(history, "HISTORY", label, {130, 36});
}

// The analyser on this variant, and the last dealt hand.
void BuildStatsButtons(Game& game, toolkit::Element& backdrop, toolkit::Element* view, int variant,
                       float y) {
  toolkit::TextStyle label = styles::kSmallButtonLabel;
  label.size = 26;
  label.best_fit = true;
  const int bet = game._bet >= 1 ? game._bet : Game::MAXBET;
  toolkit::Element& analyse = toolkit::Button(
      backdrop, sprites::kGreen, {-140, y}, {260, 54},
      [&game, view, variant, bet] { game.ShowHandAnalyser(view, variant, bet); },
      "AnalyseHandButton");
  toolkit::Label(analyse, "ANALYSE A HAND", label, {240, 50});
  toolkit::Element& review = toolkit::Button(
      backdrop, sprites::kGreen, {140, y}, {260, 54}, [&game, view] { game.ReviewLastHand(view); },
      "ReviewHandButton");
  toolkit::Label(review, "REVIEW LAST HAND", label, {240, 50});
}
}  // namespace

void Game::ShowOddsPanel(toolkit::Element* view) {
  if (view == nullptr) return;
  playSound(buttonSound, 1, 0);
  toolkit::Element& backdrop = toolkit::Scrim(*view, {W_WIDTH, W_HEIGHT}, palette::kScrim);
  backdrop.name = "OddsPanel";
  toolkit::Image(backdrop, sprites::kPopup, toolkit::ImageMode::kSliced, {0, 0}, kOddsSize);
  AddClose(*this, backdrop, kOddsSize);
  toolkit::Text(backdrop, "ODDS", styles::kTitle, {0, 315}, {500, 100}, "Title");

  const toolkit::TextStyle row = Style(COMMON_FONT, 32, palette::kWhite, toolkit::Align::kLeft);
  float y = 230;
  for (const Switch& option : kSwitches) {
    // The whole row toggles its switch: its word is the larger target.
    toolkit::Element& line = toolkit::Panel(backdrop, {0, y}, {480, 58}, palette::kClear,
                                            std::string(option.name) + "Row");
    line.button.emplace();
    toolkit::Text(line, option.label, row, {-40, 0}, {380, 60});
    toolkit::Element& box =
        toolkit::Button(line, this->*option.field ? sprites::kCheck : sprites::kGray, {185, 0},
                        {50, 50}, {}, option.name);
    line.button->on_click = [&box] { box.button->on_click(); };
    box.button->on_click = [this, &option, &box] {
      bool& value = this->*option.field;
      value = !value;
      WriteTruth(services_.prefs, option.key, value);
      box.image->sprite = value ? sprites::kCheck : sprites::kGray;
      // Built now, while the player is still in the panel, so that the next deal's analysis
      // does not wait for the variant's table; given back once no switch needs it.
      if (value) {
        PrepareOddsTable();
      } else {
        ReleaseOddsTable();
      }
      if (!isHint && tableView) {
        for (toolkit::Element* mark : tableView->hintMarks) {
          if (mark != nullptr) mark->active = false;
        }
      }
      playSound(buttonSound, 1, 0);
    };
    y -= 60;
  }

  toolkit::TextStyle label = Style(COMMON_FONT, 30, palette::kWhite);
  label.outline = palette::kBlack;
  label.best_fit = true;
  // The statistics, the analyser on the variant at the table (else the first one) and the last
  // dealt hand, one under the other.
  const int game = StatsGame(*this);
  const int bet = _bet >= 1 ? _bet : MAXBET;
  const std::pair<const char*, const char*> kButtons[] = {{"VIEW STATS", "ViewStatsButton"},
                                                          {"STRATEGY", "StrategyButton"},
                                                          {"ANALYSE A HAND", "AnalyseHandButton"},
                                                          {"REVIEW LAST HAND", "ReviewHandButton"}};
  y -= 16;
  for (const auto& [text, name] : kButtons) {
    const std::string_view which = name;
    toolkit::Element& button = toolkit::Button(
        backdrop, sprites::kGreen, {0, y}, {360, 54},
        [this, view, which, game, bet] {
          if (which == "ViewStatsButton") {
            ShowStats(view);
          } else if (which == "StrategyButton") {
            ShowStrategy(view, game);
          } else if (which == "AnalyseHandButton") {
            ShowHandAnalyser(view, game, bet);
          } else {
            ReviewLastHand(view);
          }
        },
        name);
    toolkit::Label(button, text, label, {340, 54});
    y -= 62;
  }
  toolkit::Text(backdrop, "Exact values for the pay table at your bet.",
                Style(COMMON_FONT, 22, palette::kWhite), {0, y + 18}, {480, 36}, "OddsNote");
}

void Game::ShowStats(toolkit::Element* view) {
  if (!odds) LoadOdds();
  ShowStatsOf(view, StatsGame(*this));
}

void Game::ShowStatsOf(toolkit::Element* view, int game) {
  if (view == nullptr || !engine::IsGame(game)) return;
  playSound(buttonSound, 1, 0);
  if (!odds) LoadOdds();
  const std::string name(engine::GameName(game));
  const auto found = odds->stats->variants.find(name);
  const wallet::VariantStats stats =
      found != odds->stats->variants.end() ? found->second : wallet::EmptyStats(game);

  // As tall as the screen above the banner allows, and centred there.
  const toolkit::Vec2 size{kStatsWidth, std::min(W_HEIGHT - BANNER_HEIGHT - 60, kStatsMaxHeight)};
  toolkit::Element& scrim = toolkit::Scrim(*view, {W_WIDTH, W_HEIGHT}, palette::kScrim);
  scrim.name = "StatsPanel";
  toolkit::Element& backdrop =
      toolkit::Panel(scrim, {0, BANNER_HEIGHT / 2}, size, palette::kClear, "StatsFrame");
  toolkit::Image(backdrop, sprites::kPopup, toolkit::ImageMode::kSliced, {0, 0}, size);
  AddClose(*this, scrim, size, &backdrop);
  // The frame, its close button and the title first (the frame's nine slices are fitted to
  // this size on the frame it shows), then a part a frame (StagedBuild): the totals, the
  // balance chart, the rows four at a time, the luck and the buttons.
  StagedBuild& stages = scrim.AddBehaviour<StagedBuild>();
  toolkit::Element* frame = &backdrop;
  float y = size.y / 2 - 105;
  // The title and its arrows at once, so that the next variant's is a tap away at any moment.
  BuildStatsHeader(*this, backdrop, view, game, size);
  stages.Then([this, frame, view, stats, y]() mutable {
    BuildHistoryButton(*this, *frame, view, y);
    BuildStatsTotals(*frame, stats, y);
  });
  y -= kStatsTotalsHeight;
  stages.Then([frame, stats, y]() mutable { BuildStatsBalance(*frame, stats, y); });
  y -= kStatsBalanceHeight;
  stages.Then([frame, y] { charts::RowBarsHead(*frame, y, kStatsTextWidth, kStatsRowPitch); });
  y -= kStatsRowPitch;
  const engine::Variant& variant = engine::VariantOf(game);
  constexpr std::size_t kRowsPerFrame = 4;
  for (std::size_t first = 0; first <= stats.rows.size(); first += kRowsPerFrame) {
    stages.Then([frame, stats, &variant, first, y] {
      float at = y;
      for (std::size_t r = first; r < first + kRowsPerFrame && r <= stats.rows.size(); ++r) {
        const bool none = r == stats.rows.size();
        charts::RowBar(
            *frame,
            none ? std::string("NO WIN")
                 : std::string(engine::TYPES[static_cast<std::size_t>(variant.rows[r].type)]),
            none ? stats.nothing : stats.rows[r], stats.scale, at, kStatsTextWidth, kStatsRowPitch,
            none ? "None" : std::to_string(r));
        at -= kStatsRowPitch;
      }
    });
    y -=
        kStatsRowPitch * static_cast<float>(std::min(kRowsPerFrame, stats.rows.size() + 1 - first));
  }
  stages.Then([this, frame, view, game, stats, y] {
    BuildStatsVerdict(*this, *frame, view, game, stats, y);
  });
  stages.Then([this, frame, view, game, bottom = -size.y / 2 + 50] {
    BuildStatsButtons(*this, *frame, view, game, bottom);
  });
}

}  // namespace quintaro
