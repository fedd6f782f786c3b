// Every text of the lobby, the table, the selectors, the dialogs, the STRATEGY pages and the
// HISTORY list measured with the real fonts, at every screen shape and for every variant:
// best-fit texts must fit their rectangles, pay names must end before their pays, and the bet
// label's two lines must not touch. Fixed-size texts that overflow as laid out are printed, not
// failed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/game.h"
#include "engine/odds.h"
#include "poker/analysis/known_strategies.h"
#include "poker/analysis/strategy.h"
#include "poker/catalogue.h"
#include "screens/pay_rows.h"
#include "screens/table_view.h"
#include "sdl_fixture.h"
#include "shell/text_cache.h"
#include "support/world.h"
#include "toolkit/worker.h"
#include "wallet/play_stats.h"

namespace shell {
namespace {

using quintaro::testing::World;
using quintaro::testing::WorldOptions;

struct Shape {
  const char* name;
  platform::ScreenMetrics metrics;
};
// The reference phone, a 3:4 tablet, a tall 9:21 phone, and two phones taller than the
// reference as a browser sees them (390 x 844 CSS px at 3, 412 x 915 at 2.625).
constexpr Shape kShapes[] = {
    {"640x1136", {640, 1136, 326}}, {"3:4", {1536, 2048, 264}},     {"9:21", {1080, 2520, 400}},
    {"390x844", {1170, 2532, 460}}, {"412x915", {1082, 2402, 420}},
};
// Output pixels per virtual unit: the default 450-pixel window, a 640-pixel one, a 1080-pixel
// phone and twice the reference (sizes round differently at each).
constexpr float kScales[] = {450.0f / 640, 1.0f, 1080.0f / 640, 2.0f};

// The widest count a row can show: every one of 50 hands in the same row.
constexpr const char* kWidestCount = "50x";

struct Measured {
  bool fits = true;
  float width = 0;  // laid-out block, virtual units
  float height = 0;
  toolkit::Rect rect;
};

class TextFitTest : public ::testing::Test {
 protected:
  TextFitTest() { testing::StartSdlLibraries(); }

  Measured Measure(const toolkit::Element& element, float scale) {
    const toolkit::TextPart& text = *element.text;
    const toolkit::Rect rect = element.ScreenRect();
    toolkit::TextParams p;
    p.text = text.text;
    p.font = text.font;
    p.size = text.size;
    p.pixels_per_unit = scale * std::fabs(ScaleOf(element));
    p.color = text.color;
    p.align = text.align;
    p.box_w = static_cast<int>(std::lround(2 * rect.half.x * scale));
    p.box_h = static_cast<int>(std::lround(2 * rect.half.y * scale));
    p.best_fit = text.best_fit;
    p.line_spacing = text.line_spacing;
    p.rich = text.rich;
    const auto info = texts_.Measure(p, nullptr);
    EXPECT_TRUE(info.has_value()) << "font " << text.font << " did not open";
    Measured m;
    m.rect = rect;
    if (!info) return m;
    m.fits = info->width <= p.box_w && info->height <= p.box_h;
    m.width = static_cast<float>(info->width) / scale;
    m.height = static_cast<float>(info->height) / scale;
    return m;
  }

  // Measures every visible text under `root`; best-fit misfits fail, fixed-size ones are noted.
  void CheckTree(const toolkit::Element& root, const std::string& where) {
    for (const float scale : kScales) Visit(root, where, scale);
  }

  static float ScaleOf(const toolkit::Element& element) {
    float scale = 1;
    for (const toolkit::Element* e = &element; e != nullptr; e = e->parent()) scale *= e->scale.y;
    return scale;
  }

  static std::string PathOf(const toolkit::Element& element) {
    std::string path;
    for (const toolkit::Element* e = &element; e != nullptr; e = e->parent()) {
      if (!e->name.empty()) path = path.empty() ? e->name : e->name + "/" + path;
    }
    return path;
  }

  void Visit(const toolkit::Element& element, const std::string& where, float scale) {
    if (!element.active || element.destroyed()) return;
    if (element.text && !element.text->text.empty()) {
      const Measured m = Measure(element, scale);
      ++measured_;
      if (!m.fits) {
        std::ostringstream what;
        what << '"' << element.text->text << "\" (" << PathOf(element) << ", " << element.text->font
             << " " << element.text->size << ") in " << 2 * m.rect.half.x << " x "
             << 2 * m.rect.half.y;
        if (element.text->best_fit) {
          ADD_FAILURE() << where << " @" << scale << "px: best fit overflows: " << what.str()
                        << " needs " << m.width << " x " << m.height;
        } else {
          Overflow& seen = fixed_overflows_[what.str()];
          seen.screens.insert(where);
          seen.width = std::max(seen.width, m.width);
          seen.height = std::max(seen.height, m.height);
        }
      }
    }
    for (const auto& child : element.children()) Visit(*child, where, scale);
  }

  FontCache fonts_{QUINTARO_RESOURCE_DIR};
  TextCache texts_{nullptr, fonts_};
  struct Overflow {
    std::set<std::string> screens;
    float width = 0, height = 0;  // the most it needs at any scale, units
  };
  std::map<std::string, Overflow> fixed_overflows_;
  int measured_ = 0;
};

// The longest text a win label, the message strip or the idle board can show for this variant.
std::string LongestResult(const quintaro::Game& game) {
  std::string longest = "NOT A WINNING HAND";
  for (const std::int32_t type : game.reward_type) {
    const std::string& name = game.TYPES[static_cast<std::size_t>(type)];
    if (name.size() > longest.size()) longest = name;
  }
  return longest;
}

// CLEAR: the widest result every hand can show (the row whose name and credits run longest),
// on every band, with every count at its widest.
void ShowWidestResults(quintaro::Game& game) {
  std::size_t widest = 0;
  std::size_t widest_length = 0;
  for (std::size_t r = 0; r < game.reward_type.size(); ++r) {
    const std::size_t length = game.RowName(r).size() + std::to_string(game.PayAt(r)).size();
    if (length > widest_length) {
      widest = r;
      widest_length = length;
    }
  }
  game._result.assign(static_cast<std::size_t>(game._hand), static_cast<int>(widest));
  game.ShowResults(std::vector<std::int32_t>(game.reward_type.size(), 50));
}

// CLEAR's own texts over the table: the longest strategy check, the gamble's marks, the big-win
// show; they are all best fit.
void ShowClearExtras(quintaro::Game& game) {
  game.tableView->strategyBoard->active = true;
  game.tableView->strategyBoard->FirstTextElement()->text->text =
      "BEST: HOLD 10<color=#ff5a5a>\u2665</color> 10<color=#ff5a5a>\u2666</color> "
      "10\u2663 10\u2660 JOKER\n(COST 1234.56 CREDITS/HAND)";
  game.tableView->ShowGambleMarks(4);
  game._win = 500000;
  game.tableView->StartCelebration();
}

// Both lengths of every variant's strategy card at the maximum bet, as shipped; the pages are
// shown with them at either bet.
const quintaro::StrategyCards& CardsOf(int variant) {
  static std::map<int, std::shared_ptr<const quintaro::StrategyCards>> cards;
  auto& known = cards[variant];
  if (!known) {
    known = std::make_shared<const quintaro::StrategyCards>(
        *engine::analysis::LookUpStrategies(engine::VariantOf(variant), 5));
  }
  return *known;
}

// A play of the history with the longest texts the variant can give its row: four tens and a
// joker or a ten, fifty hands, the longest result, a worse hold and a loss in the millions.
wallet::PlayRecord WidestPlay(int variant) {
  const engine::Variant& data = engine::VariantOf(variant);
  int result = 0;
  for (std::size_t r = 0; r < data.rows.size(); ++r) {
    const auto& name = engine::TYPES[static_cast<std::size_t>(data.rows[r].type)];
    if (name.size() > engine::TYPES[static_cast<std::size_t>(data.rows[result].type)].size()) {
      result = static_cast<int>(r);
    }
  }
  return {.game = variant,
          .bet = 5,
          .hands = 50,
          .dealt = {210, 310, 410, 110, data.jokers > 0 ? 0 : 113},
          .held = 0b00111,
          .best = 0b01111,
          .cost = 123456789,
          .result = result,
          .net = -123456789012};
}

// The STRATEGY page of the variant on the table, each length once all its lines are built.
void CheckStrategyPage(
    World& world, const std::function<void(const toolkit::Element&, const std::string&)>& check,
    int variant, const std::string& where) {
  quintaro::Game& game = world.game();
  for (const int bet : {1, 5})
    game.odds->strategies[{variant, bet}] =
        std::make_shared<const quintaro::StrategyCards>(CardsOf(variant));
  for (const bool advanced : {false, true}) {
    game.isStrategyAdvanced = advanced;
    game.ShowStrategy(game.gameView, variant);
    const std::size_t lines = CardsOf(variant)[advanced ? 1 : 0].lines.size();
    ASSERT_GE(world.RunUntil([&] {
      return game.gameView->Find("StrategyLine" + std::to_string(lines)) != nullptr;
    }),
              0);
    toolkit::Element* page = game.gameView->Find("StrategyPage");
    check(*page, where + (advanced ? " strategy ADVANCED" : " strategy SIMPLE"));
    page->Destroy();
    world.Frame();
  }
  game.isStrategyAdvanced = false;
}

TEST_F(TextFitTest, EveryScreenAtEveryShapeAndVariant) {
  for (const bool classic : {true, false})
    for (const Shape& shape : kShapes) {
      WorldOptions options;
      options.screen = shape.metrics;
      options.boot = false;
      World world(options);
      if (classic) world.prefs.values["TableDisplay"] = "CLASSIC";
      world.Boot();
      quintaro::Game& game = world.game();
      const std::string at = std::string(shape.name) + (classic ? " CLASSIC " : " CLEAR ");

      CheckTree(*game.mainView, at + "lobby");
      game.onOptions(game.mainView);
      world.Frame();
      CheckTree(*game.mainView, at + "lobby options");
      for (const auto& child : game.mainView->children()) {
        if (child->name == "OptionsPanel") child->Destroy();
      }
      world.Frame();

      for (int variant = 0; variant < engine::GAMES; ++variant) {
        game.onGame(variant);
        world.Frame();
        const std::string table = at + std::string(engine::GameName(variant));
        const std::string longest = LongestResult(game);
        for (std::size_t row = 0; row < game.tableView->countText.size(); ++row) {
          game.ShowRowCount(row, kWidestCount);
        }
        for (const int hands : {3, 5, 7, 10, 25, 50}) {
          game.ChooseHand(hands, nullptr);
          world.Frame();
          if (classic) {
            for (toolkit::Element* panel : game.tableView->winPanel) {
              panel->active = true;
              if (toolkit::Element* label = panel->FirstTextElement()) label->text->text = longest;
            }
          } else {
            ShowWidestResults(game);
            ShowClearExtras(game);
          }
          game.tableView->messageBoard->active = true;
          game.tableView->messageBoard->FirstTextElement()->text->text = longest;
          CheckTree(*game.gameView, table + " " + std::to_string(hands) + " hands");
          for (toolkit::Element* panel : game.tableView->winPanel) panel->active = false;
          game.tableView->messageBoard->active = false;
          game.tableView->strategyBoard->active = false;
          game.tableView->HideGambleMarks();
          game.tableView->EndCelebration();
          game.tableView->UndimHands();
        }
        for (int bet = 0; bet < quintaro::Game::MAXBET; ++bet) {
          game.onBet();
          CheckTree(*game.gameView, table + " bet " + std::to_string(game._bet));
        }
        // The idle board cycles through its four prompts, sized to each.
        for (int prompt = 0; prompt < 4; ++prompt) {
          const std::string before = game.tableView->idleBoard->FirstTextElement()->text->text;
          ASSERT_GE(world.RunUntil([&] {
            return game.tableView->idleBoard->active &&
                   game.tableView->idleBoard->FirstTextElement()->text->text != before;
          }),
                    0);
          CheckTree(*game.gameView, table + " idle prompt");
        }
      }

      // The selectors and dialogs of the table, on the last variant.
      game.ShowDenom();
      world.Frame();
      CheckTree(*game.gameView, at + "denomination selector");
      game.gameView->Find("DenomSelector")->Destroy();
      game.ShowHand();
      world.Frame();
      CheckTree(*game.gameView, at + "hands selector");
      game.gameView->Find("HandSelector")->Destroy();
      game.onOptions(game.gameView);
      world.Frame();
      CheckTree(*game.gameView, at + "table options");
      ASSERT_TRUE(world.Tap("MoreButton"));
      world.Frame();
      CheckTree(*game.gameView, at + "more options");
      game.gameView->Find("MorePanel")->Destroy();
      game.gameView->Find("OptionsPanel")->Destroy();
      // The shop after a purchase, its toast and its amounts beside (never under) the coins.
      game.onShop();
      world.Frame();
      ASSERT_TRUE(game.ResultBuyItem(std::string(quintaro::Game::PREFIX) + "6", "fit"));
      world.Frame();
      CheckTree(*game.shopView, at + "shop");
      if (!classic) {
        for (int k = 1; k <= quintaro::Game::IAP_COUNT; ++k) {
          const toolkit::Element& row = *game.shopView->Find("PackRow" + std::to_string(k));
          const toolkit::Element& coins = *row.Find("PackCoins");
          const toolkit::Rect picture = row.Child(0)->ScreenRect();
          for (const float scale : kScales) {
            const Measured m = Measure(coins, scale);
            EXPECT_GT(m.rect.centre.x + m.rect.half.x - m.width, picture.centre.x + picture.half.x)
                << at << "pack " << k << " \"" << coins.text->text << "\" runs under its coins @"
                << scale;
          }
        }
      }
      game.CloseShop();
      world.Frame();
      game.ShowReviewAlert(true, game.gameView);
      world.Frame();
      CheckTree(*game.gameView, at + "review prompt");
      game.gameView->Find("Dialog")->Destroy();
      game._credit = 0;
      game.onDeal();
      world.Frame();
      ASSERT_NE(game.gameView->Find("Dialog"), nullptr) << "the deal without credit asks for coins";
      CheckTree(*game.gameView, at + "not enough credit");
      game.gameView->Find("Dialog")->Destroy();
      game.ShowCashUnsaved();
      world.Frame();
      const toolkit::Element* notice = game.gameView->Find("CashUnsavedNotice");
      ASSERT_NE(notice, nullptr);
      // Fixed-size texts of its own: the notice's must fit as they are, whatever the screen.
      for (const char* part : {"Title", "Body"}) {
        for (const float scale : kScales) {
          EXPECT_TRUE(Measure(*notice->Find(part), scale).fits)
              << at << "the notice's " << part << " @" << scale;
        }
      }
    }
  EXPECT_GT(measured_, 10000) << "the walk reached the screens' texts";

  // Fixed-size texts are the layout's own; those that overflow are listed for the closing note.
  for (const auto& [what, seen] : fixed_overflows_) {
    std::cout << "fixed size overflows: " << what << " needs up to " << seen.width << " x "
              << seen.height << " on " << seen.screens.size() << " screens, e.g. "
              << *seen.screens.begin() << "\n";
  }
}

// The STRATEGY page of every variant at both lengths, and the HISTORY list with every
// variant's widest play, at every shape (the same in both displays).
TEST_F(TextFitTest, StrategyPagesAndHistoryAtEveryShapeAndVariant) {
  for (const Shape& shape : kShapes) {
    WorldOptions options;
    options.screen = shape.metrics;
    World world(options);
    quintaro::Game& game = world.game();
    for (int variant = 0; variant < engine::GAMES; ++variant) {
      game.onGame(variant);
      world.Frame();
      CheckStrategyPage(
          world,
          [&](const toolkit::Element& root, const std::string& where) { CheckTree(root, where); },
          variant, std::string(shape.name) + " " + std::string(engine::GameName(variant)));
      game.odds->stats->history.push_back(WidestPlay(variant));
    }
    game.ShowHistory(game.gameView);
    ASSERT_GE(world.RunUntil([&] {
      return game.gameView->Find("HistoryRow" + std::to_string(engine::GAMES)) != nullptr;
    }),
              0);
    CheckTree(*game.gameView->Find("HistoryPanel"), std::string(shape.name) + " history");
  }
  EXPECT_GT(measured_, 1000) << "the walk reached the pages' texts";
}

// Statistics with the widest figures a long-kept file gives each line: plays and hands in the
// millions, money in the millions of dollars, a trainer's record with a cost under a cent.
wallet::VariantStats WidestStats(int variant) {
  wallet::VariantStats stats = wallet::EmptyStats(variant);
  stats.plays = 1234567;
  stats.hands = 61728350;
  stats.money_in = 123456789012;
  stats.money_out = 120987654321;
  for (wallet::RowTally& row : stats.rows) {
    row.hits = 1234567;
    row.expected = 1234567 * stats.scale;
    row.variance = 1234567;
  }
  stats.nothing = stats.rows.front();
  stats.balance = {123456789012, 23456789, 98765432101};
  stats.trainer = {.hands = 1234567, .errors = 123456, .cost = stats.scale * 4 / 1000};
  return stats;
}

// The STATS panel of every variant at every shape, on and off, and the analyser reviewing the
// variant's widest play: every text of them fits its box, fixed-size ones too (a row name that
// wraps runs over the row under it).
TEST_F(TextFitTest, StatsPanelsAndTheAnalyserOfEveryVariantFit) {
  for (const Shape& shape : kShapes) {
    WorldOptions options;
    options.screen = shape.metrics;
    World world(options);
    quintaro::Game& game = world.game();
    game.LoadOdds();
    // Each frame runs all the work posted (a variant's table within the frame that asks).
    game.SetOddsWorker(std::make_unique<toolkit::SlicedWorker>(1 << 30));
    const auto strict = [&](const toolkit::Element& root, const std::string& where) {
      const int before = measured_;
      std::function<void(const toolkit::Element&)> visit = [&](const toolkit::Element& e) {
        if (!e.active || e.destroyed()) return;
        if (e.text && !e.text->text.empty()) {
          for (const float scale : kScales) {
            const Measured m = Measure(e, scale);
            ++measured_;
            EXPECT_TRUE(m.fits) << where << " @" << scale << ": \"" << e.text->text << "\" ("
                                << PathOf(e) << ") needs " << m.width << " x " << m.height << " in "
                                << 2 * m.rect.half.x << " x " << 2 * m.rect.half.y;
          }
        }
        for (const auto& child : e.children()) visit(*child);
      };
      visit(root);
      EXPECT_GT(measured_, before) << where;
    };
    for (int variant = 0; variant < engine::GAMES; ++variant) {
      const std::string at = std::string(shape.name) + " " + std::string(engine::GameName(variant));
      game.odds->stats->variants[std::string(engine::GameName(variant))] = WidestStats(variant);
      for (const bool on : {true, false}) {
        game.isStats = on;
        game.ShowStatsOf(game.gameView, variant);
        ASSERT_GE(world.RunUntil([&] {
          return game.gameView->Find("StatsPanel") != nullptr &&
                 game.gameView->Find("StatsPanel")->Find("ReviewHandButton") != nullptr;
        }),
                  0);
        strict(*game.gameView->Find("StatsPanel"), at + (on ? " stats" : " stats off"));
        game.gameView->Find("StatsPanel")->Destroy();
        world.Frame();
      }
      const wallet::PlayRecord play = WidestPlay(variant);
      game.odds->last = quintaro::DealtHand{variant, 5, play.dealt, play.held};
      game.ReviewLastHand(game.gameView);
      ASSERT_GE(world.RunUntil([&] {
        const toolkit::Element* chances = game.gameView->Find("HoldDetail");
        return game.gameView->Find("HoldRow32") != nullptr && chances != nullptr &&
               !chances->text->text.empty();
      }),
                0)
          << at;
      strict(*game.gameView->Find("HandAnalyser"), at + " analyser");
      game.gameView->Find("HandAnalyser")->Destroy();
      world.Frame();
    }
  }
}

// CLEAR: a long name shrinks to end before its pay, whatever the bet, in both columns of every
// table. (CLASSIC keeps every name at the one size over the row's width: a few long ones meet
// their pays on the narrower screens.)
TEST_F(TextFitTest, PayNamesEndBeforeTheirPays) {
  for (const Shape& shape : kShapes) {
    WorldOptions options;
    options.screen = shape.metrics;
    World world(options);
    quintaro::Game& game = world.game();
    for (int variant = 0; variant < engine::GAMES; ++variant) {
      game.onGame(variant);
      world.Frame();
      for (int bet = 0; bet < quintaro::Game::MAXBET; ++bet) {
        game.onBet();
        for (std::size_t row = 0; row < game.tableView->rewardText.size(); ++row) {
          const toolkit::Element& pay = *game.tableView->rewardText[row];
          const toolkit::Element& name = *pay.parent()->Child(0);
          ASSERT_TRUE(name.text.has_value());
          for (const float scale : kScales) {
            const Measured n = Measure(name, scale);
            const Measured p = Measure(pay, scale);
            const float name_right = n.rect.centre.x - n.rect.half.x + n.width;
            const float pay_left = p.rect.centre.x + p.rect.half.x - p.width;
            EXPECT_LT(name_right, pay_left)
                << shape.name << " " << engine::GameName(variant) << " bet " << game._bet << ": \""
                << name.text->text << "\" runs into \"" << pay.text->text << "\" @" << scale;
          }
        }
      }
    }
  }
}

// The variant's title, centred between the two top buttons, ends short of both at every shape.
TEST_F(TextFitTest, TitlesStayBetweenTheTopButtons) {
  for (const Shape& shape : kShapes) {
    WorldOptions options;
    options.screen = shape.metrics;
    World world(options);
    quintaro::Game& game = world.game();
    for (int variant = 0; variant < engine::GAMES; ++variant) {
      game.onGame(variant);
      world.Frame();
      const toolkit::Element& lobby_button = *game.tableView->buttons[1];
      const toolkit::Element& options_button = *game.tableView->buttons[0];
      const toolkit::Element* title = nullptr;
      for (const auto& child : lobby_button.parent()->children()) {
        if (child->text && child->text->text == engine::GameTitle(variant)) title = child.get();
      }
      ASSERT_NE(title, nullptr) << engine::GameName(variant);
      const toolkit::Rect left = lobby_button.ScreenRect();
      const toolkit::Rect right = options_button.ScreenRect();
      for (const float scale : kScales) {
        const Measured m = Measure(*title, scale);
        EXPECT_GT(m.rect.centre.x - m.width / 2, left.centre.x + left.half.x)
            << shape.name << " " << title->text->text << " @" << scale;
        EXPECT_LT(m.rect.centre.x + m.width / 2, right.centre.x - right.half.x)
            << shape.name << " " << title->text->text << " @" << scale;
      }
    }
  }
}

// "BET" over "PER HAND" at a line spacing of 0.6: the drawn label shows two bands of ink with
// clear rows between them.
TEST(BetLabelTest, TwoLinesOfMixedSizesDoNotTouch) {
  testing::StartSdlLibraries();
  World world;
  world.game().onGame(0);
  world.Frame();
  testing::Offscreen screen(640, 1136);
  screen.Fill(0xffffff);
  ASSERT_TRUE(screen.renderer().Draw(world.scene(), nullptr));

  toolkit::Element* bet = world.Find("BetButton");
  ASSERT_NE(bet, nullptr);
  const toolkit::Rect label = bet->FirstTextElement()->ScreenRect();
  // Columns of the label left of the value box; rows across the button (y down in pixels).
  const toolkit::Rect button = bet->ScreenRect();
  const int x0 = static_cast<int>(320 + button.centre.x - button.half.x + 12);
  const int x1 = static_cast<int>(320 + label.centre.x + 45);
  const int y0 = static_cast<int>(568 - button.centre.y - button.half.y + 6);
  const int y1 = static_cast<int>(568 - button.centre.y + button.half.y - 6);
  std::vector<bool> inked;
  for (int y = y0; y < y1; ++y) {
    bool any = false;
    for (int x = x0; x < x1 && !any; ++x) {
      const std::uint32_t rgb = screen.Pixel(x, y);
      any = ((rgb >> 16) & 0xff) < 90 && ((rgb >> 8) & 0xff) < 90 && (rgb & 0xff) < 90;
    }
    inked.push_back(any);
  }
  int bands = 0;
  int widest_gap = 0;
  int gap = 0;
  for (std::size_t i = 0; i < inked.size(); ++i) {
    if (inked[i] && (i == 0 || !inked[i - 1])) ++bands;
    if (!inked[i] && bands > 0) {
      ++gap;
    } else if (inked[i]) {
      if (bands > 1) widest_gap = std::max(widest_gap, gap);
      gap = 0;
    }
  }
  EXPECT_EQ(bands, 2) << "BET and PER HAND are two separate lines of ink";
  EXPECT_GE(widest_gap, 3) << "pixels between the lines";
}

}  // namespace
}  // namespace shell
