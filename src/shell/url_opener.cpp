// URL openers: posix_spawnp without a shell, children reaped without blocking; the recorder
// rewrites its small file whole, atomically.
#include "shell/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>  // environ

#include <algorithm>

namespace shell {

bool AcceptableUrl(const std::string& url) {
  if (url.empty() || url.front() == '-') return false;
  return std::none_of(url.begin(), url.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
  });
}

SystemUrlOpener::~SystemUrlOpener() {
  ReapFinished();
}

void SystemUrlOpener::ReapFinished() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) != 0;  // done, or no longer ours
  });
}

bool SystemUrlOpener::Open(const std::string& url) {
  ReapFinished();
  if (!Acceptable(url)) return false;
  std::string program = program_;
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  children_.push_back(pid);
  return true;
}

bool RecordingUrlOpener::Open(const std::string& url) {
  if (!AcceptableUrl(url)) return false;
  std::vector<std::uint8_t> bytes =
      files_.ReadAll(kFileName, kMaxBytes).value_or(std::vector<std::uint8_t>{});
  bytes.insert(bytes.end(), url.begin(), url.end());
  bytes.push_back('\n');
  if (!platform::WriteFileAtomically(files_, kFileName, bytes)) {
    log_.Warning(std::string("url: cannot write ") + files_.PathOf(kFileName));
    return false;
  }
  log_.Info("url recorded, not opened: " + url);
  return true;
}

}  // namespace shell
