// The scene: the root element, the virtual screen it is laid out on, the sprite catalog and the
// queue of elements destroyed during the current frame.
#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "toolkit/element.h"
#include "toolkit/sprite_catalog.h"

namespace platform {
class Log;
}

namespace toolkit {

class Scene {
 public:
  Scene(const SpriteCatalog& sprites, platform::Log& log);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Element& root() { return *root_; }
  const Element& root() const { return *root_; }
  const SpriteCatalog& sprites() const { return sprites_; }
  platform::Log& log() { return log_; }

  // Size of the visible area in virtual units, centred on the origin.
  void SetVirtualSize(Vec2 size) { virtual_size_ = size; }
  Vec2 virtual_size() const { return virtual_size_; }

  // The least width and height a button answers a finger over, virtual units, centred on its
  // box (which it exceeds where the box is smaller); 0, the default: the box alone.
  void SetTouchMinimum(float units) { touch_minimum_ = units; }
  float touch_minimum() const { return touch_minimum_; }

  // Native size of a sprite, or nothing (logged once per name) when the catalog lacks it.
  std::optional<Vec2> NativeSize(const std::string& sprite);

  // Removes the elements destroyed since the last call. Runs after a frame's updates.
  void FlushDestroyed();

  // Called by Element::Destroy.
  void NoteDestroyed() { has_destroyed_ = true; }

  // Logs a line once per distinct key, for resource faults that would otherwise repeat.
  void LogOnce(const std::string& key, const std::string& line);

 private:
  std::unique_ptr<Element> root_;
  const SpriteCatalog& sprites_;
  platform::Log& log_;
  Vec2 virtual_size_{640, 1136};
  float touch_minimum_ = 0;
  bool has_destroyed_ = false;
  std::unordered_set<std::string> logged_;
};

}  // namespace toolkit
