// The real game in a window under Xvfb, left as a player leaves it: by the window's close button
// (the WM_DELETE_WINDOW message a window manager sends) and by SIGTERM. Each exit is a pause, so
// the notices that invite the player back are recorded in the data folder; the next start
// withdraws the short-term ones as a resume does. Skipped where Xvfb is not installed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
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

std::string Shell(const std::string& command, int* exit_code) {
  std::string output;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return output;
  std::array<char, 4096> buffer{};
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
    output.append(buffer.data(), n);
  }
  const int status = pclose(pipe);
  *exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return output;
}

std::vector<int> RecordedIds(const std::string& path) {
  std::ifstream in(path);
  const auto json = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  std::vector<int> ids;
  if (!json.is_object()) return ids;
  for (const auto& [key, value] : json.items()) ids.push_back(std::stoi(key));
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Both runs in one Xvfb: the first closed by its close button; the second, once its start has
// withdrawn ids 1 and 2 (its copy of the file taken then), ended by SIGTERM.
constexpr const char* kRuns = R"sh(#!/bin/sh
game="$1"; closer="$2"; data="$3"
export PATH="$4:$PATH" TZ=UTC SDL_AUDIODRIVER=dummy
start() { "$game" --data-dir "$data" --size 300x533 --now 2026-12-24T10:00:00 --log-file & pid=$!; }
# Each wait is for a state, up to one deadline for the whole run: a busy machine is slow, not wrong.
deadline=$(( $(date +%s) + 240 ))
left() { echo $(( deadline - $(date +%s) )); }
start
"$closer" Quintaro "$(left)" || { kill $pid; exit 3; }
wait $pid; echo "first exit $?"
cp "$data/notifications.json" "$data/after-close.json"
start
"$closer" --find-only Quintaro "$(left)" || { kill $pid; exit 4; }
while grep -q '"2"' "$data/notifications.json" && [ "$(left)" -gt 0 ]; do sleep 0.1; done
cp "$data/notifications.json" "$data/after-start.json"
[ "$(cat "$data/window.pid")" = "$pid" ] && echo "window names its process"
kill -USR1 $pid  # a notice's click asks it to come to the front; it must not end the game
# Until the game has taken the signal (bit 10 of the process's pending set clears).
pending() { printf '%d' "0x$(sed -n 's/^ShdPnd:[[:space:]]*//p' /proc/$pid/status 2>/dev/null || echo 0)"; }
while [ $(( $(pending) & 0x200 )) -ne 0 ] && [ "$(left)" -gt 0 ]; do sleep 0.05; done
kill -0 $pid 2>/dev/null && echo "alive after USR1"
kill -TERM $pid
wait $pid; echo "second exit $?"
[ -e "$data/window.pid" ] || echo "window's process file removed"
)sh";

TEST(WindowClose, TheCloseButtonAndSigtermPauseAndTheNextStartWithdraws) {
#ifndef QUINTARO_X11_CLOSE
  GTEST_SKIP() << "built without X11";
#else
  int code = -1;
  Shell("command -v xvfb-run && command -v Xvfb", &code);
  if (code != 0) GTEST_SKIP() << "Xvfb is not installed";
  testing_support::TempFolder folder;
  // No user service manager: the notices are recorded in the data folder, whatever the machine.
  std::filesystem::create_directory(folder.PathOf("bin"));
  folder.Write("bin/systemctl", "#!/bin/sh\nexit 1\n");
  std::filesystem::permissions(folder.PathOf("bin/systemctl"), std::filesystem::perms::owner_all);
  folder.Write("runs.sh", kRuns);
  const std::string data = folder.PathOf("data");
  const std::string output =
      Shell("xvfb-run -a -s '-screen 0 800x1000x24' sh '" + folder.PathOf("runs.sh") + "' '" +
                QUINTARO_BINARY + "' '" + QUINTARO_X11_CLOSE + "' '" + data + "' '" +
                folder.PathOf("bin") + "'",
            &code);
  ASSERT_EQ(code, 0) << output;
  EXPECT_NE(output.find("first exit 0"), std::string::npos) << output;
  EXPECT_NE(output.find("second exit 0"), std::string::npos) << output;
  EXPECT_NE(output.find("window names its process"), std::string::npos) << output;
  EXPECT_NE(output.find("alive after USR1"), std::string::npos) << output;
  EXPECT_NE(output.find("window's process file removed"), std::string::npos) << output;
  // A fresh player's bonus is ready, so no id 1; the reminders and this year's holidays (24 and
  // 25 December, and the yearly ones of next year).
  const std::vector<int> scheduled{2, 3, 4, 5, 6, 7, 8, 101, 102, 103, 104, 105, 106, 107};
  EXPECT_EQ(RecordedIds(data + "/after-close.json"), scheduled)
      << "the close button ran the pause handler\n"
      << output;
  std::vector<int> after_start(scheduled.begin() + 1, scheduled.end());
  EXPECT_EQ(RecordedIds(data + "/after-start.json"), after_start)
      << "the second start withdrew the one-day reminder";
  EXPECT_EQ(RecordedIds(data + "/notifications.json"), scheduled) << "SIGTERM paused too";
#endif
}

}  // namespace
}  // namespace shell
