// Headless world.
#include "support/world.h"

#include <fstream>
#include <sstream>

#include "engine/deck.h"
#include "screens/frame.h"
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
  scene_ = std::make_unique<toolkit::Scene>(sprites, log);
  app_ = std::make_unique<toolkit::App>(*scene_);
  MakeViews(scene_->root());
  game_ = std::make_unique<Game>(*services_, *app_);
  app_->on_update = [this] { game_->Update(); };
  app_->on_pause = [this](bool paused) { game_->OnApplicationPause(paused); };
  if (options_.boot) Boot();
}

World::~World() {
  game_.reset();  // before the scene and the loop it refers to
}

void World::Boot() {
  game_->Awake();
  game_->Start();
  Frame();
}

void World::Frame() {
  clock.AdvanceSeconds(kFrameSeconds);
  app_->Frame(kFrameSeconds);
}

void World::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) Frame();
}

void World::RunFor(double seconds) {
  const int frames = static_cast<int>(seconds / kFrameSeconds + 0.5);
  RunFrames(frames);
}

toolkit::Element* World::Find(std::string_view name) {
  return toolkit::FindOnScreen(*scene_, name);
}

bool World::Tap(std::string_view name) {
  toolkit::Element* element = Find(name);
  if (element == nullptr) return false;
  TapElement(*element);
  return true;
}

bool World::TapLabel(std::string_view label) {
  toolkit::Element* element = toolkit::FindButtonByLabel(*scene_, label);
  if (element == nullptr) return false;
  TapElement(*element);
  return true;
}

void World::TapElement(const toolkit::Element& element) {
  TapAt(element.ScreenRect().centre);
}

void World::TapAt(toolkit::Vec2 point) {
  app_->QueuePointer(toolkit::PointerPhase::kDown, point);
  app_->QueuePointer(toolkit::PointerPhase::kUp, point);
  Frame();
}

void World::Drag(toolkit::Vec2 from, toolkit::Vec2 to, int steps) {
  app_->QueuePointer(toolkit::PointerPhase::kDown, from);
  Frame();
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    app_->QueuePointer(toolkit::PointerPhase::kMove,
                       {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    Frame();
  }
  app_->QueuePointer(toolkit::PointerPhase::kUp, to);
  Frame();
}

void World::Pause() {
  app_->SetPaused(true);
}
void World::Resume() {
  app_->SetPaused(false);
}

void World::ScriptDeal(const std::vector<std::int32_t>& codes) {
  random.Queue(PickIndices(engine::PlayDeck(game_->isDeuce, game_->isJoker), codes));
}

void World::ScriptDraw(const std::vector<std::vector<std::int32_t>>& codes_per_hand) {
  // Every hand draws from its own copy of the cards left after the deal.
  for (const auto& codes : codes_per_hand) random.Queue(PickIndices(game_->_deck, codes));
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
