// The 50-hand script of docs/PERFORMANCE.md, read from the page itself and run headless on a
// fresh data folder as it says: it must reach the 50 hands it is measured on (the bonus dialog
// of a new player opens on the table and would take the taps of a script that does not close
// it). The other frame scenarios of bench/scenarios/ (scripts/measure-frames) must reach their
// screens too.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/temp_folder.h"

namespace shell {
namespace {

// Where the measured script is written down, and the heading it follows.
constexpr const char* kPerformancePage = "/docs/PERFORMANCE.md";
constexpr const char* kScriptHeading = "## Checking the frame budget";

// The first ```text block after the heading.
std::string ScriptUnder(const std::string& markdown, const std::string& heading) {
  const std::size_t section = markdown.find(heading);
  if (section == std::string::npos) return {};
  const std::size_t open = markdown.find("```text\n", section);
  if (open == std::string::npos) return {};
  const std::size_t begin = open + 8;
  const std::size_t close = markdown.find("```", begin);
  return close == std::string::npos ? std::string{} : markdown.substr(begin, close - begin);
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The dump a script prints, run headless on a fresh folder as scripts/measure-frames runs it.
nlohmann::json DumpOf(const std::string& script_path) {
  testing_support::TempFolder folder;
  const std::string command =
      std::string(QUINTARO_BINARY) + " --headless --size 640x1136 --seed 5 --data-dir '" +
      folder.PathOf("data") + "' --script '" + script_path + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string output;
  std::array<char, 4096> buffer{};
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
    output.append(buffer.data(), n);
  }
  const int status = pclose(pipe);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {{"failed", output}};
  return nlohmann::json::parse(output, nullptr, /*allow_exceptions=*/false);
}

TEST(ReadmePlay, TheFrameScenariosReachTheirScreensOnAFreshFolder) {
  const std::string folder = std::string(QUINTARO_SOURCE_DIR) + "/bench/scenarios/";
  // The measured 50-hand play is the page's script itself.
  EXPECT_EQ(
      ReadText(folder + "play50_speed4.txt"),
      ScriptUnder(ReadText(std::string(QUINTARO_SOURCE_DIR) + kPerformancePage), kScriptHeading));
  struct Case {
    const char* scenario;
    bool playing;       // at a table at the end
    int hand, results;  // hands chosen, hands dealt in the last play
    int speed;
    int doubled;  // double-ups played
  };
  const Case cases[] = {
      {"play50_speed1", true, 50, 50, 1, 0}, {"lobby_scroll", false, 7, 0, 4, 0},
      {"selectors", true, 10, 0, 4, 0},      {"shop", false, 7, 0, 4, 0},
      {"double_up", true, 50, 50, 4, 1},     {"table_entry", true, 7, 0, 4, 0},
  };
  for (const Case& c : cases) {
    const nlohmann::json dump = DumpOf(folder + c.scenario + ".txt");
    ASSERT_TRUE(dump.is_object() && dump.contains("wallet")) << c.scenario << ": " << dump;
    EXPECT_EQ(dump["playing"], c.playing) << c.scenario;
    EXPECT_EQ(dump["wallet"]["hand"], c.hand) << c.scenario;
    EXPECT_EQ(dump["results"].size(), static_cast<std::size_t>(c.results)) << c.scenario;
    EXPECT_EQ(dump["settings"]["speed"], c.speed) << c.scenario;
    EXPECT_EQ(dump["double"], c.doubled) << c.scenario;
    EXPECT_EQ(dump["state"], 0) << c.scenario << ": settled";
  }
  EXPECT_EQ(DumpOf(folder + "selectors.txt")["wallet"]["denom"], 25) << "the denomination chosen";
  EXPECT_TRUE(DumpOf(folder + "shop.txt")["shop"]["built"]) << "the shop was opened";
}

TEST(ReadmePlay, TheFrameBudgetScriptPlaysFiftyHandsOnAFreshFolder) {
  const std::string script =
      ScriptUnder(ReadText(std::string(QUINTARO_SOURCE_DIR) + kPerformancePage), kScriptHeading);
  ASSERT_FALSE(script.empty()) << "no script block under the heading";
  ASSERT_NE(script.find("dump"), std::string::npos) << "the script shows what it played";

  testing_support::TempFolder folder;
  folder.Write("play50.txt", script);
  const std::string command = std::string(QUINTARO_BINARY) +
                              " --headless --size 640x1136 --seed 5 --data-dir '" +
                              folder.PathOf("data") + "' --script '" + folder.PathOf("play50.txt") +
                              "' --frame-stats '" + folder.PathOf("frames.txt") + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  std::array<char, 4096> buffer{};
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
    output.append(buffer.data(), n);
  }
  const int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;

  // The dump is the script's one line of output.
  const auto dump = nlohmann::json::parse(output, nullptr, /*allow_exceptions=*/false);
  ASSERT_FALSE(dump.is_discarded()) << output;
  EXPECT_EQ(dump["wallet"]["hand"], 50);
  EXPECT_EQ(dump["state"], 0) << "the play is settled";
  EXPECT_EQ(dump["results"].size(), 50u) << "every one of the 50 hands was dealt and drawn";
  EXPECT_EQ(dump["cards"].size(), 50u);
  EXPECT_LT(dump["wallet"]["cash"].get<long long>(), 30000) << "a new player's $300, staked";
  // The frames were measured: one line each and the summary.
  EXPECT_NE(folder.Read("frames.txt").find("summary frames "), std::string::npos);
}

}  // namespace
}  // namespace shell
