// The court figures of the jacks, queens and kings: a double-headed portrait in a framed panel.
#pragma once

#include "canvas.h"

namespace artgen {

// Draws the figure of `rank` (11 jack, 12 queen, 13 king) of `suit` into the panel whose top-left
// corner is (x, y) and whose size is w × h units: a bust in the upper half and the same bust turned
// half a turn in the lower half, so the card reads the same either way up.
void DrawCourtPanel(cairo_t* cr, int rank, Suit suit, double x, double y, double w, double h);

}  // namespace artgen
