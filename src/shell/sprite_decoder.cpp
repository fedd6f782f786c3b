// Sprite decoding: SDL_image per file, a few threads sharing a growing list of files.
#include "shell/sprite_decoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <thread>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace shell {

namespace {
// floor(n / d) for n < 2^18 and 1 <= d <= 1020 (sums of alpha-weighted channels over alphas of a
// 2 x 2 block) as a multiplication: exact because n * d < 2^32.
struct Reciprocals {
  std::array<std::uint64_t, 1021> of{};
  Reciprocals() {
    for (std::uint64_t d = 1; d < of.size(); ++d) of[d] = ((1ULL << 32) + d - 1) / d;
  }
  std::uint32_t Divide(std::uint32_t n, std::uint32_t d) const {
    return static_cast<std::uint32_t>((n * of[d]) >> 32);
  }
};

// Lowers the calling thread below the game's others, so that on a busy machine (or a phone's few
// cores) a decode nobody waits for never takes the core a frame needs. On Linux a thread's nice
// value is its own; elsewhere this does nothing.
void RunInBackground() {
#ifdef __linux__
  constexpr int kBackgroundNice = 10;  // about a tenth of a normal thread's share of a busy core
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kBackgroundNice);
#endif
}

}  // namespace

// Alpha weighting keeps the colour of edges next to transparent pixels.
SDL_Surface* HalveSurface(SDL_Surface* src) {
  static const Reciprocals kReciprocals;
  const int w = std::max(1, src->w / 2);
  const int h = std::max(1, src->h / 2);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (dst == nullptr) return nullptr;
  SDL_LockSurface(src);
  SDL_LockSurface(dst);
  auto line = [src](int y) {
    return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(src->pixels) +
                                                  std::min(y, src->h - 1) * src->pitch);
  };
  const int last_x = src->w - 1;  // a source one pixel wide repeats its column
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* top = line(2 * y);
    const std::uint32_t* bottom = line(2 * y + 1);
    auto* row =
        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(dst->pixels) + y * dst->pitch);
    for (int x = 0; x < w; ++x) {
      const int x0 = 2 * x, x1 = std::min(2 * x + 1, last_x);
      const std::uint32_t block[4] = {top[x0], top[x1], bottom[x0], bottom[x1]};
      std::uint32_t a = 0, r = 0, g = 0, b = 0;
      for (const std::uint32_t p : block) {
        const std::uint32_t pa = p >> 24;
        a += pa;
        r += ((p >> 16) & 0xff) * pa;
        g += ((p >> 8) & 0xff) * pa;
        b += (p & 0xff) * pa;
      }
      if (a == 0) {
        row[x] = 0;
        continue;
      }
      row[x] = ((a / 4) << 24) | (kReciprocals.Divide(r, a) << 16) |
               (kReciprocals.Divide(g, a) << 8) | kReciprocals.Divide(b, a);
    }
  }
  SDL_UnlockSurface(dst);
  SDL_UnlockSurface(src);
  return dst;
}

DecodedSprite DecodeSprite(const std::string& path) {
  DecodedSprite out;
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (loaded == nullptr) {
    out.why = IMG_GetError();
    if (out.why.empty()) out.why = "cannot be read";
    return out;
  }
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (converted == nullptr || converted->w <= 0 || converted->h <= 0) {
    if (converted != nullptr) SDL_FreeSurface(converted);
    return out;
  }
  out.surface = converted;
  out.file_w = converted->w;
  out.file_h = converted->h;
  return out;
}

DecodedSprite DecodeForDrawing(const std::string& path, int halvings, float drawn_w, float drawn_h,
                               bool keep_from_drawn) {
  DecodedSprite decoded = DecodeSprite(path);
  // The same halvings the renderer would make on demand, so the pixels are the same.
  SDL_Surface* last = decoded.surface;
  int keep_from = 0;
  if (last != nullptr && drawn_w > 0 && drawn_h > 0) {
    const int drawn_level = SpriteLevelFor(
        std::min(static_cast<float>(last->w) / drawn_w, static_cast<float>(last->h) / drawn_h));
    halvings = drawn_level;  // the coarser levels are made when a smaller size is drawn
    if (keep_from_drawn) keep_from = drawn_level;
  }
  for (int level = 1; last != nullptr && level <= halvings && (last->w > 1 || last->h > 1);
       ++level) {
    SDL_Surface* half = HalveSurface(last);
    if (half == nullptr) break;
    if (level <= keep_from) {
      SDL_FreeSurface(last);  // finer than any level kept: gone as soon as it is halved
      decoded.surface = half;
      decoded.first_level = level;
    } else {
      decoded.halvings.push_back(half);
    }
    last = half;
  }
  return decoded;
}

DecodedSprite DecodePacked(const std::string& path, float native_w, float native_h) {
  DecodedSprite decoded = DecodeForDrawing(path, kMaxSpriteLevel, native_w, native_h,
                                           /*keep_from_drawn=*/true);
  if (decoded.surface == nullptr || !decoded.halvings.empty()) return decoded;
  decoded.packed = PackSurface(decoded.surface);
  if (!decoded.packed.empty()) {
    SDL_FreeSurface(decoded.surface);
    decoded.surface = nullptr;
  }
  return decoded;
}

DecodeQueue::DecodeQueue(std::size_t workers, DecodePriority priority)
    : most_workers_(std::min(workers, kDecodeThreads)),
      priority_(priority),
      decoded_format_(SDL_AllocFormat(SDL_PIXELFORMAT_ABGR8888)),  // RGBA files as loaded
      converted_format_(SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888)) {}

DecodeQueue::~DecodeQueue() {
  // Threads kept waiting for more (a queue taken in by TakeDone) are stopped here too.
  if (!jobs_.empty() || !workers_.empty()) {
    for (const DecodedSprite& decoded : Finish()) {
      SDL_FreeSurface(decoded.surface);
      for (SDL_Surface* half : decoded.halvings) SDL_FreeSurface(half);
    }
  }
  SDL_FreeFormat(converted_format_);
  SDL_FreeFormat(decoded_format_);
}

void DecodeQueue::Add(std::string path, int halvings) {
  Start({std::move(path), std::clamp(halvings, 0, kMaxSpriteLevel)});
}

void DecodeQueue::Add(std::string path, float drawn_w, float drawn_h) {
  Start({std::move(path), 0, drawn_w, drawn_h});
}

void DecodeQueue::AddKeepingFrom(std::string path, float native_w, float native_h) {
  Start({std::move(path), kMaxSpriteLevel, native_w, native_h, true});
}

void DecodeQueue::AddPacked(std::string path, float native_w, float native_h, std::string tag) {
  Start({std::move(path), kMaxSpriteLevel, native_w, native_h, true, true, std::move(tag)});
}

void DecodeQueue::Start(Job job) {
  {
    const std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    results_.emplace_back();
  }
  if (workers_.size() < most_workers_) {
    workers_.emplace_back([this] {
      if (priority_ == DecodePriority::kBackground) RunInBackground();
      Work();
    });
  } else {
    wake_.notify_one();
  }
}

void DecodeQueue::DecodeNext(std::unique_lock<std::mutex>& lock) {
  const std::size_t i = next_++;
  if (preferred_ > 0) --preferred_;
  const Job job = jobs_[i];  // a copy: Add may grow the list meanwhile
  lock.unlock();
  DecodedSprite decoded = job.pack ? DecodePacked(job.path, job.drawn_w, job.drawn_h)
                                   : DecodeForDrawing(job.path, job.halvings, job.drawn_w,
                                                      job.drawn_h, job.keep_from_drawn);
  lock.lock();
  results_[i] = std::move(decoded);
  jobs_[i].done = true;
  ++done_;
  decoded_.notify_all();
}

void DecodeQueue::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (next_ < jobs_.size()) {
      DecodeNext(lock);
      continue;
    }
    if (finishing_) return;
    wake_.wait(lock);
  }
}

bool DecodeQueue::Prefer(const std::string& tag) {
  const std::lock_guard lock(mutex_);
  const auto is_tag = [&tag](const Job& j) { return j.tag == tag; };
  const auto preferred_begin = jobs_.begin() + static_cast<std::ptrdiff_t>(next_);
  const auto preferred_end = preferred_begin + static_cast<std::ptrdiff_t>(preferred_);
  const auto it = std::find_if(preferred_end, jobs_.end(), is_tag);
  // Already among the preferred (or started): nothing moves.
  if (it == jobs_.end()) return std::any_of(preferred_begin, preferred_end, is_tag);
  // Results of jobs not started are empty: only the jobs move.
  std::rotate(preferred_end, it, it + 1);
  ++preferred_;
  return true;
}

bool DecodeQueue::RunNext() {
  std::unique_lock lock(mutex_);
  if (next_ >= jobs_.size()) return false;
  DecodeNext(lock);
  return true;
}

void DecodeQueue::WaitFor(const std::string& tag) {
  std::unique_lock lock(mutex_);
  const auto it =
      std::find_if(jobs_.begin(), jobs_.end(), [&tag](const Job& j) { return j.tag == tag; });
  if (it == jobs_.end()) return;
  const auto i = static_cast<std::size_t>(it - jobs_.begin());
  if (i >= next_) {
    // Not started: it becomes the next, decoded here.
    std::rotate(jobs_.begin() + static_cast<std::ptrdiff_t>(next_),
                jobs_.begin() + static_cast<std::ptrdiff_t>(i),
                jobs_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    if (i >= next_ + preferred_) ++preferred_;
    DecodeNext(lock);
    return;
  }
  // A thread decodes it: its result lands at its index, which no one moves while started.
  decoded_.wait(lock, [this, i] { return jobs_[i].done; });
}

void DecodeQueue::WaitAll() {
  while (RunNext()) {
  }
  std::unique_lock lock(mutex_);
  decoded_.wait(lock, [this] { return done_ == jobs_.size(); });
}

bool DecodeQueue::Moving() {
  const std::lock_guard lock(mutex_);
  return !workers_.empty() && done_ < jobs_.size();
}

std::vector<std::string> DecodeQueue::Unstarted() {
  const std::lock_guard lock(mutex_);
  std::vector<std::string> tags;
  for (std::size_t i = next_; i < jobs_.size(); ++i) tags.push_back(jobs_[i].tag);
  return tags;
}

std::vector<std::pair<std::string, DecodedSprite>> DecodeQueue::TakeDone() {
  const std::lock_guard lock(mutex_);
  std::vector<std::pair<std::string, DecodedSprite>> out;
  if (done_ == taken_) return out;
  for (std::size_t i = 0; i < next_; ++i) {
    Job& job = jobs_[i];
    DecodedSprite& result = results_[i];
    if (job.taken || !job.done) continue;
    job.taken = true;
    ++taken_;
    out.emplace_back(job.tag, std::exchange(result, DecodedSprite{}));
  }
  if (taken_ == jobs_.size() && done_ == jobs_.size()) {
    // Nothing left in flight: the lists start again (the threads wait for the next Add).
    jobs_.clear();
    results_.clear();
    next_ = done_ = taken_ = preferred_ = 0;
  }
  return out;
}

bool DecodeQueue::Done() {
  const std::lock_guard lock(mutex_);
  return done_ == jobs_.size();
}

std::vector<DecodedSprite> DecodeQueue::Finish() {
  {
    const std::lock_guard lock(mutex_);
    finishing_ = true;
  }
  wake_.notify_all();
  Work();  // the calling thread takes its share
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
  const std::lock_guard lock(mutex_);
  std::vector<DecodedSprite> out = std::move(results_);
  results_.clear();
  jobs_.clear();
  next_ = 0;
  done_ = 0;
  finishing_ = false;
  return out;
}

}  // namespace shell
