// Run-length packing of 32-bit pixels (see packed_pixels.h).
#include "shell/packed_pixels.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace shell {

namespace {

constexpr int kMaxCount = 128;          // pixels per token
constexpr std::uint8_t kRunBit = 0x80;  // the token's pixel repeated, else pixels as they are

// The pixels of a picture in row order, rows `stride` apart.
class RowOrder {
 public:
  RowOrder(std::span<const std::uint32_t> pixels, int width, int stride)
      : pixels_(pixels), width_(width), stride_(stride) {}
  std::uint32_t operator[](long long i) const {
    return pixels_[static_cast<std::size_t>(i / width_ * stride_ + i % width_)];
  }

 private:
  std::span<const std::uint32_t> pixels_;
  long long width_;
  long long stride_;
};

void Put(std::vector<std::uint8_t>& out, std::uint32_t pixel) {
  std::uint8_t bytes[4];
  std::memcpy(bytes, &pixel, 4);
  out.insert(out.end(), bytes, bytes + 4);
}

}  // namespace

PackedPixels PackPixels(std::span<const std::uint32_t> pixels, int width, int height, int stride) {
  PackedPixels packed;
  if (width <= 0 || height <= 0 || stride < width ||
      pixels.size() < static_cast<std::size_t>(height - 1) * stride + width) {
    return packed;
  }
  packed.width = width;
  packed.height = height;
  const RowOrder at(pixels, width, stride);
  const long long total = static_cast<long long>(width) * height;
  long long i = 0;
  while (i < total) {
    long long run = 1;
    while (i + run < total && run < kMaxCount && at[i + run] == at[i]) ++run;
    if (run >= 2) {
      packed.bytes.push_back(static_cast<std::uint8_t>(kRunBit | (run - 1)));
      Put(packed.bytes, at[i]);
      i += run;
      continue;
    }
    // Pixels as they are, up to the next two equal ones (which start a run).
    long long count = 1;
    while (i + count < total && count < kMaxCount &&
           !(i + count + 1 < total && at[i + count] == at[i + count + 1])) {
      ++count;
    }
    packed.bytes.push_back(static_cast<std::uint8_t>(count - 1));
    for (long long k = 0; k < count; ++k) Put(packed.bytes, at[i + k]);
    i += count;
  }
  packed.bytes.shrink_to_fit();
  return packed;
}

bool UnpackPixels(const PackedPixels& packed, std::span<std::uint32_t> out, int stride) {
  const int width = packed.width;
  if (packed.empty() || stride < width ||
      out.size() < static_cast<std::size_t>(packed.height - 1) * stride + width) {
    return false;
  }
  const std::uint8_t* in = packed.bytes.data();
  const std::uint8_t* const end = in + packed.bytes.size();
  int x = 0, y = 0;
  while (in < end) {
    const std::uint8_t token = *in++;
    int count = (token & (kRunBit - 1)) + 1;
    const bool run = (token & kRunBit) != 0;
    const std::size_t needed = run ? 4 : 4 * static_cast<std::size_t>(count);
    if (static_cast<std::size_t>(end - in) < needed) return false;
    std::uint32_t pixel = 0;
    if (run) std::memcpy(&pixel, in, 4);
    while (count > 0) {
      if (y >= packed.height) return false;  // more pixels than the picture holds
      const int n = std::min(count, width - x);
      std::uint32_t* row = out.data() + static_cast<std::size_t>(y) * stride + x;
      if (run) {
        std::fill_n(row, n, pixel);
      } else {
        std::memcpy(row, in, 4 * static_cast<std::size_t>(n));
        in += 4 * static_cast<std::size_t>(n);
      }
      count -= n;
      x += n;
      if (x == width) {
        x = 0;
        ++y;
      }
    }
    if (run) in += 4;
  }
  return y == packed.height && x == 0;
}

PackedPixels PackSurface(SDL_Surface* surface) {
  if (surface == nullptr || surface->format->BytesPerPixel != 4 || surface->pitch % 4 != 0)
    return {};
  SDL_LockSurface(surface);
  const int stride = surface->pitch / 4;
  const std::span<const std::uint32_t> pixels(static_cast<const std::uint32_t*>(surface->pixels),
                                              static_cast<std::size_t>(surface->h) * stride);
  PackedPixels packed = PackPixels(pixels, surface->w, surface->h, stride);
  SDL_UnlockSurface(surface);
  return packed;
}

SDL_Surface* UnpackSurface(const PackedPixels& packed) {
  if (packed.empty()) return nullptr;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, packed.width, packed.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return nullptr;
  const int stride = surface->pitch / 4;
  const std::span<std::uint32_t> pixels(static_cast<std::uint32_t*>(surface->pixels),
                                        static_cast<std::size_t>(surface->h) * stride);
  if (!UnpackPixels(packed, pixels, stride)) {
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return surface;
}

}  // namespace shell
