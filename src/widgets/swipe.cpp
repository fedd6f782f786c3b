// Swipe: slot maths and the drag rules.
#include "widgets/swipe.h"

#include <cmath>
#include <string>

#include "platform/log.h"

namespace quintaro {

int SwipeSlot(float local_x, float width, int count) {
  return static_cast<int>(std::ceil(local_x / width + static_cast<float>(count) / 2 - 1));
}

void Swipe::SetList(int count, float width, std::function<void(int)> callback) {
  _count = count;
  _width = width;
  _callback = std::move(callback);
}

void Swipe::OnBeginDrag(const toolkit::PointerEvent& event) {
  if (!_enable) return;
  _dragging = true;
  _position = element().ScreenToLocal(event.press_position);
  _start = SwipeSlot(_position.x, _width, _count);
  log_.Debug("OnPointerDown: " + std::to_string(_position.x) + "," + std::to_string(_start));
  if (_start < 0 || _start >= _count) {
    _dragging = false;
    return;
  }
  if (_callback) _callback(_start);
  _prev = _start;
}

void Swipe::OnDrag(const toolkit::PointerEvent& event) {
  if (!_enable || !_dragging) return;
  const int c = SwipeSlot(element().ScreenToLocal(event.position).x, _width, _count);
  if (c == _prev) return;
  if ((c - _prev) * (_prev - _start) < 0) {  // turned back towards the start
    _dragging = false;
    return;
  }
  if (c < 0 || c >= _count) return;  // past the end of the row; the drag goes on
  if (_callback) _callback(c);
  _prev = c;
  log_.Debug("OnDrag:" + std::to_string(event.position.x));
}

void Swipe::OnEndDrag(const toolkit::PointerEvent&) {
  if (_enable) _dragging = false;
}

void Swipe::OnPointerExit(const toolkit::PointerEvent&) {
  if (_enable) _dragging = false;
}

}  // namespace quintaro
