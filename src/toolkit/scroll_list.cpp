// Scroll list: follow the finger while dragging, glide with deceleration after release, and
// pull an end that lies inside the viewport back to the viewport's edge.
#include "toolkit/scroll_list.h"

#include <algorithm>
#include <cmath>

namespace toolkit {

namespace {
constexpr float kDecelerationPerSecond = 0.135f;  // velocity kept after one second of glide
constexpr float kPullBackSeconds = 0.06f;         // time constant of the pull to an edge
constexpr float kRestSnap = 0.5f;                 // closer than this (units) snaps to rest
constexpr float kMinVelocity = 5.0f;              // slower glides (units/s) stop
}  // namespace

float ScrollList::RestingY(float y) const {
  const float content_half = content_->size.y / 2;
  const float viewport_half = element().size.y / 2;
  if (content_half <= viewport_half) return y;  // a short list has no ends to pull back
  return std::clamp(y, viewport_half - content_half, content_half - viewport_half);
}

bool ScrollList::AtRest() const {
  return !dragging_ && velocity_ == 0 && RestingY(content_->position.y) == content_->position.y;
}

bool ScrollListsAtRest(const Element& root) {
  if (!root.active || root.destroyed()) return true;
  for (const auto& behaviour : root.behaviours()) {
    const auto* list = dynamic_cast<const ScrollList*>(behaviour.get());
    if (list != nullptr && !list->AtRest()) return false;
  }
  for (const auto& child : root.children()) {
    if (!ScrollListsAtRest(*child)) return false;
  }
  return true;
}

void ScrollList::OnBeginDrag(const PointerEvent& event) {
  dragging_ = true;
  velocity_ = 0;
  pending_delta_ = 0;
  const float pointer = element().ScreenToLocal(event.position).y;
  last_pointer_y_ = pointer;
  grab_offset_ = content_->position.y - element().ScreenToLocal(event.press_position).y;
  OnDrag(event);
}

void ScrollList::OnDrag(const PointerEvent& event) {
  if (!dragging_) return;
  const float pointer = element().ScreenToLocal(event.position).y;
  const float wanted = pointer + grab_offset_;
  const float rest = RestingY(wanted);
  // Past an end the content follows the finger at half the distance, as a hint of the edge.
  content_->position.y = rest + (wanted - rest) * 0.5f;
  pending_delta_ += pointer - last_pointer_y_;
  last_pointer_y_ = pointer;
}

void ScrollList::OnEndDrag(const PointerEvent&) {
  dragging_ = false;
}

void ScrollList::Update(float frame_seconds) {
  if (frame_seconds <= 0) return;
  float& y = content_->position.y;
  if (dragging_) {
    const float instant = pending_delta_ / frame_seconds;
    velocity_ += (instant - velocity_) * std::min(1.0f, frame_seconds * 10);
    pending_delta_ = 0;
    return;
  }
  const float rest = RestingY(y);
  if (rest != y) {
    velocity_ = 0;
    y = rest + (y - rest) * std::exp(-frame_seconds / kPullBackSeconds);
    if (std::fabs(y - rest) < kRestSnap) y = rest;
    return;
  }
  if (std::fabs(velocity_) < kMinVelocity) {
    velocity_ = 0;
    return;
  }
  y += velocity_ * frame_seconds;
  velocity_ *= std::pow(kDecelerationPerSecond, frame_seconds);
}

}  // namespace toolkit
