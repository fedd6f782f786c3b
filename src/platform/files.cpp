// The atomic whole-file write, composed from the primitive steps of Files.
#include "platform/files.h"

namespace platform {

bool WriteFileAtomically(Files& files, const std::string& name,
                         std::span<const std::uint8_t> bytes) {
  // Same folder as the target, so that the rename stays on one file system and is atomic.
  const std::string temporary = name + ".tmp";
  const std::optional<Files::Handle> handle = files.Create(temporary);
  if (!handle) {
    files.Remove(temporary);  // a failed create may still have left an empty file
    return false;
  }
  const bool written = files.Write(*handle, bytes) && files.Sync(*handle);
  const bool closed = files.Close(*handle);
  if (!written || !closed || !files.Rename(temporary, name)) {
    files.Remove(temporary);
    return false;
  }
  // The new content is in place; without the folder sync it might not survive a power cut.
  return files.SyncFolder();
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

}  // namespace platform
