// Draw-list building: the walk, the tint rule, outlines and the opaque cores of images.
#include "toolkit/draw_list.h"

#include <algorithm>
#include <cmath>

namespace toolkit {

std::uint8_t Channel(float v) {
  // Clamped first: never negative, so adding 0.5 rounds to the nearest.
  // NOLINTNEXTLINE(bugprone-incorrect-roundings)
  return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

int OutlinePixels(float units, float pixels_per_unit) {
  if (units == 0) return 0;
  return std::max(1, static_cast<int>(std::lround(std::fabs(units) * pixels_per_unit)));
}

Color ImageTint(const Element& element, const Element* pressed) {
  Color tint = element.image->tint;
  if (!element.button) return tint;
  if (!element.button->interactable) {
    return {tint.r * kDisabledShade, tint.g * kDisabledShade, tint.b * kDisabledShade,
            tint.a * kDisabledAlpha};
  }
  if (element.button->press_tint && pressed == &element) {
    return {tint.r * kPressedShade, tint.g * kPressedShade, tint.b * kPressedShade, tint.a};
  }
  return tint;
}

namespace {

class Builder {
 public:
  Builder(const Viewport& viewport, const Element* pressed, DrawSource& source,
          std::vector<DrawCommand>& out)
      : viewport_(viewport), pressed_(pressed), source_(source), out_(out) {}

  // `t` is the element's own transform, composed by the toolkit as hit tests compose it.
  void Visit(const Element& element, const WorldTransform& t, const PixelRect& clip) {
    if (!element.active || element.destroyed()) return;
    const PixelRect pixels = viewport_.ToPixels(t.RectOf(element));
    if (element.image) AddImage(element, t, pixels, clip);
    if (element.text) AddText(element, t, pixels, clip);

    PixelRect inner = clip;
    if (element.clips_children) {
      inner = clip.Intersect(pixels);
      if (inner.Empty()) return;
    }
    for (const auto& child : element.children()) {
      // Checked here too, so that hidden subtrees cost no transform.
      if (child->active && !child->destroyed()) Visit(*child, t.Child(*child), inner);
    }
  }

 private:
  void Push(const DrawCommand& command) {
    if (command.target.Empty() || command.source.w < 0 || command.source.h < 0) return;
    if (command.target.Intersect(command.clip).Empty()) return;  // wholly outside
    out_.push_back(command);
  }

  void AddImage(const Element& element, const WorldTransform& t, const PixelRect& rect,
                const PixelRect& clip) {
    const ImagePart& image = *element.image;
    if (!image.drawn || rect.Empty()) return;
    const Color tint = ImageTint(element, pressed_);
    if (Channel(tint.a) == 0) return;

    const float ppu_x = viewport_.scale * std::fabs(t.scale.x);
    const float ppu_y = viewport_.scale * std::fabs(t.scale.y);
    const int outline_dx = image.outline ? OutlinePixels(image.outline_offset.x, ppu_x) : 0;
    const int outline_dy = image.outline ? OutlinePixels(image.outline_offset.y, ppu_y) : 0;
    // Wholly outside the clip, outline included (a lobby tile scrolled away, a view moved off
    // screen): nothing would be drawn, so its sprite is not asked for either.
    const PixelRect reach{rect.x - outline_dx, rect.y - outline_dy, rect.w + 2 * outline_dx,
                          rect.h + 2 * outline_dy};
    if (reach.Intersect(clip).Empty()) return;

    ImagePieces pieces;  // a plain fill when the image has no sprite
    if (!image.sprite.empty() && !source_.SpritePieces(element, t, rect, pieces)) return;
    if (image.outline) {
      // Copies tinted by the outline colour (multiplying the sprite, as a tint does), under it.
      const Color outline = image.outline->WithAlpha(image.outline->a * tint.a);
      for (const int sy : {-1, 1}) {
        for (const int sx : {-1, 1}) {
          EmitImage(pieces, rect, clip, outline, sx * outline_dx, sy * outline_dy);
        }
      }
    }
    EmitImage(pieces, rect, clip, tint, 0, 0);
  }

  // One copy of the pieces, in `colour`, moved by (dx, dy) pixels (an outline's copies).
  void EmitImage(const ImagePieces& pieces, const PixelRect& rect, const PixelRect& clip,
                 Color colour, int dx, int dy) {
    DrawCommand command;
    command.texture = pieces.texture;
    command.clip = clip;
    command.r = Channel(colour.r);
    command.g = Channel(colour.g);
    command.b = Channel(colour.b);
    command.a = Channel(colour.a);
    if (command.a == 0) return;
    auto part = [&](const PixelRect& local, bool opaque) {
      if (local.Empty()) return;
      command.source = local;
      command.target = {rect.x + dx + local.x, rect.y + dy + local.y, local.w, local.h};
      command.opaque = opaque;
      Push(command);
    };
    const PixelRect& core = pieces.core;
    if (pieces.texture == 0 || pieces.reduced) {
      if (pieces.reduced) command.source = *pieces.reduced;
      command.smooth = pieces.smooth;
      command.target = {rect.x + dx, rect.y + dy, rect.w, rect.h};
      Push(command);
    } else if (command.a < 255 || core.Empty()) {
      part({0, 0, rect.w, rect.h}, false);
    } else {
      // Blending costs several times a copy on a software target: only the edges blend.
      part(core, true);
      part({0, 0, rect.w, core.y}, false);
      part({0, core.y + core.h, rect.w, rect.h - core.y - core.h}, false);
      part({0, core.y, core.x, core.h}, false);
      part({core.x + core.w, core.y, rect.w - core.x - core.w, core.h}, false);
    }
  }

  void AddText(const Element& element, const WorldTransform& t, const PixelRect& rect,
               const PixelRect& clip) {
    const TextPart& text = *element.text;
    if (text.text.empty() || text.color.a <= 0) return;
    const float pixels_per_unit = viewport_.scale * std::fabs(t.scale.y);
    if (pixels_per_unit <= 0) return;
    const int outline_dx = text.outline ? OutlinePixels(text.outline_offset.x, pixels_per_unit) : 0;
    const int outline_dy = text.outline ? OutlinePixels(text.outline_offset.y, pixels_per_unit) : 0;
    TextPiece piece;
    if (!source_.TextPieces(element, pixels_per_unit, rect, outline_dx, outline_dy, piece)) return;
    DrawCommand command;
    command.texture = piece.texture;
    command.source = {0, 0, piece.width, piece.height};
    command.target = {rect.x + static_cast<int>(std::lround(piece.offset_x)),
                      rect.y + static_cast<int>(std::lround(piece.offset_y)), piece.width,
                      piece.height};
    command.clip = clip;
    Push(command);
  }

  const Viewport& viewport_;
  const Element* pressed_;
  DrawSource& source_;
  std::vector<DrawCommand>& out_;
};

}  // namespace

void BuildDrawList(const Element& root, const Viewport& viewport, const Element* pressed,
                   DrawSource& source, std::vector<DrawCommand>& out) {
  Builder(viewport, pressed, source, out).Visit(root, root.World(), viewport.area);
}

}  // namespace toolkit
