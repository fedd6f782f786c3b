// The Game's parts from the layers above the rules, and the wiring of their events to the views.
#pragma once

#include "engine/game.h"

namespace quintaro {

// The wallet's and the services' announcements, each to the view that shows it: the bonus's
// labels, the coins arriving, the shop's unavailable packs and pending purchase, the notice of
// a balance that could not be saved. Once, right after the Game is made.
void WireViews(Game& game);

}  // namespace quintaro
