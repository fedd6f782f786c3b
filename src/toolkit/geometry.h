// Small value types of the scene: points, sizes and colours in virtual units.
#pragma once

namespace toolkit {

struct Vec2 {
  float x = 0;
  float y = 0;
  friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Color {
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;
  friend bool operator==(const Color&, const Color&) = default;
  Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
};

// An axis-aligned rectangle given by its centre and half-extents, in screen virtual units.
struct Rect {
  Vec2 centre;
  Vec2 half;
  bool Contains(Vec2 p) const {
    return p.x >= centre.x - half.x && p.x <= centre.x + half.x && p.y >= centre.y - half.y &&
           p.y <= centre.y + half.y;
  }
  Rect Intersect(const Rect& other) const;
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace toolkit
