// The real executable, headless, with the shipped settings (sandbox services): a first run
// collects the bonus, the moved clock makes it ready again, a pack is bought through the
// sandbox store's sheet, and a pause on Christmas Eve is seen in the dump.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/temp_folder.h"

namespace shell {
namespace {

// Runs the game headless on `script` and returns its dumps, one JSON object per line.
// `env` goes before the command (VAR=value ...).
std::vector<nlohmann::json> Dumps(const std::string& folder, const std::string& script,
                                  const std::string& now, const std::string& env = "") {
  const std::string script_path = folder + "/script.txt";
  std::ofstream(script_path) << script;
  const std::string command = env + " TZ=UTC " + std::string(QUINTARO_BINARY) +
                              " --headless --data-dir '" + folder + "/data' --now " + now +
                              " --script '" + script_path + "' 2>/dev/null";
  std::vector<nlohmann::json> dumps;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return dumps;
  std::string output;
  std::array<char, 4096> buffer{};
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
    output.append(buffer.data(), n);
  }
  EXPECT_EQ(pclose(pipe), 0) << output;
  std::size_t start = 0;
  for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
    dumps.push_back(nlohmann::json::parse(output.substr(start, end - start), nullptr, false));
  }
  return dumps;
}

TEST(HeadlessServices, BonusClockAndASandboxPurchase) {
  testing_support::TempFolder folder;
  const auto dumps = Dumps(folder.path(),
                           "wait 1\n"
                           "dump\n"
                           "tap LobbyBonusButton\n"
                           "tap ShopBonusButton\n"
                           "wait 1.1\n"
                           "dump\n"
                           "tap PackRow4\n"
                           "tap SandboxBuyButton\n"
                           "wait 1\n"
                           "dump\n"
                           "clock +4h\n"
                           "wait 1.1\n"
                           "dump\n",
                           "2026-12-24T10:00:00Z");
  ASSERT_EQ(dumps.size(), 4u);
  EXPECT_EQ(dumps[0]["bonus"]["lobby_label"], "BONUS");
  EXPECT_EQ(dumps[0]["bonus"]["dialog_pending"], true);
  EXPECT_EQ(dumps[1]["wallet"]["cash"], 30500);
  EXPECT_EQ(dumps[1]["bonus"]["lobby_label"], "NEXT BONUS 03:59:59");
  EXPECT_EQ(dumps[1]["bonus"]["time"], "2026-12-24T14:00:01Z");
  EXPECT_EQ(dumps[1]["shop"]["shown"], true);
  EXPECT_EQ(dumps[2]["wallet"]["cash"], 330500);
  EXPECT_EQ(dumps[2]["shop"]["rows"][3]["price"], "$ 19.99");
  EXPECT_EQ(dumps[3]["bonus"]["available"], true);
  EXPECT_EQ(dumps[3]["bonus"]["lobby_label"], "BONUS");

  // The next start with the clock 30 hours before that collection: the day form.
  const auto earlier = Dumps(folder.path(), "wait 1.1\ndump\n", "2026-12-23T04:00:02Z");
  ASSERT_EQ(earlier.size(), 1u);
  EXPECT_EQ(earlier[0]["bonus"]["lobby_label"], "NEXT BONUS 1.09:59:");
  EXPECT_EQ(earlier[0]["wallet"]["cash"], 330500) << "the purchase was saved";
}

TEST(HeadlessServices, APauseOnChristmasEveAndTheResume) {
  testing_support::TempFolder folder;
  const auto dumps = Dumps(folder.path(), "wait 1\npause\nresume\ndump\n", "2026-12-24T10:00:00");
  ASSERT_EQ(dumps.size(), 1u);
  std::vector<int> ids;
  for (const auto& notice : dumps[0]["notifications"]["last_pause"]) {
    ids.push_back(notice["id"].get<int>());
  }
  EXPECT_EQ(ids, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 101, 102, 103, 104, 105, 106, 107}))
      << "no id 1: the first run's bonus is due";
  EXPECT_EQ(dumps[0]["notifications"]["withdrawn"], (std::vector<int>{1, 2}));
  std::ifstream recorded(folder.path() + "/data/notifications.json");
  EXPECT_TRUE(recorded.good()) << "the sandbox records the requests in the data folder";
}

// Every program a run could start to leave its data folder (the store page's opener, the desktop
// notifier's timers and bus calls) is replaced on PATH by a stand-in that only writes its name
// and arguments to `started.txt`: a headless run that taps RATE NOW and pauses starts none of
// them, and records the store page and the notices in its data folder instead.
TEST(HeadlessServices, RateNowAndAPauseStartNoProgramAndAreRecorded) {
  testing_support::TempFolder folder;
  std::filesystem::create_directory(folder.PathOf("bin"));
  for (const char* program :
       {"xdg-open", "systemd-run", "systemctl", "gdbus", "notify-send", "dbus-send"}) {
    const std::string path = folder.PathOf("bin") + "/" + program;
    std::ofstream(path) << "#!/bin/sh\necho \"$0 $*\" >> '" << folder.PathOf("started.txt")
                        << "'\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
  const auto dumps =
      Dumps(folder.path(),
            "wait 1\n"
            "tap OptionsButton\n"
            "tap RateButton\n"
            "tap RateButton\n"
            "pause\n"
            "resume\n"
            "dump\n",
            "2026-12-24T10:00:00Z", "PATH='" + folder.PathOf("bin") + ":/usr/bin:/bin'");
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(folder.PathOf("started.txt")))
      << "started: " << folder.Read("started.txt");
  EXPECT_EQ(folder.Read("data/opened_urls.txt"),
            "https://play.google.com/store/apps/details?id=com.ormit.yalden.quintaro\n"
            "https://play.google.com/store/apps/details?id=com.ormit.yalden.quintaro\n")
      << "each press of RATE NOW is recorded";
  const auto recorded = nlohmann::json::parse(folder.Read("data/notifications.json"), nullptr,
                                              /*allow_exceptions=*/false);
  ASSERT_TRUE(recorded.is_object());
  EXPECT_TRUE(recorded.contains("3") && recorded.contains("107"));
  EXPECT_FALSE(recorded.contains("2")) << "the resume withdrew the one-day reminder";
}

}  // namespace
}  // namespace shell
