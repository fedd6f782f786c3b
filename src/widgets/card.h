// The card behaviour of every card slot: which code it shows, face up or down, held, and the
// flip animation that turns it over about its vertical axis.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "toolkit/element.h"

namespace quintaro {

class Card : public toolkit::Behaviour {
 public:
  static constexpr float kFlipDegreesPerSecond = 600;
  static constexpr const char* kBackSprite = "Images/Cards/back";
  static constexpr float kBackHeight = 238;  // native height of the back and faces, units

  std::int32_t _face = 0;  // card code shown when face up
  bool isOpen = false;     // face up, or turning face up
  bool isHeld = false;
  bool isOpening = false;  // a flip is running
  bool isFlipped = false;  // the running flip is past half-way and shows the face
  toolkit::Element* _image = nullptr;
  std::function<void()> _on_open_ended;  // told when a turn face up has ended

  // The callback hears of every turn face up: at once before the card counts as open (speeds 4
  // and 5), or when the flip ends (1 to 3).
  Card& Init(std::function<void()> on_open_ended);
  void SetCard(std::int32_t face) { _face = face; }
  void Close();          // also ends a running flip
  void Open(int speed);  // speeds 4 and 5 turn at once, 1 to 3 flip
  void Hold();

  void Update(float frame_seconds) override;

  // Sprite of a card code; the joker answers to "00" when turned at once and "0" by the flip.
  static const std::string& FaceSprite(std::int32_t code, bool by_flip);
};

}  // namespace quintaro
