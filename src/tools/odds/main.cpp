// quintaro-odds: lists the variants and counts, over every distinct five-card deal of a
// variant's play deck, how many deals each pay table row wins.
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "engine/catalogue.h"
#include "engine/census.h"
#include "tools/odds/report.h"

namespace {

constexpr int kUsageError = 2;

constexpr std::string_view kUsage =
    "usage: quintaro-odds list\n"
    "       quintaro-odds census VARIANT|all\n"
    "VARIANT is a variant name or number as shown by 'list'. 'census' prints JSON.\n";

int Usage(std::string_view problem) {
  std::cerr << "quintaro-odds: " << problem << "\n" << kUsage;
  return kUsageError;
}

int Run(int argc, char** argv) {
  if (argc < 2) return Usage("missing command");
  const std::string_view command = argv[1];
  if (command == "-h" || command == "--help" || command == "help") {
    std::cout << kUsage;
    return 0;
  }
  if (command == "list") {
    if (argc != 2) return Usage("'list' takes no arguments");
    std::cout << odds::VariantList();
    return 0;
  }
  if (command == "census") {
    if (argc != 3) return Usage("'census' takes one variant name, number or 'all'");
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
    if (!game) return Usage("unknown variant '" + std::string(which) + "'");
    std::cout << odds::CensusJson(engine::RunCensus(*game)).dump(2) << "\n";
    return 0;
  }
  return Usage("unknown command '" + std::string(command) + "'");
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << "quintaro-odds: " << error.what() << "\n";
    return 1;
  }
}
