// Drag-to-hold over a row of slots: one drag toggles every slot the finger enters, in one
// direction; turning back ends the drag.
#pragma once

#include <functional>

#include "toolkit/element.h"

namespace platform {
class Log;
}

namespace quintaro {

// Slot under a local x: ceil(x / width + count / 2 - 1); slots outside 0..count-1 lie beyond
// the row.
int SwipeSlot(float local_x, float width, int count);

class Swipe : public toolkit::Behaviour {
 public:
  explicit Swipe(platform::Log& log) : log_(log) {}

  void SetList(int count, float width, std::function<void(int)> callback);
  void SetEnable(bool enable) { _enable = enable; }
  bool enabled() const { return _enable; }
  bool dragging() const { return _dragging; }

  bool TakesDrag() const override { return true; }
  void OnBeginDrag(const toolkit::PointerEvent& event) override;
  void OnDrag(const toolkit::PointerEvent& event) override;
  void OnEndDrag(const toolkit::PointerEvent& event) override;
  void OnPointerExit(const toolkit::PointerEvent& event) override;

 private:
  platform::Log& log_;
  bool _dragging = false;
  bool _enable = false;
  int _start = 0;
  int _prev = 0;
  int _count = 0;
  float _width = 0;
  std::function<void(int)> _callback;
  toolkit::Vec2 _position;
};

}  // namespace quintaro
