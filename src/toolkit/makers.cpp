// Element makers shared by every screen builder.
#include "toolkit/makers.h"

#include "toolkit/scene.h"
#include "toolkit/scroll_list.h"

namespace toolkit {

Element& Panel(Element& parent, Vec2 centre, Vec2 size, Color tint, std::string name) {
  Element& e = parent.AddChild(std::move(name));
  e.position = centre;
  e.size = size;
  e.image.emplace().tint = tint;
  return e;
}

Element& Image(Element& parent, const std::string& sprite, ImageMode mode, Vec2 centre, Vec2 size,
               Color tint, std::string name) {
  Element& e = parent.AddChild(std::move(name));
  e.position = centre;
  e.size = size;
  ImagePart& part = e.image.emplace();
  part.sprite = sprite;
  part.tint = tint;
  part.mode = mode;
  if (mode == ImageMode::kNative) {
    // The rectangle takes the sprite's own size when made; later sprite changes draw into it.
    if (Scene* scene = parent.scene()) {
      if (auto native = scene->NativeSize(sprite)) e.size = *native;
    }
  }
  return e;
}

Element& Text(Element& parent, const std::string& string, const TextStyle& style, Vec2 centre,
              Vec2 size, std::string name) {
  Element& e = parent.AddChild(std::move(name));
  e.position = centre;
  e.size = size;
  e.text.emplace();
  static_cast<TextStyle&>(*e.text) = style;
  e.text->text = string;
  return e;
}

Element& Button(Element& parent, const std::string& sprite, Vec2 centre, Vec2 size,
                std::function<void()> on_click, std::string name) {
  Element& e = Image(parent, sprite, ImageMode::kSliced, centre, size, {}, std::move(name));
  e.button = ButtonPart{std::move(on_click), true, true};
  return e;
}

Element& Label(Element& button, const std::string& string, const TextStyle& style, Vec2 size,
               Vec2 centre, std::string name) {
  return Text(button, string, style, centre, size, std::move(name));
}

Element& Scrim(Element& view, Vec2 virtual_size, Color colour) {
  return Panel(view, {0, 0}, virtual_size, colour);
}

Element& ScrollView(Element& parent, Vec2 viewport_centre, Vec2 viewport_size, Vec2 content_size,
                    Vec2 content_centre, Color content_tint, std::string name) {
  Element& viewport = parent.AddChild(std::move(name));
  viewport.position = viewport_centre;
  viewport.size = viewport_size;
  viewport.clips_children = true;
  // The mask catches drags over the whole viewport but is not drawn.
  ImagePart& mask = viewport.image.emplace();
  mask.tint = {1, 1, 1, 0};
  mask.drawn = false;
  Element& content = Panel(viewport, content_centre, content_size, content_tint, "Content");
  viewport.AddBehaviour<ScrollList>(content);
  return content;
}

}  // namespace toolkit
