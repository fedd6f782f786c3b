// Card: instant turns at speeds 4 and 5, a 600 degrees-per-second flip otherwise.
#include "engine/card.h"

#include <cstdio>

#include "engine/game.h"

namespace quintaro {

std::string Card::FaceSprite(std::int32_t code, bool by_flip) {
  if (code < 100) return by_flip ? "Images/Cards/0" : "Images/Cards/00";
  char name[32];
  std::snprintf(name, sizeof name, "Images/Cards/%02d_%02d", code / 100, code % 100);
  return name;
}

Card& Card::Init(Game& game) {
  _image = &element();
  _game = &game;
  return *this;
}

void Card::Close() {
  if (!isOpen) return;
  _image->image->sprite = kBackSprite;
  isOpen = false;
}

void Card::Open(int speed) {
  if (isOpen) return;
  if (speed >= 4) {
    _image->image->sprite = FaceSprite(_face, false);
    // The controller hears of the turn before the card counts as open.
    _game->onCardOpenEnded();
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
    _game->onCardOpenEnded();
  } else {
    e.rotation_y += step;
  }
}

}  // namespace quintaro
