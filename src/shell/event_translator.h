// SDL events turned into what the game hears: pointer presses, moves and releases in virtual
// units, the game's keys, pause and resume, a redraw, quit. One pointer at a time: the left mouse
// button, or the first finger down until it lifts. Needs no window: the caller supplies the mapping
// from window coordinates to virtual units, so hand-made events test it.
#pragma once

#include <SDL.h>

#include <functional>

#include "toolkit/app.h"
#include "toolkit/geometry.h"

namespace shell {

struct InputAction {
  enum class Kind { kNone, kPointer, kKey, kPause, kResume, kRedraw, kQuit };
  Kind kind = Kind::kNone;
  toolkit::PointerPhase phase = toolkit::PointerPhase::kDown;  // kPointer only
  toolkit::Vec2 at;                                            // kPointer only, virtual units
  toolkit::Key key = toolkit::Key::kSpace;                     // kKey only
};

// Hands a pointer, key, pause or resume action to the frame loop (input is not heard while
// paused); false for the ones the window itself answers (redraw, quit) and for none.
bool Deliver(const InputAction& action, toolkit::App& app);

class EventTranslator {
 public:
  // to_virtual: a point in window coordinates (the mouse's) to virtual units. window_size: the
  // window's width and height in those coordinates (a finger comes as a fraction of them).
  EventTranslator(std::function<toolkit::Vec2(float x, float y)> to_virtual,
                  std::function<toolkit::Vec2()> window_size);

  InputAction Translate(const SDL_Event& event);

 private:
  InputAction Window(const SDL_WindowEvent& event) const;
  InputAction Mouse(const SDL_Event& event);
  InputAction Finger(const SDL_TouchFingerEvent& event);
  static InputAction Keyboard(const SDL_KeyboardEvent& event);
  InputAction Pointer(toolkit::PointerPhase phase, toolkit::Vec2 at) const {
    return {InputAction::Kind::kPointer, phase, at};
  }

  std::function<toolkit::Vec2(float, float)> to_virtual_;
  std::function<toolkit::Vec2()> window_size_;
  bool mouse_down_ = false;
  bool finger_down_ = false;  // a finger drives the pointer; finger_ is the one
  SDL_FingerID finger_ = 0;
};

}  // namespace shell
