// Draws the toolkit's scene tree with an SDL renderer: the toolkit builds each frame's flat list
// of draw commands (toolkit/draw_list.h) from the textures made here, and the renderer replays
// it; a list equal to the last one drawn is not drawn again.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "shell/fit_cache.h"
#include "shell/render_pass.h"
#include "shell/sprite_store.h"
#include "shell/text_cache.h"
#include "shell/text_pieces.h"
#include "toolkit/draw_list.h"
#include "toolkit/job_queue.h"
#include "toolkit/scene.h"
#include "toolkit/scheduler.h"
#include "toolkit/viewport.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace shell {

// What the last Draw did, for the frame statistics.
struct FrameDrawInfo {
  bool drawn = false;      // false: the list equalled the last one drawn
  long long commands = 0;  // commands in this frame's list
  // Output rectangles of the commands that differ from the last frame drawn; 0 when there was
  // none to compare with (the first frame, after Invalidate).
  long long changed_rects = 0;
  long long areas = 0;       // areas drawn again (0: a full redraw)
  long long draw_calls = 0;  // SDL fill and copy calls of this frame
};

class Renderer : private toolkit::DrawSource {
 public:
  // `renderer` is borrowed; sprite files and fonts are read from `resource_dir`. The work off
  // the frame goes through `scheduler` (the host's; it outlives the renderer): on its threads,
  // or, where it has none, in its slices (RunHeldWork, RunAheadWork).
  Renderer(SDL_Renderer* renderer, std::string resource_dir, toolkit::Scheduler& scheduler);
  // Before the window exists: Prepare may run (on another thread than the one that opens the
  // window) for an output of this many pixels; Attach hands the renderer over.
  Renderer(std::string resource_dir, int output_w, int output_h, toolkit::Scheduler& scheduler);
  // The window's renderer, once it is open; what Prepare made becomes textures at the next
  // FinishWork or Draw.
  void Attach(SDL_Renderer* renderer);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Builds this frame's list and draws it unless it equals the last one drawn; when only some
  // commands differ, only the areas they cover are drawn again. Returns whether anything was
  // drawn (and so must be presented). `pressed` is the button shown pressed.
  bool Draw(toolkit::Scene& scene, const toolkit::Element* pressed);
  // The next Draw draws everything, even an unchanged list (after a resize, an expose).
  void Invalidate() { valid_ = false; }
  // The window's output keeps its pixels from one present to the next (a browser canvas whose
  // drawing buffer is preserved): frames draw their changed areas straight into it, with no
  // target of their own to copy over it whole. `software_output`, when given, returns the
  // surface an SDL software renderer draws into (a window's framebuffer, a headless run's
  // surface): translucent fills are blended straight into its pixels (BlendFill), as SDL's own
  // blended fill is the slowest thing such a frame draws (a dialog's full-screen dim, 2.4 ms).
  void KeepOutputPixels(std::function<SDL_Surface*()> software_output = {});
  // These sprites are decoded on workers ahead of the screens that show them (a large dialog
  // frame takes longer to decode than a frame lasts; a deal shows dozens of card faces at once),
  // from the second Draw on (after the first frame); a name ending in '/' stands for all those
  // under it. Each keeps only the level it is drawn from at its own size, packed (see
  // kFreeSurfacesAfterFrames); names not in the catalog are skipped. A frame that needs one
  // before it is done decodes it itself instead of waiting. Any other sprite is decoded when a
  // screen first shows it: on the worker while a frame is on the screen, which then stays until
  // it is ready.
  void DecodeAhead(std::vector<std::string> names) { sprites_.DecodeAhead(std::move(names)); }
  // Whether sprites asked for in DecodeAhead are still to be taken in.
  bool AheadPending() const { return sprites_.AheadPending(); }
  // Files not yet there (Host::file_ready): a sprite or a text's font whose file is still on its
  // way holds the frame, as work still under way does, and the decoding ahead passes it over
  // until it is in.
  void SetFileReady(std::function<bool(const std::string& path, bool needed)> ready) {
    pass_.file_ready = std::move(ready);
  }
  // Before the first frame: decodes (on the workers, waiting for them) and resamples the sprites
  // the scene shows and renders its texts; the first Draw then only draws. Part of start-up, not
  // of a frame. Before Attach, the pixels are made on the workers (waited for here, so that the
  // thread that opens the window meanwhile finds them done) and become textures at the next
  // FinishWork or Draw.
  void Prepare(toolkit::Scene& scene);
  // Waits for the sprites being decoded ahead and takes them in. A headless run calls it
  // between frames, where a device would have the time between frames to do it.
  void FinishDecodingAhead(toolkit::Scene& scene);
  // The same for all the work off the frame: sprites decoded ahead, texts rendered and sprites
  // resampled on the worker.
  void FinishWork(toolkit::Scene& scene);
  using Clock = std::chrono::steady_clock;
  // In the idle part of a frame (after its present): takes in what the workers have
  // finished, making its textures, until `deadline`, so that the next frame finds them made
  // instead of making them itself (a dialog's sprites and labels coming back at once: about
  // 3 ms, most of it the first writes to the textures' new memory). The sprites decoded ahead
  // are taken in as each is done. Once it has been called, Draw takes nothing in itself: a
  // frame waiting for a result stays held until the next call, which takes at least one
  // result of each worker, however late. It waits only for work that goes on by itself (the
  // scheduler's threads); sliced work is run by RunHeldWork and only taken in here.
  void TakeFinishedWork(toolkit::Scene& scene, Clock::time_point deadline);
  // A scheduler without threads runs the work off the frame in its slices (RunAfterFrame),
  // after each Draw, in the idle part of the frame (a page: what is left of its frame budget);
  // a queue on a thread runs nothing here. First the work a held frame waits for (sprites decoded
  // ahead that a frame needed, texts, resampling, first decodes), a piece at a time while the next
  // one (taken to last as long as the last one did) ends before `deadline`; after a frame (a Draw)
  // whose slices ran none, one runs regardless: a held frame cannot be drawn without it. May be
  // called more than once a frame (before and after the host's own work).
  void RunHeldWork(toolkit::Scene& scene, Clock::time_point deadline);
  // Then the decoding ahead, a file at a time, while the next one (taken to last as long as
  // the last one did) ends before `deadline`; it waits for idler frames, but not for ever (see
  // SpriteStore::kAheadPatience).
  void RunAheadWork(toolkit::Scene& scene, Clock::time_point deadline);
  // How much of its own time a frame gives texts and resampling, and how large a sprite it
  // resamples itself (RenderPass, FitCache).
  static constexpr double kFrameWorkMs = RenderPass::kFrameWorkMs;
  static constexpr long long kFitPixelsInFrame = FitCache::kFitPixelsInFrame;

  // This frame's list without drawing it; for tests and the benchmark.
  void BuildDrawList(toolkit::Scene& scene, const toolkit::Element* pressed,
                     std::vector<toolkit::DrawCommand>& out);

  const std::vector<toolkit::DrawCommand>& last_drawn() const { return drawn_; }
  const RenderStats& stats() const { return pass_.stats; }
  const FrameDrawInfo& last_frame() const { return last_frame_; }
  // The output rectangles the last Draw drew into when it drew only where the list changed;
  // empty after a full redraw (the whole output) or a frame not drawn.
  std::span<const toolkit::PixelRect> drawn_areas() const {
    if (!last_frame_.drawn || last_frame_.areas == 0) return {};
    return dirty_;
  }
  // Past this share of the output, a full redraw replaces the partial one: replaying the list
  // once per area over most of the screen costs more than drawing it once (they cross near 75 %
  // in BM_RenderDirtyShare at 640 x 1136).
  static constexpr double kFullRedrawShare = 0.7;
  // For the benchmark that measures the share above.
  void set_full_redraw_share(double share) { full_redraw_share_ = share; }
  const TextCache& texts() const { return texts_.texts(); }
  std::size_t fitted_sprites() const { return fits_.size(); }
  // When unused textures and decoded pixels are freed (FitCache, SpriteStore).
  static constexpr long long kEvictAfterFrames = FitCache::kEvictAfterFrames;
  static constexpr long long kFreeSurfacesAfterFrames = SpriteStore::kFreeSurfacesAfterFrames;
  static constexpr long long kFreeAllSurfacesAfterFrames = SpriteStore::kFreeAllSurfacesAfterFrames;
  // Bytes of decoded sprite pixels held now, packed or not; for tests.
  std::size_t decoded_bytes() const { return sprites_.decoded_bytes(); }
  TextCache& texts() { return texts_.texts(); }
  toolkit::Viewport viewport() const { return pass_.viewport; }
  // The output's letterbox for a virtual size, from the renderer's current output size.
  toolkit::Viewport FitOutput(toolkit::Vec2 virtual_size) const;

 private:
  // The sprite's texture for the rectangle; false when it cannot be drawn yet.
  bool SpritePieces(const toolkit::Element& element, const toolkit::WorldTransform& t,
                    const toolkit::PixelRect& rect, toolkit::ImagePieces& pieces) override;
  // The text's texture, rendered now or on the worker; false when it draws nothing or is not
  // ready.
  bool TextPieces(const toolkit::Element& element, float pixels_per_unit,
                  const toolkit::PixelRect& rect, int outline_dx, int outline_dy,
                  toolkit::TextPiece& piece) override;
  // The key of a texture in this frame's list (0, a fill, for none).
  std::uint64_t Keep(std::uint64_t key, SDL_Texture* texture) {
    if (texture == nullptr) return 0;
    textures_[key] = texture;
    return key;
  }
  // Draws `list` within `area` only (the whole output when null), over what is there.
  void Execute(const std::vector<toolkit::DrawCommand>& list, const toolkit::PixelRect* area);
  // The scene's once-only log, as the workers' results report to it.
  static toolkit::JobQueue::LogOnce LogTo(toolkit::Scene& scene);
  // A translucent fill blended into the software output's pixels, after what SDL has queued;
  // false when there is no such output (SDL fills it then).
  bool BlendIntoOutput(const toolkit::DrawCommand& c, const toolkit::PixelRect& within);
  // Output rectangles that differ between the last drawn list and `list`, merged into a few;
  // false when a full redraw is due instead.
  bool DirtyAreas(const std::vector<toolkit::DrawCommand>& list,
                  std::vector<toolkit::PixelRect>& areas);
  // Selects the persistent target (when there is one) before drawing; shows it afterwards.
  bool BeginTarget();
  void EndTarget();

  toolkit::Scheduler& scheduler_;
  // The scheduler's: where the work runs by itself, its results are taken in between frames
  // (TakeFinishedWork) and the decoding ahead is one batch.
  // Texts on one; resampling and the decoding of sprites first met with a frame on the screen
  // on the other. Finished in the destructor before anything they read goes.
  std::unique_ptr<toolkit::JobQueue> worker_;
  std::unique_ptr<toolkit::JobQueue> fit_worker_;
  int detached_w_ = 0, detached_h_ = 0;  // the output expected before Attach
  RenderPass pass_;
  SpriteStore sprites_;
  FitCache fits_;
  shell::TextPieces texts_;
  // The pace of RunHeldWork: after a frame whose slices ran none while work waited, one piece
  // runs regardless (a held frame cannot be drawn without it).
  toolkit::DeadlinePacer held_pacer_{1};
  // The held work and the decoding ahead, in the scheduler's slices.
  struct Slices final : toolkit::SlicedSource {
    Slices(Renderer& r, bool h) : renderer(r), held(h) {}
    void RunSlice(Clock::time_point deadline, long long round) override;
    Renderer& renderer;
    const bool held;
  };
  Slices held_slices_{*this, true};
  Slices ahead_slices_{*this, false};
  toolkit::Scene* last_scene_ = nullptr;  // the scene last drawn, which the slices work for
  std::vector<toolkit::DrawCommand> building_;
  toolkit::Scene* scene_ = nullptr;  // the scene whose list is being built
  // The textures of the keys in the list being built (and so in the one replayed).
  std::unordered_map<std::uint64_t, SDL_Texture*> textures_;
  std::vector<toolkit::DrawCommand> drawn_;
  bool valid_ = false;
  bool work_between_frames_ = false;  // TakeFinishedWork takes the workers' results in
  // Whether the pixels of the last frame are still there to draw over: an offscreen surface
  // and a preserved canvas keep them; a window's back buffer does not, so a window draws into
  // `target_`.
  bool output_kept_ = false;
  std::function<SDL_Surface*()> software_output_;
  SDL_Texture* target_ = nullptr;
  int target_w_ = 0, target_h_ = 0;
  bool target_failed_ = false;
  std::vector<toolkit::PixelRect> dirty_;
  std::vector<toolkit::PixelRect> changed_;  // this frame's changed rectangles, before reduction
  FrameDrawInfo last_frame_;
  double full_redraw_share_ = kFullRedrawShare;
};

// Saves the renderer's current output as a PNG; false (and SDL's reason in `why`) on failure.
bool SaveScreenshot(SDL_Renderer* renderer, const std::string& path, std::string* why);

}  // namespace shell
