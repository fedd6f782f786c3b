// A Files decorator that fails a chosen primitive call, for fault-injection tests: either that
// one call alone, or that call and everything after it (the process "dies" there).
#pragma once

#include <string>
#include <vector>

#include "platform/files.h"

namespace testing_support {

class FaultyFiles final : public platform::Files {
 public:
  enum class Mode { kFailOne, kCrash };

  // fail_at counts the mutating primitives (Create, Write, Sync, Close, Rename, SyncFolder)
  // from 1; 0 never fails.
  FaultyFiles(platform::Files& inner, int fail_at, Mode mode)
      : inner_(inner), fail_at_(fail_at), mode_(mode) {}

  int calls() const { return calls_; }
  const std::vector<std::string>& trace() const { return trace_; }

  bool Exists(const std::string& name) override { return inner_.Exists(name); }
  using platform::Files::ReadAll;
  std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& name,
                                                   std::size_t max_bytes) override {
    return inner_.ReadAll(name, max_bytes);
  }
  std::optional<Handle> Create(const std::string& name) override {
    if (Fails("Create " + name)) return std::nullopt;
    return inner_.Create(name);
  }
  bool Write(Handle handle, std::span<const std::uint8_t> bytes) override {
    if (Fails("Write")) {
      // A torn write: part of the bytes reach the file before the failure.
      if (!dead_after_) inner_.Write(handle, bytes.first(bytes.size() / 2));
      return false;
    }
    return inner_.Write(handle, bytes);
  }
  bool Sync(Handle handle) override { return !Fails("Sync") && inner_.Sync(handle); }
  bool Close(Handle handle) override {
    // The descriptor is released even on failure, as close(2) does.
    const bool fails = Fails("Close");
    return inner_.Close(handle) && !fails;
  }
  bool Rename(const std::string& from, const std::string& to) override {
    return !Fails("Rename " + from + " " + to) && inner_.Rename(from, to);
  }
  bool Remove(const std::string& name) override {
    trace_.push_back("Remove " + name);
    return !dead_ && inner_.Remove(name);
  }
  bool SyncFolder() override { return !Fails("SyncFolder") && inner_.SyncFolder(); }
  std::string PathOf(const std::string& name) const override { return inner_.PathOf(name); }

 private:
  bool Fails(const std::string& call) {
    trace_.push_back(call);
    ++calls_;
    dead_after_ = dead_;
    if (calls_ == fail_at_) {
      if (mode_ == Mode::kCrash) dead_ = true;
      return true;
    }
    return dead_;
  }

  platform::Files& inner_;
  int fail_at_;
  Mode mode_;
  int calls_ = 0;
  bool dead_ = false;
  bool dead_after_ = false;  // already dead before the current call
  std::vector<std::string> trace_;
};

}  // namespace testing_support
