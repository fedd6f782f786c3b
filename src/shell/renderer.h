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

#include "shell/frame_worker.h"
#include "shell/packed_pixels.h"
#include "shell/resample.h"
#include "shell/sprite_decoder.h"
#include "shell/text_cache.h"
#include "toolkit/draw_list.h"
#include "toolkit/scene.h"
#include "toolkit/viewport.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace shell {

struct RenderStats {
  long long frames_drawn = 0;
  long long frames_skipped = 0;   // lists equal to the last one drawn
  long long draw_calls = 0;       // SDL fill and copy calls, in total
  long long partial_frames = 0;   // frames drawn only where the list changed
  long long sprite_textures = 0;  // sprite textures created (one per sprite and drawn size)
  // Sprite files a frame had to decode itself (none once Prepare and the decoding ahead did).
  long long decoded_in_frames = 0;
  // Frames not drawn because something new in them was still being made on the worker.
  long long frames_held = 0;
};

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
  // `renderer` is borrowed; sprite files and fonts are read from `resource_dir`. `threads`:
  // whether the host has threads (Host::threads); without them, the decoding and the work off
  // the frame run on the caller.
  Renderer(SDL_Renderer* renderer, std::string resource_dir, bool threads = true);
  // Before the window exists: Prepare may run (on another thread than the one that opens the
  // window) for an output of this many pixels; Attach hands the renderer over.
  Renderer(std::string resource_dir, int output_w, int output_h, bool threads = true);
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
  void DecodeAhead(std::vector<std::string> names) { ahead_names_ = std::move(names); }
  // Files not yet there (Host::file_ready): a sprite or a text's font whose file is still on its
  // way holds the frame, as work still under way does, and the decoding ahead passes it over
  // until it is in.
  void SetFileReady(std::function<bool(const std::string& path, bool needed)> ready) {
    file_ready_ = std::move(ready);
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
  // With threads, in the idle part of a frame (after its present): takes in what the workers
  // have finished, making its textures, until `deadline`, so that the next frame finds them
  // made instead of making them itself (a dialog's sprites and labels coming back at once:
  // about 3 ms, most of it the first writes to the textures' new memory). The sprites decoded
  // ahead are taken in once all are done. Once it has been called, Draw takes nothing in
  // itself: a frame waiting for a result stays held until the next call, which takes at least
  // one result of each worker, however late. Without threads it does nothing: RunHeldWork
  // runs the work there.
  void TakeFinishedWork(toolkit::Scene& scene, Clock::time_point deadline);
  // A host without threads runs the work off the frame itself, after each Draw, in the idle
  // part of the frame (a page: what is left of its frame budget); with threads these do
  // nothing. First the work a held frame waits for (sprites decoded ahead that a frame needed,
  // texts, resampling, first decodes), a piece at a time while the next one (taken to last as
  // long as the last one did) ends before `deadline`; after a frame (a Draw) whose slices ran
  // none, one runs regardless: a held frame cannot be drawn without it. May be called more
  // than once a frame (before and after the host's own work).
  void RunHeldWork(toolkit::Scene& scene, Clock::time_point deadline);
  // Then the decoding ahead, a file at a time, while the next one (taken to last as long as
  // the last one did) ends before `deadline`; none is forced in: it waits for idler frames.
  void RunAheadWork(toolkit::Scene& scene, Clock::time_point deadline);
  // A frame renders new texts and resamples sprites itself for this long at most; the rest is
  // done on the worker (a screen's labels come by the dozen, at about 0.2 ms each).
  static constexpr double kFrameWorkMs = 1.0;
  // Sprites resampled to more output pixels than this go to the worker (a dialog's frame takes
  // about 5 ms); smaller ones (a card face, about 0.3 ms; a lobby tile, 0.6 ms) are made by the
  // frame within the time above.
  static constexpr long long kFitPixelsInFrame = 60000;

  // This frame's list without drawing it; for tests and the benchmark.
  void BuildDrawList(toolkit::Scene& scene, const toolkit::Element* pressed,
                     std::vector<toolkit::DrawCommand>& out);

  const std::vector<toolkit::DrawCommand>& last_drawn() const { return drawn_; }
  const RenderStats& stats() const { return stats_; }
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
  const TextCache& texts() const { return texts_; }
  std::size_t fitted_sprites() const { return fitted_.size(); }
  // Textures of drawn sizes unused for this many frames are destroyed (3 s at 60 fps); coming
  // back, a screen is resampled again (off the frame when large).
  static constexpr long long kEvictAfterFrames = 180;
  // A sprite's decoded pixels are kept in halvings (levels). Not resampled for this many frames
  // (0.5 s at 60 fps), the levels finer than any drawn size needed are freed, the file's own
  // size first of all; after kFreeAllSurfacesAfterFrames (2 s) every level of a sprite drawn
  // before goes. A size that needs freed pixels decodes the file again, on the worker when a
  // frame is on the screen. Sprites decoded ahead (card faces, dialog frames), which any screen
  // may need again at once, keep the level drawn from at their own size packed for the run,
  // and after kFreeSurfacesAfterFrames only the coarser levels resampled from (a small hand's
  // cards); the rest comes back from the packed level, within a frame.
  static constexpr long long kFreeSurfacesAfterFrames = 30;
  static constexpr long long kFreeAllSurfacesAfterFrames = 120;
  // Bytes of decoded sprite pixels held now, packed or not; for tests.
  std::size_t decoded_bytes() const;
  TextCache& texts() { return texts_; }
  toolkit::Viewport viewport() const { return viewport_; }
  // The output's letterbox for a virtual size, from the renderer's current output size.
  toolkit::Viewport FitOutput(toolkit::Vec2 virtual_size) const;

 private:
  struct Sprite {
    bool failed = false;
    toolkit::SpriteInfo info;
    std::string path;
    int file_w = 0, file_h = 0;  // the file's size in pixels, kept while its pixels are freed
    // Level n is 1/2^n of the file's size, made on demand; null where not made or freed
    // (kFreeSurfacesAfterFrames).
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
  // A sprite resampled to the exact pixel size it is drawn at (a nine-slice composed whole), so
  // that drawing is a plain copy: crisp, and the cheapest blit a software renderer has.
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
  FitKey SpriteFitKey(Sprite& sprite, const toolkit::Element& element,
                      const toolkit::WorldTransform& t, const toolkit::PixelRect& fit);
  // The sprite; null when it cannot be drawn (logged once), or while collecting_ when it is
  // yet to be decoded (it then joins pending_).
  // `element` drawn at `rect` with `t` tells a decode which halvings to make with it.
  Sprite* FindSprite(const std::string& name, toolkit::Scene& scene,
                     const toolkit::Element& element, const toolkit::WorldTransform& t,
                     const toolkit::PixelRect& rect);
  Sprite* AddSprite(const std::string& name, const toolkit::SpriteInfo& info,
                    const std::string& path, const DecodedSprite& decoded, toolkit::Scene& scene);
  void DecodeUndecoded(toolkit::Scene& scene);
  void StartDecodingAhead(toolkit::Scene& scene);
  // A sprite decoded ahead becomes one of the renderer's, kept for the run (its packed level
  // taken from `decoded`).
  void AdoptAhead(const std::string& name, DecodedSprite& decoded, toolkit::Scene& scene);
  // Without threads: the first of ahead_pending_, decoded on the caller.
  void DecodeNextAhead(toolkit::Scene& scene);
  // The file decoded again (its own size, then the halvings after it) into the sprite's empty
  // levels. Those still kept stay as they are: a resampling on the worker may be reading one.
  static void KeepDecoded(Sprite& sprite, SDL_Surface* file_size,
                          const std::vector<SDL_Surface*>& halvings);
  // The nearest kept level at or finer than `wanted`; -1 when none is.
  static int NearestLevel(const Sprite& sprite, int wanted);
  // Whether the packed level serves `wanted` better than the nearest kept one, `from`.
  static bool PackedIsNearer(const Sprite& sprite, int wanted, int from) {
    return sprite.packed_level > from && sprite.packed_level <= wanted;
  }
  // NearestLevel, the packed one unpacked into the levels when it is the nearer.
  static int KeptLevel(Sprite& sprite, int wanted);
  // The level to resample from for `shrink` file pixels per drawn pixel, made from a finer one
  // that is kept; null when none is (the file must be decoded again).
  SDL_Surface* LevelSurface(Sprite& sprite, float shrink);
  void FreeIdleSurfaces();
  // For a sprite kept packed: frees the levels that the packed one gives back.
  static void FreeUnpacked(Sprite& sprite);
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
  // Without threads: the key's texture made on the caller between frames (RunHeldWork) in
  // pieces, each a job of its own: the file decoded again when its pixels are gone, the
  // halvings down to the level (kept, as a frame's own resampling keeps them, so that the
  // next size from that level is made in the frame), then bands of kBandPixels output pixels
  // (about 0.5 ms each at normal speed; a dialog's frame is over a million pixels).
  static constexpr long long kBandPixels = 65536;
  struct Banded {
    SDL_Surface* canvas = nullptr;  // the texture's pixels so far
    int row = 0;                    // the next row to resample
    Banded() = default;
    Banded(const Banded&) = delete;
    Banded& operator=(const Banded&) = delete;
    ~Banded();
  };
  void PostFitInBands(const FitKey& key);
  FrameWorker::TakeIn FitBand(const FitKey& key, const std::shared_ptr<Banded>& banded);
  const Fitted* AdoptFit(const FitKey& key, SDL_Surface* canvas);
  // The key's texture made on the worker from the kept level `from`, or from `packed`
  // unpacked there, halved `halvings` times (both null: from the file, decoded again there).
  void PostFit(const FitKey& key, SDL_Surface* from, const PackedPixels* packed, int halvings);
  // A sprite first seen while a frame is on the screen, decoded on the worker.
  void PostDecode(const std::string& name, const toolkit::SpriteInfo& info, float drawn_w,
                  float drawn_h, toolkit::Scene& scene);
  void PostText(const toolkit::TextParams& params);
  void EvictFitted();
  // Draws `list` within `area` only (the whole output when null), over what is there.
  void Execute(const std::vector<toolkit::DrawCommand>& list, const toolkit::PixelRect* area);
  // The scene's once-only log, as the workers' results report to it.
  static FrameWorker::LogOnce LogTo(toolkit::Scene& scene);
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

  SDL_Renderer* renderer_;
  const bool threads_;                   // the host has them (see the constructors)
  int detached_w_ = 0, detached_h_ = 0;  // the output expected before Attach
  std::string resource_dir_;
  FontCache fonts_;
  TextCache texts_;
  std::unordered_map<std::string, Sprite> sprites_;
  bool collecting_ = false;
  bool preparing_ = false;  // in Prepare: its decodes are start-up's, not a frame's
  // Files being decoded during this pass, in the order given to decoding_.
  struct PendingDecode {
    std::string name;         // a sprite seen for the first time
    Sprite* known = nullptr;  // or a known one whose needed pixels were freed
  };
  std::vector<PendingDecode> pending_;
  DecodeQueue decoding_;
  std::function<bool(const std::string& path, bool needed)> file_ready_;  // null: all there
  // `needed`: a frame waits for it (hurried), not only the decoding ahead.
  bool FileReady(const std::string& file, bool needed = true) const {
    return !file_ready_ || file_ready_(resource_dir_ + "/" + file, needed);
  }
  // Whether the text's fonts are there: its own, and the fallback for a character outside
  // ASCII (the fallback draws the few that the game's fonts lack).
  bool FontsReady(const toolkit::TextParams& params) const;
  std::vector<std::string> ahead_names_;  // to start after the first frame drawn
  bool ahead_started_ = false;
  std::vector<std::string> ahead_pending_;  // being decoded by ahead_, in its order
  // With threads only; without, DecodeNextAhead takes them one by one. Started with the second
  // frame, which would otherwise share the machine with four decoders starting at once; no
  // frame waits for these (one that needs a sprite first decodes it itself).
  static constexpr std::size_t kAheadDecodeThreads = 2;
  DecodeQueue ahead_;
  // Without threads: how many at the front of ahead_pending_ a frame is held for, and the
  // time the last one took.
  std::size_t ahead_needed_ = 0;
  Clock::duration ahead_step_{};
  // Without threads: the length of RunHeldWork's last piece, the frames in a row whose slices
  // ran none while work waited, and the last frame counted so.
  Clock::duration held_step_{};
  int held_empty_ = 0;
  long long held_counted_frame_ = -1;
  std::unordered_map<FitKey, Fitted, FitKeyHash> fitted_;
  long long frame_ = 0;
  std::vector<toolkit::DrawCommand> building_;
  toolkit::Scene* scene_ = nullptr;  // the scene whose list is being built
  // The textures of the keys in the list being built (and so in the one replayed).
  std::unordered_map<std::uint64_t, SDL_Texture*> textures_;
  std::vector<toolkit::DrawCommand> drawn_;
  toolkit::Viewport viewport_;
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
  std::uint64_t next_texture_id_ = 1ULL << 62;  // apart from the text cache's ids
  RenderStats stats_;
  // Work off the frame (see Draw): whether this pass may hand work over, whether an element had
  // nothing to show while its work is under way, and what each element showed.
  bool deferring_ = false;
  bool incomplete_ = false;
  double frame_work_ms_ = 0;  // spent on texts and resampling in this frame
  bool InFrameBudget() const { return renderer_ != nullptr && frame_work_ms_ < kFrameWorkMs; }
  std::vector<std::shared_ptr<toolkit::OwnedTextParams>> texts_posted_;
  std::unordered_set<FitKey, FitKeyHash> fits_posted_;
  std::unordered_set<std::string> decodes_posted_;
  std::unordered_map<const toolkit::Element*, const TextTexture*> shown_texts_, last_texts_;
  std::unordered_map<const toolkit::Element*, FitKey> shown_fits_, last_fits_;
  FontCache worker_fonts_;  // used on worker_ only
  // Last: stopped before anything they read goes. Texts on one, resampling on the other.
  FrameWorker worker_;
  FrameWorker fit_worker_;
};

// Saves the renderer's current output as a PNG; false (and SDL's reason in `why`) on failure.
bool SaveScreenshot(SDL_Renderer* renderer, const std::string& path, std::string* why);

}  // namespace shell
