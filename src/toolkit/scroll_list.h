// Vertical scroll list: drags move the content; at rest, an end of a content taller than the
// viewport that lies inside the viewport is pulled back to the viewport's edge.
#pragma once

#include "toolkit/element.h"

namespace toolkit {

class ScrollList : public Behaviour {
 public:
  // Attached to the viewport; `content` is its only child.
  explicit ScrollList(Element& content) : content_(&content) {}

  bool TakesDrag() const override { return true; }
  void OnBeginDrag(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnEndDrag(const PointerEvent& event) override;
  void Update(float frame_seconds) override;

  bool dragging() const { return dragging_; }
  float velocity() const { return velocity_; }
  // The content y at which it rests nearest to `y` (pure rest rule).
  float RestingY(float y) const;
  // Not dragged, not gliding and not being pulled back to an edge.
  bool AtRest() const;

 private:
  Element* content_;
  bool dragging_ = false;
  float grab_offset_ = 0;  // content y minus pointer y at the start of the drag
  float velocity_ = 0;     // units per second, for the glide after release
  float last_pointer_y_ = 0;
  float pending_delta_ = 0;
};

// True when every active scroll list under `root` is at rest.
bool ScrollListsAtRest(const Element& root);

}  // namespace toolkit
