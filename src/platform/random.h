// Uniform random integers. The game never seeds it; the desktop seeds it from the OS
// (or from --seed for reproducible runs) and tests script it.
#pragma once

namespace platform {

class Random {
 public:
  virtual ~Random() = default;
  // A value from 0 to n - 1, uniformly; n >= 1.
  virtual int Range(int n) = 0;
};

}  // namespace platform
