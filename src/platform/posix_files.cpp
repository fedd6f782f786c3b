// PosixFiles: openat/write/fsync/close/renameat on one folder descriptor, names checked to stay
// inside it; the folder's advisory lock; bounded reads of regular files.
#include "platform/posix_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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

// Opened for reading without blocking: a FIFO opens at once instead of waiting for a writer,
// and a terminal never becomes the controlling one.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Reads the opened descriptor (and closes it) when it is a regular file of at most `max_bytes`.
// Returns 0 with the bytes, or the errno-style reason.
int ReadOpened(int fd, std::size_t max_bytes, std::vector<std::uint8_t>& bytes) {
  struct stat info {};
  int error = 0;
  if (::fstat(fd, &info) != 0) {
    error = errno;
  } else if (!S_ISREG(info.st_mode)) {
    error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  } else if (static_cast<std::uint64_t>(info.st_size) > max_bytes) {
    error = EFBIG;
  }
  // The size is checked again while reading: the file may grow after fstat.
  bytes.clear();
  if (error == 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
  std::uint8_t buffer[4096];
  while (error == 0) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
    if (bytes.size() + static_cast<std::size_t>(got) > max_bytes) error = EFBIG;
    if (error == 0) bytes.insert(bytes.end(), buffer, buffer + got);
  }
  ::close(fd);
  return error;
}

// A file that is there and would read but for the disk or the permissions (EIO, EACCES, ...),
// as opposed to a missing name, a link, anything but a regular file, or one too large.
bool IsReadFailure(int error) {
  return error != ENOENT && error != ELOOP && error != EINVAL && error != EISDIR &&
         error != EFBIG && error != ENOTDIR && error != ENXIO;
}

std::string ReasonOf(int error) {
  if (error == EINVAL) return "not a regular file";
  return std::strerror(error);
}

}  // namespace

PosixFiles::PosixFiles(std::string folder)
    : folder_(TrimFolder(std::move(folder))), error_(MakeFolders(folder_)) {
  if (error_ != 0) return;
  folder_fd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd_ < 0) error_ = errno;
}

PosixFiles::~PosixFiles() {
  if (folder_fd_ >= 0) ::close(folder_fd_);  // also releases the folder's lock
}

bool PosixFiles::Usable(std::string* why) {
  auto fail = [&](int error) {
    if (why) *why = "data folder " + folder_ + " is not usable: " + std::strerror(error);
    return false;
  };
  if (error_ != 0) return fail(error_);
  // Made like a temporary file: a fresh name, created exclusively, never through a link; one
  // left by a crash is removed with the other leftovers.
  const std::string probe = TemporaryNameFor(".write-probe");
  const int fd = ::openat(folder_fd_, probe.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
  if (fd < 0) return fail(errno);
  ::close(fd);
  if (::unlinkat(folder_fd_, probe.c_str(), 0) != 0) return fail(errno);
  return true;
}

PosixFiles::Lock PosixFiles::LockFolder() {
  if (folder_fd_ < 0) return Lock::kUnsupported;
  if (::flock(folder_fd_, LOCK_EX | LOCK_NB) != 0) {
    return errno == EWOULDBLOCK ? Lock::kBusy : Lock::kUnsupported;
  }
  RemoveLeftovers();
  return Lock::kHeld;
}

void PosixFiles::RemoveLeftovers() {
  const int listing = ::dup(folder_fd_);
  if (listing < 0) return;
  DIR* folder = ::fdopendir(listing);
  if (folder == nullptr) {
    ::close(listing);
    return;
  }
  // Collected first: removing while listing may skip entries.
  std::vector<std::string> leftovers;
  while (const dirent* entry = ::readdir(folder)) {
    if (IsTemporaryName(entry->d_name)) leftovers.emplace_back(entry->d_name);
  }
  ::closedir(folder);
  // Removing a name never touches what a link points to.
  for (const std::string& name : leftovers) ::unlinkat(folder_fd_, name.c_str(), 0);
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
  return IsPlainName(name) && folder_fd_ >= 0 &&
         ::fstatat(folder_fd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

std::optional<std::vector<std::uint8_t>> PosixFiles::ReadAll(const std::string& name,
                                                             std::size_t max_bytes) {
  last_read_failed_ = false;
  if (!IsPlainName(name) || folder_fd_ < 0) return std::nullopt;
  // Never through a link, as writes never write through one: a link planted in the folder
  // cannot make the game read a file from elsewhere (it fails with ELOOP).
  const int fd = ::openat(folder_fd_, name.c_str(), kReadFlags | O_NOFOLLOW);
  int error = fd < 0 ? errno : 0;
  std::vector<std::uint8_t> bytes;
  if (error == 0) error = ReadOpened(fd, max_bytes, bytes);
  if (error == 0) return bytes;
  last_read_failed_ = IsReadFailure(error);
  return std::nullopt;
}

std::optional<Files::Handle> PosixFiles::Create(const std::string& name) {
  if (!IsPlainName(name) || folder_fd_ < 0) return std::nullopt;
  const int fd = ::openat(folder_fd_, name.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
  if (fd < 0) return std::nullopt;
  // The umask may have narrowed the mode below owner read and write.
  if (::fchmod(fd, kFileMode) != 0) {
    ::close(fd);
    ::unlinkat(folder_fd_, name.c_str(), 0);
    return std::nullopt;
  }
  return fd;
}

std::optional<int> PosixFiles::OpenForAppend(const std::string& name) {
  if (!IsPlainName(name) || folder_fd_ < 0) return std::nullopt;
  // O_NONBLOCK: a FIFO without a reader fails at once instead of waiting for one.
  const int fd = ::openat(
      folder_fd_, name.c_str(),
      O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, kFileMode);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {  // a FIFO or device is no log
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
  // A link at `to` is replaced itself; what it pointed to is untouched.
  return IsPlainName(from) && IsPlainName(to) && folder_fd_ >= 0 &&
         ::renameat(folder_fd_, from.c_str(), folder_fd_, to.c_str()) == 0;
}

bool PosixFiles::Remove(const std::string& name) {
  return IsPlainName(name) && folder_fd_ >= 0 && ::unlinkat(folder_fd_, name.c_str(), 0) == 0;
}

bool PosixFiles::SyncFolder() {
  return folder_fd_ >= 0 && ::fsync(folder_fd_) == 0;
}

std::optional<std::vector<std::uint8_t>> ReadRegularFile(const std::string& path,
                                                         std::size_t max_bytes, std::string* why) {
  const int fd = ::open(path.c_str(), kReadFlags);
  int error = fd < 0 ? errno : 0;
  std::vector<std::uint8_t> bytes;
  if (error == 0) error = ReadOpened(fd, max_bytes, bytes);
  if (error == 0) return bytes;
  if (why) {
    *why = error == EFBIG ? "larger than " + std::to_string(max_bytes) + " bytes" : ReasonOf(error);
  }
  return std::nullopt;
}

}  // namespace platform
