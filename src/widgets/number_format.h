// Exact text of amounts in custom numeric patterns such as "#,##0.00": ',' groups the integer
// digits by threes, '.' is the decimal point, '0' a compulsory digit, '#' an optional one,
// '%' multiplies by 100; other characters (quoted with ' or ", or escaped with \) are literal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace widgets {

// The value shown is count / 10^point, computed exactly on integers. Extra digits are rounded
// half away from zero. A negative value puts '-' before the pattern's own literal text; a value
// that rounds to zero shows no sign. Literal characters between digit placeholders are written
// after the number. `point` is taken within -40..40.
std::string FormatPattern(std::string_view pattern, std::int64_t count, int point);

// A composite format with placeholders "{0:PATTERN}" (or "{0}", all digits) and literal text
// around them, "{{" and "}}" for braces: "CASH: ${0:#,##0.00}" with point 2 shows 3012345 as
// "CASH: $30,123.45".
std::string FormatNumber(std::string_view composite_format, std::int64_t count, int point);

// The same patterns for a single-precision value, taken at the shortest decimal text that reads
// back as the same float (so 0.29f with "0%" is "29%", not "28%").
std::string FormatFloatPattern(std::string_view pattern, float value);

}  // namespace widgets
