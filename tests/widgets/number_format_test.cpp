// Exact amount text for the money and win displays and the shop's pack texts.
#include "widgets/number_format.h"

#include <gtest/gtest.h>

namespace widgets {
namespace {

constexpr char kCash[] = "CASH: ${0:#,##0.00}";
constexpr char kWin[] = "{0:#,###0}";

TEST(NumberFormatTest, CompositeFormatsOfTheDisplays) {
  struct Case {
    const char* format;
    std::int64_t count;
    int point;
    const char* text;
  } cases[] = {
      {kCash, 3012345, 2, "CASH: $30,123.45"},
      {kCash, 12345678901, 2, "CASH: $123,456,789.01"},
      {kCash, 0, 2, "CASH: $0.00"},
      {kCash, 5, 2, "CASH: $0.05"},
      {kCash, 100, 2, "CASH: $1.00"},
      {kCash, 99999, 2, "CASH: $999.99"},
      {kCash, 100000, 2, "CASH: $1,000.00"},
      {kCash, 30000, 2, "CASH: $300.00"},
      {kCash, -5, 2, "CASH: $-0.05"},
      {kCash, -123456789, 2, "CASH: $-1,234,567.89"},
      // Beyond what a float holds exactly: every cent stays right.
      {kCash, 16777217, 2, "CASH: $167,772.17"},
      {kCash, INT64_MAX, 2, "CASH: $92,233,720,368,547,758.07"},
      {kCash, INT64_MIN, 2, "CASH: $-92,233,720,368,547,758.08"},
      {kWin, 0, 0, "0"},
      {kWin, 5, 0, "5"},
      {kWin, 999, 0, "999"},
      {kWin, 1000, 0, "1,000"},
      {kWin, 1234, 0, "1,234"},
      {kWin, 1234567, 0, "1,234,567"},
      {kWin, -4000, 0, "-4,000"},
      {kWin, INT64_MAX, 0, "9,223,372,036,854,775,807"},
      {"{0}", 1234, 0, "1234"},
      {"{0} of {0}", 150, 2, "1.5 of 1.5"},
      {"{{0}} {0:0}", 7, 0, "{0} 7"},
      {"no placeholder", 7, 0, "no placeholder"},
      {"{0:#,##0.00", 7, 0, "{0:#,##0.00"},  // unclosed: literal
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatNumber(c.format, c.count, c.point), c.text)
        << c.format << " " << c.count << "/10^" << c.point;
  }
}

TEST(NumberFormatTest, PatternsRoundHalfAwayFromZero) {
  struct Case {
    const char* pattern;
    std::int64_t count;
    int point;
    const char* text;
  } cases[] = {
      {"#,##0.00", 3012345, 2, "30,123.45"},
      {"#,##0.00", 300, 0, "300.00"},
      {"#,##0", 1234567, 3, "1,235"},  // 1234.567
      {"#,##0", 1234500, 3, "1,235"},  // 1234.5: half goes up
      {"#,##0", 1234499, 3, "1,234"},
      {"#,##0", -1234500, 3, "-1,235"},  // and down below zero
      {"#,##0", -499, 3, "0"},           // no sign on a value shown as zero
      {"0.0", 95, 2, "1.0"},             // 0.95 carries into the integer digit
      {"#,##0.0", 99999950, 3, "100,000.0"},
      {"#,###", 0, 0, ""},  // all optional digits show nothing for zero
      {"#,###", 1, 0, "1"},
      {"#.##", 50, 2, ".5"},
      {"0.0#", 1, 0, "1.0"},
      {"0.0#", 125, 2, "1.25"},
      {"000", 7, 0, "007"},
      {"#,##0.00", 0, 0, "0.00"},
      {"$#,##0 each", 5000, 0, "$5,000 each"},
      {"$#,##0", -5000, 0, "-$5,000"},  // the sign leads the pattern's own literal text
      {"0.00", 1, -2, "100.00"},
      {"0.00", INT64_MAX, 40, "0.00"},
      {"0'%'", 42, 0, "42%"},  // a quoted percent sign is literal
      {"0\\#", 42, 0, "42#"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatPattern(c.pattern, c.count, c.point), c.text)
        << c.pattern << " " << c.count << "/10^" << c.point;
  }
}

TEST(NumberFormatTest, FloatPatternsOfTheShop) {
  struct Case {
    const char* pattern;
    float value;
    const char* text;
  } cases[] = {
      {"#,###", 45000.0f, "45,000"},
      {"#,###", 1000000.0f, "1,000,000"},
      {"#,###", 0.0f, ""},
      {"#,###", 2.5f, "3"},
      {"#,###%", 0.5f, "50%"},
      {"#,###%", 0.1f, "10%"},
      {"#,###%", 0.29f, "29%"},  // the float just below 0.29 still shows 29
      {"#,###%", 1.0f, "100%"},
      {"#,###%", 0.0f, "%"},
      {"#,##0.00", 300.0f, "300.00"},
      {"#,##0.00", 1234.5f, "1,234.50"},
      {"#,##0.00", -0.125f, "-0.13"},
      {"#,###", 3.0e20f, "300,000,000,000,000,000,000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatFloatPattern(c.pattern, c.value), c.text) << c.pattern << " " << c.value;
  }
}

}  // namespace
}  // namespace widgets
