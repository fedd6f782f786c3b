// A data folder and a log in memory for the harnesses: no disk, no output, fresh per input.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace fuzzing {

class MemoryFiles final : public platform::Files {
 public:
  using platform::Files::ReadAll;
  bool Exists(const std::string& name) override { return files.count(name) > 0; }
  std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& name,
                                                   std::size_t max_bytes) override {
    const auto found = files.find(name);
    if (found == files.end() || found->second.size() > max_bytes) return std::nullopt;
    return found->second;
  }
  std::optional<Handle> Create(const std::string& name) override {
    if (files.count(name) > 0) return std::nullopt;
    files[name];
    open_[next_] = name;
    return next_++;
  }
  bool Write(Handle handle, std::span<const std::uint8_t> bytes) override {
    const auto found = open_.find(handle);
    if (found == open_.end()) return false;
    std::vector<std::uint8_t>& data = files[found->second];
    data.insert(data.end(), bytes.begin(), bytes.end());
    return true;
  }
  bool Sync(Handle) override { return true; }
  bool Close(Handle handle) override { return open_.erase(handle) > 0; }
  bool Rename(const std::string& from, const std::string& to) override {
    const auto found = files.find(from);
    if (found == files.end()) return false;
    std::vector<std::uint8_t> moved = std::move(found->second);
    files.erase(found);
    files[to] = std::move(moved);
    return true;
  }
  bool Remove(const std::string& name) override { return files.erase(name) > 0; }
  bool SyncFolder() override { return true; }
  std::string PathOf(const std::string& name) const override { return "memory/" + name; }

  std::map<std::string, std::vector<std::uint8_t>> files;

 private:
  std::map<Handle, std::string> open_;
  Handle next_ = 1;
};

class MemoryPrefs final : public platform::Prefs {
 public:
  std::optional<std::string> Find(const std::string& key) override {
    const auto found = values.find(key);
    if (found == values.end()) return std::nullopt;
    return found->second;
  }
  void Store(const std::string& key, const std::string& value) override { values[key] = value; }
  std::map<std::string, std::string> values;
};

class NullLog final : public platform::Log {
 public:
  void Write(platform::LogLevel, std::string_view) override {}
};

// Stops the run with a crash that libFuzzer reports and keeps the input for.
[[noreturn]] inline void Fail() {
  __builtin_trap();
}

}  // namespace fuzzing
