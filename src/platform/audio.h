// Audio behind an interface: sources that play named clips ("Sounds/deal" and so on).
#pragma once

#include <memory>
#include <string>

namespace platform {

// A clip is named by its resource path without extension; an empty name is "no clip".
using Clip = std::string;

class AudioSource {
 public:
  virtual ~AudioSource() = default;

  // Fire-and-forget effect; several may overlap. `volume_scale` multiplies the source volume.
  virtual void PlayOneShot(const Clip& clip, float volume_scale) = 0;

  // The source's own clip, played by Play / PlayDelayed and stopped by Stop.
  virtual void SetClip(const Clip& clip) = 0;
  virtual void Play() = 0;
  // Replaces whatever the source's own clip is doing with `clip` after `seconds`.
  virtual void PlayDelayed(float seconds) = 0;
  virtual void Stop() = 0;
  virtual void SetLoop(bool loop) = 0;
  virtual void SetVolume(float volume) = 0;  // 0..1, default 1
  virtual bool IsPlaying() const = 0;
};

class Audio {
 public:
  virtual ~Audio() = default;
  virtual std::unique_ptr<AudioSource> CreateSource() = 0;
  // The application's pause: every source pauses and resumes together. Default: nothing to do.
  virtual void SetPaused(bool /*paused*/) {}
};

}  // namespace platform
