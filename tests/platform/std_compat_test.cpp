// The browser build's stand-ins for float from_chars/to_chars, held against the standard
// functions of the desktop's library, which has them.
#include "platform/std_compat.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

std::string StdScientific(float value) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  return std::string(buffer, result.ptr);
}

std::string FallbackScientific(float value) {
  char buffer[64];
  const auto result = compat::detail::ToCharsScientific(buffer, buffer + sizeof buffer, value);
  EXPECT_EQ(result.ec, std::errc{});
  return std::string(buffer, result.ptr);
}

TEST(StdCompat, ShortestScientificFloatMatchesTheStandardLibrary) {
  std::vector<float> values = {0.0f,
                               -0.0f,
                               1.0f,
                               0.1f,
                               0.3f,
                               1e-7f,
                               123456.0f,
                               3.14159f,
                               1e38f,
                               1e-38f,
                               16777216.0f,
                               0.7f,
                               29775.0f,
                               2.5e-3f,
                               std::numeric_limits<float>::max(),
                               std::numeric_limits<float>::min(),
                               std::numeric_limits<float>::denorm_min()};
  std::mt19937 random(11);
  for (int i = 0; i < 20000; ++i) {
    // Random bit patterns cover every exponent; NaN and infinity are the caller's to handle.
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (std::isfinite(value)) values.push_back(value);
  }
  for (const float value : values) {
    ASSERT_EQ(FallbackScientific(value), StdScientific(value))
        << "bits " << std::bit_cast<std::uint32_t>(value);
  }
}

TEST(StdCompat, ScientificFloatReportsAShortBuffer) {
  char buffer[4];
  EXPECT_EQ(compat::detail::ToCharsScientific(buffer, buffer + sizeof buffer, 1.25f).ec,
            std::errc::value_too_large);
}

// Both parsers on one text: the same error, the same end and (when parsed) the same value.
template <class T>
void ExpectSameParse(const std::string& text) {
  T expected = 42, actual = 42;
  const auto want = std::from_chars(text.data(), text.data() + text.size(), expected);
  const auto got = compat::detail::FromCharsFloat(text.data(), text.data() + text.size(), actual);
  EXPECT_EQ(got.ec, want.ec) << '"' << text << '"';
  EXPECT_EQ(got.ptr - text.data(), want.ptr - text.data()) << '"' << text << '"';
  if (want.ec == std::errc{}) {
    using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(actual)) << text;
    } else {
      EXPECT_EQ(std::bit_cast<Bits>(actual), std::bit_cast<Bits>(expected)) << text;
    }
  } else {
    EXPECT_EQ(actual, 42) << "a failed parse leaves the value alone: " << text;
  }
}

TEST(StdCompat, FloatParsingMatchesTheStandardLibraryOnWellAndIllFormedText) {
  const std::vector<std::string> texts = {"0",
                                          "-0",
                                          "1",
                                          "1.5",
                                          ".5",
                                          "5.",
                                          "-2.25",
                                          "1e3",
                                          "1E-3",
                                          "1e",
                                          "1e+",
                                          "3.4028235e38",
                                          "1e39",
                                          "1e-50",
                                          "0.1",
                                          "0.30000000000000004",
                                          "123456789012345678901234567890",
                                          "inf",
                                          "-Infinity",
                                          "nan",
                                          "NaN(1)",
                                          "0x1p3",
                                          "-0x10",
                                          "",
                                          "-",
                                          "+1",
                                          " 1",
                                          ".",
                                          "e5",
                                          "1.5x",
                                          "2.5 ",
                                          "7,5",
                                          "00012",
                                          "1e0000000000005",
                                          "4.9e-324",
                                          "1e400"};
  for (const std::string& text : texts) {
    ExpectSameParse<float>(text);
    ExpectSameParse<double>(text);
  }
}

}  // namespace
