// A data folder and a log in memory for the harnesses: no disk, no output, fresh per input.
#pragma once

#include <string_view>

#include "platform/log.h"
#include "support/fakes.h"

namespace fuzzing {

// The tests' in-memory folder and preferences (tests/support/fakes.h), one per input.
using quintaro::testing::MemoryFiles;
using quintaro::testing::MemoryPrefs;

class NullLog final : public platform::Log {
 public:
  void Write(platform::LogLevel, std::string_view) override {}
};

// Stops the run with a crash that libFuzzer reports and keeps the input for.
[[noreturn]] inline void Fail() {
  __builtin_trap();
}

}  // namespace fuzzing
