// PosixFiles: open/write/fsync/close/rename on one folder, names checked to stay inside it.
#include "platform/posix_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

// mkdir -p with owner-only folders; returns 0 or the errno of the first failure.
int MakeFolders(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
  const std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0) {
    const int parent = MakeFolders(path.substr(0, slash));
    if (parent != 0) return parent;
  }
  if (::mkdir(path.c_str(), kFolderMode) == 0 || errno == EEXIST) return 0;
  return errno;
}

// The folder without trailing slashes; "." for an empty path.
std::string TrimFolder(std::string folder) {
  const std::size_t last = folder.find_last_not_of('/');
  if (last == std::string::npos) return folder.empty() ? std::string(".") : std::string("/");
  folder.resize(last + 1);
  return folder;
}

}  // namespace

PosixFiles::PosixFiles(std::string folder)
    : folder_(TrimFolder(std::move(folder))), create_error_(MakeFolders(folder_)) {}

bool PosixFiles::Usable(std::string* why) {
  auto fail = [&](int error) {
    if (why) *why = "data folder " + folder_ + " is not usable: " + std::strerror(error);
    return false;
  };
  if (create_error_ != 0) return fail(create_error_);
  const std::string probe = PathOf(".write-probe");
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kFileMode);
  if (fd < 0) return fail(errno);
  ::close(fd);
  if (::unlink(probe.c_str()) != 0) return fail(errno);
  return true;
}

bool PosixFiles::IsPlainName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos &&
         name.find("..") == std::string::npos && name.find('\0') == std::string::npos;
}

std::string PosixFiles::PathOf(const std::string& name) const {
  return folder_ + "/" + name;
}

bool PosixFiles::Exists(const std::string& name) {
  struct stat info {};
  return IsPlainName(name) && ::stat(PathOf(name).c_str(), &info) == 0;
}

std::optional<std::vector<std::uint8_t>> PosixFiles::ReadAll(const std::string& name) {
  if (!IsPlainName(name)) return std::nullopt;
  const int fd = ::open(PathOf(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  ::close(fd);
  return bytes;
}

std::optional<Files::Handle> PosixFiles::Create(const std::string& name) {
  if (!IsPlainName(name)) return std::nullopt;
  const int fd = ::open(PathOf(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kFileMode);
  if (fd < 0) return std::nullopt;
  // An earlier file of that name keeps its mode through O_TRUNC; make it owner-only too.
  if (::fchmod(fd, kFileMode) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  return fd;
}

bool PosixFiles::Write(Handle handle, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(handle, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

bool PosixFiles::Sync(Handle handle) {
  return ::fsync(handle) == 0;
}

bool PosixFiles::Close(Handle handle) {
  // The descriptor is released even when close reports an error; never retry it.
  return ::close(handle) == 0;
}

bool PosixFiles::Rename(const std::string& from, const std::string& to) {
  return IsPlainName(from) && IsPlainName(to) &&
         ::rename(PathOf(from).c_str(), PathOf(to).c_str()) == 0;
}

bool PosixFiles::Remove(const std::string& name) {
  return IsPlainName(name) && ::unlink(PathOf(name).c_str()) == 0;
}

bool PosixFiles::SyncFolder() {
  const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

}  // namespace platform
