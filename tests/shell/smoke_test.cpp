// The real executable: a window under Xvfb with a screenshot, and the headless script mode's
// exit codes and output. The window test is skipped where Xvfb is not installed.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/posix_files.h"
#include "platform/temp_folder.h"
#include "shell/sdl_fixture.h"

namespace shell {
namespace {

struct Outcome {
  int exit_code = -1;
  std::string output;  // stdout and stderr together
};

// Runs a shell command line built from quoted, fixed arguments of the test.
Outcome RunCommand(const std::string& command) {
  Outcome outcome;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return outcome;
  std::array<char, 4096> buffer{};
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
    outcome.output.append(buffer.data(), n);
  }
  const int status = pclose(pipe);
  outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

std::string Quote(const std::string& s) {
  return "'" + s + "'";
}

bool OnPath(const char* program) {
  return RunCommand(std::string("command -v ") + program + " >/dev/null").exit_code == 0;
}

// Distinct colours in the image, counted up to `limit`.
std::size_t DistinctColours(const std::string& png, std::size_t limit = 64) {
  testing::StartSdlLibraries();
  SDL_Surface* loaded = IMG_Load(png.c_str());
  if (loaded == nullptr) return 0;
  SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  std::set<std::uint32_t> colours;
  for (int y = 0; y < image->h && colours.size() < limit; y += 3) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(image->pixels) + y * image->pitch);
    for (int x = 0; x < image->w && colours.size() < limit; x += 3) colours.insert(row[x]);
  }
  SDL_FreeSurface(image);
  return colours.size();
}

class SmokeTest : public ::testing::Test {
 protected:
  std::string Game(const std::string& args) {
    return std::string("env SDL_AUDIODRIVER=dummy ") + Quote(QUINTARO_BINARY) + " --data-dir " +
           Quote(folder_.PathOf("data")) + " " + args;
  }
  testing_support::TempFolder folder_;
};

TEST_F(SmokeTest, WindowUnderXvfbSavesANonBlankScreenshot) {
  if (!OnPath("xvfb-run") || !OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  const std::string shot = folder_.PathOf("window.png");
  const Outcome run = RunCommand("xvfb-run -a -s '-screen 0 800x1000x24' " +
                                 Game("--size 450x800 --screenshot " + Quote(shot) + " --after 1"));
  ASSERT_EQ(run.exit_code, 0) << run.output;
  ASSERT_TRUE(std::filesystem::exists(shot)) << run.output;
  EXPECT_GT(DistinctColours(shot), 20u) << "the lobby has art and text, not one flat colour";
}

TEST_F(SmokeTest, HeadlessScriptPlaysAHandAndDumpsOneLineOfState) {
  const std::string script = folder_.PathOf("play.txt");
  const std::string shot = folder_.PathOf("table.png");
  folder_.Write("play.txt",
                "wait 1\n"
                "tap-at -146 284   # the first variant tile\n"
                "wait 1\n"
                "tap DealButton\n"
                "wait 3\n"
                "screenshot " +
                    shot +
                    "\n"
                    "dump\n");
  const Outcome run = RunCommand(Game("--headless --seed 5 --script " + Quote(script)));
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_GT(DistinctColours(shot), 20u);
  // The dump is one line holding a JSON object that saw the deal.
  const std::size_t open = run.output.find("\n{");
  ASSERT_NE(open, std::string::npos) << run.output;
  const std::string line = run.output.substr(open + 1, run.output.find('\n', open + 1) - open - 1);
  EXPECT_EQ(line.back(), '}');
  EXPECT_NE(line.find("\"playing\":true"), std::string::npos) << line;
}

TEST_F(SmokeTest, HeadlessFrameStatsDrawAndCountEveryFrame) {
  folder_.Write("deal.txt",
                "wait 1\n"
                "tap-at -146 284\n"
                "wait 1\n"
                "tap DealButton\n"
                "wait 2\n");
  const std::string stats = folder_.PathOf("frames.txt");
  const Outcome run =
      RunCommand(Game("--headless --size 640x1136 --seed 5 --script " +
                      Quote(folder_.PathOf("deal.txt")) + " --frame-stats " + Quote(stats)));
  ASSERT_EQ(run.exit_code, 0) << run.output;
  std::ifstream in(stats);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // The first frame, 22 while the lobby list slides to rest (the script waits for it), 1 s, the
  // tap's frame, 1 s, the tap's frame, 2 s: 1 + 22 + 60 + 1 + 60 + 1 + 120.
  ASSERT_EQ(lines.size(), 1 + 265 + 1u) << "a header, a line per frame, the summary";
  EXPECT_EQ(lines.back().rfind("summary frames 265 median_ms ", 0), 0u) << lines.back();
  int drawn = 0, partial = 0;
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    std::istringstream fields(lines[i]);
    long long frame = 0, changed = 0, calls = 0;
    double build = 0, draw = 0, present = 0, total = 0;
    int was_drawn = -1;
    ASSERT_TRUE(fields >> frame >> build >> draw >> present >> total >> changed >> calls >>
                was_drawn)
        << lines[i];
    EXPECT_EQ(frame, static_cast<long long>(i));
    drawn += was_drawn;
    partial += changed > 0;
    if (was_drawn == 1) {
      EXPECT_GT(calls, 0) << lines[i];
    }
  }
  EXPECT_GT(drawn, 10) << "headless frames are drawn when measured";
  EXPECT_GT(partial, 5) << "the deal redraws only where the cards turned";
}

TEST_F(SmokeTest, ExitCodesOfBadScriptsAndCommandLines) {
  folder_.Write("bad.txt", "wait 1\njump\n");
  const Outcome bad = RunCommand(Game("--headless --script " + Quote(folder_.PathOf("bad.txt"))));
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_NE(bad.output.find("bad.txt:2: unknown command 'jump'"), std::string::npos) << bad.output;

  folder_.Write("absent.txt", "tap NoSuchButton\n");
  const Outcome absent =
      RunCommand(Game("--headless --script " + Quote(folder_.PathOf("absent.txt"))));
  EXPECT_EQ(absent.exit_code, 1);
  EXPECT_NE(absent.output.find("absent.txt:1: no element named 'NoSuchButton'"), std::string::npos)
      << absent.output;

  const Outcome folder = RunCommand(Game("--headless --script " + Quote(folder_.path())));
  EXPECT_EQ(folder.exit_code, 1);
  EXPECT_NE(folder.output.find("is a folder, not a script file"), std::string::npos)
      << folder.output;

  // Frame statistics that could not be written are no measurement: the run fails.
  folder_.Write("wait.txt", "wait 1\n");
  const Outcome full = RunCommand(Game("--headless --script " + Quote(folder_.PathOf("wait.txt")) +
                                       " --frame-stats /dev/full"));
  EXPECT_EQ(full.exit_code, 1) << full.output;
  EXPECT_NE(full.output.find("could not write the frame statistics to /dev/full"),
            std::string::npos)
      << full.output;

  const Outcome usage = RunCommand(Game("--size big"));
  EXPECT_EQ(usage.exit_code, 2);
  EXPECT_NE(usage.output.find("usage:"), std::string::npos);
}

TEST_F(SmokeTest, ATapAtTheStartOfAScriptReachesTheLobby) {
  // The first variant's tile at its resting place, tapped before anything else.
  folder_.Write("first.txt", "tap-at -146 284\nwait 1\ndump\n");
  const Outcome run = RunCommand(Game("--headless --script " + Quote(folder_.PathOf("first.txt"))));
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("\"playing\":true"), std::string::npos) << run.output;
}

TEST_F(SmokeTest, DebugLinesOnlyWithVerbose) {
  folder_.Write("options.txt", "tap OptionsButton\n");
  const std::string script = " --headless --script " + Quote(folder_.PathOf("options.txt"));
  const Outcome quiet = RunCommand(Game(script));
  ASSERT_EQ(quiet.exit_code, 0) << quiet.output;
  EXPECT_EQ(quiet.output.find("[debug]"), std::string::npos) << quiet.output;
  EXPECT_NE(quiet.output.find("[info]"), std::string::npos) << "other lines are still written";
  const Outcome verbose = RunCommand(Game(script + " --verbose"));
  ASSERT_EQ(verbose.exit_code, 0) << verbose.output;
  EXPECT_NE(verbose.output.find("[debug] onOptions"), std::string::npos) << verbose.output;
}

TEST_F(SmokeTest, WithoutADisplayTheWindowedGameSaysSoInOneLineAndExits) {
  const Outcome run = RunCommand(
      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 " + Game("--size 450x800"));
  EXPECT_EQ(run.exit_code, 2) << run.output;
  EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
  EXPECT_NE(run.output.find("no display"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("xvfb-run"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("--headless"), std::string::npos) << run.output;
}

TEST_F(SmokeTest, UnwritableDataFolderIsReportedInOneLine) {
  folder_.Write("file", "not a folder");
  const Outcome run =
      RunCommand(std::string("SDL_AUDIODRIVER=dummy ") + Quote(QUINTARO_BINARY) +
                 " --headless --data-dir " + Quote(folder_.PathOf("file") + "/sub"));
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
}

TEST_F(SmokeTest, APlantedLinkAtTheLogFileIsNotWrittenThrough) {
  folder_.Write("victim", "precious");
  std::filesystem::create_directory(folder_.PathOf("data"));
  std::filesystem::create_symlink(folder_.PathOf("victim"), folder_.PathOf("data/quintaro.log"));
  const Outcome run = RunCommand(Game("--headless --log-file"));
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(folder_.Read("victim"), "precious");
  EXPECT_NE(run.output.find("cannot open the log file"), std::string::npos) << run.output;
}

TEST_F(SmokeTest, ASecondGameOnTheSameDataFolderSaysSoInOneLineAndExits1) {
  platform::PosixFiles running(folder_.PathOf("data"));  // stands for the first game
  ASSERT_EQ(running.LockFolder(), platform::PosixFiles::Lock::kHeld);
  const Outcome second = RunCommand(Game("--headless"));
  EXPECT_EQ(second.exit_code, 1);
  EXPECT_EQ(second.output, "quintaro: the game is already running on the data folder " +
                               folder_.PathOf("data") + "\n");
}

// The help text and the README's tables cannot drift apart: every option of the README's table
// is in `--help` and every option `--help` names is in the table; the script commands and the
// keys are there too.
TEST(Help, PrintsTheReadmesOptionsTheScriptCommandsAndTheKeysAndExitsZero) {
  const Outcome run = RunCommand(Quote(QUINTARO_BINARY) + " --help");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  std::ifstream readme(std::string(QUINTARO_SOURCE_DIR) + "/README.md");
  std::set<std::string> in_readme;
  std::string script_line;
  for (std::string line; std::getline(readme, line);) {
    if (line.rfind("| `--", 0) == 0) {
      // "| `--screenshot FILE --after SECONDS` | ...": each --word of the first cell.
      const std::string cell = line.substr(3, line.find('`', 3) - 3);
      std::istringstream words(cell);
      for (std::string word; words >> word;) {
        if (word.rfind("--", 0) == 0) in_readme.insert(word);
      }
    }
    // The paragraph that lists them, up to its blank line.
    if (line.rfind("Script commands", 0) == 0 ||
        (!script_line.empty() && !line.empty() && script_line.back() != '\n')) {
      script_line += line + " ";
    } else if (!script_line.empty() && line.empty()) {
      script_line += "\n";
    }
  }
  ASSERT_GT(in_readme.size(), 10u);
  for (const std::string& option : in_readme) {
    EXPECT_NE(run.output.find("  " + option + " "), std::string::npos) << option;
  }
  std::istringstream help(run.output);
  for (std::string line; std::getline(help, line);) {
    if (line.rfind("  --", 0) != 0) continue;
    const std::string option = line.substr(2, line.find(' ', 2) - 2);
    EXPECT_TRUE(in_readme.count(option)) << option << " is missing from the README's table";
  }
  const std::string commands = run.output.substr(run.output.find("script commands"));
  for (const char* command : {"tap NAME", "tap-at X Y", "drag X1 Y1 X2 Y2", "wait SECONDS", "pause",
                              "resume", "screenshot FILE", "dump", "clock"}) {
    EXPECT_NE(script_line.find(std::string("`") + command), std::string::npos) << command;
    EXPECT_NE(commands.find(command), std::string::npos) << command;
  }
  for (const char* key : {"Space, Enter", "1 ... 5", "  D ", "  B ", "  H ", "Escape", "arrows"}) {
    EXPECT_NE(run.output.find(key), std::string::npos) << key;
  }
}

}  // namespace
}  // namespace shell
