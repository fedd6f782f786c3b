// The typed accessors shared by every preferences store.
#include "platform/prefs.h"

#include <gtest/gtest.h>

#include <map>

namespace platform {
namespace {

class MapPrefs final : public Prefs {
 public:
  std::optional<std::string> Find(const std::string& key) override {
    const auto found = values.find(key);
    return found == values.end() ? std::nullopt : std::optional(found->second);
  }
  void Store(const std::string& key, const std::string& value) override { values[key] = value; }
  std::map<std::string, std::string> values;
};

TEST(PrefsTest, StringDefaultsWhenMissingOrEmpty) {
  MapPrefs prefs;
  EXPECT_EQ(prefs.GetString("isSound", "True"), "True");
  prefs.SetString("isSound", "");
  EXPECT_EQ(prefs.GetString("isSound", "True"), "True");
  prefs.SetString("isSound", "False");
  EXPECT_EQ(prefs.GetString("isSound", "True"), "False");
}

TEST(PrefsTest, NumbersDefaultUnlessTheWholeTextIsADecimalOfThatWidth) {
  struct Case {
    const char* text;
    std::int32_t as_int;   // with default -1
    std::int64_t as_long;  // with default -1
  } cases[] = {
      {"0", 0, 0},
      {"42", 42, 42},
      {"-17", -17, -17},
      {"2147483647", 2147483647, 2147483647},
      {"-2147483648", INT32_MIN, -2147483648LL},
      {"2147483648", -1, 2147483648LL},
      {"9223372036854775807", -1, INT64_MAX},
      {"-9223372036854775808", -1, INT64_MIN},
      {"9223372036854775808", -1, -1},
      {"", -1, -1},
      {" 5", -1, -1},
      {"5 ", -1, -1},
      {"5x", -1, -1},
      {"0x10", -1, -1},
      {"1.5", -1, -1},
      {"True", -1, -1},
      {"--1", -1, -1},
      {"+5", -1, -1},
  };
  for (const Case& c : cases) {
    MapPrefs prefs;
    prefs.SetString("n", c.text);
    EXPECT_EQ(prefs.GetInt("n", -1), c.as_int) << '"' << c.text << '"';
    EXPECT_EQ(prefs.GetLong("n", -1), c.as_long) << '"' << c.text << '"';
  }
  MapPrefs empty;
  EXPECT_EQ(empty.GetInt("Bet", 5), 5);
  EXPECT_FALSE(empty.FindLong("Cash").has_value());
}

TEST(PrefsTest, SettersWriteDecimalText) {
  MapPrefs prefs;
  prefs.SetInt("Bet", -3);
  prefs.SetLong("Cash", INT64_MIN);
  EXPECT_EQ(prefs.values["Bet"], "-3");
  EXPECT_EQ(prefs.values["Cash"], "-9223372036854775808");
  EXPECT_EQ(prefs.GetLong("Cash", 0), INT64_MIN);
}

}  // namespace
}  // namespace platform
