// Headless world.
#include "support/world.h"

#include <fstream>
#include <sstream>

#include "poker/deck.h"
#include "toolkit/gestures.h"
#include "toolkit/query.h"

#ifndef QUINTARO_RESOURCE_DIR
#define QUINTARO_RESOURCE_DIR ""
#endif

namespace quintaro::testing {

const toolkit::SpriteCatalog& BuildSprites() {
  static const toolkit::SpriteCatalog catalog = [] {
    toolkit::SpriteCatalog loaded;
    std::ifstream in(std::string(QUINTARO_RESOURCE_DIR) + "/manifest.json");
    std::stringstream text;
    text << in.rdbuf();
    loaded.LoadManifest(text.str());
    return loaded;
  }();
  return catalog;
}

World::World(WorldOptions options) : settings(options.settings), options_(options) {
  sprites = BuildSprites();
  services_ = std::make_unique<platform::Services>(
      platform::Services{clock, random, options_.prefs != nullptr ? *options_.prefs : prefs,
                         options_.files != nullptr ? *options_.files : files, audio,
                         options_.store != nullptr ? *options_.store : store,
                         options_.video != nullptr ? *options_.video : video,
                         options_.ads != nullptr ? *options_.ads : ads,
                         options_.notices != nullptr ? *options_.notices : notices, url, log,
                         settings, options_.screen});
  GameBoot::Options boot;
  boot.attach = options_.attach;
  boot.pump = options_.pump;
  boot_ = std::make_unique<GameBoot>(*services_, sprites, std::move(boot));
  if (options_.boot) Boot();
}

World::~World() {
  boot_.reset();  // before the services and the fakes it refers to
}

void World::Boot() {
  boot_->Start();
  Frame();
}

void World::Frame() {
  clock.AdvanceSeconds(kFrameSeconds);
  boot_->Step(kFrameSeconds);
}

void World::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) Frame();
}

void World::RunFor(double seconds) {
  const int frames = static_cast<int>(seconds / kFrameSeconds + 0.5);
  RunFrames(frames);
}

toolkit::Element* World::Find(std::string_view name) {
  return toolkit::FindOnScreen(scene(), name);
}

bool World::Tap(std::string_view name) {
  toolkit::Element* element = Find(name);
  if (element == nullptr) return false;
  TapElement(*element);
  return true;
}

bool World::TapLabel(std::string_view label) {
  toolkit::Element* element = toolkit::FindButtonByLabel(scene(), label);
  if (element == nullptr) return false;
  TapElement(*element);
  return true;
}

void World::TapElement(const toolkit::Element& element) {
  TapAt(element.ScreenRect().centre);
}

void World::TapAt(toolkit::Vec2 point) {
  toolkit::Tap(app(), point, [this] { Frame(); });
}

void World::Drag(toolkit::Vec2 from, toolkit::Vec2 to, int steps) {
  toolkit::Drag(app(), from, to, steps, [this] { Frame(); });
}

void World::Pause() {
  app().SetPaused(true);
}
void World::Resume() {
  app().SetPaused(false);
}

void World::ScriptDeal(const std::vector<std::int32_t>& codes) {
  random.Queue(PickIndices(engine::PlayDeck(game().isDeuce, game().isJoker), codes));
}

void World::ScriptDraw(const std::vector<std::vector<std::int32_t>>& codes_per_hand) {
  // Every hand draws from its own copy of the cards left after the deal.
  for (const auto& codes : codes_per_hand) random.Queue(PickIndices(game()._deck, codes));
}

}  // namespace quintaro::testing

namespace quintaro::testing {

void World::ScriptDoubleUp(const std::vector<std::int32_t>& codes) {
  random.Queue(PickIndices(engine::DoubleUpDeck(), codes));
}

int World::RunUntil(const std::function<bool()>& done, double max_seconds) {
  const int limit = static_cast<int>(max_seconds / kFrameSeconds);
  for (int frames = 0; frames <= limit; ++frames) {
    if (done()) return frames;
    Frame();
  }
  return -1;
}

}  // namespace quintaro::testing
