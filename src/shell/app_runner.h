// Runs the game for an entry point: opens and locks the data folder, then drives the session
// either in a window (or the page's canvas) or headless from a script.
#pragma once

#include <set>
#include <string>

#include "shell/host.h"
#include "shell/options.h"

namespace shell {

// The process exit code: 0 done, 1 a start-up or script failure (reported on stderr).
int RunApp(const Options& options, const Host& host);

// The game's files of money (the balance, the purchase ledger and its copy), for a host that
// stores files later than it writes them and holds the frame showing them until then.
std::set<std::string> MoneyFiles();

}  // namespace shell
