// Element tree: look-ups, sibling order, deferred destruction, transforms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST(Element, LiveChildrenSkipTheDestroyedWhereverTheyStand) {
  ToolkitFixture f;
  Element& parent = f.scene.root().AddChild("Parent");
  for (const char* name : {"A", "B", "C", "D"}) parent.AddChild(name);
  parent.Child(0)->Destroy();
  parent.Child(2)->Destroy();
  std::vector<std::string> names;
  for (Element& child : parent.LiveChildren()) names.push_back(child.name);
  EXPECT_EQ(names, (std::vector<std::string>{"B", "D"}));
  EXPECT_EQ(parent.FirstLiveChild()->name, "B");
  parent.Child(1)->Destroy();
  parent.Child(3)->Destroy();
  EXPECT_EQ(parent.FirstLiveChild(), nullptr);
  EXPECT_EQ(parent.LiveChildren().begin(), parent.LiveChildren().end());
}

TEST(Element, WorldTransformComposesTurnsIntoScaleAndNarrowing) {
  ToolkitFixture f;
  Element& panel = f.scene.root().AddChild();
  panel.position = {10, -20};
  panel.scale = {2, 2};
  panel.rotation_y = 60;  // half as wide
  Element& card = Panel(panel, {5, 5}, {40, 60}, {});
  card.rotation_y = 120;  // half again, from the other side
  const WorldTransform t = card.World();
  EXPECT_NEAR(t.offset.x, 10 + 1 * 5, 1e-4) << "the parent's turned scale moves the child";
  EXPECT_NEAR(t.offset.y, -20 + 2 * 5, 1e-4);
  EXPECT_NEAR(t.scale.x, 0.5f, 1e-4);
  EXPECT_NEAR(t.scale.y, 2, 1e-4);
  EXPECT_NEAR(t.narrowing, 0.25f, 1e-4);
  const Rect r = card.ScreenRect();
  EXPECT_EQ(r, t.RectOf(card)) << "the screen rectangle is the transform's";
  EXPECT_NEAR(r.half.x, 10, 1e-4);
  EXPECT_NEAR(r.half.y, 60, 1e-4);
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
