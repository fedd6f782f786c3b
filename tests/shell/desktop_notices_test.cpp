// Desktop notifications: the timers and notification calls made for a request, replacement and
// withdrawal by id, a greeting already past, a failing scheduler, and the fallback when the
// desktop has no user service manager or notification service.
#include "shell/desktop_notices.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/temp_folder.h"
#include "support/fakes.h"

extern char** environ;

namespace shell {
namespace {

using Argv = std::vector<std::string>;

struct Recorder {
  std::vector<Argv> calls;
  int status = 0;  // of every systemd-run
  CommandRunner Runner() {
    return [this](const Argv& argv) {
      calls.push_back(argv);
      return argv[0] == "systemd-run" ? status : 0;
    };
  }
};

NoticeLaunch Launch(Argv command, std::string icon = "quintaro", Argv environment = {}) {
  NoticeLaunch launch;
  launch.command = std::move(command);
  launch.icon = std::move(icon);
  launch.environment = std::move(environment);
  return launch;
}

bool Has(const Argv& argv, const std::string& word) {
  for (const std::string& a : argv) {
    if (a == word) return true;
  }
  return false;
}

TEST(DesktopNotices, EachRequestReplacesItsIdsTimerAndShowsTheTextLater) {
  quintaro::testing::RecordingLog log;
  Recorder recorder;
  DesktopNotices notices(log, recorder.Runner());
  ASSERT_TRUE(notices.SetNotification(106, 7'200'000, "Quintaro", "It's Christmas \\ Eve",
                                      "app_icon", "app_icon", "activity"));
  ASSERT_EQ(recorder.calls.size(), 2u);
  const Argv& stop = recorder.calls[0];
  EXPECT_EQ(stop[0], "systemctl");
  EXPECT_TRUE(Has(stop, "quintaro-notice-106.timer")) << "a pending one with the id goes first";
  const Argv& run = recorder.calls[1];
  EXPECT_EQ(run[0], "systemd-run");
  EXPECT_TRUE(Has(run, "--user"));
  EXPECT_TRUE(Has(run, "--unit=quintaro-notice-106"));
  EXPECT_TRUE(Has(run, "--on-active=7200"));
  EXPECT_TRUE(Has(run, DesktopNotices::ShowScript()));
  EXPECT_TRUE(Has(run, "'Quintaro'"));
  EXPECT_TRUE(Has(run, "'It\\'s Christmas \\\\ Eve'")) << "quoted for gdbus";

  recorder.calls.clear();
  notices.SetNotification(106, -9 * 3'600'000LL, "Quintaro", "late", "", "", "");
  EXPECT_TRUE(Has(recorder.calls[1], "--on-active=1")) << "a greeting already past: at once";

  recorder.calls.clear();
  EXPECT_TRUE(notices.CancelNotification(2));
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_TRUE(Has(recorder.calls[0], "quintaro-notice-2.timer"));

  recorder.status = 1;
  EXPECT_FALSE(notices.SetNotification(3, 1000, "Quintaro", "m", "", "", ""));
  EXPECT_TRUE(log.Contains("notice 3 not scheduled"));
}

TEST(DesktopNotices, WithoutAUserManagerOrANotificationServiceNoneIsMade) {
  // Probes: the user manager, the notification service, then its capabilities.
  for (const int failing : {0, 1}) {
    quintaro::testing::RecordingLog log;
    int call = 0;
    auto notices = DesktopNotices::IfAvailable(log, [&](const Argv&) { return call++ == failing; });
    EXPECT_EQ(notices, nullptr) << "probe " << failing << " fails";
  }
  quintaro::testing::RecordingLog log;
  EXPECT_NE(DesktopNotices::IfAvailable(
                log, [](const Argv&) { return 0; }, Launch({"q"})),
            nullptr);
  EXPECT_TRUE(log.Contains("a click starts the game"));
  // A service that reports no clicks: one line says so, and no notice waits for a click.
  quintaro::testing::RecordingLog quiet;
  Recorder recorder;
  auto notices = DesktopNotices::IfAvailable(
      quiet,
      [&](const Argv& argv) {
        recorder.calls.push_back(argv);
        return argv[0] == "sh" ? 1 : 0;
      },
      Launch({"/usr/games/quintaro", "--data-dir", "/d"}));
  ASSERT_NE(notices, nullptr);
  EXPECT_TRUE(
      quiet.Contains("a click starts nothing (the notification service reports no clicks)"));
  notices->SetNotification(2, 86'400'000, "Quintaro", "m", "", "", "");
  EXPECT_FALSE(Has(recorder.calls.back(), "/usr/games/quintaro"));
}

// The timer's command line, and its script run for real with the programs it calls replaced by
// stand-ins: a fake notification service that numbers the notice 7 and then reports a click
// on it (or its closing), and a fake systemd-run that notes what it would start.
class NoticeScript : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(folder_.PathOf("bin"));
    // As the real gdbus, a call whose arguments hold -1 before a "--" fails: it reads as an option.
    Program("gdbus",
            "case \" $* \" in *' -- '*) ;; *' -1 '*) echo usage >&2; exit 1 ;; esac\n"
            "if [ \"$1\" = call ]; then printf '%s\\n' \"$*\" >> \"$LOG\"; echo '(uint32 7,)';\n"
            "else echo \"$EVENTS\"; fi\n");
    Program("systemd-run", "printf 'started %s\\n' \"$*\" >> \"$LOG\"\n");
  }
  void Program(const std::string& name, const std::string& body) {
    const std::string path = folder_.PathOf("bin/" + name);
    std::ofstream(path) << "#!/bin/sh\n" << body;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
  // Runs the script part of the timer's command line (from /bin/sh on) with the stand-ins.
  std::string RunShown(const Argv& timer, const std::string& events) {
    Argv argv = timer;
    std::size_t at = 0;
    while (at < argv.size() && argv[at] != "/bin/sh") ++at;
    EXPECT_LT(at, argv.size());
    const std::string log = folder_.PathOf("log.txt");
    std::remove(log.c_str());
    setenv("PATH", (folder_.PathOf("bin") + ":/usr/bin:/bin").c_str(), 1);
    setenv("LOG", log.c_str(), 1);
    setenv("EVENTS", events.c_str(), 1);
    EXPECT_EQ(RunCommand(Argv(argv.begin() + static_cast<std::ptrdiff_t>(at), argv.end())), 0);
    setenv("PATH", path_.c_str(), 1);
    return folder_.Read("log.txt");
  }
  testing_support::TempFolder folder_;
  std::string path_ = std::getenv("PATH");
};

TEST_F(NoticeScript, ANoticeShowsTheGamesNameAndIconAndItsClickStartsTheGame) {
  quintaro::testing::RecordingLog log;
  Recorder recorder;
  NoticeLaunch launch =
      Launch({"/opt/q/quintaro", "--data-dir", "/home/p/q"}, "/opt/q/icon-128.png", {"DISPLAY=:5"});
  launch.window_pid_file = folder_.PathOf("window.pid");
  folder_.Write("window.pid", "999999999\n");  // a window that is gone: the click starts a game
  DesktopNotices notices(log, recorder.Runner(), launch);
  ASSERT_TRUE(notices.SetNotification(3, 259'200'000, "Quintaro",
                                      "★Come & Win 'DEUCES WILD' now!!!", "app_icon", "app_icon",
                                      "activity"));
  const Argv& timer = recorder.calls.back();
  EXPECT_EQ(timer[0], "systemd-run");
  EXPECT_TRUE(Has(timer, "--setenv=DISPLAY=:5")) << "the notice's service sees the display";
  EXPECT_TRUE(Has(timer, "'/opt/q/icon-128.png'"));

  const std::string clicked =
      RunShown(timer,
               "/org/freedesktop/Notifications: org.freedesktop.Notifications.ActionInvoked "
               "(uint32 6, 'default')\n"
               "/org/freedesktop/Notifications: org.freedesktop.Notifications.ActionInvoked "
               "(uint32 7, 'default')");
  EXPECT_NE(clicked.find("--method org.freedesktop.Notifications.Notify -- 'Quintaro' 0 "
                         "'/opt/q/icon-128.png' 'Quintaro' '★Come & Win \\'DEUCES WILD\\' now!!!' "
                         "['default', 'Play'] {'desktop-entry': <'quintaro'>} -1"),
            std::string::npos)
      << clicked;
  EXPECT_NE(clicked.find("started --user --quiet --collect --setenv=DISPLAY=:5 -- /opt/q/quintaro "
                         "--data-dir /home/p/q"),
            std::string::npos)
      << "the click on notice 7 (not 6) starts the game in a unit of its own\n"
      << clicked;

  const std::string closed =
      RunShown(timer,
               "/org/freedesktop/Notifications: org.freedesktop.Notifications.NotificationClosed "
               "(uint32 7, 2)\n"
               "/org/freedesktop/Notifications: org.freedesktop.Notifications.ActionInvoked "
               "(uint32 7, 'default')");
  EXPECT_EQ(closed.find("started"), std::string::npos) << "dismissed: nothing starts\n" << closed;

  // A window that is open (a process named quintaro, as the game's is): the click signals it to
  // come to the front and starts nothing.
  std::filesystem::copy_file("/bin/sleep", folder_.PathOf("bin/quintaro"));
  pid_t window = 0;
  std::string program = folder_.PathOf("bin/quintaro"), seconds = "30";
  char* window_argv[] = {program.data(), seconds.data(), nullptr};
  ASSERT_EQ(posix_spawn(&window, program.c_str(), nullptr, nullptr, window_argv, environ), 0);
  folder_.Write("window.pid", std::to_string(window) + "\n");
  const std::string raised =
      RunShown(timer,
               "/org/freedesktop/Notifications: org.freedesktop.Notifications.ActionInvoked "
               "(uint32 7, 'default')");
  EXPECT_EQ(raised.find("started"), std::string::npos) << raised;
  int status = 0;
  ASSERT_EQ(waitpid(window, &status, 0), window);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGUSR1) << "the window was signalled";
}

}  // namespace
}  // namespace shell
