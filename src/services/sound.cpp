// PLACEHOLDER being replaced by its owner: sound settings, review prompt and store link.
#include "engine/game.h"

namespace quintaro {
void Game::playSound(const platform::Clip& clip, float volume, float) {
  if (isSound && audioSource) audioSource->PlayOneShot(clip, volume);
}
void Game::onSoundSetting() {}
void Game::onAmbientSetting() {}
void Game::onReview() {}
void Game::RateAction() {}
void Game::onCompany() {}
bool Game::ReviewRule() { return false; }
void Game::StartWinSound(bool) {}
void Game::StopWinLoop(bool) {}
}  // namespace quintaro
