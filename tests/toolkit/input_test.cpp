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

}  // namespace
}  // namespace toolkit
