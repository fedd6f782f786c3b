// The twelve sound clips of the game, each a recipe for the synthesiser.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "synth.h"

namespace artgen {

struct SoundClip {
  std::string name;                            // file name without extension under Sounds/
  std::function<std::vector<float>()> render;  // mono samples at kSampleRate
};

// button, deal, card, flip, open, hand, win1, win2, game, credit, popup, ambient.
// win2 (1 s) and ambient (8 s) loop seamlessly: their last sample runs on into their first.
std::vector<SoundClip> SoundClips();

}  // namespace artgen
