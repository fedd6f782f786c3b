// Frame loop in the fixed order: input, fixed steps, updates, sequences, destruction.
#include "toolkit/app.h"

#include <algorithm>

namespace toolkit {

namespace {

template <class Hook>
void ForEachBehaviour(Element& element, Hook&& hook) {
  if (!element.active) return;
  for (const auto& behaviour : element.behaviours()) hook(*behaviour);
  // Index loop: a hook may append children (never remove: removal is deferred).
  for (std::size_t i = 0; i < element.ChildCount(); ++i) ForEachBehaviour(*element.Child(i), hook);
}

}  // namespace

App::App(Scene& scene) : scene_(scene), input_(scene) {}

void App::DispatchInput() {
  // Handlers may queue nothing new here, but swap anyway so re-entrancy is harmless.
  std::vector<Queued> events;
  events.swap(queued_);
  for (const Queued& q : events) {
    if (!q.phase) {
      if (on_key) on_key(q.key);
      continue;
    }
    switch (*q.phase) {
      case PointerPhase::kDown:
        if (on_press) on_press();
        input_.PointerDown(q.position);
        break;
      case PointerPhase::kMove:
        input_.PointerMove(q.position);
        break;
      case PointerPhase::kUp:
        input_.PointerUp(q.position);
        break;
    }
  }
}

void App::Frame(double elapsed_seconds) {
  const double dt = std::clamp(elapsed_seconds, 0.0, kMaxFrameSeconds);
  frame_seconds_ = static_cast<float>(dt);
  time_ += dt;
  sequences_.SetTime(time_);

  DispatchInput();

  accumulator_ += dt;
  // A step is due when the accumulated time reaches it; the slack absorbs float drift so that
  // 1/60 s frames give exactly 10 steps in 3 frames.
  while (accumulator_ + 1e-9 >= fixed_step_) {
    accumulator_ -= fixed_step_;
    ForEachBehaviour(scene_.root(), [](Behaviour& b) { b.FixedUpdate(); });
  }

  ForEachBehaviour(scene_.root(), [this](Behaviour& b) { b.Update(frame_seconds_); });
  if (on_update) on_update();

  sequences_.ResumeDue();
  scene_.FlushDestroyed();
}

void App::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (on_pause) on_pause(paused);
}

}  // namespace toolkit
