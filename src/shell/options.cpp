// Command-line parsing: strict numbers, every value checked, usage text.
#include "shell/options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/std_compat.h"
#include "shell/clock_control.h"

namespace shell {

namespace {

template <class T>
bool ParseNumber(const std::string& text, T& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = compat::from_chars(text.data(), end, value);
  return ec == std::errc{} && ptr == end && !text.empty();
}

bool ParseSize(const std::string& text, int& width, int& height) {
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return false;
  return ParseNumber(text.substr(0, x), width) && ParseNumber(text.substr(x + 1), height) &&
         width > 0 && height > 0 && width <= 16384 && height <= 16384;
}

bool TakesValue(const std::string& option) {
  for (const char* name :
       {"--data-dir", "--settings", "--resources", "--script", "--screenshot", "--size", "--dpi",
        "--seed", "--after", "--now", "--frame-stats", "--renderer"}) {
    if (option == name) return true;
  }
  return false;
}

// The options without a value, and the file and folder options, by the field they set.
struct FlagOption {
  const char* name;
  bool Options::*field;
};
constexpr FlagOption kFlags[] = {{"--help", &Options::help},
                                 {"-h", &Options::help},
                                 {"--headless", &Options::headless},
                                 {"--log-file", &Options::log_file},
                                 {"--verbose", &Options::verbose}};
struct PathOption {
  const char* name;
  std::string Options::*field;
};
constexpr PathOption kPaths[] = {
    {"--data-dir", &Options::data_dir},      {"--settings", &Options::settings_file},
    {"--resources", &Options::resource_dir}, {"--script", &Options::script},
    {"--screenshot", &Options::screenshot},  {"--frame-stats", &Options::frame_stats}};

// An option without a value, set on `options`; false when `arg` is not one.
bool ReadFlag(const std::string& arg, Options& options) {
  for (const FlagOption& flag : kFlags) {
    if (arg == flag.name) {
      options.*flag.field = true;
      return true;
    }
  }
  return false;
}

// A file or folder option's value; false when `arg` is not one.
bool ReadPath(const std::string& arg, const std::string& v, Options& options) {
  for (const PathOption& path : kPaths) {
    if (arg == path.name) {
      options.*path.field = v;
      return true;
    }
  }
  return false;
}

// The value of an option that takes one (TakesValue), null when the arguments ended; the
// error text, or empty.
std::string ReadValue(const std::string& arg, const std::string* value, Options& options) {
  const std::string v = value != nullptr ? *value : std::string{};
  if (arg == "--now") {
    if (value == nullptr || !ParseNow(v, 0)) {
      return "--now needs a time such as 2026-12-24T10:00:00 (local) or ...Z (UTC)";
    }
    options.now = v;
  } else if (arg == "--renderer") {
    if (value == nullptr || !ParseRendererMode(v, options.renderer))
      return "--renderer needs auto, software or accelerated";
  } else if (arg == "--size") {
    if (value == nullptr || !ParseSize(v, options.width, options.height))
      return "--size needs WIDTHxHEIGHT in pixels, e.g. 450x800";
  } else if (arg == "--dpi") {
    int dpi = 0;
    if (value == nullptr || !ParseNumber(v, dpi) || dpi <= 0 || dpi > 2000)
      return "--dpi needs a positive whole number";
    options.dpi = dpi;
  } else if (arg == "--seed") {
    std::uint64_t seed = 0;
    if (value == nullptr || !ParseNumber(v, seed)) return "--seed needs a whole number";
    options.seed = seed;
  } else if (arg == "--after") {
    double after = 0;
    if (value == nullptr || !ParseNumber(v, after) || !(after >= 0) || after > 86400)
      return "--after needs a number of seconds";
    options.after = after;
  } else if (value == nullptr || v.empty() || !ReadPath(arg, v, options)) {
    return arg + " needs a value";
  }
  return {};
}

}  // namespace

std::string DefaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/quintaro";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/quintaro";
  return {};
}

int DefaultDpi(int height) {
  return static_cast<int>(std::lround(static_cast<double>(height) * 326.0 / 1136.0));
}

std::string Usage(const std::string& program) {
  return "usage: " + program +
         " [options]\n"
         "  --data-dir DIR       saved game folder (default $XDG_DATA_HOME/quintaro or\n"
         "                       ~/.local/share/quintaro)\n"
         "  --settings FILE      application settings (default <resources>/settings.json)\n"
         "  --resources DIR      sprites, sounds and fonts\n"
         "  --size WxH           window size in pixels (default 450x800)\n"
         "  --dpi N              screen density (default height x 326 / 1136)\n"
         "  --seed N             seed of the random numbers, for a repeatable run\n"
         "  --screenshot FILE    save a PNG after --after SECONDS (default 0) and exit\n"
         "  --after SECONDS\n"
         "  --now TIME           the game's clock at start: 2026-12-24T10:00:00 local time,\n"
         "                       or UTC with a final Z\n"
         "  --headless           no window: simulated 1/60 s frames, no waiting; opens no\n"
         "                       program (store page and notices are recorded in the data folder)\n"
         "  --script FILE        headless: the script commands below, one a line\n"
         "  --log-file           also append the log to <data-dir>/quintaro.log\n"
         "  --verbose            also write the [debug] lines of the log\n"
         "  --frame-stats FILE   write each frame's timings to FILE, and a summary at the end\n"
         "  --renderer MODE      auto (default), software or accelerated\n"
         "  --help               this text\n"
         "\n"
         "script commands ('#' starts a comment; coordinates in virtual units, origin at the\n"
         "centre, y up):\n"
         "  tap NAME             tap the named element on screen (DealButton, Card1 ... Card5,\n"
         "                       OkButton, CancelButton, CloseButton, ...; see the README)\n"
         "  tap-at X Y           tap a point\n"
         "  drag X1 Y1 X2 Y2     drag from one point to another\n"
         "  wait SECONDS         run the game that long (0 to 86400)\n"
         "  pause, resume        the application's pause and resume (its notifications)\n"
         "  screenshot FILE      save a PNG of the screen\n"
         "  dump                 print the state as one JSON line\n"
         "  clock SHIFT|TIME     move the game's clock: +4h, -30h, +15m, +2s, +2d, or a --now "
         "TIME\n"
         "\n"
         "keys (window and browser; a key does what the tap on its control does):\n"
         "  Space, Enter         DEAL or DRAW\n"
         "  1 ... 5              hold card 1 ... 5; in the double-up, 2 ... 5 pick that card\n"
         "  D                    DOUBLE\n"
         "  B                    the bet step\n"
         "  H                    the hands selector\n"
         "  Escape               close the top dialog, selector, panel or shop; else, at the\n"
         "                       table, MORE GAMES (back to the lobby)\n"
         "  arrows, Enter        in the lobby: move the highlight over the tiles, open one\n";
}

ParsedOptions ParseOptions(const std::vector<std::string>& args,
                           const std::string& default_resources) {
  Options options;
  options.resource_dir = default_resources;
  bool after_given = false;
  auto fail = [](std::string message) { return ParsedOptions{std::nullopt, std::move(message)}; };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (ReadFlag(arg, options)) continue;
    if (!TakesValue(arg)) return fail("unknown option " + arg);
    // "--data-dir --headless" lost its folder; taking "--headless" as one would hide that.
    if (i + 1 < args.size() && args[i + 1].starts_with("--")) {
      return fail(arg + " needs a value, not the option " + args[i + 1]);
    }
    const std::string* value = i + 1 < args.size() ? &args[++i] : nullptr;
    if (const std::string error = ReadValue(arg, value, options); !error.empty()) {
      return fail(error);
    }
    after_given = after_given || arg == "--after";
  }
  if (after_given && options.screenshot.empty()) return fail("--after needs --screenshot FILE");
  if (!options.script.empty() && !options.headless) return fail("--script needs --headless");
  return {options, {}};
}

}  // namespace shell
