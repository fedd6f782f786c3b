// Finding elements the way a player sees them: by name, on screen, not covered.
#pragma once

#include <string_view>

#include "toolkit/scene.h"

namespace toolkit {

// The named element a tap on its centre would reach: active, centred inside the visible area,
// preferring one that nothing covers. Nothing when no such element is on screen.
Element* FindOnScreen(Scene& scene, std::string_view name);

// The button on screen whose label (its first text) reads `label`, preferring an uncovered one.
Element* FindButtonByLabel(Scene& scene, std::string_view label);

// True when the press at the element's centre reaches the element or one of its descendants.
bool ReachableAt(Scene& scene, const Element& element);

}  // namespace toolkit
