// Charts of the statistics panel from rectangles (toolkit Panels) and texts.
#include "dialogs/stats_charts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/game.h"
#include "screens/palette.h"
#include "toolkit/makers.h"
#include "widgets/number_format.h"

namespace quintaro::charts {
namespace {

constexpr toolkit::Color kFrame{1, 1, 1, 0.12f};       // chart backgrounds
constexpr toolkit::Color kBand{1, 1, 1, 0.22f};        // expected +- 2 standard deviations
constexpr toolkit::Color kStart{1, 1, 1, 0.35f};       // the balance's first value
constexpr toolkit::Color kLow{1, 0.35f, 0.3f, 1};      // fewer hits than the band
constexpr toolkit::Color kHigh{0.3f, 0.9f, 0.35f, 1};  // more hits than the band
constexpr float kLine = 3;                             // line thickness, virtual units

std::string Fixed(double value, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

toolkit::TextStyle Small(float size, toolkit::Color colour, toolkit::Align align) {
  return {.font = Game::NARROW_FONT,
          .size = size,
          .color = colour,
          .align = align,
          .outline = std::nullopt};
}

}  // namespace

void BalanceLine(toolkit::Element& parent, std::span<const std::int64_t> balance,
                 toolkit::Vec2 centre, toolkit::Vec2 size) {
  toolkit::Element& chart = toolkit::Panel(parent, centre, size, kFrame, "BalanceChart");
  if (balance.empty()) {
    toolkit::Text(chart, "NO PLAYS YET", Small(22, palette::kWhite, toolkit::Align::kCenter),
                  {0, 0}, size);
    return;
  }
  const auto extremes = std::minmax_element(balance.begin(), balance.end());
  const std::int64_t low = *extremes.first;
  const std::int64_t high = *extremes.second;
  const double span = std::max<double>(1, static_cast<double>(high - low));
  const float inner = size.y - 2 * kLine;
  auto y_of = [&](std::int64_t cents) {
    return static_cast<float>(-inner / 2 + inner * static_cast<double>(cents - low) / span);
  };
  const std::size_t n = balance.size();
  const float step = n > 1 ? size.x / static_cast<float>(n - 1) : 0;
  toolkit::Panel(chart, {0, y_of(balance.front())}, {size.x, 1}, kStart);
  if (n == 1) {
    toolkit::Panel(chart, {0, y_of(balance.front())}, {2 * kLine, 2 * kLine}, palette::kGold);
  }
  // Each segment between two neighbours as rectangles about kLine wide, each as tall as the
  // change across it (at least the line's thickness): a line at any number of plays.
  const int pieces = std::max(1, static_cast<int>(std::lround(step / kLine)));
  const float piece = step / static_cast<float>(pieces);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const float a = y_of(balance[i]);
    const float b = y_of(balance[i + 1]);
    const float x0 = -size.x / 2 + step * static_cast<float>(i);
    for (int k = 0; k < pieces; ++k) {
      const float from = a + (b - a) * static_cast<float>(k) / static_cast<float>(pieces);
      const float to = a + (b - a) * static_cast<float>(k + 1) / static_cast<float>(pieces);
      toolkit::Panel(chart, {x0 + piece * (static_cast<float>(k) + 0.5f), (from + to) / 2},
                     {piece + 0.5f, std::fabs(to - from) + kLine}, palette::kGold);
    }
  }
  toolkit::TextStyle label = Small(20, palette::kWhite, toolkit::Align::kRight);
  label.best_fit = true;  // a balance in the millions shrinks rather than wraps
  toolkit::Text(parent, widgets::FormatNumber("${0:#,##0.00}", high, 2), label,
                {centre.x - size.x / 2 - 8 - 60, centre.y + size.y / 2 - 10}, {120, 24},
                "BalanceHigh");
  toolkit::Text(parent, widgets::FormatNumber("${0:#,##0.00}", low, 2), label,
                {centre.x - size.x / 2 - 8 - 60, centre.y - size.y / 2 + 10}, {120, 24},
                "BalanceLow");
}

namespace {
struct BarColumns {
  float left, name_width, numbers_width, bar_width, bar_left;
};
BarColumns ColumnsOf(float width) {
  BarColumns c{};
  c.left = -width / 2;
  c.name_width = 230;  // "ROYAL FLUSH WITH WILDS" on one line at nearly the full size
  c.numbers_width = 130;
  c.bar_width = width - c.name_width - c.numbers_width - 20;
  c.bar_left = c.left + c.name_width + 10;
  return c;
}
}  // namespace

void RowBarsHead(toolkit::Element& parent, float y, float width, float pitch) {
  const BarColumns c = ColumnsOf(width);
  const toolkit::TextStyle head = Small(20, palette::kGold, toolkit::Align::kLeft);
  toolkit::TextStyle head_right = head;
  head_right.align = toolkit::Align::kRight;
  toolkit::Text(parent, "HAND", head, {c.left + c.name_width / 2, y}, {c.name_width, pitch});
  toolkit::TextStyle head_fitted = head;
  head_fitted.best_fit = true;
  toolkit::Text(parent, "HITS, USUAL RANGE", head_fitted, {c.bar_left + c.bar_width / 2, y},
                {c.bar_width, pitch});
  toolkit::Text(parent, "HIT / EXP.", head_right, {width / 2 - c.numbers_width / 2, y},
                {c.numbers_width, pitch});
}

void RowBar(toolkit::Element& parent, const std::string& label, const wallet::RowTally& tally,
            std::int64_t scale, float y, float width, float pitch, const std::string& id) {
  const BarColumns c = ColumnsOf(width);
  const toolkit::TextStyle name = Small(20, palette::kWhite, toolkit::Align::kLeft);
  toolkit::TextStyle number = name;
  number.align = toolkit::Align::kRight;
  number.best_fit = true;  // hits in the millions shrink rather than wrap
  const double expected = static_cast<double>(tally.expected) / static_cast<double>(scale);
  const double spread = 2 * std::sqrt(tally.variance);
  const double hits = static_cast<double>(tally.hits);
  const double full = std::max({1.0, hits, expected + spread}) * 1.08;
  auto x_of = [&](double value) {
    return c.bar_left + static_cast<float>(c.bar_width * std::clamp(value / full, 0.0, 1.0));
  };
  // Long names ("FOUR DEUCES W/ JOKER") shrink to one line rather than wrap over the next row.
  toolkit::TextStyle fitted = name;
  fitted.best_fit = true;
  toolkit::Text(parent, label, fitted, {c.left + c.name_width / 2, y}, {c.name_width, pitch});
  const float bar_height = pitch * 0.55f;
  toolkit::Panel(parent, {c.bar_left + c.bar_width / 2, y}, {c.bar_width, bar_height}, kFrame);
  const float band_low = x_of(expected - spread);
  const float band_high = x_of(expected + spread);
  toolkit::Panel(parent, {(band_low + band_high) / 2, y},
                 {std::max(1.0f, band_high - band_low), bar_height}, kBand, "Band" + id);
  const toolkit::Color colour = hits < expected - spread   ? kLow
                                : hits > expected + spread ? kHigh
                                                           : palette::kGold;
  const float hit_end = x_of(hits);
  if (hit_end > c.bar_left) {
    toolkit::Panel(parent, {(c.bar_left + hit_end) / 2, y},
                   {hit_end - c.bar_left, bar_height * 0.5f}, colour, "Hits" + id);
  }
  toolkit::Panel(parent, {x_of(expected), y}, {2, bar_height + 6}, palette::kWhite);
  toolkit::Text(parent, std::to_string(tally.hits) + " / " + Fixed(expected, expected < 10 ? 2 : 1),
                number, {width / 2 - c.numbers_width / 2, y}, {c.numbers_width, pitch});
}

void LuckMeter(toolkit::Element& parent, std::optional<double> share, toolkit::Vec2 centre,
               toolkit::Vec2 size) {
  toolkit::Element& meter = toolkit::Panel(parent, centre, size, kFrame, "LuckMeter");
  if (!share) return;
  const double clamped = std::clamp(*share, 0.0, 1.0);
  const float fill = static_cast<float>(size.x * clamped);
  if (fill > 0) {
    toolkit::Panel(meter, {-size.x / 2 + fill / 2, 0}, {fill, size.y * 0.6f}, palette::kGold);
  }
  toolkit::Panel(meter, {0, 0}, {2, size.y + 6}, kStart);  // the median player
  toolkit::Panel(meter, {-size.x / 2 + fill, 0}, {5, size.y + 10}, palette::kWhite, "LuckMark");
}

std::string LuckWords(double share) {
  const long percent = std::clamp(std::lround(100 * share), 1L, 99L);
  return "LUCKIER THAN " + std::to_string(percent) + " % OF PLAYERS WITH YOUR HOLDS";
}

std::string FairnessWords(bool unusual, double p_value) {
  const double percent = 100 * std::clamp(p_value, 0.0, 1.0);
  const std::string share = percent >= 1     ? std::to_string(std::lround(percent)) + " %"
                            : percent >= 0.1 ? Fixed(percent, 1) + " %"
                                             : "UNDER 0.1 %";
  return std::string(unusual ? "HITS BY ROW: UNUSUAL" : "HITS BY ROW: NORMAL LUCK") + " — " +
         share + " OF FAIR SESSIONS ARE AS UNEVEN";
}

}  // namespace quintaro::charts
