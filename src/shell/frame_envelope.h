// One frame as every host runs it, written once: the input, the session's step, the draw, the
// present, the frame's record (--frame-stats), then the work after the present, which the record
// shows apart (it is not the frame's). A window's loop, the page's animation frames and the
// headless script runner each give the stages that are theirs.
#pragma once

#include <functional>

#include "shell/frame_stats.h"
#include "shell/session.h"

namespace shell {

// A host's part in each stage of a frame.
class FrameStages {
 public:
  virtual ~FrameStages() = default;
  // The frame's input (a window's events); false: no frame now (paused, or the window closing).
  virtual bool Input() = 0;
  // The seconds the frame steps the game by, read once the input is in.
  virtual double Seconds() = 0;
  // Right after the step: false ends the frame there, neither drawn nor recorded (a window's
  // --screenshot is taken instead).
  virtual bool GoOn() { return true; }
  // After the step: the milliseconds spent waiting before the frame may be drawn (a headless
  // run holds a frame that saved the balance until the balance is on the disk), which count
  // neither as building nor as drawing it.
  virtual double Hold() { return 0; }
  // Draws the frame, its counts (changed rectangles, draw calls) put in `record`; false when
  // nothing was drawn (unchanged, or held for a save).
  virtual bool Draw(FrameRecord& record) = 0;
  // Shows what Draw drew; false: the host has nothing to present to (no present is timed).
  virtual bool Present() { return false; }
  // In the time left before the next frame: what the workers finished taken in, and any other
  // work of the host's; `drawn` as Draw answered.
  virtual void AfterPresent(bool /*drawn*/) {}
};

// Runs one frame through `stages`, `step` being the game's step by the frame's seconds, recorded
// in `stats` when given; false when the input asked for none (nothing else ran), true once the
// game has stepped.
bool RunFrame(FrameStages& stages, const std::function<void(double)>& step, FrameStats* stats);

// One frame of `session` (Session::Step).
inline bool RunFrame(Session& session, FrameStages& stages, FrameStats* stats) {
  return RunFrame(
      stages, [&session](double seconds) { session.Step(seconds); }, stats);
}

}  // namespace shell
