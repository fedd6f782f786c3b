// The advertising controller: one bottom banner for the whole run and one preloaded
// interstitial at a time, shown on returning to the lobby and on closing the shop.
#pragma once

#include <functional>
#include <string>

#include "platform/ads.h"
#include "platform/log.h"
#include "toolkit/sequence.h"

namespace quintaro {

class AdController {
 public:
  // How long a shown interstitial may stay without reporting its close before the caller's
  // continuation runs anyway, in seconds of frame time (frames stop while the app is paused,
  // as it is under a phone's full-screen ad, so only a close that is truly lost runs it out).
  static constexpr double kCloseWaitSeconds = 60;

  AdController(platform::AdSdk& sdk, platform::Log& log, toolkit::Sequencer& sequences,
               std::string banner_unit_id, std::string interstitial_unit_id);
  ~AdController();
  AdController(const AdController&) = delete;
  AdController& operator=(const AdController&) = delete;

  void InitAds(bool smart);
  void RequestBanner(bool smart);
  void RequestInterstitial();
  bool IsInterstitialLoaded() const;
  // Runs the callback after the shown interstitial closes, or at once when none is loaded.
  void ShowInterstitial(std::function<void()> callback);

  bool showing() const { return static_cast<bool>(_callback_interstitial); }
  bool banner_requested() const { return banner_requested_; }

  void HandleAdLoaded();
  void HandleAdFailedToLoad(const std::string& message);
  void HandleAdOpened();
  void HandleAdClosed();
  void HandleAdLeftApplication();
  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad(const std::string& message);
  void HandleInterstitialOpened();
  void HandleInterstitialClosed();
  void HandleInterstitialLeftApplication();

 private:
  toolkit::Sequence CloseWatch();
  void StopWatch();

  platform::AdSdk& sdk_;
  platform::Log& log_;
  toolkit::Sequencer& sequences_;
  std::string banner_unit_id_;
  std::string interstitial_unit_id_;
  std::function<void()> _callback_interstitial;
  toolkit::SequenceId watch_ = 0;
  bool banner_requested_ = false;
};

}  // namespace quintaro
