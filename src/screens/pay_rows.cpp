// Pay table row contents: count box tints and the name's share of the row.
#include "screens/pay_rows.h"

#include <algorithm>

namespace quintaro::pay_rows {

namespace {
// How dark an empty CLEAR box is against its row: a recess, not a hole.
constexpr float kEmptyBoxShade = 0.8f;

int Digits(std::int64_t value) {
  int digits = 1;
  for (value = value < 0 ? -value : value; value >= 10; value /= 10) ++digits;
  return digits;
}
}  // namespace

toolkit::Color CountBoxTint(const toolkit::Color& row, bool has_count, EmptyBox empty) {
  if (has_count || empty == EmptyBox::kBlack) return {0, 0, 0, 1};
  return {row.r * kEmptyBoxShade, row.g * kEmptyBoxShade, row.b * kEmptyBoxShade, 1};
}

void ShowCount(toolkit::Element& count_text, const std::string& text, EmptyBox empty) {
  if (count_text.text) count_text.text->text = text;
  toolkit::Element* box = count_text.parent();
  if (box == nullptr || !box->image) return;
  const toolkit::Element* row = box->parent();
  const toolkit::Color row_colour =
      row != nullptr && row->image ? row->image->tint : toolkit::Color{0, 0, 0, 1};
  box->image->tint = CountBoxTint(row_colour, !text.empty(), empty);
}

float NameWidth(float row_width, float pay_width, std::int64_t widest_pay) {
  const float name_left = -row_width / 2 + kNameInset;
  const float pay_left =
      pay_width / 2 - static_cast<float>(Digits(widest_pay)) * kPayDigitAdvance - kNameToPayGap;
  return std::max(0.0f, pay_left - name_left);
}

}  // namespace quintaro::pay_rows
