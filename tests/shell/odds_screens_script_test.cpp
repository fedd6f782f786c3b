// The odds screens through the real executable, headless, as a script drives them: plays kept
// with STATS on, the HISTORY list opened from the stats panel and a play opened in the hand
// analyser, each step read back from the dump.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/temp_folder.h"

namespace shell {
namespace {

// Runs the game headless at 390 x 844 on `script`; returns its dumps, one per line.
std::vector<nlohmann::json> Dumps(const std::string& folder, const std::string& script) {
  const std::string script_path = folder + "/script.txt";
  std::ofstream(script_path) << script;
  const std::string command = "TZ=UTC " + std::string(QUINTARO_BINARY) +
                              " --headless --size 390x844 --seed 3 --data-dir '" + folder +
                              "/data' --now 2026-12-24T10:00:00Z --script '" + script_path +
                              "' 2>&1 >'" + folder + "/dumps.txt'";
  FILE* pipe = popen(command.c_str(), "r");
  std::string errors;
  std::array<char, 4096> buffer{};
  for (std::size_t n;
       pipe != nullptr && (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
    errors.append(buffer.data(), n);
  }
  EXPECT_EQ(pipe != nullptr ? pclose(pipe) : -1, 0) << errors;
  std::vector<nlohmann::json> dumps;
  std::ifstream out(folder + "/dumps.txt");
  for (std::string line; std::getline(out, line);) {
    dumps.push_back(nlohmann::json::parse(line, nullptr, false));
  }
  return dumps;
}

// Into the first variant as a new player: STATS is on from the first start.
const char* const kStatsOn =
    "wait 1\n"
    "tap-at -146 340\n"  // the first tile, where a tall phone's lobby shows it too
    "wait 3\n"
    "tap CancelButton\n"  // the bonus-ready dialog of a first start
    "wait 0.5\n";

const char* const kPlay =
    "tap DealButton\n"
    "wait 2\n"
    "tap Card1\n"
    "tap DealButton\n"
    "wait 4\n";

const char* const kToStats =
    "tap OptionsButton\n"
    "tap MoreButton\n"
    "tap OddsButton\n"
    "tap ViewStatsButton\n"
    "wait 1\n";

TEST(OddsScreensScript, HistoryListsThePlaysNewestFirstAndARowOpensTheAnalyser) {
  testing_support::TempFolder folder;
  const std::string script = std::string(kStatsOn) + kPlay + "dump\n" + kPlay + "dump\n" +
                             kToStats + "tap HistoryButton\nwait 1\ndump\n" +
                             "tap HistoryRow2\nwait 2\ndump\n";
  const auto dumps = Dumps(folder.path(), script);
  ASSERT_EQ(dumps.size(), 4u);
  // Newest first, each row naming the variant, the stake and the dealt cards.
  const nlohmann::json& list = dumps[2]["screens"]["history"];
  ASSERT_TRUE(list.is_object()) << dumps[2]["screens"];
  EXPECT_EQ(list["plays"], 2);
  ASSERT_EQ(list["rows"].size(), 2u);
  EXPECT_EQ(list["rows"][0]["name"], "HistoryRow1");
  EXPECT_EQ(list["rows"][1]["name"], "HistoryRow2");
  for (const nlohmann::json& row : list["rows"]) {
    const std::string hand = row["hand"];
    EXPECT_EQ(hand.find("JOB  5\u00d77   "), 4u) << hand;
    // Card 1 was held: the detail names it (or says it was the best).
    EXPECT_NE(row["detail"].get<std::string>().find("HELD "), std::string::npos) << row;
    EXPECT_EQ(row["net"].get<std::string>().find('$') != std::string::npos, true) << row;
  }
  // The stake was 35 credits of 5 cents each play; the nets add up to the balance's change.
  const auto cents = [](const std::string& net) {
    const bool minus = net[0] == '-';
    const std::string digits = net.substr(net.find('$') + 1);
    const long long value = std::llround(std::stod(digits) * 100);
    return minus ? -value : value;
  };
  EXPECT_EQ(cents(list["rows"][0]["net"]) + cents(list["rows"][1]["net"]),
            dumps[1]["wallet"]["cash"].get<long long>() - 30000);

  const nlohmann::json& analyser = dumps[3]["screens"]["analyser"];
  ASSERT_TRUE(analyser.is_object()) << dumps[3]["screens"];
  EXPECT_EQ(analyser["title"], "PLAY: JACKS OR BETTER");
  const std::string row_hand = list["rows"][1]["hand"];
  EXPECT_EQ("HAND: " + row_hand.substr(row_hand.rfind("   ") + 3), analyser["hand"]);
  EXPECT_EQ(analyser["rows"], 32);
  // The hold drawn is marked: card 1 alone, or with the best when they are one.
  ASSERT_TRUE(analyser["yours"].is_string()) << analyser;
  const std::string first_card = row_hand.substr(row_hand.rfind("   ") + 3);
  const std::string yours = analyser["yours"];
  EXPECT_NE(yours.find("HOLD " + first_card.substr(0, first_card.find(' '))), std::string::npos)
      << yours;
}

}  // namespace
}  // namespace shell
