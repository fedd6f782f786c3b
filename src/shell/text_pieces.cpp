// Text pieces: a text element's texture, made in the frame or on the worker.
#include "shell/text_pieces.h"

#include <algorithm>
#include <string>
#include <utility>

#include "shell/frame_stats.h"

namespace shell {

TextPieces::TextPieces(RenderPass& pass, toolkit::JobQueue& worker)
    : pass_(pass),
      worker_(worker),
      fonts_(pass.resource_dir),
      texts_(pass.renderer, fonts_),
      worker_fonts_(fonts_, nullptr) {}

const TextTexture* TextPieces::Piece(const toolkit::Element& element, float pixels_per_unit,
                                     const toolkit::PixelRect& rect, int outline_dx, int outline_dy,
                                     const LogOnceFn& log_once) {
  const toolkit::TextPart& text = *element.text;
  toolkit::TextParams params;
  params.text = text.text;
  params.font = text.font;
  params.size = text.size;
  params.pixels_per_unit = pixels_per_unit;
  params.color = text.color;
  params.outline = text.outline;
  params.outline_dx = outline_dx;
  params.outline_dy = outline_dy;
  params.align = text.align;
  params.box_w = rect.w;
  params.box_h = rect.h;
  params.best_fit = text.best_fit;
  params.line_spacing = text.line_spacing;
  params.rich = text.rich;
  if (pass_.file_ready && !FontsReady(params)) {
    pass_.incomplete = true;  // a font still on its way: the frame holds until it is in
    return nullptr;
  }
  const TextTexture* texture = nullptr;
  // Rendered here only when cheap: in the frame's budget, at one size of a font already open
  // (a best fit tries several sizes, and opening a size costs a millisecond or more).
  const auto cheap = [&] {
    return pass_.InFrameBudget() && !params.best_fit &&
           fonts_.IsOpen(params.font, toolkit::PixelSizeOf(params.size, pixels_per_unit));
  };
  if (!pass_.deferring || texts_.Has(params) || cheap()) {
    const double start = NowMs();
    texture = texts_.Get(params, log_once);
    if (pass_.deferring) pass_.work_ms += NowMs() - start;
  } else {
    // More new texts than a frame renders: the rest are rendered on the worker. An element
    // shows its last text meanwhile (a number counting up lags a frame); one that has none
    // holds the frame back (see Draw).
    PostText(params);
    const auto last = last_texts_.find(&element);
    if (last == last_texts_.end()) {
      pass_.incomplete = true;
      return nullptr;
    }
    texture = last->second;
    texts_.Touch(texture);
  }
  if (texture != nullptr) shown_texts_[&element] = texture;
  return texture;
}

void TextPieces::PostText(const toolkit::TextParams& params) {
  for (const auto& posted : texts_posted_) {
    if (posted->View() == params) return;
  }
  auto owned = std::make_shared<toolkit::OwnedTextParams>(params);
  texts_posted_.push_back(owned);
  worker_.Post([this, owned]() -> toolkit::JobQueue::TakeIn {
    std::vector<std::pair<std::string, std::string>> lines;  // logged once taken in
    TextPixels pixels = RenderText(owned->View(), worker_fonts_,
                                   [&lines](const std::string& key, const std::string& line) {
                                     lines.emplace_back(key, line);
                                   });
    return [this, owned, pixels, lines](const toolkit::JobQueue::LogOnce& log_once) {
      texts_.Adopt(owned->View(), pixels);
      std::erase(texts_posted_, owned);
      for (const auto& [key, line] : lines) {
        if (log_once) log_once(key, line);
      }
    };
  });
}

bool TextPieces::FontsReady(const toolkit::TextParams& params) const {
  if (!pass_.FileReady(std::string(params.font) + ".ttf")) return false;
  const bool ascii = std::all_of(params.text.begin(), params.text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return ascii || pass_.FileReady(std::string(FontCache::kFallbackFont) + ".ttf");
}

}  // namespace shell
