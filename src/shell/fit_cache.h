// The renderer's fitted textures: each sprite resampled to the exact pixel size it is drawn at
// (a nine-slice composed whole), so that drawing is a plain copy: crisp, and the cheapest blit
// a software renderer has. Small ones are made in the frame, large ones on the worker (with
// threads) or in bands between frames (without); unused ones are evicted.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "shell/render_pass.h"
#include "shell/resample.h"
#include "shell/sprite_store.h"
#include "toolkit/draw_list.h"
#include "toolkit/job_queue.h"

struct SDL_Surface;
struct SDL_Texture;

namespace shell {

struct FitKey {
  Sprite* sprite = nullptr;
  int width = 0;
  int height = 0;
  int borders[4] = {-1, -1, -1, -1};  // left, right, top, bottom in pixels; -1: stretched
  float shrink = 1;                   // file pixels per drawn pixel, picks the source level
  friend bool operator==(const FitKey&, const FitKey&) = default;
};
struct FitKeyHash {
  std::size_t operator()(const FitKey& key) const;
};
struct Fitted {
  SDL_Texture* texture = nullptr;
  std::uint64_t id = 0;
  long long last_used = 0;
  toolkit::PixelRect core;  // an opaque inner rectangle, copied without blending (may be empty)
};

class FitCache {
 public:
  // Large sprites are resampled on `worker`, in steps: back to back on its thread, or in the
  // scheduler's slices between frames where there are no threads.
  FitCache(RenderPass& pass, SpriteStore& sprites, toolkit::JobQueue& worker);
  ~FitCache();
  FitCache(const FitCache&) = delete;
  FitCache& operator=(const FitCache&) = delete;

  // The texture for `sprite` as `element` shows it at `rect` with `t`, and how to draw it into
  // `pieces` (all but the texture key); null when it cannot be drawn yet (the pass is then
  // marked incomplete when the element has nothing to show meanwhile).
  const Fitted* Pieces(Sprite& sprite, const toolkit::Element& element,
                       const toolkit::WorldTransform& t, const toolkit::PixelRect& rect,
                       toolkit::ImagePieces& pieces);
  // After the pass: what each element showed becomes the last.
  void EndPass() {
    std::swap(last_fits_, shown_fits_);
    shown_fits_.clear();
  }
  // Destroys the textures unused for kEvictAfterFrames.
  void Evict();
  std::size_t size() const { return fitted_.size(); }

  // Sprites resampled to more output pixels than this go to the worker (a dialog's frame takes
  // about 5 ms); smaller ones (a card face, about 0.3 ms; a lobby tile, 0.6 ms) are made by the
  // frame within RenderPass::kFrameWorkMs.
  static constexpr long long kFitPixelsInFrame = 60000;
  // Textures of drawn sizes unused for this many frames are destroyed (3 s at 60 fps); coming
  // back, a screen is resampled again (off the frame when large).
  static constexpr long long kEvictAfterFrames = 180;
  // A texture made off the frame is made in steps: the file decoded again when its pixels are
  // gone, each halving down to the level, then bands of kBandPixels output pixels (about 0.5 ms
  // each at normal speed; a dialog's frame is over a million pixels). Without threads each step
  // is a piece of the slices between frames.
  static constexpr long long kBandPixels = 65536;

 private:
  FitKey KeyFor(Sprite& sprite, const toolkit::Element& element, const toolkit::WorldTransform& t,
                const toolkit::PixelRect& fit);
  // The texture of the key; null when it cannot be made yet (decoded first, or resampled on
  // the worker: then the key is in fits_posted_).
  const Fitted* Fit(const FitKey& key);
  // Pixels of `level` resampled for the key; thread-safe (the worker calls it).
  static SDL_Surface* ResampleFit(SDL_Surface* level, const FitKey& key,
                                  const toolkit::SpriteInfo& info);
  // A cleared canvas of the key's size (null when SDL cannot make one), and the rows of it
  // resampled from `level`.
  static SDL_Surface* FitCanvas(const FitKey& key);
  static void ResampleInto(SDL_Surface* level, const FitKey& key, const toolkit::SpriteInfo& info,
                           SDL_Surface* canvas, RowBand rows);
  // A texture made off the frame, in steps (see kBandPixels); its state moves from step to step.
  struct FitJob {
    FitKey key;
    toolkit::SpriteInfo info;
    std::string path;
    SDL_Surface* from = nullptr;           // a kept level read, or null
    const PackedPixels* packed = nullptr;  // or the packed level, unpacked in the job
    int halvings = 0;                      // still to make down to the level wanted
    bool started = false;
    SDL_Surface* level = nullptr;   // the level resampled from: `from`, or made in the job
    SDL_Surface* canvas = nullptr;  // the texture's pixels so far
    int row = 0;                    // the next row to resample
    FitJob() = default;
    FitJob(const FitJob&) = delete;
    FitJob& operator=(const FitJob&) = delete;
    ~FitJob();
  };
  // The job's next step; its texture's take-in once it is done.
  std::optional<toolkit::JobQueue::TakeIn> FitStep(FitJob& job);
  const Fitted* AdoptFit(const FitKey& key, SDL_Surface* canvas);
  // The key's texture made on the worker (on its thread, or in the slices) from the kept level
  // `from`, or from `packed` unpacked there, halved `halvings` times (both null: from the
  // file, decoded again there).
  void PostFit(const FitKey& key, SDL_Surface* from, const PackedPixels* packed, int halvings);

  RenderPass& pass_;
  SpriteStore& sprites_;
  toolkit::JobQueue& worker_;
  std::unordered_map<FitKey, Fitted, FitKeyHash> fitted_;
  std::unordered_set<FitKey, FitKeyHash> fits_posted_;
  // What each element showed in this pass and the last: an element whose new size is still
  // being made shows its last texture meanwhile.
  std::unordered_map<const toolkit::Element*, FitKey> shown_fits_, last_fits_;
  std::uint64_t next_texture_id_ = 1ULL << 62;  // apart from the text cache's ids
};

}  // namespace shell
