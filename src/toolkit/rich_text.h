// Inline markup of texts: <size=N>...</size> and <color=#rrggbb[aa]>...</color>, nested.
// Unknown or malformed tags are kept as literal text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/geometry.h"

namespace toolkit {

struct TextRun {
  std::string text;            // may contain '\n'
  std::optional<float> size;   // from the innermost <size>
  std::optional<Color> color;  // from the innermost <color>
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

std::vector<TextRun> ParseRichText(std::string_view markup);

// Text without its tags, for measuring and tests.
std::string StripRichText(std::string_view markup);

std::optional<Color> ParseHexColor(std::string_view hex);  // "#rrggbb" or "#rrggbbaa"

}  // namespace toolkit
