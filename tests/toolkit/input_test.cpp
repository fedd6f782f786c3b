// Hit testing, clicks, drags and pointer exit.
#include "toolkit/input.h"

#include <gtest/gtest.h>

#include "toolkit_fixture.h"

namespace toolkit {
namespace {

using testing::ToolkitFixture;

// Records the drag events a behaviour receives.
class DragRecorder : public Behaviour {
 public:
  bool TakesDrag() const override { return true; }
  void OnBeginDrag(const PointerEvent&) override { events += "B"; }
  void OnDrag(const PointerEvent&) override { events += "D"; }
  void OnEndDrag(const PointerEvent&) override { events += "E"; }
  void OnPointerExit(const PointerEvent&) override { events += "X"; }
  std::string events;
};

TEST(InputRouting, HitTestFollowsDrawingOrderAndActiveFlags) {
  ToolkitFixture f;
  Element& back = Panel(f.scene.root(), {0, 0}, {100, 100}, {}, "Back");
  Element& front = Panel(f.scene.root(), {20, 0}, {100, 100}, {}, "Front");
  Element& text_only = Text(f.scene.root(), "label", {}, {0, 0}, {300, 300}, "Label");
  InputRouter& input = f.app.input();

  EXPECT_EQ(input.HitTest({10, 0}), &front) << "the later sibling is drawn over the earlier";
  EXPECT_EQ(input.HitTest({-40, 0}), &back);
  EXPECT_EQ(input.HitTest({200, 0}), nullptr) << "texts do not catch";
  front.active = false;
  EXPECT_EQ(input.HitTest({10, 0}), &back);
  front.active = true;
  front.SetAsLastSibling();
  back.SetAsLastSibling();
  EXPECT_EQ(input.HitTest({10, 0}), &back);
  (void)text_only;
}

TEST(InputRouting, ChildOfInactiveParentIsNotHit) {
  ToolkitFixture f;
  Element& group = f.scene.root().AddChild("Group");
  Element& inner = Panel(group, {0, 0}, {50, 50}, {});
  EXPECT_EQ(f.app.input().HitTest({0, 0}), &inner);
  group.active = false;
  EXPECT_EQ(f.app.input().HitTest({0, 0}), nullptr);
}

TEST(InputRouting, ClickNeedsPressAndReleaseOnTheSameInteractableButton) {
  ToolkitFixture f;
  int a = 0, b = 0;
  Element& first = Button(f.scene.root(), "", {-100, 0}, {80, 80}, [&] { ++a; });
  Button(f.scene.root(), "", {100, 0}, {80, 80}, [&] { ++b; });

  f.Tap({-100, 0});
  EXPECT_EQ(a, 1);

  f.Press({-100, 0});
  f.Release({100, 0});  // released elsewhere (a long way: also a drag)
  f.Frame();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);

  first.button->interactable = false;
  f.Tap({-100, 0});
  EXPECT_EQ(a, 1) << "a disabled button swallows the tap";

  // A tap on an image inside a button counts for the button.
  first.button->interactable = true;
  Image(first, "", ImageMode::kStretched, {0, 0}, {20, 20});
  f.Tap({-100, 0});
  EXPECT_EQ(a, 2);
}

TEST(InputRouting, DragCancelsThePendingClickAndGoesToTheNearestDragTaker) {
  ToolkitFixture f;
  Element& row = Panel(f.scene.root(), {0, 0}, {400, 100}, {});
  auto& recorder = row.AddBehaviour<DragRecorder>();
  int clicks = 0;
  Button(row, "", {0, 0}, {80, 80}, [&] { ++clicks; });

  f.Press({0, 0});
  f.Move({5, 0});  // within the threshold: still a tap
  f.Frame();
  EXPECT_EQ(recorder.events, "");
  f.Release({5, 0});
  f.Frame();
  EXPECT_EQ(clicks, 1);

  f.Press({0, 0});
  f.Move({kDragThreshold + 5, 0});
  f.Move({60, 0});
  f.Release({60, 0});
  f.Frame();
  EXPECT_EQ(clicks, 1) << "the drag cancelled the click";
  EXPECT_EQ(recorder.events, "BDDE");
}

TEST(InputRouting, PointerExitIsSentOnceWhenTheDragLeavesItsElement) {
  ToolkitFixture f;
  Element& row = Panel(f.scene.root(), {0, 0}, {200, 100}, {});
  auto& recorder = row.AddBehaviour<DragRecorder>();
  f.Press({0, 0});
  f.Move({50, 0});
  f.Move({150, 0});  // outside
  f.Move({160, 0});
  f.Release({160, 0});
  f.Frame();
  EXPECT_EQ(recorder.events, "BDDXDE");
}

TEST(InputRouting, HandlerDestroyingItsButtonIsSafeAndDeferred) {
  ToolkitFixture f;
  Element* popup = &Panel(f.scene.root(), {0, 0}, {300, 300}, {});
  int clicks = 0;
  Button(*popup, "", {0, 0}, {80, 80}, [&] {
    ++clicks;
    popup->Destroy();
  });
  f.Tap({0, 0});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(f.scene.root().ChildCount(), 0u) << "removed at the end of the frame";
  f.Tap({0, 0});
  EXPECT_EQ(clicks, 1);
}

// A small box answers a finger over its touch area: just outside it, the nearer of two close
// boxes, never one covered by what is drawn over it, never through a clipping list's edge.
TEST(InputRouting, TouchAreaReachesBeyondSmallBoxesNearestFirst) {
  ToolkitFixture f;
  f.scene.SetTouchMinimum(72);
  std::string clicks;
  Element& panel = Panel(f.scene.root(), {0, 0}, {600, 600}, {}, "Panel");  // catches, no button
  Button(panel, "", {0, 0}, {50, 50}, [&] { clicks += "A"; });
  Button(panel, "", {60, 0}, {50, 50}, [&] { clicks += "B"; });  // 10 units of gap to A
  Button(panel, "", {0, 200}, {100, 100}, [&] { clicks += "C"; });

  const struct {
    Vec2 point;
    const char* expect;
    const char* why;
  } kCases[] = {
      {{0, 30}, "A", "just above A's box (5 units out)"},
      {{-33, 0}, "A", "8 units left of A, inside its 72-unit area"},
      {{0, 37}, "", "beyond A's touch area: the panel's, no click"},
      {{29, 0}, "A", "between A and B, 4 from A and 6 from B"},
      {{31, 0}, "B", "between A and B, 6 from A and 4 from B"},
      {{0, 145}, "", "just under C, a box as large as the minimum: it does not grow"},
      {{0, 151}, "C", "inside C's box"},
  };
  for (const auto& c : kCases) {
    clicks.clear();
    f.Tap(c.point);
    EXPECT_EQ(clicks, c.expect) << c.why;
  }

  // A cover drawn over the panel hides A's area; a cover under it does not.
  Element& cover = Panel(f.scene.root(), {0, 30}, {20, 10}, {}, "Cover");
  clicks.clear();
  f.Tap({0, 30});
  EXPECT_EQ(clicks, "") << "the cover drawn over A's touch area catches the tap";
  cover.Destroy();
  f.Frame();

  // Touch areas never reach through a scrolling list's clip.
  Element& list = Panel(f.scene.root(), {0, -200}, {300, 100}, {}, "List");
  list.clips_children = true;
  Button(list, "", {0, -40}, {40, 20}, [&] { clicks += "L"; });
  clicks.clear();
  f.Tap({0, -226});
  EXPECT_EQ(clicks, "L") << "inside the list, just above the row";
  f.Tap({0, -255});
  EXPECT_EQ(clicks, "L") << "outside the list: nothing, though within the row's area";

  // The box is the whole touch area when no minimum is set.
  f.scene.SetTouchMinimum(0);
  clicks.clear();
  f.Tap({0, 30});
  EXPECT_EQ(clicks, "");
}

}  // namespace
}  // namespace toolkit
