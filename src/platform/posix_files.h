// Files on a real folder of the local file system (POSIX calls), owner-only permissions.
#pragma once

#include <string>

#include "platform/files.h"

namespace platform {

class PosixFiles final : public Files {
 public:
  // Creates the folder (and missing parents) with mode 0700 when it does not exist yet.
  explicit PosixFiles(std::string folder);

  // Whether files can be created in the folder (checked by creating and removing a probe file).
  // When not, `why` (if given) receives one line naming the folder and the reason.
  bool Usable(std::string* why);

  const std::string& folder() const { return folder_; }

  bool Exists(const std::string& name) override;
  std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& name) override;
  // New files are created with mode 0600.
  std::optional<Handle> Create(const std::string& name) override;
  bool Write(Handle handle, std::span<const std::uint8_t> bytes) override;
  bool Sync(Handle handle) override;
  bool Close(Handle handle) override;
  bool Rename(const std::string& from, const std::string& to) override;
  bool Remove(const std::string& name) override;
  bool SyncFolder() override;
  std::string PathOf(const std::string& name) const override;

  // A plain file name: not empty, no '/', no "..", no NUL.
  static bool IsPlainName(const std::string& name);

 private:
  std::string folder_;
  int create_error_ = 0;  // errno of the failed folder creation, 0 when it exists
};

}  // namespace platform
