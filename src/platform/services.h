// Every platform interface the game may use, handed to the controller as one bundle.
#pragma once

#include "platform/ads.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/notices.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/settings.h"
#include "platform/store.h"
#include "platform/url.h"
#include "platform/video.h"

namespace platform {

// The names a device service gives the controls that dismiss its own screens (the purchase
// sheet's cancel, the video's and the interstitial's close), so that the game's Escape key
// reaches them knowing no stand-in.
inline constexpr const char* kPurchaseCancelName = "SandboxCancelButton";
inline constexpr const char* kVideoCloseName = "SandboxVideoClose";
inline constexpr const char* kInterstitialCloseName = "SandboxInterstitialClose";

struct ScreenMetrics {
  int width_px = 640;
  int height_px = 1136;
  int dpi = 320;
};

struct Services {
  Clock& clock;
  Random& random;
  Prefs& prefs;
  Files& files;
  Audio& audio;
  Store& store;
  Video& video;
  AdSdk& ads;
  NoticePlugin& notices;
  Url& url;
  Log& log;
  const AppSettings& settings;
  ScreenMetrics screen;
};

}  // namespace platform
