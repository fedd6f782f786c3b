// Typed key-value preferences. Implementations store text; the typed accessors are shared.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

class Prefs {
 public:
  virtual ~Prefs() = default;

  // The stored text, or nothing when the key is missing or its value cannot be read.
  virtual std::optional<std::string> Find(const std::string& key) = 0;
  virtual void Store(const std::string& key, const std::string& value) = 0;

  // Default when the key is missing or the value is empty.
  std::string GetString(const std::string& key, const std::string& fallback);
  void SetString(const std::string& key, const std::string& value) { Store(key, value); }

  // Default when the key is missing, empty or not a decimal integer of that width.
  std::int32_t GetInt(const std::string& key, std::int32_t fallback);
  void SetInt(const std::string& key, std::int32_t value);
  std::int64_t GetLong(const std::string& key, std::int64_t fallback);
  void SetLong(const std::string& key, std::int64_t value);

  // The stored number, or nothing under the same conditions that make the getters above
  // return their default (for callers that must know whether the value was there).
  std::optional<std::int32_t> FindInt(const std::string& key);
  std::optional<std::int64_t> FindLong(const std::string& key);
};

}  // namespace platform
