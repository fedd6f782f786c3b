// Level-prefixed log lines.
#include "shell/stderr_log.h"

#include <unistd.h>

#include <cstdio>

namespace shell {

StderrLog::~StderrLog() {
  if (file_ != nullptr) std::fclose(file_);
}

const char* StderrLog::LevelName(platform::LogLevel level) {
  switch (level) {
    case platform::LogLevel::kDebug:
      return "debug";
    case platform::LogLevel::kInfo:
      return "info";
    case platform::LogLevel::kWarning:
      return "warning";
    case platform::LogLevel::kError:
      return "error";
  }
  return "log";
}

void StderrLog::Write(platform::LogLevel level, std::string_view line) {
  if (!enabled_ || (level == platform::LogLevel::kDebug && !verbose_)) return;
  const int length = static_cast<int>(line.size());
  std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), length, line.data());
  if (file_ != nullptr) {
    std::fprintf(file_, "[%s] %.*s\n", LevelName(level), length, line.data());
    std::fflush(file_);
  }
}

bool StderrLog::AttachFile(int fd) {
  if (file_ != nullptr) std::fclose(file_);
  file_ = ::fdopen(fd, "a");
  if (file_ == nullptr) ::close(fd);
  return file_ != nullptr;
}

}  // namespace shell
