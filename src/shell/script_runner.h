// The headless run: exact 1/60 s frames on a simulated clock, driven by a script's commands
// (taps, drags, waits, pause and resume, clock moves, screenshots, state dumps).
#pragma once

#include "platform/files.h"
#include "shell/host.h"
#include "shell/options.h"
#include "shell/stderr_log.h"
#include "shell/sync_behind_files.h"

namespace shell {

// The host of a run without a window: exact frames on a simulated clock, the analysis' thread
// waited for between frames, the store page recorded in the data folder instead of opened, the
// notices made at once (the sandbox records them there), and a software renderer on a surface
// of its own for screenshots and measured frames.
Host HeadlessHost();

// The process exit code: 0 done, 1 a script or start-up failure (reported on stderr).
// `held` (may be null): the files whose writes hold a frame until they are on the disk.
int RunHeadless(const Options& options, const Host& host, StderrLog& log, platform::Files& files,
                SyncBehindFiles* held = nullptr);

}  // namespace shell
