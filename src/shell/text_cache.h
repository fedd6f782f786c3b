// Texts rendered with SDL_ttf into textures: fonts opened per pixel size, the runs the toolkit's
// layout placed (toolkit/text_layout.h) painted with their outline, and the resulting textures
// kept until they go unused for a while.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "toolkit/element.h"
#include "toolkit/text_layout.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
// SDL_ttf's own name for its font type, declared here as SDL_ttf.h declares it.
typedef struct _TTF_Font TTF_Font;  // NOLINT(modernize-use-using, bugprone-reserved-identifier)

namespace shell {

// Called with a de-duplication key and a line, for faults that would repeat every frame.
using LogOnceFn = std::function<void(const std::string& key, const std::string& line)>;

// Fonts "Fonts/<name>" from <resources>/Fonts/<name>.ttf, one handle per pixel size.
class FontCache {
 public:
  // Drawn for the characters a text's own font has no glyph for (the review prompt's stars);
  // DejaVu Sans Bold, from the Debian package fonts-dejavu-core.
  static constexpr const char* kFallbackFont = "Fonts/DejaVuSans-Bold";

  explicit FontCache(std::string resource_dir)
      : resource_dir_(std::move(resource_dir)), files_(std::make_shared<Files>()) {}
  // Another cache (for another thread) over the same font files, read once for both.
  explicit FontCache(const FontCache& sharing, std::nullptr_t)
      : resource_dir_(sharing.resource_dir_), files_(sharing.files_) {}
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // Null (logged once per name) when the font file cannot be opened. Caches may be used on
  // different threads, each cache on one: opening and closing fonts is serialised among them,
  // as the font library shared by all requires.
  TTF_Font* Get(const std::string& name, int pixel_size, const LogOnceFn& log_once);
  bool Missing(const std::string& name) const { return missing_.contains(name); }
  // Whether Get would return this font at once (opened before).
  bool IsOpen(std::string_view name, int pixel_size) const {
    return fonts_.contains(std::make_pair(std::string(name), pixel_size));
  }

 private:
  std::string resource_dir_;
  // Each font file read once and every size opened from memory: opening one from the file
  // streams it through many small reads, about 1.5 ms per size, on the frame that first shows
  // it. Declared before fonts_, which read from them, so that they outlive it.
  struct Files {
    std::mutex mutex;  // caches on two threads share them
    std::map<std::string, std::vector<unsigned char>, std::less<>> bytes;
  };
  std::shared_ptr<Files> files_;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
  std::map<std::string, bool, std::less<>> missing_;
};

struct TextTexture {
  SDL_Texture* texture = nullptr;
  std::uint64_t id = 0;  // unique for the cache's lifetime
  int width = 0;
  int height = 0;
  // Where the texture's top-left goes, relative to the top-left of the text's rectangle.
  float offset_x = 0;
  float offset_y = 0;
  int pixel_size = 0;  // the base font size used (after best fit)
  long long last_used = 0;
};

// A text's pixels before they become a texture: made by RenderText on any thread.
struct TextPixels {
  SDL_Surface* surface = nullptr;  // ARGB8888, owned by whoever holds it; null: draws nothing
  float offset_x = 0;              // as in TextTexture
  float offset_y = 0;
  int pixel_size = 0;
};

// Lays out and paints a text with these fonts (used on one thread at a time).
TextPixels RenderText(const toolkit::TextParams& params, FontCache& fonts,
                      const LogOnceFn& log_once);

// The measured lines of one text, for tests of the layout rules.
struct TextLayoutInfo {
  int lines = 0;
  int width = 0;  // widest line, pixels
  int height = 0;
  int pixel_size = 0;
};

class TextCache {
 public:
  // Textures unused for this many frames are destroyed (3 s at 60 frames per second).
  static constexpr long long kEvictAfterFrames = 180;

  TextCache(SDL_Renderer* renderer, FontCache& fonts) : renderer_(renderer), fonts_(fonts) {}
  // The renderer textures are made for, when the cache was made before it (Renderer::Attach).
  void Attach(SDL_Renderer* renderer) { renderer_ = renderer; }
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The texture of these parameters, rendered now if it is not cached. Null when the text draws
  // nothing (empty, missing font).
  const TextTexture* Get(const toolkit::TextParams& params, const LogOnceFn& log_once);

  // Marks the start of a frame and evicts long-unused textures.
  void BeginFrame();

  // Marks a cached texture as used in this frame (drawn in place of a newer text).
  void Touch(const TextTexture* texture) { const_cast<TextTexture*>(texture)->last_used = frame_; }
  // Whether these parameters are cached (also as a text that draws nothing).
  bool Has(const toolkit::TextParams& params) const { return entries_.contains(params); }
  // Takes in pixels rendered elsewhere (RenderText) as these parameters' texture; frees them.
  void Adopt(const toolkit::TextParams& params, TextPixels pixels);

  // Lays out without rendering.
  std::optional<TextLayoutInfo> Measure(const toolkit::TextParams& params,
                                        const LogOnceFn& log_once);

  std::size_t size() const { return entries_.size(); }
  long long textures_created() const { return created_; }

 private:
  using Key = toolkit::OwnedTextParams;
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(const toolkit::TextParams& p) const;
    std::size_t operator()(const Key& k) const { return (*this)(k.View()); }
  };
  struct KeyEqual {
    using is_transparent = void;
    bool operator()(const Key& a, const Key& b) const { return a.View() == b.View(); }
    bool operator()(const toolkit::TextParams& a, const Key& b) const { return a == b.View(); }
    bool operator()(const Key& a, const toolkit::TextParams& b) const { return a.View() == b; }
  };

  const TextTexture* Insert(const toolkit::TextParams& params, TextPixels pixels);

  SDL_Renderer* renderer_;
  FontCache& fonts_;
  std::unordered_map<Key, std::unique_ptr<TextTexture>, KeyHash, KeyEqual> entries_;
  long long frame_ = 0;
  long long created_ = 0;
  std::uint64_t next_id_ = 1;
};

}  // namespace shell
