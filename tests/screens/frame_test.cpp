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
