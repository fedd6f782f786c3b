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

// The least touch area of a control, virtual units: 44 CSS px (the phones' guideline), from the
// screen's width in dp (px x 160 / dpi) across the virtual width, held between 44 CSS px on a
// phone 390 px across (72 units) and on one 320 px across (88 units), because hosts differ in
// the dpi they report (a browser passes CSS px with the device's dpi).
float TouchMinimum(const VirtualScreen& screen, int dpi);

// Spare room of the bottom band: (H - 1136) / 2 - (banner - 100).
float BottomBandSpare(float w_height, float banner_height);
float BottomRowY(float w_height, float banner_height);
float MoneyLineY(float w_height, float banner_height, bool lobby);

}  // namespace quintaro
