// The virtual screen, the banner reserve and the bottom band rule, on the reference screen,
// a tablet, a tall phone and short and tall banners.
#include "screens/frame.h"

#include <gtest/gtest.h>

#include "screens/table_layout.h"
#include "support/world.h"

namespace quintaro {
namespace {

TEST(VirtualScreen, KeepsTheReferenceWidthOrHeight) {
  struct Case {
    platform::ScreenMetrics screen;
    float width, height;
  };
  const Case cases[] = {
      {{640, 1136, 326}, 640, 1136},       // exactly the reference: the narrow branch
      {{1536, 2048, 264}, 852, 1136},      // 3:4 tablet keeps the height
      {{1080, 2520, 400}, 640, 1493.33f},  // 9:21 phone keeps the width
  };
  for (const Case& c : cases) {
    const VirtualScreen v = ComputeVirtualScreen(c.screen);
    EXPECT_EQ(v.s_width, static_cast<float>(c.screen.width_px));
    EXPECT_EQ(v.s_height, static_cast<float>(c.screen.height_px));
    EXPECT_NEAR(v.w_width, c.width, 0.01) << c.screen.width_px << "x" << c.screen.height_px;
    EXPECT_NEAR(v.w_height, c.height, 0.01) << c.screen.width_px << "x" << c.screen.height_px;
  }
}

TEST(VirtualScreen, BannerIs90DpOnlyAboveA720DpScreen) {
  struct Case {
    platform::ScreenMetrics screen;
    float banner_dp;
  };
  const Case cases[] = {
      {{810, 1440, 320}, 50},   // exactly 720 dp
      {{812, 1442, 320}, 90},   // 721 dp
      {{480, 800, 240}, 50},    // 533 dp
      {{1080, 2400, 320}, 90},  // 1200 dp
  };
  for (const Case& c : cases) {
    const VirtualScreen v = ComputeVirtualScreen(c.screen);
    // Back from virtual units to pixels, then to density-independent units.
    const float px = v.banner_height * v.s_height / v.w_height;
    EXPECT_NEAR(px * 160 / static_cast<float>(c.screen.dpi), c.banner_dp, 0.01)
        << c.screen.height_px << " px at " << c.screen.dpi << " dpi";
  }
}

// 44 CSS px of touch on every phone shape, as the browser counts CSS px (width across 640 or
// more units), whatever dpi the host reports, and no more than 44 px of a 320-px-wide phone.
TEST(VirtualScreen, TouchMinimumIsAThumbOnEveryPhone) {
  struct Case {
    platform::ScreenMetrics screen;
    float css_width;  // the screen's width in CSS px
  };
  const Case cases[] = {
      {{640, 1136, 326}, 320},   // the reference phone at 2 device px per CSS px
      {{1170, 2532, 460}, 390},  // 390 x 844 at 3
      {{1082, 2402, 420}, 412},  // 412 x 915 at 2.625
      {{390, 844, 480}, 390},    // a browser: CSS px with the device's dpi
      {{390, 844, 242}, 390},    // headless 390 x 844 at the default dpi
  };
  for (const Case& c : cases) {
    const VirtualScreen v = ComputeVirtualScreen(c.screen);
    const float units = TouchMinimum(v, c.screen.dpi);
    EXPECT_GE(units * c.css_width / v.w_width, 44 - 0.01f)
        << c.screen.width_px << "x" << c.screen.height_px << " @" << c.screen.dpi;
    EXPECT_LE(units, 88.01f) << "never more than 44 CSS px of the narrowest phone";
  }
}

TEST(BottomBand, RowAndMoneyLinesFollowTheSpare) {
  struct Case {
    float w_height, banner;
    float spare, row, lobby_money, table_money;
  };
  const float tall = 2520.0f / 1080.0f * 640;  // 9:21
  const float tall_spare = (tall - 1136) / 2;
  const Case cases[] = {
      {1136, 100, 0, -430, -340, -360},
      {1136, 130, -30, -400, -325, -345},
      // Room to spare: the row goes down by two thirds of it, the money lines by one third.
      {tall, 100, tall_spare, -430 - tall_spare * 2 / 3, -340 - tall_spare / 3,
       -360 - tall_spare / 3},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(BottomBandSpare(c.w_height, c.banner), c.spare, 0.001) << c.banner;
    EXPECT_NEAR(BottomRowY(c.w_height, c.banner), c.row, 0.001) << c.banner;
    EXPECT_NEAR(MoneyLineY(c.w_height, c.banner, true), c.lobby_money, 0.001) << c.banner;
    EXPECT_NEAR(MoneyLineY(c.w_height, c.banner, false), c.table_money, 0.001) << c.banner;
  }
}

TEST(BottomBand, TallPhoneMovesThePayTableUp) {
  testing::WorldOptions options;
  options.screen = {1080, 2520, 400};
  testing::World world(options);
  Game& g = world.game();
  EXPECT_NEAR(g.W_WIDTH, 640, 0.01);
  EXPECT_NEAR(g.W_HEIGHT, 1493.33, 0.01);
  EXPECT_NEAR(table_layout::ReferenceFrame(g.W_HEIGHT).pay_table_top - 568, 89.33, 0.01);
}

}  // namespace
}  // namespace quintaro
