// Text forms of truth values, time stamps and lists in the preferences store.
#include "engine/prefs_keys.h"

#include <algorithm>
#include <cctype>

#include "platform/clock.h"

namespace quintaro {

namespace {
bool EqualsIgnoringCase(const std::string& a, const char* b) {
  const std::string other(b);
  return a.size() == other.size() &&
         std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}
}  // namespace

bool ReadTruth(platform::Prefs& prefs, const std::string& key, bool fallback) {
  const std::string text = prefs.GetString(key, fallback ? "True" : "False");
  if (EqualsIgnoringCase(text, "True")) return true;
  if (EqualsIgnoringCase(text, "False")) return false;
  return fallback;
}

void WriteTruth(platform::Prefs& prefs, const std::string& key, bool value) {
  prefs.SetString(key, value ? "True" : "False");
}

std::int64_t ReadTimeStamp(platform::Prefs& prefs, const std::string& key, std::int64_t fallback,
                           platform::Log& log) {
  const std::string text = prefs.GetString(key, "");
  if (text.empty()) return fallback;
  if (const auto parsed = platform::ParseIso8601(text)) return *parsed;
  log.Warning("unreadable time stamp under " + key + "; using the default");
  return fallback;
}

std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> entries;
  std::size_t start = 0;
  while (true) {
    const std::size_t bar = text.find('|', start);
    entries.push_back(
        text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return entries;
}

std::string JoinList(const std::vector<std::string>& entries) {
  std::string joined;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) joined += '|';
    joined += entries[i];
  }
  return joined;
}

}  // namespace quintaro
