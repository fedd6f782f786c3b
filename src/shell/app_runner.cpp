// The program: the data folder (usable, locked for this run, the log file beside it), then the
// headless script runner or the window loop.
#include "shell/app_runner.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "engine/game_boot.h"
#include "platform/posix_files.h"
#include "platform/secure_prefs.h"
#include "shell/script_runner.h"
#include "shell/session.h"
#include "shell/stderr_log.h"
#include "shell/sync_behind_files.h"
#include "shell/window_loop.h"

namespace shell {

int RunApp(const Options& options, const Host& host) {
  StderrLog log;
  log.SetVerbose(options.verbose);
  const std::string data_dir = options.data_dir.empty() ? DefaultDataDir() : options.data_dir;
  if (data_dir.empty()) {
    Fail("no data folder: set HOME or XDG_DATA_HOME, or pass --data-dir DIR");
    return 1;
  }
  platform::PosixFiles files(data_dir);
  std::string why;
  if (!files.Usable(&why)) {
    Fail(why);
    return 1;
  }
  // Held until the end of the run: a second game on the folder would overwrite this one's
  // balance with its own at its next save.
  const platform::PosixFiles::Lock lock = files.LockFolder();
  if (lock == platform::PosixFiles::Lock::kBusy) {
    Fail("the game is already running on the data folder " + data_dir);
    return 1;
  }
  if (lock == platform::PosixFiles::Lock::kUnsupported) {
    log.Warning("the data folder " + data_dir +
                " cannot be locked; a second game on it is not refused");
  }
  if (options.log_file) {
    const std::optional<int> fd = files.OpenForAppend("quintaro.log");
    if (!fd || !log.AttachFile(*fd)) log.Warning("cannot open the log file in " + data_dir);
  }
  const std::unique_ptr<platform::Files> wrapped = host.files ? host.files(files) : nullptr;
  platform::Files& folder_files = wrapped != nullptr ? *wrapped : files;
  // Where there are threads, the files a settlement or a selector writes are written off the
  // frame, and a frame that shows a balance is shown once its file is on the disk; the purchase
  // ledger and the store's own file keep their writes in line (purchases are rare).
  std::optional<SyncBehindFiles> behind;
  if (host.scheduler->Threads()) {
    std::set<std::string> written = quintaro::GameBoot::FilesSavedEachRound();
    written.insert(platform::SecurePrefs::kFileName);
    behind.emplace(folder_files, log, std::move(written),
                   quintaro::GameBoot::FilesShownOnceStored());
  }
  platform::Files& game_files = behind ? *behind : folder_files;
  SyncBehindFiles* held = behind ? &*behind : nullptr;
  return host.window ? RunWindowed(options, host, log, game_files)
                     : RunHeadless(options, host, log, game_files, held);
}

std::set<std::string> MoneyFiles() {
  return quintaro::GameBoot::MoneyFiles();
}

}  // namespace shell
