// Card: instant turns at speeds 4 and 5, a 600 degrees-per-second flip otherwise.
#include "widgets/card.h"

#include <array>
#include <cstdio>
#include <utility>

namespace quintaro {

const std::string& Card::FaceSprite(std::int32_t code, bool by_flip) {
  // Every face name, made once: a draw turns up to 245 cards and each turn names its sprite.
  static const std::array<std::string, 500> kNames = [] {
    std::array<std::string, 500> names;
    for (int suit = 1; suit <= 4; ++suit) {
      for (int rank = 1; rank <= 14; ++rank) {
        char name[32];
        std::snprintf(name, sizeof name, "Images/Cards/%02d_%02d", suit, rank);
        names[static_cast<std::size_t>(suit * 100 + rank)] = name;
      }
    }
    names[0] = "Images/Cards/00";
    names[1] = "Images/Cards/0";
    return names;
  }();
  if (code < 100 || code >= 500) return kNames[by_flip ? 1 : 0];  // the joker
  return kNames[static_cast<std::size_t>(code)];
}

Card& Card::Init(std::function<void()> on_open_ended) {
  _image = &element();
  _on_open_ended = std::move(on_open_ended);
  return *this;
}

void Card::Close() {
  if (!isOpen) return;
  _image->image->sprite = kBackSprite;
  isOpen = false;
  // A flip cut short ends here, so the next Open turns the card from flat and loads its face
  // again; resumed past half-way it would finish on the back.
  isOpening = false;
  isFlipped = false;
  element().rotation_y = 0;
}

void Card::Open(int speed) {
  if (isOpen) return;
  if (speed >= 4) {
    _image->image->sprite = FaceSprite(_face, false);
    // The controller hears of the turn before the card counts as open.
    if (_on_open_ended) _on_open_ended();
    isOpen = true;
    return;
  }
  isOpening = true;
  isOpen = true;
}

void Card::Hold() {
  if (isHeld) {
    Close();
  } else {
    Open(5);
  }
  isHeld = !isHeld;
}

void Card::Update(float frame_seconds) {
  if (!isOpen || !isOpening) return;
  toolkit::Element& e = element();
  const float step = frame_seconds * kFlipDegreesPerSecond;
  if (!isFlipped) {
    if (e.rotation_y + step > 90) {
      _image->image->sprite = FaceSprite(_face, true);
      e.rotation_y = 270;  // the card's edge, about to show its front
      isFlipped = true;
    } else {
      e.rotation_y += step;
    }
    return;
  }
  if (e.rotation_y + step > 360) {
    e.rotation_y = 0;
    isOpening = false;
    isFlipped = false;
    if (_on_open_ended) _on_open_ended();
  } else {
    e.rotation_y += step;
  }
}

}  // namespace quintaro
