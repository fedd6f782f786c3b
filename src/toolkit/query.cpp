// Look-ups by name for scripts and tests.
#include "toolkit/query.h"

#include "toolkit/input.h"

namespace toolkit {

namespace {

template <class Match>
void Collect(Element& element, const Match& match, std::vector<Element*>& found) {
  if (!element.active || element.destroyed()) return;
  if (match(element)) found.push_back(&element);
  for (const auto& child : element.children()) Collect(*child, match, found);
}

bool OnScreen(const Scene& scene, const Element& element) {
  const Vec2 half{scene.virtual_size().x / 2, scene.virtual_size().y / 2};
  return Rect{{0, 0}, half}.Contains(element.ScreenRect().centre);
}

}  // namespace

bool ReachableAt(Scene& scene, const Element& element) {
  InputRouter probe(scene);
  for (const Element* hit = probe.HitTest(element.ScreenRect().centre); hit != nullptr;
       hit = hit->parent()) {
    if (hit == &element) return true;
  }
  return false;
}

static Element* Pick(Scene& scene, const std::vector<Element*>& found) {
  Element* first_on_screen = nullptr;
  for (Element* element : found) {
    if (!OnScreen(scene, *element)) continue;
    if (ReachableAt(scene, *element)) return element;
    if (first_on_screen == nullptr) first_on_screen = element;
  }
  return first_on_screen;
}

Element* FindOnScreen(Scene& scene, std::string_view name) {
  std::vector<Element*> found;
  Collect(
      scene.root(), [&](const Element& e) { return e.name == name; }, found);
  return Pick(scene, found);
}

Element* FindButtonByLabel(Scene& scene, std::string_view label) {
  std::vector<Element*> found;
  Collect(
      scene.root(),
      [&](Element& e) {
        const TextPart* text = e.button ? e.FirstText() : nullptr;
        return text != nullptr && text->text == label;
      },
      found);
  return Pick(scene, found);
}

}  // namespace toolkit
