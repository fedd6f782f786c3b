// Parser of the two inline tags; everything else is literal text.
#include "toolkit/rich_text.h"

#include <charconv>

#include "platform/std_compat.h"

namespace toolkit {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct Open {
  enum Kind { kSize, kColor } kind;
  float size = 0;
  Color color;
};

// Recognises a tag at the start of `rest`; returns its length, or 0 when it is not a tag.
std::size_t MatchTag(std::string_view rest, std::vector<Open>& stack) {
  const std::size_t close = rest.find('>');
  if (close == std::string_view::npos) return 0;
  const std::string_view tag = rest.substr(1, close - 1);
  auto pop = [&](Open::Kind kind) -> std::size_t {
    if (stack.empty() || stack.back().kind != kind) return 0;
    stack.pop_back();
    return close + 1;
  };
  if (tag == "/size") return pop(Open::kSize);
  if (tag == "/color") return pop(Open::kColor);
  if (tag.starts_with("size=")) {
    const std::string_view digits = tag.substr(5);
    float value = 0;
    const auto [end, ec] = compat::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc{} || end != digits.data() + digits.size() || value <= 0) return 0;
    stack.push_back({Open::kSize, value, {}});
    return close + 1;
  }
  if (tag.starts_with("color=")) {
    const auto colour = ParseHexColor(tag.substr(6));
    if (!colour) return 0;
    stack.push_back({Open::kColor, 0, *colour});
    return close + 1;
  }
  return 0;
}

}  // namespace

std::optional<Color> ParseHexColor(std::string_view hex) {
  if (hex.empty() || hex[0] != '#' || (hex.size() != 7 && hex.size() != 9)) return std::nullopt;
  float parts[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i * 2 + 1 < hex.size(); ++i) {
    const int hi = HexDigit(hex[1 + 2 * i]);
    const int lo = HexDigit(hex[2 + 2 * i]);
    if (hi < 0 || lo < 0) return std::nullopt;
    parts[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{parts[0], parts[1], parts[2], parts[3]};
}

std::vector<TextRun> ParseRichText(std::string_view markup) {
  std::vector<TextRun> runs;
  std::vector<Open> stack;
  std::string pending;
  auto flush = [&] {
    if (pending.empty()) return;
    TextRun run{std::move(pending), std::nullopt, std::nullopt};
    for (const Open& open : stack) {
      if (open.kind == Open::kSize) run.size = open.size;
      if (open.kind == Open::kColor) run.color = open.color;
    }
    runs.push_back(std::move(run));
    pending.clear();
  };
  std::size_t i = 0;
  while (i < markup.size()) {
    if (markup[i] == '<') {
      std::vector<Open> trial = stack;
      if (const std::size_t length = MatchTag(markup.substr(i), trial); length > 0) {
        flush();
        stack = std::move(trial);
        i += length;
        continue;
      }
    }
    pending += markup[i++];
  }
  flush();
  return runs;
}

std::string StripRichText(std::string_view markup) {
  std::string plain;
  for (const TextRun& run : ParseRichText(markup)) plain += run.text;
  return plain;
}

}  // namespace toolkit
