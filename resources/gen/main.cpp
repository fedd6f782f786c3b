// quintaro_artgen: renders every sprite (PNG, 2 px per virtual unit), the application icon at each
// of its sizes (icon-<N>.png), every sound clip (WAV) and the sprite manifest into the output
// folder given on the command line.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "canvas.h"
#include "sounds.h"
#include "sprites.h"
#include "wav.h"

namespace fs = std::filesystem;

namespace {

// Builds the whole asset set in one run. main parses the arguments, creates the folders, loads the
// fonts, gathers the sprites and clips, then wraps each image, icon and sound as a job that
// returns an error string. RunJobs spreads the jobs over threads, and the manifest is written only
// if they all succeed. The jobs hold references to main's sprites, clips, fonts and options, so
// those must be complete before the jobs are built and must outlive the run. The exit code is 2
// for bad arguments, 1 for a folder or output that failed and 0 for success.
constexpr const char* kUsage =
    "usage: quintaro_artgen OUT_DIR [--bold Roboto-Bold.ttf] [--condensed "
    "RobotoCondensed-Bold.ttf]";

struct Options {
  fs::path out;
  artgen::FontFiles fonts{"/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf",
                          "/usr/share/fonts/truetype/roboto/unhinted/RobotoCondensed-Bold.ttf"};
};

bool ParseArgs(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // A flag given last, with no value after it, fails this test and then the next one because of
    // its dash, so the whole command line is rejected.
    if ((arg == "--bold" || arg == "--condensed") && i + 1 < argc) {
      (arg == "--bold" ? options->fonts.bold : options->fonts.condensed) = argv[++i];
    } else if (!arg.empty() && arg[0] != '-' && options->out.empty()) {
      // Accepts one folder only: a second plain argument finds `out` already set and falls through
      // to the failure.
      options->out = arg;
    } else {
      return false;
    }
  }
  return !options->out.empty();
}

// A unit of work; returns an error message, empty on success.
using Job = std::function<std::string()>;

// Runs the jobs on all cores; returns every error message.
std::vector<std::string> RunJobs(const std::vector<Job>& jobs) {
  // Each fetch-and-increment hands an index to exactly one worker; a worker stops at its first
  // index past the end.
  std::atomic<std::size_t> next{0};
  std::mutex errors_mutex;
  std::vector<std::string> errors;
  auto worker = [&] {
    for (std::size_t i = next++; i < jobs.size(); i = next++) {
      std::string error = jobs[i]();
      if (!error.empty()) {
        // Only the shared list is locked, so jobs still run in parallel. Messages end up in
        // finishing order, not job order.
        const std::lock_guard lock(errors_mutex);
        errors.push_back(std::move(error));
      }
    }
  };
  // hardware_concurrency may return 0, which the clamp lifts to 1. The job list must not be empty,
  // or the upper bound would drop below the lower; main always queues the icons.
  const unsigned count =
      std::clamp(std::thread::hardware_concurrency(), 1u, static_cast<unsigned>(jobs.size()));
  std::vector<std::thread> threads;
  // Starts at 1 because the calling thread works too: a count of 8 spawns seven threads.
  for (unsigned t = 1; t < count; ++t) threads.emplace_back(worker);
  worker();
  // The workers use this function's locals by reference, so all must finish before it returns.
  for (std::thread& t : threads) t.join();
  return errors;
}

nlohmann::json Manifest(const std::vector<artgen::Sprite>& sprites) {
  nlohmann::json manifest = nlohmann::json::object();
  for (const artgen::Sprite& s : sprites) {
    // Keyed by sprite name, so a repeated name would replace the earlier entry. The four border
    // numbers become a JSON array in the order left, top, right, bottom.
    manifest[s.name] = {{"file", s.name + ".png"},
                        {"w", s.width},
                        {"h", s.height},
                        {"border", {s.border[0], s.border[1], s.border[2], s.border[3]}}};
  }
  return manifest;
}

// Writes through a temporary file so a failed run never leaves a half manifest behind.
std::string WriteText(const fs::path& file, const std::string& text) {
  // The suffix keeps the temporary file in the target's own folder, so the rename stays within one
  // directory.
  const fs::path temp = file.string() + ".tmp";
  {
    std::ofstream stream(temp, std::ios::binary | std::ios::trunc);
    stream << text;
    // Pushes buffered text out so that a late write error shows in the stream state tested next.
    // The enclosing block then closes the file before the rename.
    stream.flush();
    if (!stream) return "cannot write " + temp.string();
  }
  std::error_code ec;
  fs::rename(temp, file, ec);
  if (ec) {
    // A separate code, so the clean-up can't overwrite the rename error reported below.
    std::error_code ignored;
    fs::remove(temp, ignored);
    return "cannot rename " + temp.string() + " to " + file.string() + ": " + ec.message();
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  // A steady clock keeps the reported duration right even if the system time changes during the
  // run.
  const auto start = std::chrono::steady_clock::now();
  Options options;
  if (!ParseArgs(argc, argv, &options)) {
    std::fprintf(stderr, "%s\n", kUsage);
    return 2;
  }

  // Creates missing parents as well, including the output folder itself. The jobs create no
  // folders, so this has to come first.
  for (const fs::path& dir : {options.out / "Images" / "Cards", options.out / "Sounds"}) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
      std::fprintf(stderr, "quintaro_artgen: cannot create folder %s: %s\n", dir.c_str(),
                   ec ? ec.message().c_str() : "not a folder");
      return 1;
    }
  }

  const artgen::Fonts fonts(options.fonts);
  // A missing font is only a warning; the run goes on with the fallback face.
  if (!fonts.missing().empty()) {
    std::fprintf(stderr,
                 "quintaro_artgen: warning: font not usable (%s); using cairo's sans bold\n",
                 fonts.missing().c_str());
  }

  std::vector<artgen::Sprite> sprites;
  artgen::AddCardSprites(sprites);
  artgen::AddButtonSprites(sprites);
  artgen::AddPanelSprites(sprites);
  artgen::AddCoinSprites(sprites);
  artgen::AddTileSprites(sprites);
  const std::vector<artgen::SoundClip> clips = artgen::SoundClips();

  std::vector<Job> jobs;
  for (const artgen::Sprite& sprite : sprites) {
    // Captures a reference to the vector's element. Adding sprites after this point could
    // reallocate the vector and leave the job with a dangling reference.
    jobs.emplace_back([&sprite, &fonts, &options]() -> std::string {
      artgen::Canvas canvas(sprite.width, sprite.height);
      sprite.draw(canvas.cr(), fonts);
      const fs::path file = options.out / (sprite.name + ".png");
      std::string error;
      if (!canvas.WritePng(file, &error)) return file.string() + ": " + error;
      return {};
    });
  }
  for (const int pixels : artgen::kIconSizes) {
    // `pixels` is captured by value because the loop variable is gone by the time the job runs.
    jobs.emplace_back([pixels, &fonts, &options]() -> std::string {
      // Canvas sizes are in units: at 2 pixels per unit, the 16-pixel icon gets an 8-unit canvas.
      const double units = pixels / artgen::kPixelsPerUnit;
      artgen::Canvas canvas(units, units);
      artgen::DrawIcon(canvas.cr(), fonts, units);
      const fs::path file = options.out / ("icon-" + std::to_string(pixels) + ".png");
      std::string error;
      if (!canvas.WritePng(file, &error)) return file.string() + ": " + error;
      return {};
    });
  }
  for (const artgen::SoundClip& clip : clips) {
    jobs.emplace_back([&clip, &options]() -> std::string {
      const fs::path file = options.out / "Sounds" / (clip.name + ".wav");
      std::string error;
      // The clip is synthesised here, on the worker thread, not when the job is queued.
      if (!artgen::WriteWav(file, clip.render(), artgen::kSampleRate, &error)) {
        return file.string() + ": " + error;
      }
      return {};
    });
  }

  const std::vector<std::string> errors = RunJobs(jobs);
  if (!errors.empty()) {
    for (const std::string& e : errors) std::fprintf(stderr, "quintaro_artgen: %s\n", e.c_str());
    // A job returns at most one message, so the number of errors equals the number of failed
    // outputs.
    std::fprintf(stderr, "quintaro_artgen: %zu of %zu outputs failed; manifest not written\n",
                 errors.size(), jobs.size());
    return 1;
  }

  // The manifest goes last: its presence means every file it lists was written.
  if (const std::string error =
          WriteText(options.out / "manifest.json", Manifest(sprites).dump(2) + "\n");
      !error.empty()) {
    std::fprintf(stderr, "quintaro_artgen: %s\n", error.c_str());
    return 1;
  }

  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - start)
                      .count();
  std::printf(
      "quintaro_artgen: %zu images, %zu icons, %zu sounds and manifest.json in %s (%lld ms)\n",
      sprites.size(), artgen::kIconSizes.size(), clips.size(), options.out.c_str(),
      static_cast<long long>(ms));
  return 0;
}
