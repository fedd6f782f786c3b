// Builders of the sandbox screens.
#include "sandbox/overlay.h"

namespace sandbox {

void AddOverlay(toolkit::Scene& scene) {
  if (scene.root().Find(kOverlayName) == nullptr) scene.root().AddChild(kOverlayName);
}

toolkit::Element& OverlayOf(toolkit::Scene& scene) {
  toolkit::Element* overlay = scene.root().Find(kOverlayName);
  return overlay != nullptr ? *overlay : scene.root();
}

bool OverlayShowing(const toolkit::Scene& scene) {
  const toolkit::Element* overlay = scene.root().Find(kOverlayName);
  return overlay != nullptr && overlay->FirstLiveChild() != nullptr;
}

toolkit::TextStyle TextLook(float size, toolkit::Color colour) {
  toolkit::TextStyle look;
  look.font = kFont;
  look.size = size;
  look.color = colour;
  look.outline = kBlack;
  return look;
}

toolkit::Element& Backdrop(toolkit::Scene& scene, const std::string& name, toolkit::Color colour) {
  toolkit::Element& backdrop =
      toolkit::Panel(OverlayOf(scene), {0, 0}, scene.virtual_size(), colour, name);
  return backdrop;
}

toolkit::Element& LabelledButton(toolkit::Element& parent, const char* sprite, toolkit::Vec2 centre,
                                 toolkit::Vec2 size, const std::string& label,
                                 std::function<void()> on_click, std::string name) {
  toolkit::Element& button =
      toolkit::Button(parent, sprite, centre, size, std::move(on_click), std::move(name));
  toolkit::Label(button, label, TextLook(34), {size.x, size.y});
  return button;
}

toolkit::Element& CloseButton(toolkit::Element& parent, toolkit::Vec2 centre,
                              std::function<void()> on_click, std::string name) {
  toolkit::Element& close = toolkit::Image(parent, "Images/bt_close", toolkit::ImageMode::kNative,
                                           centre, {}, {}, std::move(name));
  close.button.emplace();
  close.button->on_click = std::move(on_click);
  return close;
}

}  // namespace sandbox
