// quintaro-odds: lists the variants, counts how many of every distinct five-card deal of a
// variant's play deck each pay table row wins, and gives the exact optimal return of a pay
// table and the exact value of every hold of a dealt hand.
#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "poker/analysis/card_text.h"
#include "poker/analysis/draw_table.h"
#include "poker/analysis/holds.h"
#include "poker/analysis/optimal_return.h"
#include "poker/analysis/strategy.h"
#include "poker/catalogue.h"
#include "poker/census.h"
#include "tools/odds/analysis_report.h"
#include "tools/odds/known_returns_source.h"
#include "tools/odds/known_strategies_source.h"
#include "tools/odds/report.h"

namespace {

constexpr int kUsageError = 2;

constexpr std::string_view kUsage =
    "usage: quintaro-odds list\n"
    "       quintaro-odds census VARIANT|all\n"
    "       quintaro-odds return VARIANT|all [--bet N]\n"
    "       quintaro-odds holds VARIANT BET C1 C2 C3 C4 C5\n"
    "       quintaro-odds strategy VARIANT|all [--bet N] [--length simple|advanced]\n"
    "                [--pays P1,P2,...]\n"
    "       quintaro-odds known-returns\n"
    "       quintaro-odds strategy-cards\n"
    "VARIANT is a variant name or number as shown by 'list'; BET and N are 1 to 5 (default 5).\n"
    "Cards are codes (suit x 100 + rank, 0 the joker) or text such as Ah Td 2c Jo.\n"
    "'strategy' derives the strategy card of the pay table (both lengths unless one is asked\n"
    "for) and prints its lines with their cost, its exact return played to the letter and its\n"
    "cost against perfect play; 'all' prints one line per variant and length. --pays gives\n"
    "the pay per coin of every row of the variant's table, top row first (a royal of 250 pays\n"
    "4000 at bet 5, every other row 5 times its pay), e.g. 9/6 jacks or better:\n"
    "--pays 250,50,25,9,6,4,3,2,1.\n"
    "'census', 'return' and 'holds' print JSON; 'known-returns' prints the C++ source of the\n"
    "game's table of counted returns (src/poker/analysis/known_returns_table.cpp), and\n"
    "'strategy-cards' that of the shipped strategy cards, every variant at bets 1 and 5 and\n"
    "both lengths (src/poker/analysis/known_strategies_table.cpp; some minutes).\n";

// Every bad input: one line naming it, and a pointer to the usage (shown only for no arguments
// and --help).
int Refuse(std::string_view problem) {
  std::cerr << "quintaro-odds: " << problem << " (see quintaro-odds --help)\n";
  return kUsageError;
}

std::optional<int> ParseBet(std::string_view text) {
  if (text.size() != 1 || text[0] < '1' || text[0] > '5') return std::nullopt;
  return text[0] - '0';
}

nlohmann::ordered_json ReturnOf(int game, int bet) {
  const engine::Variant& variant = engine::VariantOf(game);
  const engine::analysis::DrawTable table(variant);
  const auto pays = engine::analysis::PaysAt(variant, bet);
  return odds::ReturnJson(game, bet, engine::analysis::OptimalReturn(table, pays, bet));
}

int ReturnCommand(int argc, char** argv) {
  if (argc == 4 && std::string_view(argv[3]) == "--bet") {
    return Refuse("--bet needs a value, 1 to 5");
  }
  if (argc != 3 && argc != 5) return Refuse("'return' takes a variant or 'all', then --bet N");
  int bet = engine::kMaxBet;
  if (argc == 5) {
    if (std::string_view(argv[3]) != "--bet")
      return Refuse("unknown option '" + std::string(argv[3]) + "'");
    const auto parsed = ParseBet(argv[4]);
    if (!parsed) return Refuse("bet '" + std::string(argv[4]) + "' is not 1 to 5");
    bet = *parsed;
  }
  const std::string_view which = argv[2];
  if (which == "all") {
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (int game = 0; game < engine::GAMES; ++game) all.push_back(ReturnOf(game, bet));
    std::cout << all.dump(2) << "\n";
    return 0;
  }
  const auto game = engine::FindGame(which);
  if (!game) return Refuse("unknown variant '" + std::string(which) + "'");
  std::cout << ReturnOf(*game, bet).dump(2) << "\n";
  return 0;
}

int HoldsCommand(int argc, char** argv) {
  if (argc >= 4 && argc != 9) {
    return Refuse("'holds' takes five cards, not " + std::to_string(argc - 4));
  }
  if (argc != 9) return Refuse("'holds' takes a variant, a bet and five cards");
  const auto game = engine::FindGame(argv[2]);
  if (!game) return Refuse("unknown variant '" + std::string(argv[2]) + "'");
  const auto bet = ParseBet(argv[3]);
  if (!bet) return Refuse("bet '" + std::string(argv[3]) + "' is not 1 to 5");
  const engine::Variant& variant = engine::VariantOf(*game);
  const std::vector<std::int32_t> deck = engine::PlayDeck(variant.deuces, variant.jokers);
  engine::Hand hand{};
  for (int i = 0; i < 5; ++i) {
    const std::string_view text = argv[4 + i];
    const auto code = engine::analysis::ParseCard(text, variant.deuces);
    if (!code) return Refuse("'" + std::string(text) + "' is not a card");
    const auto in_deck = std::count(deck.begin(), deck.end(), *code);
    const auto dealt = std::count(hand.begin(), hand.begin() + i, *code);
    if (in_deck == 0) {
      return Refuse("card '" + std::string(text) + "' is not in the deck of " +
                    std::string(engine::GameName(*game)));
    }
    if (dealt >= in_deck) return Refuse("card '" + std::string(text) + "' is dealt twice");
    hand[static_cast<std::size_t>(i)] = *code;
  }
  const engine::analysis::DrawTable table(variant);
  const engine::analysis::HandCounts counts = engine::analysis::CountHolds(table, hand);
  std::cout << odds::HoldsJson(*game, *bet, hand, counts).dump(2) << "\n";
  return 0;
}

// "250,50,25,9,6,4,3,2,1": pays per coin of 1 to 100000.
std::optional<std::vector<std::int32_t>> ParsePays(std::string_view text) {
  std::vector<std::int32_t> pays;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    if (item.empty() || item.size() > 6) return std::nullopt;
    std::int32_t pay = 0;
    for (const char digit : item) {
      if (digit < '0' || digit > '9') return std::nullopt;
      pay = pay * 10 + (digit - '0');
    }
    if (pay < 1 || pay > 100000) return std::nullopt;
    pays.push_back(pay);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
    if (text.empty()) return std::nullopt;
  }
  if (pays.empty()) return std::nullopt;
  return pays;
}

std::string StrategySummary(int game, const engine::analysis::StrategyCard& card) {
  char line[200];
  std::snprintf(
      line, sizeof line, "%-28s %-8s %3zu lines  played %s %%  perfect %s %%  cost %s %%\n",
      std::string(engine::GameName(game)).c_str(), engine::analysis::LengthName(card.length),
      card.lines.size(), engine::analysis::Percent(card.played, 4).c_str(),
      engine::analysis::Percent(card.perfect, 4).c_str(), card.CostText(4).c_str());
  return line;
}

int StrategyCommand(int argc, char** argv) {
  if (argc < 3) return Refuse("'strategy' takes a variant or 'all'");
  int bet = engine::kMaxBet;
  std::optional<engine::analysis::StrategyLength> length;
  std::optional<std::vector<std::int32_t>> pays;
  for (int i = 3; i < argc; i += 2) {
    const std::string_view option = argv[i];
    if (option != "--bet" && option != "--length" && option != "--pays")
      return Refuse("unknown option '" + std::string(option) + "'");
    if (i + 1 >= argc) return Refuse(std::string(option) + " needs a value");
    const std::string_view value = argv[i + 1];
    if (option == "--bet") {
      const auto parsed = ParseBet(value);
      if (!parsed) return Refuse("bet '" + std::string(value) + "' is not 1 to 5");
      bet = *parsed;
    } else if (option == "--pays") {
      pays = ParsePays(value);
      if (!pays) return Refuse("pays '" + std::string(value) + "' are not numbers 1 to 100000");
    } else if (value == "simple") {
      length = engine::analysis::StrategyLength::kSimple;
    } else if (value == "advanced") {
      length = engine::analysis::StrategyLength::kAdvanced;
    } else {
      return Refuse("length '" + std::string(value) + "' is not simple or advanced");
    }
  }
  const std::string_view which = argv[2];
  std::vector<int> games;
  if (which == "all") {
    for (int game = 0; game < engine::GAMES; ++game) games.push_back(game);
  } else {
    const auto game = engine::FindGame(which);
    if (!game) return Refuse("unknown variant '" + std::string(which) + "'");
    games.push_back(*game);
  }
  if (pays && games.size() != 1) return Refuse("--pays needs one variant");
  for (const int game : games) {
    const engine::Variant& shipped = engine::VariantOf(game);
    std::vector<engine::PayRow> rows(shipped.rows.begin(), shipped.rows.end());
    if (pays) {
      if (pays->size() != rows.size()) {
        return Refuse("--pays needs " + std::to_string(rows.size()) + " pays for " +
                      std::string(engine::GameName(game)));
      }
      for (std::size_t r = 0; r < rows.size(); ++r) {
        rows[r].unit = (*pays)[r];
        rows[r].full = rows[r].unit == 250 && r == 0 ? 4000 : 5 * rows[r].unit;
      }
    }
    const engine::Variant variant{shipped.deuces, shipped.jokers, rows};
    const engine::analysis::DrawTable table(variant);
    const auto cards = engine::analysis::DeriveStrategies(table, variant, bet);
    for (const engine::analysis::StrategyCard& card : *cards) {
      if (length && card.length != *length) continue;
      if (which == "all") {
        std::cout << StrategySummary(game, card) << std::flush;
        continue;
      }
      std::cout << engine::GameTitle(game) << (pays ? " (pays given)" : "") << ", bet " << bet
                << ": " << engine::analysis::LengthName(card.length) << " strategy, "
                << card.lines.size()
                << " lines (the cost of each line: what its deals lose against the best hold, in "
                   "percent of the amount bet)\n"
                << engine::analysis::StrategyText(card) << "\n";
    }
  }
  return 0;
}

int Run(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << kUsage;
    return kUsageError;
  }
  const std::string_view command = argv[1];
  if (command == "-h" || command == "--help" || command == "help") {
    std::cout << kUsage;
    return 0;
  }
  if (command == "list") {
    if (argc != 2) return Refuse("'list' takes no arguments");
    std::cout << odds::VariantList();
    return 0;
  }
  if (command == "census") {
    if (argc != 3) return Refuse("'census' takes one variant name, number or 'all'");
    const std::string_view which = argv[2];
    if (which == "all") {
      nlohmann::ordered_json all = nlohmann::ordered_json::array();
      for (int game = 0; game < engine::GAMES; ++game) {
        all.push_back(odds::CensusJson(engine::RunCensus(game)));
      }
      std::cout << all.dump(2) << "\n";
      return 0;
    }
    const auto game = engine::FindGame(which);
    if (!game) return Refuse("unknown variant '" + std::string(which) + "'");
    std::cout << odds::CensusJson(engine::RunCensus(*game)).dump(2) << "\n";
    return 0;
  }
  if (command == "return") return ReturnCommand(argc, argv);
  if (command == "holds") return HoldsCommand(argc, argv);
  if (command == "strategy") return StrategyCommand(argc, argv);
  if (command == "known-returns") {
    if (argc != 2) return Refuse("'known-returns' takes no arguments");
    std::cout << odds::KnownReturnsSource();
    return 0;
  }
  if (command == "strategy-cards") {
    if (argc != 2) return Refuse("'strategy-cards' takes no arguments");
    std::cout << odds::KnownStrategiesSource(
        0, [](const char* game) { std::cerr << "quintaro-odds: deriving " << game << "\n"; });
    return 0;
  }
  return Refuse("unknown command '" + std::string(command) + "'");
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const int code = Run(argc, argv);
    // Output that never arrived (a full disk, a closed pipe) is a failure, not a result.
    if (!(std::cout << std::flush)) {
      std::cerr << "quintaro-odds: the output could not be written\n";
      return 1;
    }
    return code;
  } catch (const std::exception& error) {
    std::cerr << "quintaro-odds: " << error.what() << "\n";
    return 1;
  }
}
