// What a pay table row does with its contents: the count box's look with and without a count, and
// the room the category name leaves for the pay.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/element.h"

namespace quintaro::pay_rows {

// Height of the name and pay texts, and the name's offset from the row's left edge (units).
inline constexpr float kTextHeight = 35;
inline constexpr float kNameInset = 42;
inline constexpr float kNameSize = 24;
// Advance of one digit of the pay (the condensed face's digits are tabular, 0.56 em or less) and
// the gap kept between the end of the name and the start of the pay, in units at kNameSize.
inline constexpr float kPayDigitAdvance = 0.56f * kNameSize;
inline constexpr float kNameToPayGap = 8;

// How an empty count box looks. CLASSIC's boxes are plain black, empty or not; CLEAR darkens an
// empty one to a shade of its row, so it reads as part of the row.
enum class EmptyBox { kBlack, kRowShade };

// A box showing a count is black, where the white digits read on every row colour; an empty one
// follows `empty`.
toolkit::Color CountBoxTint(const toolkit::Color& row, bool has_count, EmptyBox empty);

// Writes `text` into a row's count text and tints the box holding it to match. The count text's
// parent is its box, whose parent is the row (its image tint is the row colour).
void ShowCount(toolkit::Element& count_text, const std::string& text, EmptyBox empty);

// Width of the name's rectangle in a row `row_width` wide whose pay is right-aligned in a
// rectangle `pay_width` wide centred on the row and never longer than `widest_pay`: from the name's
// inset to a gap before the widest pay. CLEAR's name starts where CLASSIC's does and is fitted
// (best fit, up to kNameSize) into this width, so a long name shrinks rather than run into the pay.
float NameWidth(float row_width, float pay_width, std::int64_t widest_pay);

}  // namespace quintaro::pay_rows
