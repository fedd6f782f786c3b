// Pointer routing: taps to buttons, drags to the nearest ancestor that takes drags.
#pragma once

#include "toolkit/element.h"

namespace toolkit {

class Scene;

// Movement beyond this distance (virtual units) turns a press into a drag and cancels its click.
inline constexpr float kDragThreshold = 10;

class InputRouter {
 public:
  explicit InputRouter(Scene& scene) : scene_(scene) {}

  void PointerDown(Vec2 position);
  void PointerMove(Vec2 position);
  void PointerUp(Vec2 position);

  // The top-most active element with an image under the point (texts do not catch).
  Element* HitTest(Vec2 position) const;
  // What a finger at the point presses: the hit when it is (inside) a button, else the nearest
  // button whose touch area holds the point (see Scene::touch_minimum), else the hit.
  Element* TouchTest(Vec2 position) const;

  // The element currently shown pressed, for the renderer's press tint.
  const Element* pressed() const {
    return pressed_button_ && !dragging_ ? pressed_button_ : nullptr;
  }

 private:
  void ForgetDestroyed();

  Scene& scene_;
  bool down_ = false;
  bool dragging_ = false;
  bool exited_ = false;
  Vec2 press_position_;
  Element* pressed_button_ = nullptr;  // nearest ancestor-or-self of the hit with a button
  Element* drag_element_ = nullptr;    // nearest ancestor-or-self with a drag-taking behaviour
};

}  // namespace toolkit
