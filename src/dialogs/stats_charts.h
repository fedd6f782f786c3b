// The statistics panel's charts, drawn with plain rectangles and texts: the balance over the
// last plays as a line, the hits of each pay row against their expectation with its band of
// two standard deviations, and the luck meter.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "poker/catalogue.h"
#include "toolkit/element.h"
#include "wallet/luck.h"
#include "wallet/play_stats.h"

namespace quintaro::charts {

// The balance (cents) after each play as a line in the rectangle at `centre` of `size`, with
// its highest and lowest values written beside it.
void BalanceLine(toolkit::Element& parent, std::span<const std::int64_t> balance,
                 toolkit::Vec2 centre, toolkit::Vec2 size);

// The headings of the row bars, a line of `pitch` at y.
void RowBarsHead(toolkit::Element& parent, float y, float width, float pitch);

// A pay row's line at y: its name, a bar of its hits over the band expected +- 2 standard
// deviations with a tick at the expectation, and "hits / expected". scale as in the stats.
void RowBar(toolkit::Element& parent, const std::string& label, const wallet::RowTally& tally,
            std::int64_t scale, float y, float width, float pitch, const std::string& id);

// The share of players with the same holds who won less, as a bar with a marker; 0..1. With no
// share (nothing played yet) the empty frame alone.
void LuckMeter(toolkit::Element& parent, std::optional<double> share, toolkit::Vec2 centre,
               toolkit::Vec2 size);

// "LUCKIER THAN 73 % OF PLAYERS WITH YOUR HOLDS": the share in per cent rounded to the nearest
// whole one, held within 1 to 99 (never "0 %" nor "100 %", which no finite play can be).
std::string LuckWords(double share);

// The reading of the hits by row in plain words: how usual a spread this uneven is, from the
// chance p (0..1) of one at least as uneven with a fair deck.
std::string FairnessWords(bool unusual, double p_value);

}  // namespace quintaro::charts
