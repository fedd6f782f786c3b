// The renderer's decoded sprites: the files decoded when a frame first meets them (together,
// after a first walk of the scene, or off the frame), those decoded ahead of need, the halvings
// (levels) kept for resampling, the packed copies of the sprites decoded ahead, and the freeing
// of the pixels no drawn size needs any more.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "shell/packed_pixels.h"
#include "shell/render_pass.h"
#include "shell/sprite_decoder.h"
#include "toolkit/deadline_pacer.h"
#include "toolkit/draw_list.h"
#include "toolkit/job_queue.h"
#include "toolkit/scene.h"
#include "toolkit/scheduler.h"

struct SDL_Surface;

namespace shell {

struct Sprite {
  bool failed = false;
  toolkit::SpriteInfo info;
  std::string path;
  int file_w = 0, file_h = 0;  // the file's size in pixels, kept while its pixels are freed
  // Level n is 1/2^n of the file's size, made on demand; null where not made or freed
  // (SpriteStore::kFreeSurfacesAfterFrames).
  std::vector<SDL_Surface*> levels;
  int finest_used = -1;         // the finest level resampled from since the last decode; -1: none
  std::uint32_t resampled = 0;  // bit n: level n was resampled from
  int in_flight = 0;            // resamplings on the worker reading its levels: none is freed
  bool ahead = false;           // decoded ahead (DecodeAhead): kept for the run
  long long last_fit = 0;       // the frame that last resampled from them
  // Decoded ahead: the level drawn from at its own size, packed for the run; unpacked into
  // `levels` when a size needs it, and that copy freed again when idle (FreeIdleSurfaces).
  PackedPixels packed;
  int packed_level = -1;
};

// The file decoded again (its own size, then the halvings after it) into the sprite's empty
// levels. Those still kept stay as they are: a resampling on the worker may be reading one.
void KeepDecoded(Sprite& sprite, SDL_Surface* file_size, const std::vector<SDL_Surface*>& halvings);
// The nearest kept level at or finer than `wanted`; -1 when none is.
int NearestLevel(const Sprite& sprite, int wanted);
// Whether the packed level serves `wanted` better than the nearest kept one, `from`.
inline bool PackedIsNearer(const Sprite& sprite, int wanted, int from) {
  return sprite.packed_level > from && sprite.packed_level <= wanted;
}
// The level to resample from for `shrink` file pixels per drawn pixel, made from a finer one
// that is kept (the packed one unpacked when it is the nearer); null when none is (the file
// must be decoded again).
SDL_Surface* LevelSurface(Sprite& sprite, float shrink);

class SpriteStore {
 public:
  using Clock = std::chrono::steady_clock;

  // Files are decoded on the threads `scheduler` gives (BatchThreads), the decoding ahead's
  // taken in one by one as each is done; with none, on the caller (the collected ones at once,
  // those ahead in RunAheadWork's slices). A sprite first met while a frame is on the screen is
  // decoded on `worker`.
  SpriteStore(RenderPass& pass, toolkit::Scheduler& scheduler, toolkit::JobQueue& worker);
  ~SpriteStore();
  SpriteStore(const SpriteStore&) = delete;
  SpriteStore& operator=(const SpriteStore&) = delete;

  // The sprite `element` shows, drawn at `rect` with `t`; null when it cannot be drawn (logged
  // once), or while the pass is collecting when it is yet to be decoded (DecodeCollected then
  // decodes it).
  Sprite* Find(const std::string& name, toolkit::Scene& scene, const toolkit::Element& element,
               const toolkit::WorldTransform& t, const toolkit::PixelRect& rect);
  // Whether the pass collected files to decode.
  bool Collected() const { return !pending_.empty(); }
  // Decodes the files the pass collected, side by side on the decoding threads.
  void DecodeCollected(toolkit::Scene& scene);
  // A known sprite whose needed pixels were freed, decoded again with the pass's others down to
  // `level`; false (nothing queued) when the pass is not collecting.
  bool CollectAgain(Sprite& sprite, int level);

  // See Renderer::DecodeAhead.
  void DecodeAhead(std::vector<std::string> names) { ahead_names_ = std::move(names); }
  bool ahead_started() const { return ahead_started_; }
  void StartDecodingAhead(toolkit::Scene& scene);
  // Whether sprites decoded ahead are still to be taken in.
  bool AheadPending() const { return !ahead_pending_.empty(); }
  // Takes in those decoded ahead that are done, without waiting; returns how many.
  int TakeAheadDone(toolkit::Scene& scene);
  // Waits for the sprites being decoded ahead (decoding those not started) and takes them in.
  void FinishDecodingAhead(toolkit::Scene& scene);
  // Whether a frame is held for a sprite decoded ahead, and whether the decoding threads are on
  // some (so that its result comes without the caller).
  bool AheadNeeded() const { return !ahead_needed_.empty(); }
  bool AheadMoving() { return ahead_.Moving(); }
  // The next sprite decoded ahead (those a frame waits for first), decoded on the caller and
  // taken in with any others done; false when none is left to start.
  bool DecodeNextAhead(toolkit::Scene& scene);
  // See Renderer::RunAheadWork.
  void RunAheadWork(toolkit::Scene& scene, Clock::time_point deadline);

  // Frees the levels idle sprites no longer need (see the constants below).
  void FreeIdleSurfaces();
  // Bytes of decoded sprite pixels held now, packed or not.
  std::size_t decoded_bytes() const;

  // Not resampled for this many frames (0.5 s at 60 fps), a sprite's levels finer than any
  // drawn size needed are freed, the file's own size first of all; after
  // kFreeAllSurfacesAfterFrames (2 s) every level of a sprite drawn before goes. A size that
  // needs freed pixels decodes the file again, on the worker when a frame is on the screen.
  // Sprites decoded ahead (card faces, dialog frames), which any screen may need again at once,
  // keep the level drawn from at their own size packed for the run, and after
  // kFreeSurfacesAfterFrames only the coarser levels resampled from (a small hand's cards); the
  // rest comes back from the packed level, within a frame.
  static constexpr long long kFreeSurfacesAfterFrames = 30;
  static constexpr long long kFreeAllSurfacesAfterFrames = 120;

 private:
  Sprite* Add(const std::string& name, const toolkit::SpriteInfo& info, const std::string& path,
              const DecodedSprite& decoded, toolkit::Scene& scene);
  // A sprite decoded ahead becomes one of the store's, kept for the run (its packed level
  // taken from `decoded`).
  void AdoptAhead(const std::string& name, DecodedSprite& decoded, toolkit::Scene& scene);
  // A sprite first seen while a frame is on the screen, decoded on the worker.
  void PostDecode(const std::string& name, const toolkit::SpriteInfo& info, float drawn_w,
                  float drawn_h, toolkit::Scene& scene);
  // For a sprite kept packed: frees the levels that the packed one gives back.
  static void FreeUnpacked(Sprite& sprite);

  RenderPass& pass_;
  toolkit::JobQueue& worker_;
  std::unordered_map<std::string, Sprite> sprites_;
  // Files being decoded during this pass, in the order given to decoding_.
  struct PendingDecode {
    std::string name;         // a sprite seen for the first time
    Sprite* known = nullptr;  // or a known one whose needed pixels were freed
  };
  std::vector<PendingDecode> pending_;
  DecodeQueue decoding_;
  std::unordered_set<std::string> decodes_posted_;
  std::vector<std::string> ahead_names_;  // to start after the first frame drawn
  bool ahead_started_ = false;
  std::unordered_set<std::string> ahead_pending_;  // in ahead_, not taken in yet
  // At most this many threads (as the scheduler gives), started with the second frame, which
  // would otherwise share the machine with four decoders starting at once; a frame that needs
  // one of these first puts it first (ahead_needed_).
  static constexpr std::size_t kAheadDecodeThreads = 2;
  DecodeQueue ahead_;
  // Those a frame is held for (put first in ahead_), and the pace of RunAheadWork: it waits
  // for idler frames, but after kAheadPatience rounds in a row that ran none, one file is
  // decoded regardless. Without that, one file that took longer than a frame's budget (the
  // popup, at a slow phone's speed) set the estimate of every next one above it, and nothing
  // more was decoded ahead for the run.
  std::unordered_set<std::string> ahead_needed_;
  static constexpr int kAheadPatience = 30;  // half a second at 60 fps
  toolkit::DeadlinePacer ahead_pacer_{kAheadPatience};
};

}  // namespace shell
