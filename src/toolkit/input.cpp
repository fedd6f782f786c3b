// Pointer routing. A press goes to the top-most active element with an image under the point;
// its nearest button gets the click on release unless the gesture became a drag, which goes to
// the nearest ancestor that takes drags (and cancels the click). A press that lands on no button
// goes to the nearest button whose touch area (its box grown to the scene's touch minimum) holds
// the point, among those drawn over whatever the point did land on.
#include "toolkit/input.h"

#include <algorithm>
#include <cmath>

#include "toolkit/scene.h"

namespace toolkit {

namespace {

// Depth-first, last child first: later siblings are drawn over earlier ones. The transform is
// composed on the way down, step for step as the renderer composes it.
Element* HitIn(Element& element, const WorldTransform& t, Vec2 point) {
  if (!element.active || element.destroyed()) return nullptr;
  const Rect rect = t.RectOf(element);
  if (element.clips_children && !rect.Contains(point)) return nullptr;
  const auto& children = element.children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (Element* hit = HitIn(**it, t.Child(**it), point)) return hit;
  }
  if (element.image && element.image->catches_input && rect.Contains(point)) return &element;
  return nullptr;
}

Element* NearestButton(Element* element) {
  for (Element* e = element; e != nullptr; e = e->parent()) {
    if (e->button) return e;
  }
  return nullptr;
}

Behaviour* DragBehaviour(Element* element) {
  if (element == nullptr) return nullptr;
  for (const auto& behaviour : element->behaviours()) {
    if (behaviour->TakesDrag()) return behaviour.get();
  }
  return nullptr;
}

Element* NearestDragTaker(Element* element) {
  for (Element* e = element; e != nullptr; e = e->parent()) {
    if (DragBehaviour(e) != nullptr) return e;
  }
  return nullptr;
}

// The nearest button whose touch area holds the point, walked in drawing order. Only buttons
// drawn after `floor` (the top-most element under the point, or none) count: nothing drawn over
// them is under the point, so the finger reaches them; one drawn before it is covered there.
struct Reach {
  Vec2 point;
  float minimum = 0;  // touch area's least width and height, virtual units
  const Element* floor = nullptr;
  bool passed_floor = false;
  Element* best = nullptr;
  float best_distance = 0;

  static float Gap(float p, float centre, float half) {
    return std::max(0.0f, std::fabs(p - centre) - half);
  }

  void Walk(Element& element, const WorldTransform& t) {
    if (!element.active || element.destroyed()) return;
    const Rect rect = t.RectOf(element);
    if (element.clips_children && !rect.Contains(point)) return;
    if (&element == floor) passed_floor = true;
    if (passed_floor && element.button && element.image && element.image->catches_input) {
      const Rect area{rect.centre,
                      {std::max(rect.half.x, minimum / 2), std::max(rect.half.y, minimum / 2)}};
      if (area.Contains(point)) {
        const float distance = std::hypot(Gap(point.x, rect.centre.x, rect.half.x),
                                          Gap(point.y, rect.centre.y, rect.half.y));
        // Ties go to the later one, drawn on top.
        if (best == nullptr || distance <= best_distance) {
          best = &element;
          best_distance = distance;
        }
      }
    }
    for (const auto& child : element.children()) Walk(*child, t.Child(*child));
  }
};

float Distance(Vec2 a, Vec2 b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

Element* InputRouter::HitTest(Vec2 position) const {
  return HitIn(scene_.root(), scene_.root().World(), position);
}

Element* InputRouter::TouchTest(Vec2 position) const {
  Element* hit = HitTest(position);
  const float minimum = scene_.touch_minimum();
  if (minimum <= 0 || NearestButton(hit) != nullptr) return hit;
  Reach reach{.point = position, .minimum = minimum, .floor = hit, .passed_floor = hit == nullptr};
  reach.Walk(scene_.root(), scene_.root().World());
  return reach.best != nullptr ? reach.best : hit;
}

void InputRouter::ForgetDestroyed() {
  // A handler may destroy the element under the finger; never touch it again afterwards.
  if (pressed_button_ && !pressed_button_->ActiveInHierarchy()) pressed_button_ = nullptr;
  if (drag_element_ && !drag_element_->ActiveInHierarchy()) {
    drag_element_ = nullptr;
    dragging_ = false;
  }
}

void InputRouter::PointerDown(Vec2 position) {
  down_ = true;
  dragging_ = false;
  exited_ = false;
  press_position_ = position;
  Element* hit = TouchTest(position);
  pressed_button_ = NearestButton(hit);
  drag_element_ = NearestDragTaker(hit);
}

void InputRouter::PointerMove(Vec2 position) {
  if (!down_) return;
  ForgetDestroyed();
  const PointerEvent event{position, press_position_};
  if (!dragging_) {
    if (Distance(position, press_position_) <= kDragThreshold) return;
    pressed_button_ = nullptr;  // the gesture is a drag now: no click on release
    if (drag_element_ == nullptr) return;
    dragging_ = true;
    DragBehaviour(drag_element_)->OnBeginDrag(event);
    ForgetDestroyed();
  }
  if (!dragging_ || drag_element_ == nullptr) return;
  DragBehaviour(drag_element_)->OnDrag(event);
  ForgetDestroyed();
  if (drag_element_ != nullptr && !exited_ && !drag_element_->ScreenRect().Contains(position)) {
    exited_ = true;
    DragBehaviour(drag_element_)->OnPointerExit(event);
  }
}

void InputRouter::PointerUp(Vec2 position) {
  if (!down_) return;
  down_ = false;
  ForgetDestroyed();
  const PointerEvent event{position, press_position_};
  if (dragging_ && drag_element_ != nullptr) {
    dragging_ = false;
    DragBehaviour(drag_element_)->OnEndDrag(event);
  } else if (pressed_button_ != nullptr) {
    // A click needs the release over the same button; disabled buttons swallow it silently.
    Element* released_on = NearestButton(TouchTest(position));
    if (released_on == pressed_button_ && pressed_button_->button->interactable &&
        pressed_button_->button->on_click) {
      auto handler = pressed_button_->button->on_click;  // the handler may destroy the button
      pressed_button_ = nullptr;
      handler();
    }
  }
  dragging_ = false;
  pressed_button_ = nullptr;
  drag_element_ = nullptr;
}

}  // namespace toolkit
