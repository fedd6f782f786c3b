// Element tree operations: children, look-ups, sibling order, deferred destruction, transforms.
#include "toolkit/element.h"

#include <algorithm>
#include <cmath>

#include "toolkit/scene.h"

namespace toolkit {

Rect Rect::Intersect(const Rect& other) const {
  const float left = std::max(centre.x - half.x, other.centre.x - other.half.x);
  const float right = std::min(centre.x + half.x, other.centre.x + other.half.x);
  const float bottom = std::max(centre.y - half.y, other.centre.y - other.half.y);
  const float top = std::min(centre.y + half.y, other.centre.y + other.half.y);
  if (right <= left || top <= bottom) return {{left, bottom}, {0, 0}};
  return {{(left + right) / 2, (bottom + top) / 2}, {(right - left) / 2, (top - bottom) / 2}};
}

Element::Element(std::string element_name) : name(std::move(element_name)) {}
Element::~Element() = default;

Element* Element::Child(std::size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

Element* Element::FirstLiveChild() const {
  const LiveRange live = LiveChildren();
  const LiveRange::Iterator first = live.begin();
  return first == live.end() ? nullptr : &*first;
}

Element& Element::AddChild(std::string child_name) {
  return AddChild(std::make_unique<Element>(std::move(child_name)));
}

Element& Element::AddChild(std::unique_ptr<Element> child) {
  child->parent_ = this;
  children_.push_back(std::move(child));
  return *children_.back();
}

Element* Element::Find(std::string_view child_name) const {
  for (Element& child : LiveChildren()) {
    if (child.name == child_name) return &child;
    if (Element* found = child.Find(child_name)) return found;
  }
  return nullptr;
}

TextPart* Element::FirstText() {
  Element* holder = FirstTextElement();
  return holder ? &*holder->text : nullptr;
}

Element* Element::FirstTextElement() {
  if (text) return this;
  for (Element& child : LiveChildren()) {
    if (Element* found = child.FirstTextElement()) return found;
  }
  return nullptr;
}

void Element::SetAsLastSibling() {
  if (parent_ == nullptr) return;
  auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [this](const auto& sibling) { return sibling.get() == this; });
  std::rotate(it, it + 1, siblings.end());
}

int Element::SiblingIndex() const {
  if (parent_ == nullptr) return 0;
  const auto& siblings = parent_->children_;
  for (std::size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == this) return static_cast<int>(i);
  }
  return -1;
}

void Element::Destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  active = false;  // gone for input and drawing from now on; freed after the frame
  if (Scene* owner = scene()) owner->NoteDestroyed();
}

bool Element::ActiveInHierarchy() const {
  for (const Element* e = this; e != nullptr; e = e->parent_) {
    if (!e->active) return false;
  }
  return true;
}

WorldTransform Element::World() const {
  return parent_ == nullptr ? WorldTransform::Root(*this) : parent_->World().Child(*this);
}

Rect Element::ScreenRect() const {
  return World().RectOf(*this);
}

Vec2 Element::ScreenToLocal(Vec2 screen) const {
  const WorldTransform t = World();
  const float sx = t.scale.x == 0 ? 1 : t.scale.x;
  const float sy = t.scale.y == 0 ? 1 : t.scale.y;
  return {(screen.x - t.offset.x) / sx, (screen.y - t.offset.y) / sy};
}

Scene* Element::scene() const {
  const Element* e = this;
  while (e->parent_ != nullptr) e = e->parent_;
  return e->scene_;
}

void Element::AttachBehaviour(std::unique_ptr<Behaviour> behaviour) {
  behaviour->element_ = this;
  behaviours_.push_back(std::move(behaviour));
}

void Element::RemoveDestroyedChildren() {
  std::erase_if(children_, [](const auto& child) { return child->destroyed_; });
  for (auto& child : children_) child->RemoveDestroyedChildren();
}

}  // namespace toolkit
