// Scene root, virtual screen size, resource look-ups and deferred removal.
#include "toolkit/scene.h"

#include "platform/log.h"

namespace toolkit {

Scene::Scene(const SpriteCatalog& sprites, platform::Log& log)
    : root_(std::make_unique<Element>("Root")), sprites_(sprites), log_(log) {
  root_->scene_ = this;
}

std::optional<Vec2> Scene::NativeSize(const std::string& sprite) {
  if (const SpriteInfo* info = sprites_.Find(sprite)) return info->size;
  LogOnce("sprite:" + sprite, "missing sprite: " + sprite);
  return std::nullopt;
}

void Scene::FlushDestroyed() {
  if (!has_destroyed_) return;
  has_destroyed_ = false;
  root_->RemoveDestroyedChildren();
}

void Scene::LogOnce(const std::string& key, const std::string& line) {
  if (logged_.insert(key).second) log_.Warning(line);
}

}  // namespace toolkit
