// SDL_mixer audio: cached clips, one-shots, each source's own channel, frame-driven delays.
#include "desktop/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

namespace desktop {

namespace {
int MixVolume(float volume) {
  return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}
}  // namespace

SdlAudio::SdlAudio(std::string resource_dir, platform::Log& log, bool open_device)
    : resource_dir_(std::move(resource_dir)), log_(log) {
  if (!open_device) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log_.Warning(std::string("audio: no audio subsystem, running silently: ") + SDL_GetError());
    return;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    log_.Warning(std::string("audio: no audio device, running silently: ") + Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  available_ = true;
  Mix_AllocateChannels(kMixingChannels);
}

SdlAudio::~SdlAudio() {
  for (SdlAudioSource* source : sources_) source->audio_ = nullptr;
  if (!available_) return;
  Mix_HaltChannel(-1);
  for (auto& [name, chunk] : chunks_) {
    if (chunk != nullptr) Mix_FreeChunk(chunk);
  }
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::unique_ptr<platform::AudioSource> SdlAudio::CreateSource() {
  int channel = -1;
  if (available_) {
    if (!free_reserved_.empty()) {
      channel = *free_reserved_.begin();
      free_reserved_.erase(free_reserved_.begin());
    } else {
      // Reserved channels are the lowest ones; keep kMixingChannels free above them.
      channel = reserved_++;
      Mix_AllocateChannels(reserved_ + kMixingChannels);
      Mix_ReserveChannels(reserved_);
    }
  }
  auto source = std::make_unique<SdlAudioSource>(*this, channel);
  sources_.push_back(source.get());
  return source;
}

void SdlAudio::Forget(SdlAudioSource& source) {
  std::erase(sources_, &source);
  if (available_ && source.channel_ >= 0) {
    Mix_HaltChannel(source.channel_);
    free_reserved_.insert(source.channel_);
  }
}

Mix_Chunk* SdlAudio::Chunk(const platform::Clip& clip) {
  if (!available_ || clip.empty()) return nullptr;
  if (const auto it = chunks_.find(clip); it != chunks_.end()) return it->second;
  const std::string path = resource_dir_ + "/" + clip + ".wav";
  Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
  if (chunk == nullptr) log_.Warning("audio: missing clip " + clip + " (" + path + ")");
  chunks_[clip] = chunk;
  return chunk;
}

void SdlAudio::Update(double seconds) {
  if (paused_) return;
  // Index loop: a start may not add sources, but keep it robust against reentrancy.
  for (std::size_t i = 0; i < sources_.size(); ++i) sources_[i]->Update(seconds);
}

void SdlAudio::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (!available_) return;
  if (paused) {
    Mix_Pause(-1);
  } else {
    Mix_Resume(-1);
  }
}

SdlAudioSource::~SdlAudioSource() {
  if (audio_ != nullptr) audio_->Forget(*this);
}

void SdlAudioSource::PlayOneShot(const platform::Clip& clip, float volume_scale) {
  if (audio_ == nullptr) return;
  Mix_Chunk* chunk = audio_->Chunk(clip);
  if (chunk == nullptr) return;
  const int channel = Mix_PlayChannel(-1, chunk, 0);
  if (channel >= 0) Mix_Volume(channel, MixVolume(volume_ * volume_scale));
}

void SdlAudioSource::Play() {
  delay_left_ = -1;
  if (audio_ == nullptr || channel_ < 0) return;
  Mix_HaltChannel(channel_);
  Mix_Chunk* chunk = audio_->Chunk(clip_);
  if (chunk == nullptr) return;
  Mix_Volume(channel_, MixVolume(volume_));
  Mix_PlayChannel(channel_, chunk, loop_ ? -1 : 0);
}

void SdlAudioSource::PlayDelayed(float seconds) {
  if (audio_ != nullptr && channel_ >= 0) Mix_HaltChannel(channel_);
  delay_left_ = std::max(0.0f, seconds);
}

void SdlAudioSource::Update(double seconds) {
  if (delay_left_ < 0) return;
  delay_left_ -= seconds;
  if (delay_left_ <= 0) Play();
}

void SdlAudioSource::Stop() {
  delay_left_ = -1;
  if (audio_ != nullptr && channel_ >= 0) Mix_HaltChannel(channel_);
}

void SdlAudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (audio_ != nullptr && channel_ >= 0) Mix_Volume(channel_, MixVolume(volume_));
}

bool SdlAudioSource::IsPlaying() const {
  if (delay_left_ >= 0) return true;  // a scheduled start counts as playing
  return audio_ != nullptr && channel_ >= 0 && Mix_Playing(channel_) != 0;
}

}  // namespace desktop
