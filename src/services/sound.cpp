// Sound effects and their settings, the win loop, the review prompt's rule and the store link;
// their start-up (the audio sources, the stored switches, the ambient loop, the openings count).
#include <string>
#include <string_view>

#include "engine/game.h"
#include "engine/prefs_keys.h"
#include "engine/saturating.h"
#include "screens/sprites.h"
#include "widgets/number.h"

namespace quintaro {

namespace {

constexpr int kReviewChances = 5;    // in 100 returns to the lobby
constexpr int kReviewMinPlays = 30;  // settled plays before the prompt may come
constexpr float kAmbientVolume = 0.15f;
constexpr float kAmbientDelaySeconds = 0.5f;

// Every live element of that name; several options panels may be open on different views.
template <class Visit>
void ForEachNamed(toolkit::Element& element, std::string_view name, const Visit& visit) {
  for (toolkit::Element& child : element.LiveChildren()) {
    if (child.name == name) visit(child);
    ForEachNamed(child, name, visit);
  }
}

void ShowCheck(toolkit::Element& root, std::string_view name, bool on) {
  ForEachNamed(root, name, [on](toolkit::Element& box) {
    if (box.image) box.image->sprite = on ? sprites::kCheck : sprites::kGray;
  });
}

}  // namespace

void Game::AwakeSound() {
  audioSource = services_.audio.CreateSource();
  ambientSource = services_.audio.CreateSource();
  ambientSource->SetLoop(true);
  ambientSource->SetVolume(kAmbientVolume);
  ambientSource->SetClip(ambientSound);
}

void Game::LoadSoundSettings() {
  platform::Prefs& prefs = services_.prefs;
  isSound = ReadTruth(prefs, keys::kIsSound, true);
  isAmbient = ReadTruth(prefs, keys::kIsAmbient, true);
  isReview = ReadTruth(prefs, keys::kIsReview, false);
}

void Game::StartSound() {
  platform::Prefs& prefs = services_.prefs;
  prefs.SetInt(keys::kOpenCount, engine::SaturatingAdd(prefs.GetInt(keys::kOpenCount, 0), 1));
  if (isAmbient) ambientSource->PlayDelayed(kAmbientDelaySeconds);
}

void Game::playSound(const platform::Clip& clip, float volume, float delay) {
  if (!isSound || !audioSource) return;
  if (delay > 0) {
    // The delayed form plays the source's own clip at the source's volume; the scale is unused.
    audioSource->SetClip(clip);
    audioSource->PlayDelayed(delay);
    return;
  }
  audioSource->PlayOneShot(clip, volume);
}

void Game::onSoundSetting() {
  isSound = !isSound;
  ShowCheck(app_.scene().root(), "SoundButton", isSound);
  WriteTruth(services_.prefs, keys::kIsSound, isSound);
  platform::AudioSource* ticks_source = isSound ? audioSource.get() : nullptr;
  const platform::Clip ticks_clip = isSound ? creditSound : platform::Clip{};
  if (cashNumber_main != nullptr) cashNumber_main->SetAudio(ticks_source, ticks_clip);
  if (ShopBuilt() && cashNumber_shop != nullptr)
    cashNumber_shop->SetAudio(ticks_source, ticks_clip);
  if (!isSound && audioSource && audioSource->IsPlaying()) {
    // A win loop (or a delayed credit clip) that is running now must not outlast the switch.
    audioSource->SetLoop(false);
    audioSource->Stop();
  }
  playSound(buttonSound, 1, 0);  // heard only when sound has just come on
}

void Game::onAmbientSetting() {
  isAmbient = !isAmbient;
  ShowCheck(app_.scene().root(), "AmbientButton", isAmbient);
  WriteTruth(services_.prefs, keys::kIsAmbient, isAmbient);
  playSound(buttonSound, 1, 0);
  if (!ambientSource) return;
  if (isAmbient) {
    ambientSource->Play();
  } else {
    ambientSource->Stop();
  }
}

void Game::StartWinSound(bool big) {
  if (!isSound || !audioSource) return;
  if (big) {
    // Looped on the effects source for as long as the win counts up.
    audioSource->SetClip(win2Sound);
    audioSource->SetLoop(true);
    audioSource->Play();
  } else {
    playSound(win1Sound, 1, 0);
  }
}

void Game::StopWinLoop(bool big) {
  if (!big || !isSound || !audioSource) return;
  audioSource->SetLoop(false);
  audioSource->Stop();
}

void Game::onReview() {
  playSound(buttonSound, 1, 0);
  if (REVIEW_URL_ANDROID.empty()) {
    services_.log.Warning("review: no store link is configured");
    return;
  }
  if (!services_.url.Open(REVIEW_URL_ANDROID)) {
    services_.log.Warning("review: the store page could not be opened");
  }
}

void Game::RateAction() {
  // Remembered before the page opens: the prompt never returns, even if opening fails.
  isReview = true;
  WriteTruth(services_.prefs, keys::kIsReview, isReview);
  onReview();
}

void Game::onCompany() {
  playSound(buttonSound, 1, 0);
}

bool Game::ReviewRule() {
  if (services_.random.Range(100) >= kReviewChances) return false;
  if (isReview) return false;
  return services_.prefs.GetInt(keys::kPlayCount, 0) > kReviewMinPlays;
}

}  // namespace quintaro
