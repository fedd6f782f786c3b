// A bare scene and frame loop for toolkit tests.
#pragma once

#include "support/fakes.h"
#include "toolkit/app.h"
#include "toolkit/makers.h"
#include "toolkit/scene.h"

namespace toolkit::testing {

struct ToolkitFixture {
  quintaro::testing::RecordingLog log;
  SpriteCatalog sprites;
  Scene scene{sprites, log};
  App app{scene};

  void Frame(double seconds = 1.0 / 60) { app.Frame(seconds); }
  void Press(Vec2 p) { app.QueuePointer(PointerPhase::kDown, p); }
  void Move(Vec2 p) { app.QueuePointer(PointerPhase::kMove, p); }
  void Release(Vec2 p) { app.QueuePointer(PointerPhase::kUp, p); }
  void Tap(Vec2 p) {
    Press(p);
    Release(p);
    Frame();
  }
};

}  // namespace toolkit::testing
