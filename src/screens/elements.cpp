// Small helpers the screen builders and the game logic share for texts and buttons.
#include "engine/game.h"

namespace quintaro {

toolkit::TextStyle Game::Style(const char* font, float size, toolkit::Color colour,
                               toolkit::Align align) const {
  return {.font = font, .size = size, .color = colour, .align = align, .outline = std::nullopt};
}

void Game::SetText(toolkit::Element* element, const std::string& text) {
  if (element != nullptr && element->text) element->text->text = text;
}

std::string Game::TextOf(const toolkit::Element* element) {
  return element != nullptr && element->text ? element->text->text : std::string{};
}

void Game::SetInteractable(toolkit::Element* button, bool interactable) {
  if (button == nullptr || !button->button) return;
  button->button->interactable = interactable;
  // The label (the first text inside the button) keeps its colour at half or full alpha.
  if (toolkit::TextPart* label = button->FirstText()) label->color.a = interactable ? 1.0f : 0.5f;
}

toolkit::SequenceId Game::StartSequence(toolkit::Sequence sequence) {
  return app_.sequences().Start(std::move(sequence));
}

}  // namespace quintaro
