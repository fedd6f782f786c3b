// Drag-to-hold over the card row: the slot under a point, and the drag rules driven through
// real pointer events on a small scene.
#include "widgets/swipe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fakes.h"
#include "toolkit/app.h"
#include "toolkit/makers.h"
#include "toolkit/scene.h"

namespace quintaro {
namespace {

constexpr float kSlot = 125;  // the table's card pitch

// Centre of card slot i of the five-card row, in panel (and screen) units.
float SlotX(int i) {
  return (static_cast<float>(i) - 2) * kSlot;
}

TEST(SwipeSlot, SlotsAreHalfOpenIntervalsOfOneCardWidth) {
  struct Case {
    float x;
    int slot;
  };
  // Slot i covers (i - 2.5) * 125 < x <= (i - 1.5) * 125; the upper bound belongs to slot i.
  for (const Case c : {Case{-312.5f, -1}, Case{-312.4f, 0}, Case{-250, 0}, Case{-187.5f, 0},
                       Case{-187.4f, 1}, Case{0, 2}, Case{62.5f, 2}, Case{62.6f, 3}, Case{250, 4},
                       Case{312.5f, 4}, Case{312.6f, 5}, Case{-500, -2}}) {
    EXPECT_EQ(SwipeSlot(c.x, kSlot, 5), c.slot) << c.x;
  }
}

// A scene holding only the card-row panel with its Swipe; every toggle reported is recorded.
struct Row {
  // The panel is wider than the five cards so that slots -1 and 5 lie on it: the rules for a
  // finger beyond the row are then seen apart from the panel's pointer-exit.
  explicit Row(float panel_width = 800) {
    panel = &toolkit::Panel(scene.root(), {0, 0}, {panel_width, 180}, {0, 0, 0.7f, 1}, "CardPanel");
    swipe = &panel->AddBehaviour<Swipe>(log);
    swipe->SetList(5, kSlot, [this](int slot) { toggled.push_back(slot); });
    swipe->SetEnable(true);
  }

  // Press at x, move through each of `moves` (one frame each), keep the finger down.
  void Press(float x, const std::vector<float>& moves) {
    app.QueuePointer(toolkit::PointerPhase::kDown, {x, 0});
    app.Frame(1.0 / 60);
    last_ = x;
    for (float m : moves) Move(m);
  }
  void Move(float x) {
    app.QueuePointer(toolkit::PointerPhase::kMove, {x, 0});
    app.Frame(1.0 / 60);
    last_ = x;
  }
  void Release() {
    app.QueuePointer(toolkit::PointerPhase::kUp, {last_, 0});
    app.Frame(1.0 / 60);
  }

  testing::RecordingLog log;
  toolkit::SpriteCatalog sprites;
  toolkit::Scene scene{sprites, log};
  toolkit::App app{scene};
  toolkit::Element* panel = nullptr;
  Swipe* swipe = nullptr;
  std::vector<int> toggled;

 private:
  float last_ = 0;
};

TEST(Swipe, DragRules) {
  struct Case {
    const char* what;
    bool enabled;
    float press;
    std::vector<float> moves;
    std::vector<int> toggled;
    bool still_dragging;
  };
  // The first move is just past the drag threshold (10) from the press, still on its slot.
  const std::vector<Case> cases = {
      {"a tap is not a drag", true, SlotX(2), {}, {}, false},
      {"a drag that begins on a card toggles it at once",
       true,
       SlotX(2),
       {SlotX(2) + 15},
       {2},
       true},
      {"moving right toggles each card entered once",
       true,
       SlotX(2),
       {SlotX(2) + 15, SlotX(2) + 40, SlotX(3), SlotX(3) + 30, SlotX(4)},
       {2, 3, 4},
       true},
      {"turning back ends the drag without toggling",
       true,
       SlotX(2),
       {SlotX(2) + 15, SlotX(3), SlotX(4), SlotX(3), SlotX(4), SlotX(2)},
       {2, 3, 4},
       false},
      {"a drag that begins beyond the row does nothing",
       true,
       SlotX(-1),
       {SlotX(-1) + 15, SlotX(0), SlotX(1), SlotX(2), SlotX(3)},
       {},
       false},
      {"past the last card and back neither toggles again nor ends",
       true,
       SlotX(3),
       {SlotX(3) + 15, SlotX(4), SlotX(5), SlotX(4)},
       {3, 4},
       true},
      {"a jump between two moves toggles only the two slots",
       true,
       SlotX(0),
       {SlotX(0) + 15, SlotX(3)},
       {0, 3},
       true},
      {"disabled, nothing happens",
       false,
       SlotX(2),
       {SlotX(2) + 15, SlotX(3), SlotX(4)},
       {},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Row row;
    row.swipe->SetEnable(c.enabled);
    row.Press(c.press, c.moves);
    EXPECT_EQ(row.toggled, c.toggled);
    EXPECT_EQ(row.swipe->dragging(), c.still_dragging);
    row.Release();
    EXPECT_FALSE(row.swipe->dragging());
    EXPECT_EQ(row.toggled, c.toggled);
  }
}

TEST(Swipe, LeavingAPanelAsWideAsTheRowEndsTheDrag) {
  Row row(5 * kSlot);  // the table's panel: 625 wide, so slot 5 lies off it
  row.Press(SlotX(3), {SlotX(3) + 15, SlotX(4), SlotX(5), SlotX(4), SlotX(3)});
  EXPECT_EQ(row.toggled, (std::vector<int>{3, 4}));
  EXPECT_FALSE(row.swipe->dragging());
}

TEST(Swipe, DisablingMidDragStopsTheToggles) {
  Row row;
  row.Press(SlotX(1), {SlotX(1) + 15, SlotX(2)});
  row.swipe->SetEnable(false);  // the draw starts
  row.Move(SlotX(3));
  row.Move(SlotX(4));
  row.Release();
  EXPECT_EQ(row.toggled, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace quintaro
