// Decoding sprite files into ARGB8888 surfaces, several at once on worker threads (a frame that
// reveals a hand of new card faces decodes them side by side, while it is built), and halving
// them.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "shell/packed_pixels.h"

struct SDL_PixelFormat;
struct SDL_Surface;

namespace shell {

// The smallest halving made for resampling: 1/16 of the file.
inline constexpr int kMaxSpriteLevel = 4;

// The level to resample from for `shrink` file pixels per drawn pixel: the smallest halving
// still at least as large as the target, so the resampling never shrinks by more than half and
// fine lines survive.
inline int SpriteLevelFor(float shrink) {
  int level = 0;
  while (level < kMaxSpriteLevel && shrink >= 2.0f) {
    shrink /= 2;
    ++level;
  }
  return level;
}

struct DecodedSprite {
  // Level first_level of the file (level 0: the file's own size); owned by the caller; null on
  // failure.
  SDL_Surface* surface = nullptr;
  std::string why;  // the image library's reason; empty for an unusable image
  // The levels after `surface` (each half the one before) when they were asked for; owned by
  // the caller.
  std::vector<SDL_Surface*> halvings;
  int first_level = 0;
  int file_w = 0, file_h = 0;  // the file's size in pixels
  // Level first_level packed instead, `surface` then null (DecodeQueue::AddPacked).
  PackedPixels packed;
};

// One file; null with the reason on failure.
DecodedSprite DecodeSprite(const std::string& path);

// One file with its halvings down to `halvings`, or, when drawn_w x drawn_h (output pixels) are
// given, down to the level a drawing of that size is resampled from (SpriteLevelFor); with
// `keep_from_drawn` the levels finer than that one are freed as soon as they are halved.
DecodedSprite DecodeForDrawing(const std::string& path, int halvings, float drawn_w = 0,
                               float drawn_h = 0, bool keep_from_drawn = false);

// DecodeForDrawing keeping only the level drawn from at native_w x native_h output pixels,
// run-length packed (DecodedSprite::packed, `surface` then null); unpacked when packing fails.
DecodedSprite DecodePacked(const std::string& path, float native_w, float native_h);

inline constexpr std::size_t kDecodeThreads = 4;

// How a queue's workers share the machine with the thread that draws the frames.
enum class DecodePriority {
  kFrame,       // a frame or the start waits for the files: as the frame's own thread
  kBackground,  // nothing waits: below every other thread of the game (nice 10, Linux)
};

// Files decoded on up to `workers` (at most kDecodeThreads) worker threads while the caller goes
// on (the renderer keeps walking the scene while the sprites it met are decoded); with none
// (the scheduler's BatchThreads where the host has no threads), Finish decodes them one after
// another on the caller.
class DecodeQueue {
 public:
  explicit DecodeQueue(std::size_t workers, DecodePriority priority = DecodePriority::kFrame);
  ~DecodeQueue();  // waits for the workers; frees what was not taken
  DecodeQueue(const DecodeQueue&) = delete;
  DecodeQueue& operator=(const DecodeQueue&) = delete;

  // `halvings`: how many halvings to make after decoding (up to kMaxSpriteLevel), on the worker.
  void Add(std::string path, int halvings = 0);
  // With the halvings down to the level a file drawn whole at drawn_w x drawn_h pixels is
  // resampled from (SpriteLevelFor), once its size is known.
  void Add(std::string path, float drawn_w, float drawn_h);
  // Keeping only the level drawn from at native_w x native_h output pixels: the finer levels
  // are freed on the worker as soon as they are halved.
  void AddKeepingFrom(std::string path, float native_w, float native_h);
  // The same, with that level run-length packed on the worker (DecodedSprite::packed) and its
  // surface freed there: a few dozen files held this way cost a seventh of their pixels.
  // `tag` names the result for TakeDone, Prefer and WaitFor.
  void AddPacked(std::string path, float native_w, float native_h, std::string tag = {});
  // Whether every file added so far is decoded (Finish would not wait).
  bool Done();
  // Every file added, decoded, in the order added; the queue is empty again afterwards.
  std::vector<DecodedSprite> Finish();

  // A queue taken in one result at a time (the sprites decoded ahead): the same files, however
  // many threads decode them (none: the caller does, RunNext).
  //
  // The tagged job not started yet goes before the others not started, after those preferred
  // earlier; false when no such job waits (started, done or unknown).
  bool Prefer(const std::string& tag);
  // Decodes the next job not started on the caller; false when none is left.
  bool RunNext();
  // The tagged job done: decoded on the caller if not started, else waited for.
  void WaitFor(const std::string& tag);
  // Every job done: those not started decoded on the caller, then the threads' waited for.
  void WaitAll();
  // Whether a thread of the queue has files to decode or is decoding one: their results come
  // by themselves (never without threads: the jobs wait for the caller).
  bool Moving();
  // The tags of the jobs not started, in the order they will be.
  std::vector<std::string> Unstarted();
  // The results done and not taken yet, in the queue's order, with their tags.
  std::vector<std::pair<std::string, DecodedSprite>> TakeDone();

 private:
  void Work();  // takes files until none is left and Finish has been called
  // The job at next_ taken and decoded, the lock released meanwhile.
  void DecodeNext(std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable decoded_;  // a job is done
  struct Job {
    std::string path;
    int halvings = 0;
    float drawn_w = 0, drawn_h = 0;  // when positive: halvings from the file's size instead
    bool keep_from_drawn = false;    // the levels finer than drawn_w x drawn_h's are dropped
    bool pack = false;               // the kept level packed, its surface freed
    std::string tag = {};
    bool done = false;   // its result is in
    bool taken = false;  // its result handed back by TakeDone
  };
  void Start(Job job);
  std::vector<Job> jobs_;
  std::vector<DecodedSprite> results_;
  std::size_t next_ = 0;       // the next file to take
  std::size_t done_ = 0;       // files decoded
  std::size_t taken_ = 0;      // results handed back by TakeDone
  std::size_t preferred_ = 0;  // jobs at next_ moved there by Prefer
  bool finishing_ = false;     // workers return once nothing is left
  const std::size_t most_workers_;
  const DecodePriority priority_;
  std::vector<std::thread> workers_;
  // SDL shares one pixel format per kind among all surfaces, made and freed as they come and
  // go; held here, the decoded and the converted kinds are not made and freed again on workers.
  SDL_PixelFormat* decoded_format_ = nullptr;
  SDL_PixelFormat* converted_format_ = nullptr;
};

// Half the size (at least a pixel), averaging 2 x 2 blocks of ARGB8888 with alpha weighting.
SDL_Surface* HalveSurface(SDL_Surface* src);

}  // namespace shell
