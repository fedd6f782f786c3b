// BrowserUrlOpener: window.open with no opener, so the new tab cannot reach the game's page.
#include "web/url_opener.h"

#include <emscripten.h>

namespace web {

bool BrowserUrlOpener::Acceptable(const std::string& url) {
  const bool scheme = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  if (!scheme) return false;
  for (const char c : url) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  }
  return true;
}

bool BrowserUrlOpener::Open(const std::string& url) {
  if (!Acceptable(url)) return false;
  // With "noopener" window.open returns null whether or not a tab opened, so a blocked pop-up
  // cannot be told apart; the call itself is what can fail.
  return EM_ASM_INT(
             {
               try {
                 window.open(UTF8ToString($0), '_blank', 'noopener,noreferrer');
                 return 1;
               } catch (e) {
                 return 0;
               }
             },
             url.c_str()) != 0;
}

}  // namespace web
