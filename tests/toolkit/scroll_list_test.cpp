// Scroll list: dragging moves the content; at rest no end of a tall content stays inside.
#include "toolkit/scroll_list.h"

#include <gtest/gtest.h>

#include "toolkit_fixture.h"

namespace toolkit {
namespace {

using testing::ToolkitFixture;

struct ScrollCase {
  float content_height;
  float start_y;
  float expected_rest;
};

TEST(ScrollList, ComesToRestWithNoEndInsideTheViewport) {
  // Viewport 660 high. A 2500-high content may rest between -920 and +920.
  for (const ScrollCase& c : {ScrollCase{2500, -1150, -920},  // top end inside: pulled up
                              ScrollCase{2500, 1000, 920},    // bottom end inside: pulled down
                              ScrollCase{2500, 0, 0},         // both ends outside: stays
                              ScrollCase{400, 30, 30}}) {     // shorter than the viewport
    ToolkitFixture f;
    Element& content = ScrollView(f.scene.root(), {0, 50}, {640, 660}, {640, c.content_height},
                                  {0, c.start_y}, {1, 1, 1, 0.2f});
    const bool moves = c.start_y != c.expected_rest;
    EXPECT_EQ(ScrollListsAtRest(f.scene.root()), !moves) << c.start_y;
    for (int i = 0; i < 120; ++i) f.Frame();
    EXPECT_FLOAT_EQ(content.position.y, c.expected_rest) << c.start_y;
    EXPECT_TRUE(ScrollListsAtRest(f.scene.root())) << c.start_y;
  }
}

TEST(ScrollList, DragMovesTheContentAndTilesInsideStillClick) {
  ToolkitFixture f;
  Element& content =
      ScrollView(f.scene.root(), {0, 0}, {640, 660}, {640, 2500}, {0, 0}, {1, 1, 1, 0.2f});
  int clicks = 0;
  Button(content, "", {0, 0}, {200, 100}, [&] { ++clicks; });
  f.Tap({0, 0});
  EXPECT_EQ(clicks, 1);

  f.Press({0, 0});
  for (int y = 20; y <= 200; y += 20) {
    f.Move({0, static_cast<float>(y)});
    f.Frame();
  }
  f.Release({0, 200});
  f.Frame();
  EXPECT_EQ(clicks, 1) << "a drag over a tile is not a click";
  EXPECT_GT(content.position.y, 150) << "the content followed the finger";
}

TEST(ScrollList, MaskHidesContentOutsideTheViewportFromTaps) {
  ToolkitFixture f;
  Element& content =
      ScrollView(f.scene.root(), {0, 0}, {640, 200}, {640, 2500}, {0, 0}, {1, 1, 1, 0.2f});
  int clicks = 0;
  Button(content, "", {0, 300}, {200, 100}, [&] { ++clicks; });  // outside the viewport
  f.Tap({0, 300});
  EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace toolkit
