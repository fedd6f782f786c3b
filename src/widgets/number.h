// Amount label that counts up to a new value in decreasing steps, one advance every 20 fixed
// steps (100 ms at 5 ms), with a tick sound, and calls back on arrival.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/audio.h"
#include "toolkit/element.h"

namespace quintaro {

// The advance for a remaining difference d: 1, 7, 71, 731, 7321, 97321 or 975321, always less
// than the lower bound of d's band so the count never passes its target.
std::int64_t CountUpStep(std::int64_t difference);

class Number : public toolkit::Behaviour {
 public:
  static constexpr int kStepsPerAdvance = 20;
  static constexpr float kTickVolume = 0.5f;

  void SetNumber(std::int64_t number, const std::string& format, int point);
  void SetNumberWithAnimation(std::int64_t number, const std::string& format, int point,
                              std::function<void()> callback);
  // None for both silences the ticks.
  void SetAudio(platform::AudioSource* source, const platform::Clip& clip);
  // Blanks the label and ends a running count-up at its target, calling back as on arrival.
  void Invisible();

  void FixedUpdate() override;

  std::int64_t number() const { return _number; }
  std::int64_t current() const { return _current; }
  bool counting() const { return _current < _number; }

 private:
  void WriteLabel();

  std::int64_t _number = 0;
  std::int64_t _current = 0;
  std::string _format;
  int _timer = 0;
  int _point = 0;
  platform::Clip soundClip;
  platform::AudioSource* soundSource = nullptr;
  std::function<void()> _callback;
  toolkit::Element* _text = nullptr;
};

}  // namespace quintaro
