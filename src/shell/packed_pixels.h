// Sprite pixels kept run-length packed: a card face at the halving it is drawn from takes about
// a seventh of its 160 KB that way (flat white, flat ink, antialiased edges in between), and
// comes back in about 30 microseconds, cheap enough for a frame, unlike decoding its file.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct SDL_Surface;

namespace shell {

struct PackedPixels {
  int width = 0;
  int height = 0;
  // Tokens in row order, runs crossing rows: a byte 0x80 | (n - 1) and one pixel for n equal
  // pixels, or n - 1 and n pixels as they are (1 <= n <= 128); pixels as 4 bytes, native order.
  std::vector<std::uint8_t> bytes;
  bool empty() const { return width <= 0 || height <= 0; }
};

// Packs `pixels` (width x height, rows `stride` pixels apart).
PackedPixels PackPixels(std::span<const std::uint32_t> pixels, int width, int height, int stride);
// Unpacks into `out` (width x height, rows `stride` pixels apart); false when `packed` does not
// describe exactly that many pixels (nothing past the rows is written either way).
bool UnpackPixels(const PackedPixels& packed, std::span<std::uint32_t> out, int stride);

// The same for a 32-bit surface; UnpackSurface makes an ARGB8888 surface (null on failure).
PackedPixels PackSurface(SDL_Surface* surface);
SDL_Surface* UnpackSurface(const PackedPixels& packed);

}  // namespace shell
