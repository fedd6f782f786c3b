// The virtual screen, the banner reserve and the view containers shared by every screen.
#pragma once

#include "platform/services.h"
#include "toolkit/element.h"

namespace quintaro {

struct VirtualScreen {
  float s_width = 0, s_height = 0;  // device pixels
  float w_width = 0, w_height = 0;  // virtual units
  float banner_height = 0;          // virtual units
};

// Reference design: 640 x 1136 virtual units; a wider screen keeps the height, a narrower one
// the width. The banner is 90 dp on screens taller than 720 dp, otherwise 50 dp.
VirtualScreen ComputeVirtualScreen(const platform::ScreenMetrics& metrics);

// Spare room of the bottom band: (H - 1136) / 2 - (banner - 100).
float BottomBandSpare(float w_height, float banner_height);
float BottomRowY(float w_height, float banner_height);
float MoneyLineY(float w_height, float banner_height, bool lobby);

// The four view containers in stacking order (table lowest, then lobby, shop, banner); the
// platform services put their own layer above them.
void MakeViews(toolkit::Element& root);

}  // namespace quintaro
