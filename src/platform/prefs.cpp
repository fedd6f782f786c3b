// Typed accessors shared by every preferences store: numbers are kept as decimal text.
#include "platform/prefs.h"

#include <charconv>

namespace platform {
namespace {

template <typename Integer>
std::optional<Integer> ParseDecimal(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  Integer value{};
  const char* first = text->data();
  const char* last = first + text->size();
  const auto [end, error] = std::from_chars(first, last, value, 10);
  if (error != std::errc{} || end != last) return std::nullopt;  // also rejects out of range
  return value;
}

}  // namespace

std::string Prefs::GetString(const std::string& key, const std::string& fallback) {
  std::optional<std::string> text = Find(key);
  if (text && !text->empty()) return std::move(*text);
  return fallback;
}

std::optional<std::int32_t> Prefs::FindInt(const std::string& key) {
  return ParseDecimal<std::int32_t>(Find(key));
}

std::optional<std::int64_t> Prefs::FindLong(const std::string& key) {
  return ParseDecimal<std::int64_t>(Find(key));
}

std::int32_t Prefs::GetInt(const std::string& key, std::int32_t fallback) {
  return FindInt(key).value_or(fallback);
}

std::int64_t Prefs::GetLong(const std::string& key, std::int64_t fallback) {
  return FindLong(key).value_or(fallback);
}

void Prefs::SetInt(const std::string& key, std::int32_t value) {
  Store(key, std::to_string(value));
}

void Prefs::SetLong(const std::string& key, std::int64_t value) {
  Store(key, std::to_string(value));
}

}  // namespace platform
