// Opens URLs (the store page) in a new browser tab.
#pragma once

#include <string>

#include "platform/url.h"

namespace web {

class BrowserUrlOpener final : public platform::Url {
 public:
  // Only http(s) URLs: anything else (javascript:, data:) would run in or replace the game's page.
  bool Open(const std::string& url) override;
  static bool Acceptable(const std::string& url);
};

}  // namespace web
