// Audio through SDL_mixer: clips "Sounds/<name>" loaded once from <resources>/Sounds/<name>.wav,
// one-shot effects on free channels and each source's own clip on a channel reserved for it.
// Without an audio device everything runs and nothing is heard. The device may be opened after
// start-up, on a worker thread (opening can take a tenth of a second where there is no sound
// card); until it is open the game runs silently and a looped clip asked for starts then.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/log.h"
#include "toolkit/scheduler.h"

struct Mix_Chunk;

namespace shell {

class SdlAudio;

class SdlAudioSource final : public platform::AudioSource {
 public:
  SdlAudioSource(SdlAudio& audio, int channel) : audio_(&audio), channel_(channel) {}
  ~SdlAudioSource() override;
  SdlAudioSource(const SdlAudioSource&) = delete;
  SdlAudioSource& operator=(const SdlAudioSource&) = delete;

  void PlayOneShot(const platform::Clip& clip, float volume_scale) override;
  void SetClip(const platform::Clip& clip) override { clip_ = clip; }
  void Play() override;
  void PlayDelayed(float seconds) override;
  void Stop() override;
  // Takes effect on the next Play: SDL_mixer cannot change the loop count of a playing clip.
  void SetLoop(bool loop) override { loop_ = loop; }
  void SetVolume(float volume) override;
  bool IsPlaying() const override;

  // Advances a pending delayed start; called by SdlAudio::Update.
  void Update(double seconds);
  int channel() const { return channel_; }
  const platform::Clip& clip() const { return clip_; }
  bool loop() const { return loop_; }
  float volume() const { return volume_; }
  bool delay_pending() const { return delay_left_ >= 0; }
  // Whether the clip should be heard once the device opens (Play on a looped clip before it).
  bool waiting_for_device() const { return waiting_; }

 private:
  friend class SdlAudio;
  SdlAudio* audio_;  // null once the audio system is gone
  int channel_;      // reserved channel of the own clip; -1 without a device
  platform::Clip clip_;
  bool loop_ = false;
  float volume_ = 1;
  double delay_left_ = -1;  // seconds until the delayed start; negative when none is pending
  bool waiting_ = false;
  bool waiting_for_file_ = false;  // a looped clip played while its file was on its way
  // The device is open and this source has its channel.
  bool Live() const;
};

class SdlAudio final : public platform::Audio {
 public:
  static constexpr int kMixingChannels = 16;  // for overlapping one-shots

  // Opens the default audio device unless `open_device` is false (the headless mode, or a
  // window that opens it later with OpenDeviceInBackground). A device that cannot be opened is
  // logged once and the system stays silent. OpenDeviceInBackground opens it on a queue of
  // `scheduler` (null: a thread of its own); where the scheduler has no threads, at once, on
  // the calling thread.
  SdlAudio(std::string resource_dir, platform::Log& log, bool open_device = true,
           toolkit::Scheduler* scheduler = nullptr);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  std::unique_ptr<platform::AudioSource> CreateSource() override;

  // Starts opening the default device on the scheduler's queue (see the constructor);
  // Update takes the device into use when it is ready. Does nothing after the first call.
  void OpenDeviceInBackground();
  // Waits for a background opening to finish and takes its result (for tests and shutdown).
  void FinishOpening();

  // Clip files not yet there (Host::file_ready): a one-shot due meanwhile is left out, a looped
  // clip starts once its file is in.
  void SetFileReady(std::function<bool(const std::string& path, bool needed)> ready) {
    file_ready_ = std::move(ready);
  }
  // Per-frame step of pending delayed starts, in seconds of frame time; also takes a device
  // opened in the background into use.
  void Update(double seconds);
  // The application's pause: every channel pauses and resumes together.
  void SetPaused(bool paused) override;

  struct Mixer;  // the mixer's functions (sdl_audio.cpp)

  bool available() const { return available_; }
  // The loaded clip, or null (logged once per name) when its file cannot be read.
  Mix_Chunk* Chunk(const platform::Clip& clip);
  platform::Log& log() { return log_; }

 private:
  friend class SdlAudioSource;
  void Forget(SdlAudioSource& source);
  // The mixer, SDL's audio subsystem and the device; the reason in `error` when they cannot
  // start.
  static bool OpenDevice(std::string& error, const Mixer*& mixer);
  // After a successful open: channels for every source so far, and the looped clips waiting.
  void UseDevice();
  void TakeOpened();

  std::string ClipPath(const platform::Clip& clip) const {
    return resource_dir_ + "/" + clip + ".wav";
  }
  // Whether the clip's file is on its way (asked for by the call).
  bool Late(const platform::Clip& clip) const {
    return file_ready_ && !clip.empty() && !file_ready_(ClipPath(clip), /*needed=*/true);
  }
  std::function<bool(const std::string& path, bool needed)> file_ready_;  // null: all there
  std::string resource_dir_;
  platform::Log& log_;
  toolkit::ThreadScheduler own_scheduler_;
  toolkit::Scheduler& scheduler_;
  bool available_ = false;
  const Mixer* mix_ = nullptr;  // set with a device that opened; used only while available_
  bool paused_ = false;
  std::map<platform::Clip, Mix_Chunk*> chunks_;  // null entries: failed to load
  std::vector<SdlAudioSource*> sources_;
  std::set<int> free_reserved_;  // reserved channels released by destroyed sources
  int reserved_ = 0;             // channels 0 .. reserved_-1 belong to sources
  enum : int { kNotOpened, kOpening, kOpened, kFailed };
  std::atomic<int> opening_{kNotOpened};       // written by the worker, read by the main thread
  bool opening_taken_ = false;                 // the worker's result has been taken into use
  std::string open_error_;                     // the worker's reason when it failed
  std::unique_ptr<toolkit::JobQueue> opener_;  // made by the first OpenDeviceInBackground
};

}  // namespace shell
