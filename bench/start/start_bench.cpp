// The game's start in a real window against the least a window costs here, measured side by
// side in the same run: each iteration starts quintaro_minimal_window (one window, one frame
// presented) and then the game on a fresh data folder, and reads both first frames: the time
// from main (first_frame_ms: the game's from its --frame-stats summary) and the time from the
// spawn of the process (from the first frame's monotonic time, first_frame_at_ms), which also
// counts loading the program and its shared libraries, as a player waits for them. Needs a
// display (run it under xvfb-run -a); skipped without one. QUINTARO_START_GAMES, a list of game
// binaries separated by ':', measures those instead of this build's, turn about within each
// iteration (each after its own minimal window), with the figures of the n-th named _n.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kSize = "640x1136";
// Long enough for the first frame of a loaded machine; the game is then asked to end.
constexpr auto kGameRun = std::chrono::milliseconds(1500);

struct Start {
  double from_main_ms = 0;
  double from_spawn_ms = 0;
};

double MonotonicMs() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::optional<double> FigureAfter(const std::string& text, const std::string& word) {
  const std::size_t at = text.rfind(word + " ");
  if (at == std::string::npos) return std::nullopt;
  return std::strtod(text.c_str() + at + word.size() + 1, nullptr);
}

std::optional<Start> StartIn(const std::string& text, double spawned_ms) {
  const auto from_main = FigureAfter(text, "first_frame_ms");
  const auto at = FigureAfter(text, "first_frame_at_ms");
  if (!from_main || !at || *from_main < 0 || *at < spawned_ms) return std::nullopt;
  return Start{*from_main, *at - spawned_ms};
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Starts `args` with its output into `out` (null: inherited), at the time `spawned_ms`.
std::optional<pid_t> Spawn(std::vector<std::string> args, const std::string* out,
                           double& spawned_ms) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (out != nullptr) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out->c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  pid_t pid = 0;
  spawned_ms = MonotonicMs();
  const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return std::nullopt;
  return pid;
}

std::optional<Start> MinimalWindow(const std::filesystem::path& work) {
  const std::string out = (work / "minimal.txt").string();
  double spawned = 0;
  const auto pid = Spawn({QUINTARO_MINIMAL_WINDOW_BINARY, kSize}, &out, spawned);
  if (!pid) return std::nullopt;
  int status = 0;
  waitpid(*pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return StartIn(ReadAll(out), spawned);
}

std::optional<Start> Game(const std::string& binary, const std::filesystem::path& work) {
  const std::filesystem::path data = work / "data";
  std::filesystem::remove_all(data);
  const std::filesystem::path stats = work / "start-frames.txt";
  double spawned = 0;
  const auto pid = Spawn({binary, "--size", kSize, "--seed", "5", "--data-dir", data.string(),
                          "--frame-stats", stats.string()},
                         nullptr, spawned);
  if (!pid) return std::nullopt;
  std::this_thread::sleep_for(kGameRun);
  kill(*pid, SIGTERM);  // SDL turns it into a quit: the summary is written on the way out
  int status = 0;
  waitpid(*pid, &status, 0);
  return StartIn(ReadAll(stats), spawned);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// The game binaries measured: this build's, or those QUINTARO_START_GAMES names.
std::vector<std::string> GameBinaries() {
  const char* named = std::getenv("QUINTARO_START_GAMES");
  if (named == nullptr || named[0] == '\0') return {QUINTARO_GAME_BINARY};
  std::vector<std::string> binaries;
  std::stringstream list(named);
  for (std::string binary; std::getline(list, binary, ':');) {
    if (!binary.empty()) binaries.push_back(binary);
  }
  return binaries;
}

void BM_StartAgainstMinimalWindow(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || display[0] == '\0') {
    state.SkipWithError("no display: run under xvfb-run -a");
    return;
  }
  const std::filesystem::path work =
      std::filesystem::temp_directory_path() / ("quintaro-start-" + std::to_string(getpid()));
  std::filesystem::create_directories(work);
  const std::vector<std::string> binaries = GameBinaries();
  struct Figures {
    std::vector<double> game, minimal, ratio, game_spawn, minimal_spawn, ratio_spawn;
  };
  std::vector<Figures> figures(binaries.size());
  bool measured = true;
  for (auto _ : state) {
    for (std::size_t b = 0; b < binaries.size() && measured; ++b) {
      const auto floor = MinimalWindow(work);
      const auto ours = Game(binaries[b], work);
      if (!floor || !ours) {
        state.SkipWithError("a start could not be measured");
        measured = false;
        break;
      }
      Figures& f = figures[b];
      f.minimal.push_back(floor->from_main_ms);
      f.game.push_back(ours->from_main_ms);
      f.ratio.push_back(ours->from_main_ms / floor->from_main_ms);
      f.minimal_spawn.push_back(floor->from_spawn_ms);
      f.game_spawn.push_back(ours->from_spawn_ms);
      f.ratio_spawn.push_back(ours->from_spawn_ms / floor->from_spawn_ms);
    }
    if (!measured) break;
  }
  std::filesystem::remove_all(work);
  // Medians of the iterations (the machine is shared); each ratio is the median of the
  // iterations' own ratios, the two programs having run back to back.
  for (std::size_t b = 0; b < binaries.size(); ++b) {
    const std::string suffix = binaries.size() > 1 ? "_" + std::to_string(b + 1) : "";
    const Figures& f = figures[b];
    state.counters["game_first_frame_ms" + suffix] = Median(f.game);
    state.counters["minimal_first_frame_ms" + suffix] = Median(f.minimal);
    state.counters["ratio" + suffix] = Median(f.ratio);
    state.counters["game_from_spawn_ms" + suffix] = Median(f.game_spawn);
    state.counters["minimal_from_spawn_ms" + suffix] = Median(f.minimal_spawn);
    state.counters["ratio_from_spawn" + suffix] = Median(f.ratio_spawn);
  }
}
BENCHMARK(BM_StartAgainstMinimalWindow)->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace
