// The sandbox services' own screens, built on the scene's overlay layer above every view: a
// dimmed full-screen backdrop, a panel, texts and labelled buttons with plain names, so a
// script's `tap NAME` and the tests can drive them.
#pragma once

#include <functional>
#include <string>

#include "toolkit/makers.h"
#include "toolkit/scene.h"

namespace sandbox {

inline constexpr const char* kFont = "Fonts/Roboto-Bold";
inline constexpr toolkit::Color kWhite{1, 1, 1, 1};
inline constexpr toolkit::Color kBlack{0, 0, 0, 1};
inline constexpr toolkit::Color kTestRed{1, 0.25f, 0.2f, 1};  // marks everything as a test

// The layer above every view of the game that the services' own screens go on; a script's
// `tap NAME` and the host's "is the lobby the screen" look for it by this name.
inline constexpr const char* kOverlayName = "Overlay";

// Puts the overlay layer on top of the scene's views (once they exist, before anything else
// goes on the root); a second call adds none.
void AddOverlay(toolkit::Scene& scene);

// The overlay layer of the scene, or the root when the scene has none.
toolkit::Element& OverlayOf(toolkit::Scene& scene);

// Whether one of the services' screens is open over the game.
bool OverlayShowing(const toolkit::Scene& scene);

toolkit::TextStyle TextLook(float size, toolkit::Color colour = kWhite);

// A full-screen backdrop named `name` that blocks the game under it.
toolkit::Element& Backdrop(toolkit::Scene& scene, const std::string& name, toolkit::Color colour);

// A sliced button with a centred, outlined label.
toolkit::Element& LabelledButton(toolkit::Element& parent, const char* sprite, toolkit::Vec2 centre,
                                 toolkit::Vec2 size, const std::string& label,
                                 std::function<void()> on_click, std::string name);

// The round close button at native size.
toolkit::Element& CloseButton(toolkit::Element& parent, toolkit::Vec2 centre,
                              std::function<void()> on_click, std::string name);

}  // namespace sandbox
