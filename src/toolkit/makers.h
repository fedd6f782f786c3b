// Element makers used by the screen builders. Each appends a child and returns it, so that a
// builder reads top-down like a layout table. Sizes are width x height, centres relative to the
// parent's centre, all in virtual units.
#pragma once

#include <functional>
#include <string>

#include "toolkit/element.h"

namespace toolkit {

// Plain rectangle with a tint (no sprite).
Element& Panel(Element& parent, Vec2 centre, Vec2 size, Color tint, std::string name = {});

// Image from a sprite. With ImageMode::kNative the size is the sprite's own (size is ignored).
Element& Image(Element& parent, const std::string& sprite, ImageMode mode, Vec2 centre, Vec2 size,
               Color tint = {}, std::string name = {});

// Text only, in a rectangle.
Element& Text(Element& parent, const std::string& string, const TextStyle& style, Vec2 centre,
              Vec2 size, std::string name = {});

// Button with a sliced sprite; add its label with Label() so that the label is its first child.
Element& Button(Element& parent, const std::string& sprite, Vec2 centre, Vec2 size,
                std::function<void()> on_click, std::string name = {});

// A button's label, centred on it.
Element& Label(Element& button, const std::string& string, const TextStyle& style, Vec2 size,
               Vec2 centre = {}, std::string name = {});

// Full-screen dimming rectangle appended as the last child of a view; blocks input behind it.
Element& Scrim(Element& view, Vec2 virtual_size, Color colour = {0, 0, 0, 0.5f});

class ScrollList;
// A masked viewport that scrolls `content` vertically by dragging; returns the content.
Element& ScrollView(Element& parent, Vec2 viewport_centre, Vec2 viewport_size, Vec2 content_size,
                    Vec2 content_centre, Color content_tint, std::string name = {});

}  // namespace toolkit
