// SDL_mixer audio: cached clips, one-shots, each source's own channel, frame-driven delays.
#include "shell/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#if QUINTARO_MIXER_LOADED_AT_OPEN
#include <dlfcn.h>
#endif

namespace shell {

// The SDL_mixer functions used here. Where the mixer is loaded when the device opens
// (QUINTARO_MIXER_LOADED_AT_OPEN: the desktop, after the first frame, on the opener's thread),
// they are looked up then: the mixer and its codecs are some thirty shared libraries, and loading
// them at exec would hold up the first frame by about 8 ms. Elsewhere they are linked.
struct SdlAudio::Mixer {
  decltype(&Mix_OpenAudio) open_audio = nullptr;
  decltype(&Mix_CloseAudio) close_audio = nullptr;
  decltype(&Mix_AllocateChannels) allocate_channels = nullptr;
  decltype(&Mix_ReserveChannels) reserve_channels = nullptr;
  decltype(&Mix_Pause) pause = nullptr;
  decltype(&Mix_Resume) resume = nullptr;
  decltype(&Mix_Volume) volume = nullptr;
  decltype(&Mix_HaltChannel) halt_channel = nullptr;
  decltype(&Mix_LoadWAV) load_wav = nullptr;
  decltype(&Mix_FreeChunk) free_chunk = nullptr;
  decltype(&Mix_PlayChannel) play_channel = nullptr;
  decltype(&Mix_Playing) playing = nullptr;
};

namespace {

int MixVolume(float volume) {
  // Clamped first: never negative, so adding 0.5 rounds to the nearest.
  // NOLINTNEXTLINE(bugprone-incorrect-roundings)
  return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

#if QUINTARO_MIXER_LOADED_AT_OPEN
constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

template <typename F>
bool Find(void* library, const char* name, F& function) {
  function = reinterpret_cast<F>(dlsym(library, name));
  return function != nullptr;
}
#endif

// The mixer's functions, loaded once for the process; null, with the reason in `error`, when the
// library cannot be loaded.
const SdlAudio::Mixer* LoadMixer(std::string& error) {
  static SdlAudio::Mixer mixer;
#if QUINTARO_MIXER_LOADED_AT_OPEN
  static const std::string failure = [] {
    void* library = dlopen(kMixerLibrary, RTLD_NOW | RTLD_LOCAL);  // kept for the run
    if (library == nullptr) {
      const char* why = dlerror();
      return std::string(why != nullptr ? why : kMixerLibrary);
    }
    const bool found = Find(library, "Mix_OpenAudio", mixer.open_audio) &&
                       Find(library, "Mix_CloseAudio", mixer.close_audio) &&
                       Find(library, "Mix_AllocateChannels", mixer.allocate_channels) &&
                       Find(library, "Mix_ReserveChannels", mixer.reserve_channels) &&
                       Find(library, "Mix_Pause", mixer.pause) &&
                       Find(library, "Mix_Resume", mixer.resume) &&
                       Find(library, "Mix_Volume", mixer.volume) &&
                       Find(library, "Mix_HaltChannel", mixer.halt_channel) &&
                       Find(library, "Mix_LoadWAV", mixer.load_wav) &&
                       Find(library, "Mix_FreeChunk", mixer.free_chunk) &&
                       Find(library, "Mix_PlayChannel", mixer.play_channel) &&
                       Find(library, "Mix_Playing", mixer.playing);
    return found ? std::string() : std::string(kMixerLibrary) + " lacks a function the game uses";
  }();
  if (!failure.empty()) {
    error = "audio: no mixer library, running silently: " + failure;
    return nullptr;
  }
#else
  (void)error;
  mixer = {&Mix_OpenAudio, &Mix_CloseAudio, &Mix_AllocateChannels, &Mix_ReserveChannels,
           &Mix_Pause,     &Mix_Resume,     &Mix_Volume,           &Mix_HaltChannel,
           &Mix_LoadWAV,   &Mix_FreeChunk,  &Mix_PlayChannel,      &Mix_Playing};
#endif
  return &mixer;
}

}  // namespace

SdlAudio::SdlAudio(std::string resource_dir, platform::Log& log, bool open_device,
                   toolkit::Scheduler* scheduler)
    : resource_dir_(std::move(resource_dir)),
      log_(log),
      scheduler_(scheduler != nullptr ? *scheduler : own_scheduler_) {
  if (!open_device) return;
  std::string error;
  opening_ = OpenDevice(error, mix_) ? kOpened : kFailed;
  open_error_ = error;
  TakeOpened();
}

bool SdlAudio::OpenDevice(std::string& error, const Mixer*& mixer) {
  mixer = LoadMixer(error);
  if (mixer == nullptr) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("audio: no audio subsystem, running silently: ") + SDL_GetError();
    return false;
  }
  if (mixer->open_audio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    error = std::string("audio: no audio device, running silently: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

void SdlAudio::OpenDeviceInBackground() {
  int expected = kNotOpened;
  if (!opening_.compare_exchange_strong(expected, kOpening)) return;
  opener_ = scheduler_.MakeQueue();
  opener_->Post([this]() -> toolkit::JobQueue::TakeIn {
    std::string error;
    const bool opened = OpenDevice(error, mix_);
    open_error_ = error;  // both read by the main thread only after the store below
    opening_.store(opened ? kOpened : kFailed, std::memory_order_release);
    return {};
  });
  // A queue without a thread runs it here and now: a program without threads opens it at once.
  opener_->RunUntil(toolkit::JobQueue::Clock::time_point::min());
}

void SdlAudio::FinishOpening() {
  if (opener_ != nullptr) opener_->Wait();
  TakeOpened();
}

void SdlAudio::TakeOpened() {
  if (opening_taken_) return;
  const int state = opening_.load(std::memory_order_acquire);
  if (state != kOpened && state != kFailed) return;
  if (opener_ != nullptr) opener_->Wait();
  opening_taken_ = true;
  if (state == kFailed) {
    log_.Warning(open_error_);
    return;
  }
  UseDevice();
}

void SdlAudio::UseDevice() {
  available_ = true;
  mix_->allocate_channels(reserved_ + kMixingChannels);
  if (reserved_ > 0) mix_->reserve_channels(reserved_);
  if (paused_) mix_->pause(-1);
  for (const auto& each : sources_) {
    SdlAudioSource& source = *each;
    if (source.channel_ >= 0) mix_->volume(source.channel_, MixVolume(source.volume_));
    if (source.waiting_) source.Play();
  }
}

SdlAudio::~SdlAudio() {
  for (SdlAudioSource* source : sources_) source->audio_ = nullptr;
  FinishOpening();
  if (!available_) return;
  mix_->halt_channel(-1);
  for (auto& [name, chunk] : chunks_) {
    if (chunk != nullptr) mix_->free_chunk(chunk);
  }
  mix_->close_audio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::unique_ptr<platform::AudioSource> SdlAudio::CreateSource() {
  // Channels are handed out whether or not the device is open yet: a device opened later
  // allocates them for every source made before.
  int channel = -1;
  const bool may_open = available_ || !opening_taken_;
  if (may_open) {
    if (!free_reserved_.empty()) {
      channel = *free_reserved_.begin();
      free_reserved_.erase(free_reserved_.begin());
    } else {
      // Reserved channels are the lowest ones; keep kMixingChannels free above them.
      channel = reserved_++;
      if (available_) {
        mix_->allocate_channels(reserved_ + kMixingChannels);
        mix_->reserve_channels(reserved_);
      }
    }
  }
  auto source = std::make_unique<SdlAudioSource>(*this, channel);
  sources_.push_back(source.get());
  return source;
}

void SdlAudio::Forget(SdlAudioSource& source) {
  std::erase(sources_, &source);
  if (source.channel_ < 0) return;
  if (available_) mix_->halt_channel(source.channel_);
  free_reserved_.insert(source.channel_);
}

Mix_Chunk* SdlAudio::Chunk(const platform::Clip& clip) {
  if (!available_ || clip.empty()) return nullptr;
  if (const auto it = chunks_.find(clip); it != chunks_.end()) return it->second;
  if (Late(clip)) return nullptr;  // not remembered: loaded once it is in
  const std::string path = ClipPath(clip);
  Mix_Chunk* chunk = mix_->load_wav(path.c_str());
  if (chunk == nullptr) log_.Warning("audio: missing clip " + clip + " (" + path + ")");
  chunks_[clip] = chunk;
  return chunk;
}

void SdlAudio::Update(double seconds) {
  TakeOpened();
  if (paused_) return;
  // Index loop: a start may not add sources, but keep it robust against reentrancy.
  for (std::size_t i = 0; i < sources_.size(); ++i) {  // NOLINT(modernize-loop-convert)
    sources_[i]->Update(seconds);
  }
}

void SdlAudio::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (!available_) return;
  if (paused) {
    mix_->pause(-1);
  } else {
    mix_->resume(-1);
  }
}

bool SdlAudioSource::Live() const {
  return audio_ != nullptr && audio_->available_ && channel_ >= 0;
}

SdlAudioSource::~SdlAudioSource() {
  if (audio_ != nullptr) audio_->Forget(*this);
}

void SdlAudioSource::PlayOneShot(const platform::Clip& clip, float volume_scale) {
  if (audio_ == nullptr) return;
  Mix_Chunk* chunk = audio_->Chunk(clip);
  if (chunk == nullptr) return;
  const int channel = audio_->mix_->play_channel(-1, chunk, 0);
  if (channel >= 0) audio_->mix_->volume(channel, MixVolume(volume_ * volume_scale));
}

void SdlAudioSource::Play() {
  delay_left_ = -1;
  waiting_ = false;
  waiting_for_file_ = false;
  if (audio_ != nullptr && !audio_->available_ && loop_ && channel_ >= 0) waiting_ = true;
  if (!Live()) return;
  if (loop_ && audio_->Late(clip_)) {
    waiting_for_file_ = true;  // started by Update once the file is in
    return;
  }
  audio_->mix_->halt_channel(channel_);
  Mix_Chunk* chunk = audio_->Chunk(clip_);
  if (chunk == nullptr) return;
  audio_->mix_->volume(channel_, MixVolume(volume_));
  audio_->mix_->play_channel(channel_, chunk, loop_ ? -1 : 0);
}

void SdlAudioSource::PlayDelayed(float seconds) {
  waiting_ = false;
  waiting_for_file_ = false;
  if (Live()) audio_->mix_->halt_channel(channel_);
  delay_left_ = std::max(0.0f, seconds);
}

void SdlAudioSource::Update(double seconds) {
  if (waiting_for_file_ && !audio_->Late(clip_)) Play();
  if (delay_left_ < 0) return;
  delay_left_ -= seconds;
  if (delay_left_ <= 0) Play();
}

void SdlAudioSource::Stop() {
  delay_left_ = -1;
  waiting_ = false;
  waiting_for_file_ = false;
  if (Live()) audio_->mix_->halt_channel(channel_);
}

void SdlAudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (Live()) audio_->mix_->volume(channel_, MixVolume(volume_));
}

bool SdlAudioSource::IsPlaying() const {
  if (delay_left_ >= 0) return true;   // a scheduled start counts as playing
  if (waiting_) return true;           // so does a looped clip waiting for the device
  if (waiting_for_file_) return true;  // or for its file
  return Live() && audio_->mix_->playing(channel_) != 0;
}

}  // namespace shell
