// Decoding sprite files into ARGB8888 surfaces, several at once on worker threads (a frame that
// reveals a hand of new card faces decodes them side by side), and halving them.
#pragma once

#include <string>
#include <vector>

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

// Every file of `paths`, in order; on up to kDecodeThreads threads where there are threads.
std::vector<DecodedSprite> DecodeSprites(const std::vector<std::string>& paths);

// Half the size (at least a pixel), averaging 2 x 2 blocks of ARGB8888 with alpha weighting.
SDL_Surface* HalveSurface(SDL_Surface* src);

inline constexpr unsigned kDecodeThreads = 4;

}  // namespace desktop
