// Entry point of the desktop game: options, then the shell with the desktop's host (its URL
// opener, its notifications on a desktop that has a notification service, threads), or with
// the headless host for a run without a window.
#include <csignal>
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <memory>
#include <string>
#include <vector>

#include "shell/app_runner.h"
#include "shell/desktop_notices.h"
#include "shell/host.h"
#include "shell/options.h"
#include "shell/resource_dir.h"
#include "shell/script_runner.h"
#include "shell/url_opener.h"

#ifndef QUINTARO_RESOURCE_DIR
#define QUINTARO_RESOURCE_DIR "resources"
#endif
// The installed resource folder seen from the installed executable's folder.
#ifndef QUINTARO_INSTALLED_RESOURCES
#define QUINTARO_INSTALLED_RESOURCES "../share/quintaro"
#endif

int main(int argc, char** argv) {
#ifdef __GLIBC__
  // Decoded sprites are large blocks that come and go (a file decoded at its own size, halved,
  // freed): with glibc's sliding threshold they end up inside the heap and stay resident once
  // freed; at a fixed 128 KiB each is mapped on its own and given back when freed.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
  // SIGUSR1 asks a window to come to the front (a notice's click); nothing else may die of it.
  signal(SIGUSR1, SIG_IGN);
  const std::string program = argc > 0 ? argv[0] : "quintaro";
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const shell::ParsedOptions parsed = shell::ParseOptions(
      args, shell::ResourceDir(program, QUINTARO_INSTALLED_RESOURCES, QUINTARO_RESOURCE_DIR));
  if (!parsed.options) {
    std::fprintf(stderr, "quintaro: %s\n%s", parsed.error.c_str(), shell::Usage(program).c_str());
    return 2;
  }
  if (parsed.options->help) {
    std::printf("%s", shell::Usage(program).c_str());
    return 0;
  }
  if (parsed.options->headless) return shell::RunApp(*parsed.options, shell::HeadlessHost());
  shell::Host host;
  host.url = [](platform::Files&, platform::Log&) -> std::unique_ptr<platform::Url> {
    return std::make_unique<shell::SystemUrlOpener>();
  };
  host.raise_on_signal = true;
  // Real notifications go with the sandbox services only (the offline ones have none).
  host.notices =
      [&options = *parsed.options](
          platform::Log& log,
          const platform::AppSettings& settings) -> std::unique_ptr<platform::NoticePlugin> {
    if (settings.services != platform::ServiceChoice::kSandbox) return nullptr;
    return shell::DesktopNotices::IfAvailable(log, shell::RunCommand,
                                              shell::NoticeLaunchFor(options));
  };
  return shell::RunApp(*parsed.options, host);
}
