// The window's events for the game (see event_translator.h).
#include "shell/event_translator.h"

#include <utility>

namespace shell {

using toolkit::PointerPhase;

namespace {
// An action that is its kind alone (no pointer).
InputAction Only(InputAction::Kind kind) {
  InputAction action;
  action.kind = kind;
  return action;
}
}  // namespace

EventTranslator::EventTranslator(std::function<toolkit::Vec2(float x, float y)> to_virtual,
                                 std::function<toolkit::Vec2()> window_size)
    : to_virtual_(std::move(to_virtual)), window_size_(std::move(window_size)) {}

InputAction EventTranslator::Translate(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      return Only(InputAction::Kind::kQuit);
    case SDL_WINDOWEVENT:
      return Window(event.window);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONUP:
      return Mouse(event);
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      return Finger(event.tfinger);
    case SDL_KEYDOWN:
      return Keyboard(event.key);
    default:
      return {};
  }
}

InputAction EventTranslator::Window(const SDL_WindowEvent& event) const {
  switch (event.event) {
    // Not shown/hidden: SDL hides and re-shows a window while it sets up its renderer.
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
      return Only(InputAction::Kind::kPause);
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED:
      return Only(InputAction::Kind::kResume);
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      return Only(InputAction::Kind::kRedraw);
    default:
      return {};
  }
}

InputAction EventTranslator::Mouse(const SDL_Event& event) {
  // A touch arrives as a finger; the mouse events SDL makes of it are left out.
  if (event.type == SDL_MOUSEMOTION) {
    if (event.motion.which == SDL_TOUCH_MOUSEID || !mouse_down_) return {};
    return Pointer(PointerPhase::kMove, to_virtual_(static_cast<float>(event.motion.x),
                                                    static_cast<float>(event.motion.y)));
  }
  const SDL_MouseButtonEvent& button = event.button;
  if (button.which == SDL_TOUCH_MOUSEID || button.button != SDL_BUTTON_LEFT) return {};
  const toolkit::Vec2 at = to_virtual_(static_cast<float>(button.x), static_cast<float>(button.y));
  if (event.type == SDL_MOUSEBUTTONDOWN) {
    mouse_down_ = true;
    return Pointer(PointerPhase::kDown, at);
  }
  if (!mouse_down_) return {};
  mouse_down_ = false;
  return Pointer(PointerPhase::kUp, at);
}

InputAction EventTranslator::Finger(const SDL_TouchFingerEvent& event) {
  const toolkit::Vec2 window = window_size_();
  const toolkit::Vec2 at = to_virtual_(event.x * window.x, event.y * window.y);
  if (event.type == SDL_FINGERDOWN) {
    // One pointer: the first finger down drives it until it lifts.
    if (finger_down_ || mouse_down_) return {};
    finger_down_ = true;
    finger_ = event.fingerId;
    return Pointer(PointerPhase::kDown, at);
  }
  if (!finger_down_ || finger_ != event.fingerId) return {};
  if (event.type == SDL_FINGERMOTION) return Pointer(PointerPhase::kMove, at);
  finger_down_ = false;
  return Pointer(PointerPhase::kUp, at);
}

InputAction EventTranslator::Keyboard(const SDL_KeyboardEvent& event) {
  // A held key repeats nothing (a held D must not double twice); shortcuts of the window system
  // and the browser (Ctrl, Alt, the system key) are theirs.
  if (event.repeat != 0 || (event.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) return {};
  using toolkit::Key;
  struct Binding {
    SDL_Keycode code;
    Key key;
  };
  static constexpr Binding kBindings[] = {
      {SDLK_SPACE, Key::kSpace},
      {SDLK_RETURN, Key::kEnter},
      {SDLK_KP_ENTER, Key::kEnter},
      {SDLK_ESCAPE, Key::kEscape},
      {SDLK_AC_BACK, Key::kEscape},
      {SDLK_1, Key::k1},
      {SDLK_2, Key::k2},
      {SDLK_3, Key::k3},
      {SDLK_4, Key::k4},
      {SDLK_5, Key::k5},
      {SDLK_KP_1, Key::k1},
      {SDLK_KP_2, Key::k2},
      {SDLK_KP_3, Key::k3},
      {SDLK_KP_4, Key::k4},
      {SDLK_KP_5, Key::k5},
      {SDLK_d, Key::kD},
      {SDLK_b, Key::kB},
      {SDLK_h, Key::kH},
      {SDLK_UP, Key::kUp},
      {SDLK_DOWN, Key::kDown},
      {SDLK_LEFT, Key::kLeft},
      {SDLK_RIGHT, Key::kRight},
  };
  for (const Binding& binding : kBindings) {
    if (binding.code == event.keysym.sym) {
      InputAction action = Only(InputAction::Kind::kKey);
      action.key = binding.key;
      return action;
    }
  }
  return {};
}

bool Deliver(const InputAction& action, toolkit::App& app) {
  switch (action.kind) {
    case InputAction::Kind::kPause:
      app.SetPaused(true);
      return true;
    case InputAction::Kind::kResume:
      app.SetPaused(false);
      return true;
    case InputAction::Kind::kPointer:
      // The pointer is not heard while paused; the translator still follows it.
      if (!app.paused()) app.QueuePointer(action.phase, action.at);
      return true;
    case InputAction::Kind::kKey:
      if (!app.paused()) app.QueueKey(action.key);
      return true;
    case InputAction::Kind::kNone:
    case InputAction::Kind::kRedraw:
    case InputAction::Kind::kQuit:
      return false;
  }
  return false;
}

}  // namespace shell
