// The frame loop. Per frame, in order: queued input, fixed steps for the time that has passed
// (5 ms by default, accumulator clamped), per-frame updates of behaviours and of the
// controller, due timed sequences, deferred destruction. Drawing is the caller's, afterwards.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "toolkit/input.h"
#include "toolkit/scene.h"
#include "toolkit/sequence.h"

namespace toolkit {

enum class PointerPhase { kDown, kMove, kUp };

// The keys the game answers; the shell maps the device's key codes onto these.
enum class Key {
  kSpace,
  kEnter,
  kEscape,
  k1,
  k2,
  k3,
  k4,
  k5,
  kD,
  kB,
  kH,
  kUp,
  kDown,
  kLeft,
  kRight
};

class App {
 public:
  // Longest frame the loop will simulate; a longer stall (a debugger, a suspended window) is
  // cut to this so the fixed steps do not spiral.
  static constexpr double kMaxFrameSeconds = 0.25;

  explicit App(Scene& scene);

  void SetTargetFrameRate(int fps) { target_frame_rate_ = fps; }
  int target_frame_rate() const { return target_frame_rate_; }
  void SetFixedStep(double seconds) { fixed_step_ = seconds; }
  double fixed_step() const { return fixed_step_; }

  void QueuePointer(PointerPhase phase, Vec2 position) { queued_.push_back({phase, position, {}}); }
  // A key press, delivered to on_key in order with the pointer events queued around it.
  void QueueKey(Key key) { queued_.push_back({std::nullopt, {}, key}); }

  // Runs one frame that lasted `elapsed_seconds` of real (or simulated) time.
  void Frame(double elapsed_seconds);

  // Application pause and resume (window minimised or focus lost, and back).
  void SetPaused(bool paused);
  bool paused() const { return paused_; }

  Scene& scene() { return scene_; }
  InputRouter& input() { return input_; }
  Sequencer& sequences() { return sequences_; }
  double time() const { return time_; }                   // simulated seconds since start
  float frame_seconds() const { return frame_seconds_; }  // duration of the current frame

  std::function<void()> on_update;     // the controller's per-frame step
  std::function<void(bool)> on_pause;  // true on pause, false on resume
  std::function<void()> on_press;      // any press, before it is routed (ends a celebration)
  std::function<void(Key)> on_key;     // a key press, at the frame's input stage

 private:
  struct Queued {
    std::optional<PointerPhase> phase;  // empty: a key press
    Vec2 position;
    Key key = Key::kSpace;
  };
  void DispatchInput();

  Scene& scene_;
  InputRouter input_;
  Sequencer sequences_;
  std::vector<Queued> queued_;
  int target_frame_rate_ = 60;
  double fixed_step_ = 0.005;
  double accumulator_ = 0;
  double time_ = 0;
  float frame_seconds_ = 0;
  bool paused_ = false;
};

}  // namespace toolkit
