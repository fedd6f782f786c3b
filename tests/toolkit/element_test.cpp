// Element tree: look-ups, sibling order, deferred destruction, transforms.
#include <gtest/gtest.h>

#include "toolkit_fixture.h"

namespace toolkit {
namespace {

using testing::ToolkitFixture;

TEST(Element, DestroyTakesEffectAfterTheFrame) {
  ToolkitFixture f;
  Element& a = f.scene.root().AddChild("A");
  a.AddChild("Inner");
  f.scene.root().AddChild("B");
  a.Destroy();
  EXPECT_EQ(f.scene.root().ChildCount(), 2u) << "still there during the frame";
  EXPECT_EQ(f.scene.root().Find("Inner"), nullptr) << "but no longer found";
  EXPECT_FALSE(a.ActiveInHierarchy());
  f.Frame();
  ASSERT_EQ(f.scene.root().ChildCount(), 1u);
  EXPECT_EQ(f.scene.root().Child(0)->name, "B");
}

TEST(Element, FindAndFirstTextSearchDepthFirstInOrder) {
  ToolkitFixture f;
  Element& button = Button(f.scene.root(), "", {}, {10, 10}, nullptr, "Button");
  Label(button, "LABEL", {}, {10, 10});
  Element& box = Panel(button, {}, {5, 5}, {});
  Text(box, "VALUE", {}, {}, {5, 5}, "Value");
  ASSERT_NE(button.FirstText(), nullptr);
  EXPECT_EQ(button.FirstText()->text, "LABEL");
  EXPECT_EQ(f.scene.root().Find("Value")->text->text, "VALUE");
  EXPECT_EQ(f.scene.root().Find("Missing"), nullptr);
}

TEST(Element, ScreenRectAppliesParentPositionsScaleAndRotation) {
  ToolkitFixture f;
  Element& parent = f.scene.root().AddChild();
  parent.position = {100, 50};
  parent.scale = {0.5f, 0.5f};
  Element& child = Panel(parent, {40, 20}, {100, 60}, {});
  const Rect r = child.ScreenRect();
  EXPECT_FLOAT_EQ(r.centre.x, 120);
  EXPECT_FLOAT_EQ(r.centre.y, 60);
  EXPECT_FLOAT_EQ(r.half.x, 25);
  EXPECT_FLOAT_EQ(r.half.y, 15);
  child.rotation_y = 60;  // drawn half as wide
  EXPECT_NEAR(child.ScreenRect().half.x, 12.5f, 1e-4);
  const Vec2 local = child.ScreenToLocal({130, 60});
  EXPECT_NEAR(local.x, 40, 1e-3);  // 10 screen units at 0.25 effective scale
}

TEST(Element, NativeImageTakesTheSpriteSizeAndMissingOnesLogOnce) {
  ToolkitFixture f;
  f.sprites.Add("Images/star", {"Images/star.png", {44, 42}});
  Element& star = Image(f.scene.root(), "Images/star", ImageMode::kNative, {}, {1, 1});
  EXPECT_EQ(star.size, (Vec2{44, 42}));
  Image(f.scene.root(), "Images/nothing", ImageMode::kNative, {}, {1, 1});
  Image(f.scene.root(), "Images/nothing", ImageMode::kNative, {}, {1, 1});
  EXPECT_EQ(f.log.Count("Images/nothing"), 1);
}

}  // namespace
}  // namespace toolkit
