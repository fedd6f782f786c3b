// Number widget: exact labels from the integer, count-up on the fixed step.
#include "widgets/number.h"

#include "widgets/number_format.h"

namespace quintaro {

std::int64_t CountUpStep(std::int64_t d) {
  if (d <= 10) return 1;
  if (d <= 100) return 7;
  if (d <= 1'000) return 71;
  if (d <= 10'000) return 731;
  if (d <= 100'000) return 7'321;
  if (d <= 1'000'000) return 97'321;
  return 975'321;
}

void Number::SetNumber(std::int64_t number, const std::string& format, int point) {
  _number = number;
  _current = number;
  _format = format;
  _point = point;
  WriteLabel();
}

void Number::SetNumberWithAnimation(std::int64_t number, const std::string& format, int point,
                                    std::function<void()> callback) {
  _number = number;
  _format = format;
  _point = point;
  _callback = std::move(callback);
  if (_current < _number) return;  // the fixed step counts up and then calls back
  _current = _number;
  WriteLabel();
}

void Number::SetAudio(platform::AudioSource* source, const platform::Clip& clip) {
  soundSource = source;
  soundClip = clip;
}

void Number::Invisible() {
  if (_text == nullptr) _text = element().FirstTextElement();
  if (_text != nullptr) _text->text->text.clear();
  if (_current >= _number) return;
  // A hidden count stops at its target: a later advance would bring the old amount back. The
  // owner hears of the end as on arrival, so what it tied to the count (the win loop) ends too.
  _current = _number;
  if (_callback) {
    auto callback = _callback;
    callback();
  }
}

void Number::FixedUpdate() {
  _timer = (_timer + 1) % kStepsPerAdvance;
  if (_timer != 0) return;
  if (_current >= _number) return;
  _current += CountUpStep(_number - _current);
  WriteLabel();
  if (soundSource != nullptr && !soundClip.empty())
    soundSource->PlayOneShot(soundClip, kTickVolume);
  if (_current == _number && _callback) {
    auto callback = _callback;  // stays stored; copied because it may set a new one
    callback();
  }
}

void Number::WriteLabel() {
  if (_text == nullptr) _text = element().FirstTextElement();
  if (_text == nullptr) return;
  _text->text->text = widgets::FormatNumber(_format, _current, _point);
}

}  // namespace quintaro
