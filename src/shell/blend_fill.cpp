// Blended fills: 16-bit lanes, each channel times (255 - a) divided by 255 exactly, then the
// colour's own share added.
#include "shell/blend_fill.h"

#include <SDL.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace shell {

namespace {

// x / 255 for x in [0, 65534], exactly (no division).
constexpr unsigned DivideBy255(unsigned x) {
  return (x + 1 + (x >> 8)) >> 8;
}

}  // namespace

bool BlendFill(SDL_Surface* surface, const toolkit::PixelRect& rect, std::uint8_t r, std::uint8_t g,
               std::uint8_t b, std::uint8_t a) {
  if (surface == nullptr || surface->format->BytesPerPixel != 4 ||
      surface->format->Rmask != 0x00ff0000 || surface->format->Gmask != 0x0000ff00 ||
      surface->format->Bmask != 0x000000ff ||
      (surface->format->Amask != 0 && surface->format->Amask != 0xff000000)) {
    return false;
  }
  const toolkit::PixelRect area = rect.Intersect({0, 0, surface->w, surface->h});
  if (area.Empty()) return true;
  const unsigned keep = 255u - a;
  // The colour's share of each channel, premultiplied as SDL does before blending; without an
  // alpha channel the top byte is written as 0.
  const bool has_alpha = surface->format->Amask != 0;
  const std::uint32_t share =
      (has_alpha ? a : 0u) << 24 | (r * a / 255u) << 16 | (g * a / 255u) << 8 | (b * a / 255u);
  const std::uint32_t kept_mask = has_alpha ? 0xffffffffu : 0x00ffffffu;
  auto blend = [&](std::uint32_t d) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      out |= DivideBy255(((d >> shift) & 0xff) * keep) << shift;
    }
    return (out & kept_mask) + share;
  };
#if defined(__SSE2__)
  const __m128i keep16 = _mm_set1_epi16(static_cast<short>(keep));
  const __m128i one16 = _mm_set1_epi16(1);
  const __m128i zero = _mm_setzero_si128();
  const __m128i share4 = _mm_set1_epi32(static_cast<int>(share));
  const __m128i mask4 = _mm_set1_epi32(static_cast<int>(kept_mask));
  auto scale = [&](__m128i lanes) {
    const __m128i x = _mm_mullo_epi16(lanes, keep16);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one16), _mm_srli_epi16(x, 8)), 8);
  };
#endif
  for (int y = area.y; y < area.y + area.h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                 y * surface->pitch) +
                area.x;
    int x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= area.w; x += 4) {
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
      const __m128i scaled =
          _mm_packus_epi16(scale(_mm_unpacklo_epi8(d, zero)), scale(_mm_unpackhi_epi8(d, zero)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x),
                       _mm_add_epi32(_mm_and_si128(scaled, mask4), share4));
    }
#endif
    for (; x < area.w; ++x) row[x] = blend(row[x]);
  }
  return true;
}

}  // namespace shell
