// Text layout: runs split into words, greedy wrapping at the rectangle's width, lines aligned
// and spaced, the best-fit search.
#include "toolkit/text_layout.h"

#include <algorithm>
#include <cmath>

#include "toolkit/rich_text.h"

namespace toolkit {

namespace {

struct Run {
  std::string_view text;
  float size;  // virtual units
  Color color;
};

struct Token {
  enum Kind { kWord, kSpace, kNewline } kind;
  std::vector<LaidRun> pieces;
};

// The runs of the text: one per markup run, sizes and colours resolved against the defaults.
std::vector<Run> RunsOf(const TextParams& p, std::vector<TextRun>& storage) {
  std::vector<Run> runs;
  if (!p.rich) {
    runs.push_back({p.text, p.size, p.color});
    return runs;
  }
  storage = ParseRichText(p.text);
  for (const TextRun& run : storage) {
    Color colour = p.color;
    if (run.color) colour = run.color->WithAlpha(run.color->a * p.color.a);  // fades apply
    runs.push_back({run.text, run.size.value_or(p.size), colour});
  }
  return runs;
}

// The UTF-8 character at text[i]: its length in bytes (1 for a stray byte) and code point.
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& code_point) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const std::size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
  if (length == 1 || i + length > text.size()) {
    code_point = lead;
    return 1;
  }
  code_point = lead & (0x7f >> length);
  for (std::size_t k = 1; k < length; ++k) {
    code_point = (code_point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
  }
  return length;
}

// Splits the runs into words, spaces and line breaks; a word may span runs.
std::optional<std::vector<Token>> Tokenise(const std::vector<Run>& runs, float factor,
                                           const TextParams& p, FontMetrics& metrics) {
  std::vector<Token> tokens;
  bool word_open = false;
  for (const Run& run : runs) {
    const int pixel_size = PixelSizeOf(run.size * factor, p.pixels_per_unit);
    FontFace* font = metrics.Font(p.font, pixel_size);
    if (font == nullptr) return std::nullopt;
    bool piece_open = false;  // the current piece belongs to this run
    for (std::size_t i = 0; i < run.text.size();) {
      const char c = run.text[i];
      char32_t code_point = 0;
      const std::size_t length = DecodeUtf8(run.text, i, code_point);
      i += length;
      if (c == '\r') continue;
      if (c == '\n') {
        word_open = false;
        tokens.push_back({Token::kNewline, {}});
        continue;
      }
      if (c == ' ' || c == '\t') {
        word_open = false;
        if (!tokens.empty() && tokens.back().kind == Token::kSpace && piece_open) {
          tokens.back().pieces.back().text += ' ';
        } else {
          tokens.push_back({Token::kSpace, {LaidRun{" ", font, run.color, 0, 0, true}}});
          piece_open = true;
        }
        continue;
      }
      if (!word_open) {
        tokens.push_back({Token::kWord, {}});
        word_open = true;
        piece_open = false;
      }
      FontFace* glyph_font = metrics.FaceForGlyph(font, code_point, pixel_size);
      if (!piece_open || tokens.back().kind != Token::kWord ||
          tokens.back().pieces.back().font != glyph_font) {
        tokens.back().pieces.push_back(LaidRun{"", glyph_font, run.color, 0, 0, false});
        piece_open = true;
      }
      tokens.back().pieces.back().text += run.text.substr(i - length, length);
    }
    // A word left open continues into the next run with a piece of that run's font and colour.
  }
  for (Token& token : tokens) {
    for (LaidRun& piece : token.pieces) piece.width = metrics.Width(piece.font, piece.text);
  }
  return tokens;
}

void CloseLine(LaidLine& line, FontFace* base, FontMetrics& metrics) {
  line.ascent = line.descent = line.skip = 0;
  bool any = false;
  for (const LaidRun& piece : line.pieces) {
    line.ascent = std::max(line.ascent, metrics.Ascent(piece.font));
    line.descent = std::max(line.descent, metrics.Descent(piece.font));
    line.skip = std::max(line.skip, metrics.LineSkip(piece.font));
    any = true;
  }
  if (!any) {
    line.ascent = metrics.Ascent(base);
    line.descent = metrics.Descent(base);
    line.skip = metrics.LineSkip(base);
  }
}

// Places the tokens on lines: a word that would pass the box's width (when it has one) starts
// a new line, unless it is the line's first.
void FlowTokens(std::vector<Token>& tokens, const TextParams& p, TextLayout& layout) {
  layout.lines.emplace_back();
  bool has_word = false;
  std::vector<LaidRun> spaces;  // spaces waiting for the next word on the line
  auto width_of = [](const std::vector<LaidRun>& pieces) {
    int w = 0;
    for (const LaidRun& piece : pieces) w += piece.width;
    return w;
  };
  auto append = [](LaidLine& line, std::vector<LaidRun>& pieces) {
    for (LaidRun& piece : pieces) {
      piece.x = line.width;
      line.width += piece.width;
      if (!piece.space) line.pieces.push_back(std::move(piece));
    }
  };
  for (Token& token : tokens) {
    switch (token.kind) {
      case Token::kNewline:
        spaces.clear();  // trailing spaces take no room
        layout.lines.emplace_back();
        has_word = false;
        break;
      case Token::kSpace:
        spaces.insert(spaces.end(), token.pieces.begin(), token.pieces.end());
        break;
      case Token::kWord: {
        LaidLine* line = &layout.lines.back();
        if (p.box_w > 0 && has_word &&
            line->width + width_of(spaces) + width_of(token.pieces) > p.box_w) {
          spaces.clear();  // a wrap swallows the spaces where it breaks
          layout.lines.emplace_back();
          line = &layout.lines.back();
        }
        append(*line, spaces);
        spaces.clear();
        append(*line, token.pieces);
        has_word = true;
        break;
      }
    }
  }
}

// Gives every line its metrics and baseline, and the layout its size.
void StackLines(TextLayout& layout, FontFace* base, float line_spacing, FontMetrics& metrics) {
  int baseline = 0;
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    LaidLine& line = layout.lines[i];
    CloseLine(line, base, metrics);
    // A line's height follows its largest size, and the step between two lines follows the taller
    // of them: "BET" over "<size=20>PER HAND" steps by BET's height, so a spacing below 1 brings
    // the lines closer without the small line rising into the large one.
    const int step = i == 0 ? 0 : std::max(layout.lines[i - 1].skip, line.skip);
    baseline = i == 0 ? line.ascent : baseline + static_cast<int>(std::lround(step * line_spacing));
    line.baseline = baseline;
    layout.width = std::max(layout.width, line.width);
  }
  layout.height = std::max(0, baseline + layout.lines.back().descent);
}

std::optional<TextLayout> LayOut(const TextParams& p, float size, FontMetrics& metrics) {
  std::vector<TextRun> storage;
  const std::vector<Run> runs = RunsOf(p, storage);
  const float factor = p.size > 0 ? size / p.size : 1;
  FontFace* base = metrics.Font(p.font, PixelSizeOf(size, p.pixels_per_unit));
  if (base == nullptr) return std::nullopt;
  auto tokens = Tokenise(runs, factor, p, metrics);
  if (!tokens) return std::nullopt;

  TextLayout layout;
  layout.pixel_size = PixelSizeOf(size, p.pixels_per_unit);
  FlowTokens(*tokens, p, layout);
  StackLines(layout, base, p.line_spacing, metrics);
  return layout;
}

bool Fits(const TextLayout& layout, const TextParams& p) {
  return (p.box_w <= 0 || layout.width <= p.box_w) && (p.box_h <= 0 || layout.height <= p.box_h);
}

}  // namespace

int PixelSizeOf(float size, float pixels_per_unit) {
  return std::max(1, static_cast<int>(std::lround(size * pixels_per_unit)));
}

std::optional<TextLayout> LayOutText(const TextParams& p, FontMetrics& metrics) {
  if (!p.best_fit) return LayOut(p, p.size, metrics);
  int low = static_cast<int>(std::ceil(kBestFitMin));
  int high = static_cast<int>(std::floor(p.size));
  if (high <= low) return LayOut(p, p.size, metrics);
  std::optional<TextLayout> best;
  while (low <= high) {
    const int mid = (low + high) / 2;
    auto layout = LayOut(p, static_cast<float>(mid), metrics);
    if (!layout) return std::nullopt;
    if (Fits(*layout, p)) {
      best = std::move(layout);
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  if (best) return best;
  return LayOut(p, kBestFitMin, metrics);
}

std::vector<PlacedRun> PlaceRuns(const TextLayout& layout, Align align, FontMetrics& metrics) {
  std::vector<PlacedRun> placed;
  for (const LaidLine& line : layout.lines) {
    int line_x = 0;
    if (align == Align::kCenter) line_x = (layout.width - line.width) / 2;
    if (align == Align::kRight) line_x = layout.width - line.width;
    for (const LaidRun& piece : line.pieces) {
      placed.push_back({&piece, line_x + piece.x, line.baseline - metrics.Ascent(piece.font)});
    }
  }
  return placed;
}

float BlockX(const TextLayout& layout, Align align, int box_w) {
  if (align == Align::kCenter) return (box_w - layout.width) / 2.0f;
  if (align == Align::kRight) return static_cast<float>(box_w - layout.width);
  return 0;
}

}  // namespace toolkit
