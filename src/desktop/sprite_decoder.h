// Decoding sprite files into ARGB8888 surfaces, several at once on worker threads (a frame that
// reveals a hand of new card faces decodes them side by side, while it is built), and halving
// them.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SDL_PixelFormat;
struct SDL_Surface;

namespace desktop {

// The smallest halving made for resampling: 1/16 of the file.
inline constexpr int kMaxSpriteLevel = 4;

struct DecodedSprite {
  SDL_Surface* surface = nullptr;  // owned by the caller; null on failure
  std::string why;                 // the image library's reason; empty for an unusable image
};

// One file; null with the reason on failure.
DecodedSprite DecodeSprite(const std::string& path);

inline constexpr std::size_t kDecodeThreads = 4;

// Files decoded on up to kDecodeThreads worker threads while the caller goes on (the renderer
// keeps walking the scene while the sprites it met are decoded); where there are no threads,
// Finish decodes them one after another.
class DecodeQueue {
 public:
  DecodeQueue();
  ~DecodeQueue();  // waits for the workers; frees what was not taken
  DecodeQueue(const DecodeQueue&) = delete;
  DecodeQueue& operator=(const DecodeQueue&) = delete;

  void Add(std::string path);
  // Every file added, decoded, in the order added; the queue is empty again afterwards.
  std::vector<DecodedSprite> Finish();

 private:
  void Work();  // takes files until none is left and Finish has been called

  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<std::string> paths_;
  std::vector<DecodedSprite> results_;
  std::size_t next_ = 0;    // the next file to take
  bool finishing_ = false;  // workers return once nothing is left
  std::vector<std::thread> workers_;
  // SDL shares one pixel format per kind among all surfaces, made and freed as they come and
  // go; held here, the decoded and the converted kinds are not made and freed again on workers.
  SDL_PixelFormat* decoded_format_ = nullptr;
  SDL_PixelFormat* converted_format_ = nullptr;
};

// Half the size (at least a pixel), averaging 2 x 2 blocks of ARGB8888 with alpha weighting.
SDL_Surface* HalveSurface(SDL_Surface* src);

}  // namespace desktop
