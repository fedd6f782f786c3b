// The renderer's texts: each text element's parameters, its texture from the text cache,
// rendered in the frame when cheap and otherwise on the worker, the element showing its last
// texture meanwhile.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "shell/render_pass.h"
#include "shell/text_cache.h"
#include "toolkit/element.h"
#include "toolkit/job_queue.h"
#include "toolkit/text_layout.h"

struct SDL_Renderer;

namespace shell {

class TextPieces {
 public:
  // Fonts are read from the pass's resource folder; texts not cheap enough for the frame are
  // rendered on `worker`.
  TextPieces(RenderPass& pass, toolkit::JobQueue& worker);
  TextPieces(const TextPieces&) = delete;
  TextPieces& operator=(const TextPieces&) = delete;

  void Attach(SDL_Renderer* renderer) { texts_.Attach(renderer); }
  // The texture of `element`'s text laid out in `rect`, rendered now or on the worker; null
  // when it draws nothing or is not ready (the pass is then marked incomplete when the element
  // has nothing to show meanwhile).
  const TextTexture* Piece(const toolkit::Element& element, float pixels_per_unit,
                           const toolkit::PixelRect& rect, int outline_dx, int outline_dy,
                           const LogOnceFn& log_once);
  void BeginPass() { texts_.BeginFrame(); }
  // After the pass: what each element showed becomes the last.
  void EndPass() {
    std::swap(last_texts_, shown_texts_);
    shown_texts_.clear();
  }
  TextCache& texts() { return texts_; }
  const TextCache& texts() const { return texts_; }

 private:
  void PostText(const toolkit::TextParams& params);
  // Whether the text's fonts are there: its own, and the fallback for a character outside
  // ASCII (the fallback draws the few that the game's fonts lack).
  bool FontsReady(const toolkit::TextParams& params) const;

  RenderPass& pass_;
  toolkit::JobQueue& worker_;
  FontCache fonts_;
  TextCache texts_;
  FontCache worker_fonts_;  // used on worker_ only
  std::vector<std::shared_ptr<toolkit::OwnedTextParams>> texts_posted_;
  std::unordered_map<const toolkit::Element*, const TextTexture*> shown_texts_, last_texts_;
};

}  // namespace shell
