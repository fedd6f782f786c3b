// The exact optimal returns of the shipped pay tables. Written by `quintaro-odds
// known-returns` (run it again after changing a pay table); a test counts every entry
// again with the analysis.
#include "poker/analysis/known_returns.h"

namespace engine::analysis {
namespace {

// {game, bet, fingerprint, numerator, denominator, deals}
constexpr KnownReturn kKnownReturns[] = {
    {jacks_or_better, 1, 0x5ac7ea0be5a535e6ull, 1614978745021, 1661102543100, 2598960},
    {jacks_or_better, 5, 0x5ac7ea0be5a535e6ull, 38009381393, 38630291700, 2598960},
    {tens_or_better, 1, 0x90a4d8859571b0edull, 1605833790391, 1661102543100, 2598960},
    {tens_or_better, 5, 0x90a4d8859571b0edull, 116229475129, 118650181650, 2598960},
    {bonus_poker, 1, 0xa6ea8cd158627d8aull, 536159302271, 553700847700, 2598960},
    {bonus_poker, 5, 0xa6ea8cd158627d8aull, 46543473329, 47460072660, 2598960},
    {deuces_wild, 1, 0x4c7767f0b5ce941aull, 551338588617, 553700847700, 2598960},
    {deuces_wild, 5, 0x4c7767f0b5ce941aull, 32187682693, 31944279675, 2598960},
    {double_bonus_poker, 1, 0xbee143412693bcd0ull, 80283997888, 83055127155, 2598960},
    {double_bonus_poker, 5, 0xbee143412693bcd0ull, 232094530883, 237300363300, 2598960},
    {aces_n_faces, 1, 0x7f59eb67d37627b9ull, 407067019823, 415275635775, 2598960},
    {aces_n_faces, 5, 0x7f59eb67d37627b9ull, 412183707406, 415275635775, 2598960},
    {joker_poker, 1, 0x05bd1b0d5381f6bdull, 1984851277391, 2047405460100, 2869685},
    {joker_poker, 5, 0x05bd1b0d5381f6bdull, 669402166343, 682468486700, 2869685},
    {bonus_poker_deluxe, 1, 0x0f39f7d4a2c845f1ull, 818225325199, 830551271550, 2598960},
    {bonus_poker_deluxe, 5, 0x0f39f7d4a2c845f1ull, 827575495961, 830551271550, 2598960},
    {double_deuces_wild, 1, 0x1a29e77274c8a9d1ull, 64610609075, 66444101724, 2598960},
    {double_deuces_wild, 5, 0x1a29e77274c8a9d1ull, 163509822293, 166110254310, 2598960},
    {bonus_draw_poker, 1, 0xc7c2f7d9bf3a85f9ull, 8299708673, 8475012975, 2598960},
    {bonus_draw_poker, 5, 0xc7c2f7d9bf3a85f9ull, 1647248502503, 1661102543100, 2598960},
    {all_american, 1, 0xf6cab81af139e91cull, 545338704019, 553700847700, 2598960},
    {all_american, 5, 0xf6cab81af139e91cull, 545338704019, 553700847700, 2598960},
    {triple_bonus_poker, 1, 0x030df22545d2cbbfull, 1738125106061, 1661102543100, 2598960},
    {triple_bonus_poker, 5, 0x030df22545d2cbbfull, 439018311428, 415275635775, 2598960},
    {double_joker_poker, 1, 0x1f300bfe687008d2ull, 70070513041, 71792139510, 3162510},
    {double_joker_poker, 5, 0x1f300bfe687008d2ull, 198198949915, 201017990628, 3162510},
    {white_hot_aces, 1, 0xd57235698f8ba0b4ull, 1592598265571, 1661102543100, 2598960},
    {white_hot_aces, 5, 0xd57235698f8ba0b4ull, 806534298953, 830551271550, 2598960},
    {ultra_bonus_poker, 1, 0x74a027096a49a4cdull, 320240829611, 332220508620, 2598960},
    {ultra_bonus_poker, 5, 0x74a027096a49a4cdull, 49144470513, 50336440700, 2598960},
    {two_ways_royal, 1, 0x56914fd9702d1d06ull, 405132559322, 415275635775, 2598960},
    {two_ways_royal, 5, 0x56914fd9702d1d06ull, 165774269963, 166110254310, 2598960},
    {deuces_wild_bonus_poker, 1, 0x4c9e1b26087d0efdull, 31374409408, 31944279675, 2598960},
    {deuces_wild_bonus_poker, 5, 0x4c9e1b26087d0efdull, 1651969034633, 1661102543100, 2598960},
    {double_aces_n_faces, 1, 0x0c5eede641eeb570ull, 271803460367, 276850423850, 2598960},
    {double_aces_n_faces, 5, 0x0c5eede641eeb570ull, 29971095857, 30201864420, 2598960},
    {deuces_n_joker_poker, 1, 0x671fa94d1ff5a957ull, 180396158521, 186127769100, 2869685},
    {deuces_n_joker_poker, 5, 0x671fa94d1ff5a957ull, 507078543043, 511851365025, 2869685},
    {double_double_aces_n_faces, 1, 0xab71ead6b946c89eull, 419302712341, 415275635775, 2598960},
    {double_double_aces_n_faces, 5, 0xab71ead6b946c89eull, 141241243358, 138425211925, 2598960},
    {ace_n_deuce_poker, 1, 0x1667cad2cd46ffbeull, 163732367083, 166110254310, 2598960},
    {ace_n_deuce_poker, 5, 0x1667cad2cd46ffbeull, 163732367083, 166110254310, 2598960},
    {ace_n_deuce_bonus_poker, 1, 0x5d41fb69e095e0beull, 40686540107, 42592372900, 2598960},
    {ace_n_deuce_bonus_poker, 5, 0x5d41fb69e095e0beull, 40686540107, 42592372900, 2598960},
};

}  // namespace

// Hands out the whole table for LookUpReturn to scan from the front. Each fingerprint stands in
// two entries, bet 1 and bet 5, so a match needs both the fingerprint and the bet. The 5 must
// equal kMaxBet: were that constant changed alone, look-ups at the new maximum would find nothing.
// The fractions are in lowest terms, which is why denominators differ between tables of one deck.
// For jacks_or_better at bet 1, the draw counts' common multiple 7669695 times 2598960 deals is
// 19933230517200, and dividing by the common factor 12 leaves the stored 1661102543100.
std::span<const KnownReturn> KnownReturns() {
  // The span takes its length from the array type, so an added entry is found with no count to
  // update. It owns nothing, but the array has static storage, so callers may keep the span for
  // the whole run. A ratio above one is a valid entry: deuces_wild at bet 5 is 32187682693 /
  // 31944279675, about 100.76 percent, while jacks_or_better goes from about 97.22 percent at bet
  // 1 to 98.39 at bet 5. The deals field is not reduced with the fraction: 2598960, 2869685 and
  // 3162510 are C(52, 5), C(53, 5) and C(54, 5).
  return kKnownReturns;
}

}  // namespace engine::analysis
