// Settings supplied with the application: parsing, defaults, and the shipped file.
#include "platform/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/temp_folder.h"

namespace platform {
namespace {

using testing_support::RecordingLog;
using testing_support::TempFolder;

TEST(SettingsTest, KnownKeysAreReadAndOthersKeepTheirDefaults) {
  const auto settings = ParseSettings(R"({
    "android_game_id": "111", "enable_test_mode": false, "review_url": "https://example.org/r",
    "banner_unit_id": "b-1", "interstitial_unit_id": "i-1", "log_enabled": false,
    "prefs_key": "ab", "sandbox_store": "fail", "sandbox_video": "slow", "sandbox_ads": "fail",
    "unknown": [1, 2]})");
  ASSERT_TRUE(settings.has_value());
  EXPECT_EQ(settings->android_game_id, "111");
  EXPECT_FALSE(settings->enable_test_mode);
  EXPECT_EQ(settings->review_url, "https://example.org/r");
  EXPECT_EQ(settings->banner_unit_id, "b-1");
  EXPECT_EQ(settings->interstitial_unit_id, "i-1");
  EXPECT_FALSE(settings->log_enabled);
  EXPECT_EQ(settings->prefs_key_hex, "ab");
  EXPECT_EQ(settings->sandbox_store, "fail");
  EXPECT_EQ(settings->sandbox_video, "slow");
  EXPECT_EQ(settings->sandbox_ads, "fail");

  const auto partial = ParseSettings(R"({"sandbox_ads": "slow"})");
  ASSERT_TRUE(partial.has_value());
  EXPECT_EQ(partial->sandbox_ads, "slow");
  EXPECT_EQ(partial->android_game_id, AppSettings{}.android_game_id);
  EXPECT_TRUE(partial->enable_test_mode);
}

TEST(SettingsTest, NotAnObjectGivesNothing) {
  for (const char* text : {"", "[]", "\"text\"", "{", "{\"log_enabled\": tru}", "null"}) {
    EXPECT_FALSE(ParseSettings(text).has_value()) << text;
  }
}

TEST(SettingsTest, WrongTypesKeepDefaultsWithOneLogLine) {
  TempFolder folder;
  folder.Write("settings.json",
               R"({"enable_test_mode": "no", "review_url": 5, "sandbox_video": "fail"})");
  RecordingLog log;
  const AppSettings settings = LoadSettings(folder.PathOf("settings.json"), log);
  EXPECT_TRUE(settings.enable_test_mode);
  EXPECT_EQ(settings.review_url, AppSettings{}.review_url);
  EXPECT_EQ(settings.sandbox_video, "fail");
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("enable_test_mode, review_url"), std::string::npos) << log.lines[0];
}

TEST(SettingsTest, MissingOrMalformedFileGivesDefaultsWithOneLogLine) {
  TempFolder folder;
  folder.Write("bad.json", "{not json");
  for (const char* name : {"missing.json", "bad.json"}) {
    RecordingLog log;
    const AppSettings settings = LoadSettings(folder.PathOf(name), log);
    EXPECT_EQ(settings.android_game_id, AppSettings{}.android_game_id);
    EXPECT_EQ(log.lines.size(), 1u) << name;
  }
}

TEST(SettingsTest, OnlyARegularFileOfBoundedSizeIsRead) {
  TempFolder folder;
  ASSERT_EQ(::mkfifo(folder.PathOf("fifo.json").c_str(), 0600), 0);  // would wait for a writer
  // Valid JSON, padded past the cap.
  folder.Write("huge.json", "{\"android_game_id\": \"1\"}" + std::string(2 << 20, ' '));
  const std::string paths[] = {folder.PathOf("fifo.json"), "/dev/zero", folder.path(),
                               folder.PathOf("huge.json")};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    RecordingLog log;
    const AppSettings settings = LoadSettings(path, log);
    EXPECT_EQ(settings.android_game_id, AppSettings{}.android_game_id);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(path + " cannot be read"), std::string::npos) << log.lines[0];
  }
}

TEST(SettingsTest, ShippedFileMatchesTheBuiltInDefaults) {
  RecordingLog log;
  const AppSettings shipped =
      LoadSettings(std::string(QUINTARO_SOURCE_DIR) + "/resources/settings.json", log);
  const AppSettings defaults;
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(shipped.android_game_id, defaults.android_game_id);
  EXPECT_EQ(shipped.enable_test_mode, defaults.enable_test_mode);
  EXPECT_EQ(shipped.review_url, defaults.review_url);
  // A desktop has no store app to take a store deep link; its browser opens a web page.
  EXPECT_EQ(defaults.review_url.rfind("https://", 0), 0u) << defaults.review_url;
  EXPECT_EQ(shipped.banner_unit_id, defaults.banner_unit_id);
  EXPECT_EQ(shipped.interstitial_unit_id, defaults.interstitial_unit_id);
  EXPECT_EQ(shipped.log_enabled, defaults.log_enabled);
  EXPECT_EQ(shipped.prefs_key_hex, "");
  EXPECT_EQ(shipped.sandbox_store, defaults.sandbox_store);
  EXPECT_EQ(shipped.sandbox_video, defaults.sandbox_video);
  EXPECT_EQ(shipped.sandbox_ads, defaults.sandbox_ads);
}

}  // namespace
}  // namespace platform
