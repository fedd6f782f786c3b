// Desktop notifications through per-user systemd timers and the session bus.
#include "shell/desktop_notices.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>  // environ

#include <cstdlib>
#include <filesystem>

namespace shell {

namespace {

constexpr const char* kBus[] = {"--session", "--dest", "org.freedesktop.Notifications",
                                "--object-path", "/org/freedesktop/Notifications"};

// gdbus's text form of a string: single-quoted, with quotes and backslashes escaped.
std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

std::vector<std::string> Gdbus(const std::string& method) {
  std::vector<std::string> argv{"gdbus", "call"};
  argv.insert(argv.end(), std::begin(kBus), std::end(kBus));
  argv.insert(argv.end(), {"--method", "org.freedesktop.Notifications." + method});
  return argv;
}

}  // namespace

int RunCommand(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> SessionEnvironment() {
  std::vector<std::string> set;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "XDG_RUNTIME_DIR"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') set.push_back(std::string(name) + "=" + value);
  }
  return set;
}

NoticeLaunch NoticeLaunchFor(const Options& options) {
  namespace fs = std::filesystem;
  NoticeLaunch launch;
  std::error_code error;
  const fs::path icon = fs::absolute(options.resource_dir + "/icon-128.png", error);
  if (!error && fs::is_regular_file(icon, error)) launch.icon = icon.string();
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  const std::string data = options.data_dir.empty() ? DefaultDataDir() : options.data_dir;
  const fs::path folder = fs::absolute(data, error);
  if (!exe.empty() && !folder.empty()) {
    launch.command = {exe.string(), "--data-dir", folder.string()};
    launch.window_pid_file = (folder / kWindowPidFile).string();
  }
  launch.environment = SessionEnvironment();
  return launch;
}

const char* DesktopNotices::ShowScript() {
  // $1 app name, $2 icon, $3 title, $4 message, $5 desktop entry (gdbus text forms), $6 the
  // window's process file; then the command a click runs. The "--" ends gdbus's options: the
  // last argument, -1 (the service's own display time), would read as one and fail the call. The
  // service's answer names the notice's number; its clicks and its closing come as signals on the
  // bus. A click while a window of the game is open (its process named in $6, still a quintaro)
  // raises that window.
  return R"sh(n=$(gdbus call --session --dest org.freedesktop.Notifications \
  --object-path /org/freedesktop/Notifications --method org.freedesktop.Notifications.Notify \
  -- "$1" 0 "$2" "$3" "$4" "['default', 'Play']" "{'desktop-entry': <$5>}" -1) || exit 1
n=${n#*uint32 }; n=${n%%,*}
window=$6
shift 6
[ $# -gt 0 ] || exit 0
gdbus monitor --session --dest org.freedesktop.Notifications \
  --object-path /org/freedesktop/Notifications | while read -r line; do
  case "$line" in
    *".ActionInvoked (uint32 $n, 'default')"*)
      pid=$(cat "$window" 2>/dev/null)
      if [ -n "$pid" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = quintaro ] &&
         kill -USR1 "$pid" 2>/dev/null; then exit 0; fi
      "$@"; exit 0 ;;
    *".NotificationClosed (uint32 $n, "*) exit 0 ;;
  esac
done)sh";
}

std::unique_ptr<DesktopNotices> DesktopNotices::IfAvailable(platform::Log& log, CommandRunner run,
                                                            NoticeLaunch launch) {
  const bool manager = run({"systemctl", "--user", "--quiet", "show-environment"}) == 0;
  const bool service = manager && run(Gdbus("GetServerInformation")) == 0;
  if (!service) {
    log.Info("notifications: no user service manager or notification service on this desktop");
    return nullptr;
  }
  // A service without actions shows the notice but never reports its click.
  std::string capabilities;
  for (const std::string& arg : Gdbus("GetCapabilities")) capabilities += arg + " ";
  const bool actions = run({"sh", "-c", capabilities + "| grep -q \"'actions'\""}) == 0;
  if (launch.command.empty() || !actions) {
    log.Info(std::string("notifications: desktop notifications through per-user timers; a "
                         "click starts nothing (") +
             (actions ? "no game command" : "the notification service reports no clicks") + ")");
  } else {
    log.Info(
        "notifications: desktop notifications through per-user timers; a click starts the "
        "game, or raises its window while it runs");
  }
  if (!actions) launch.command.clear();
  return std::make_unique<DesktopNotices>(log, std::move(run), std::move(launch));
}

std::string DesktopNotices::UnitName(std::int32_t id) {
  return "quintaro-notice-" + std::to_string(id);
}

void DesktopNotices::Stop(std::int32_t id) {
  // Nothing pending is not an error: the stop's own status is not looked at.
  run_({"systemctl", "--user", "--quiet", "stop", UnitName(id) + ".timer",
        UnitName(id) + ".service"});
}

bool DesktopNotices::SetNotification(std::int32_t id, std::int64_t delay_ms,
                                     const std::string& title, const std::string& message,
                                     const std::string&, const std::string&, const std::string&) {
  Stop(id);
  // A greeting whose hour has already passed today is shown at once.
  const std::int64_t seconds = delay_ms > 1000 ? delay_ms / 1000 : 1;
  std::vector<std::string> argv{"systemd-run",
                                "--user",
                                "--quiet",
                                "--collect",
                                "--unit=" + UnitName(id),
                                "--on-active=" + std::to_string(seconds),
                                "--timer-property=AccuracySec=1s"};
  for (const std::string& pair : launch_.environment) argv.push_back("--setenv=" + pair);
  argv.insert(argv.end(),
              {"/bin/sh", "-c", ShowScript(), "quintaro-notice", Quoted(launch_.app_name),
               Quoted(launch_.icon), Quoted(title), Quoted(message), Quoted(launch_.desktop_entry),
               launch_.window_pid_file});
  if (!launch_.command.empty()) {
    // The game in a unit of its own: stopping this notice's unit must not stop it.
    argv.insert(argv.end(), {"systemd-run", "--user", "--quiet", "--collect"});
    for (const std::string& pair : launch_.environment) argv.push_back("--setenv=" + pair);
    argv.emplace_back("--");
    argv.insert(argv.end(), launch_.command.begin(), launch_.command.end());
  }
  const int status = run_(argv);
  if (status != 0) {
    log_.Warning("notifications: notice " + std::to_string(id) + " not scheduled (systemd-run " +
                 std::to_string(status) + ")");
    return false;
  }
  log_.Info("notice " + std::to_string(id) + " scheduled in " + std::to_string(seconds) + " s");
  return true;
}

bool DesktopNotices::CancelNotification(std::int32_t id) {
  Stop(id);
  return true;
}

}  // namespace shell
