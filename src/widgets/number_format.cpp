// Custom numeric patterns applied to exact decimal digit strings.
#include "widgets/number_format.h"

#include <charconv>
#include <cmath>

#include "platform/std_compat.h"

namespace widgets {
namespace {

struct Pattern {
  std::string prefix;    // literal text before the first digit placeholder
  std::string suffix;    // literal text after it
  int min_integer = 0;   // integer digits always shown (from the first '0' to the point)
  int min_fraction = 0;  // decimals always shown (up to the last '0' after the point)
  int max_fraction = 0;  // decimals shown at most (all placeholders after the point)
  bool grouping = false;
  int percent = 0;  // number of '%' signs, each multiplying by 100
};

Pattern ParsePattern(std::string_view text) {
  enum class Part { kBefore, kInteger, kFraction };
  Pattern pattern;
  Part part = Part::kBefore;
  bool zero_seen = false;
  bool comma_pending = false;
  int fraction_position = 0;
  bool any_placeholder = false;
  auto literal = [&](char c) { (any_placeholder ? pattern.suffix : pattern.prefix) += c; };

  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '0':
      case '#':
        any_placeholder = true;
        if (part == Part::kFraction) {
          ++fraction_position;
          pattern.max_fraction = fraction_position;
          if (c == '0') pattern.min_fraction = fraction_position;
          break;
        }
        part = Part::kInteger;
        if (comma_pending) pattern.grouping = true;
        comma_pending = false;
        if (c == '0') zero_seen = true;
        if (zero_seen) ++pattern.min_integer;
        break;
      case ',':
        // Groups only between integer placeholders; elsewhere it is ignored.
        if (part == Part::kInteger) comma_pending = true;
        break;
      case '.':
        if (part != Part::kFraction) {
          part = Part::kFraction;
          any_placeholder = true;
        }
        break;
      case '%':
        ++pattern.percent;
        literal(c);
        break;
      case '\\':
        if (i + 1 < text.size()) literal(text[++i]);
        break;
      case '\'':
      case '"':
        for (++i; i < text.size() && text[i] != c; ++i) literal(text[i]);
        break;
      default:
        literal(c);
        break;
    }
  }
  return pattern;
}

// value = digits × 10^exponent, digits a decimal string of the magnitude.
struct Decimal {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

// Adds one to a decimal digit string.
void Increment(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

std::string Render(const Pattern& pattern, const Decimal& value) {
  // Scale to an integer count of 10^-max_fraction units, rounding half away from zero.
  const long long shift =
      static_cast<long long>(value.exponent) + 2LL * pattern.percent + pattern.max_fraction;
  std::string scaled = value.digits;
  if (shift >= 0) {
    scaled.append(static_cast<std::size_t>(shift), '0');
  } else {
    const std::size_t drop = static_cast<std::size_t>(-shift);
    if (scaled.size() <= drop) scaled.insert(0, drop + 1 - scaled.size(), '0');
    const bool round_up = scaled[scaled.size() - drop] >= '5';
    scaled.resize(scaled.size() - drop);
    if (round_up) Increment(scaled);
  }
  const std::size_t first = scaled.find_first_not_of('0');
  const bool zero = first == std::string::npos;
  scaled.erase(0, zero ? scaled.size() : first);

  const std::size_t decimals = static_cast<std::size_t>(pattern.max_fraction);
  if (scaled.size() < decimals) scaled.insert(0, decimals - scaled.size(), '0');
  std::string integer = scaled.substr(0, scaled.size() - decimals);
  std::string fraction = scaled.substr(scaled.size() - decimals);
  while (fraction.size() > static_cast<std::size_t>(pattern.min_fraction) &&
         fraction.back() == '0') {
    fraction.pop_back();
  }
  if (integer.size() < static_cast<std::size_t>(pattern.min_integer)) {
    integer.insert(0, pattern.min_integer - integer.size(), '0');
  }
  if (pattern.grouping) {
    for (std::size_t at = integer.size(); at > 3; at -= 3) integer.insert(at - 3, 1, ',');
  }

  std::string text;
  if (value.negative && !zero) text += '-';
  text += pattern.prefix;
  text += integer;
  if (!fraction.empty()) text += '.' + fraction;
  text += pattern.suffix;
  return text;
}

Decimal FromCount(std::int64_t count, int point) {
  Decimal value;
  value.negative = count < 0;
  // Unsigned negation keeps the lowest int64 exact.
  const std::uint64_t magnitude =
      value.negative ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
  value.digits = std::to_string(magnitude);
  value.exponent = -point;
  return value;
}

// Decimal shifts are taken within ±40, which keeps the digit strings small; a larger shift
// has no use for a 64-bit count (19 digits).
int ClampPoint(int point) {
  constexpr int kMaxShift = 40;
  return point > kMaxShift ? kMaxShift : point < -kMaxShift ? -kMaxShift : point;
}

}  // namespace

std::string FormatPattern(std::string_view pattern, std::int64_t count, int point) {
  return Render(ParsePattern(pattern), FromCount(count, ClampPoint(point)));
}

std::string FormatNumber(std::string_view composite_format, std::int64_t count, int point) {
  point = ClampPoint(point);
  std::string text;
  const std::string_view& f = composite_format;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if ((f[i] == '{' || f[i] == '}') && i + 1 < f.size() && f[i + 1] == f[i]) {
      text += f[i++];
      continue;
    }
    const std::size_t close = f[i] == '{' ? f.find('}', i) : std::string_view::npos;
    const std::string_view item =
        close == std::string_view::npos ? std::string_view{} : f.substr(i + 1, close - i - 1);
    if (item == "0") {
      Pattern all_digits;
      all_digits.min_integer = 1;
      all_digits.max_fraction = point > 0 ? point : 0;
      text += Render(all_digits, FromCount(count, point));
    } else if (item.starts_with("0:")) {
      text += FormatPattern(item.substr(2), count, point);
    } else {
      text += f[i];
      continue;
    }
    i = close;
  }
  return text;
}

std::string FormatFloatPattern(std::string_view pattern, float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  char buffer[64];
  const auto result = compat::to_chars_scientific(buffer, buffer + sizeof buffer, value);
  // Shortest round-trip form: [-]d[.ddd]e±xx
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  Decimal decimal;
  std::size_t at = 0;
  if (text[at] == '-') {
    decimal.negative = true;
    ++at;
  }
  const std::size_t e = text.find('e');
  int fraction_digits = 0;
  for (std::size_t i = at; i < e; ++i) {
    if (text[i] == '.') {
      fraction_digits = static_cast<int>(e - i - 1);
    } else {
      decimal.digits += text[i];
    }
  }
  int exponent = 0;
  const std::size_t exponent_at = e + 1 + (text[e + 1] == '+' ? 1 : 0);
  std::from_chars(text.data() + exponent_at, text.data() + text.size(), exponent);
  decimal.exponent = exponent - fraction_digits;
  return Render(ParsePattern(pattern), decimal);
}

}  // namespace widgets
