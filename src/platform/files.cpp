// The atomic whole-file write, composed from the primitive steps of Files.
#include "platform/files.h"

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string_view>
#include <thread>

namespace platform {

namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::size_t kTemporaryDigits = 16;

}  // namespace

bool IsTemporaryName(const std::string& name) {
  const std::size_t mark = name.rfind(kTemporaryMark);
  if (mark == std::string::npos || mark == 0) return false;
  const std::string_view digits = std::string_view(name).substr(mark + kTemporaryMark.size());
  return digits.size() == kTemporaryDigits &&
         digits.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

std::string TemporaryNameFor(const std::string& name) {
  // getentropy is one system call (about 1 us); a std::random_device opens a device each time
  // (about 45 us), so it is only the fallback.
  std::uint32_t random[2] = {};
  if (::getentropy(random, sizeof random) != 0) {
    std::random_device device;
    random[0] = device();
    random[1] = device();
  }
  char digits[kTemporaryDigits + 1];
  std::snprintf(digits, sizeof digits, "%08x%08x", static_cast<unsigned>(random[0]),
                static_cast<unsigned>(random[1]));
  return name + std::string(kTemporaryMark) + digits;
}

bool WriteFileAtomically(Files& files, const std::string& name,
                         std::span<const std::uint8_t> bytes) {
  // Same folder as the target, so that the rename stays on one file system and is atomic. The
  // name is fresh for every write and cannot be guessed, and Create never reuses a taken one,
  // so a link planted in the folder is never written through.
  const std::string temporary = TemporaryNameFor(name);
  const std::optional<Files::Handle> handle = files.Create(temporary);
  if (!handle) return false;  // nothing was made: a failed Create removes what it began
  const bool written = files.Write(*handle, bytes) && files.Sync(*handle);
  const bool closed = files.Close(*handle);
  if (!written || !closed || !files.Rename(temporary, name)) {
    files.Remove(temporary);
    return false;
  }
  // The new content is in place; without the folder sync it might not survive a power cut.
  return files.SyncFolder();
}

std::optional<std::vector<std::uint8_t>> ReadWithRetries(Files& files, const std::string& name,
                                                         std::size_t max_bytes, bool* failed) {
  for (int attempt = 1;; ++attempt) {
    std::optional<std::vector<std::uint8_t>> bytes = files.ReadAll(name, max_bytes);
    const bool read_error = !bytes && files.LastReadFailed();
    if (!read_error || attempt == kReadAttempts) {
      if (failed != nullptr) *failed = read_error;
      return bytes;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kReadRetryPauseMs));
  }
}

std::optional<std::string> KeepAside(Files& files, const std::string& name) {
  constexpr int kMaxKept = 1000;
  for (int n = 1; n <= kMaxKept; ++n) {
    std::string aside = name + ".bad-" + std::to_string(n);
    if (files.Exists(aside)) continue;
    if (!files.Rename(name, aside)) return std::nullopt;
    files.SyncFolder();
    return aside;
  }
  return std::nullopt;
}

std::string KeepAsideNote(Files& files, const std::string& name) {
  const auto aside = KeepAside(files, name);
  return aside ? "kept as " + files.PathOf(*aside) : "could not move it aside";
}

}  // namespace platform
