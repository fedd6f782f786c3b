// Opens a URL in the system's handler (the store page).
#pragma once

#include <string>

namespace platform {

class Url {
 public:
  virtual ~Url() = default;
  // Returns false when no opener could be started.
  virtual bool Open(const std::string& url) = 0;
};

}  // namespace platform
