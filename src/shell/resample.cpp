// Resampling of sprite pixels to the size they are drawn at, weighted by coverage when
// shrinking and linear when enlarging, with colour weighted by alpha; and the opaque core.
#include "shell/resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace shell {

namespace {

struct Tap {
  int index;
  float weight;
};

// Source taps of every target pixel along one axis: the covered source pixels weighted by
// coverage when shrinking, the two nearest (linear) when enlarging.
std::vector<std::vector<Tap>> AxisTaps(int source, int target) {
  std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(target));
  const float scale = static_cast<float>(source) / static_cast<float>(target);
  for (int i = 0; i < target; ++i) {
    auto& out = taps[static_cast<std::size_t>(i)];
    if (scale > 1) {
      const float lo = static_cast<float>(i) * scale;
      const float hi = lo + scale;
      for (int s = static_cast<int>(lo); s < source && static_cast<float>(s) < hi; ++s) {
        const float w =
            std::min(hi, static_cast<float>(s + 1)) - std::max(lo, static_cast<float>(s));
        if (w > 0) out.push_back({s, w});
      }
    } else {
      const float centre = (static_cast<float>(i) + 0.5f) * scale - 0.5f;
      const int s0 = static_cast<int>(std::floor(centre));
      const float f = centre - static_cast<float>(s0);
      out.push_back({std::clamp(s0, 0, source - 1), 1 - f});
      // A pixel on a source pixel's centre (every pixel at 1:1) needs that pixel alone.
      if (f > 0) out.push_back({std::clamp(s0 + 1, 0, source - 1), f});
    }
    float total = 0;
    for (const Tap& t : out) total += t.weight;
    for (Tap& t : out) t.weight /= total;
  }
  return taps;
}

// AxisTaps flattened: target pixel i's taps are [first[i], first[i + 1]).
struct Taps {
  std::vector<int> first;
  std::vector<int> index;
  std::vector<float> weight;
};

Taps FlatTaps(int source, int target) {
  Taps flat;
  flat.first.reserve(static_cast<std::size_t>(target) + 1);
  for (const std::vector<Tap>& taps : AxisTaps(source, target)) {
    flat.first.push_back(static_cast<int>(flat.index.size()));
    for (const Tap& t : taps) {
      flat.index.push_back(t.index);
      flat.weight.push_back(t.weight);
    }
  }
  flat.first.push_back(static_cast<int>(flat.index.size()));
  return flat;
}

struct Cut {
  int source[4];
  int target[4];
};

// Edges of the three bands of a nine-slice along one axis, in source and target pixels.
Cut Bands(int source_size, float source_lo, float source_hi, int target_pos, int target_size,
          int target_lo, int target_hi) {
  const auto [slo, shi] = FitBorders(source_size, source_lo, source_hi);
  return {{0, slo, source_size - shi, source_size},
          {target_pos, target_pos + target_lo, target_pos + target_size - target_hi,
           target_pos + target_size}};
}

}  // namespace

// Resamples `from` of `src` into `to` of `dst` (both ARGB8888), weighting colour by alpha so
// that transparent neighbours do not darken edges.
void Resample(SDL_Surface* src, const SDL_Rect& from, SDL_Surface* dst, const SDL_Rect& to,
              RowBand rows) {
  if (from.w <= 0 || from.h <= 0 || to.w <= 0 || to.h <= 0) return;
  // The rows of `to` to write, relative to its top.
  const int first = std::max(0, rows.begin - to.y);
  const int end = std::min(to.h, rows.end - to.y);
  if (first >= end) return;
  SDL_LockSurface(src);
  if (from.w == to.w && from.h == to.h) {
    // 1:1 (art drawn at the size of a halving, a nine-slice's corners): each pixel is its
    // source pixel alone, which is what the weighted sum below gives exactly (alpha times a
    // channel, over alpha), with a fully transparent pixel cleared.
    for (int y = first; y < end; ++y) {
      const auto* line =
          reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(src->pixels) +
                                                 (from.y + y) * src->pitch) +
          from.x;
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(dst->pixels) +
                                                   (to.y + y) * dst->pitch) +
                  to.x;
      for (int x = 0; x < to.w; ++x) row[x] = (line[x] >> 24) == 0 ? 0 : line[x];
    }
    SDL_UnlockSurface(src);
    return;
  }
  // Separable: each source row the band reads is resampled across once, into alpha-weighted
  // sums per target column, and each target pixel then combines the few rows it covers. The
  // same sums as weighting every source pixel by both of its weights, in about half the work.
  const Taps xs = FlatTaps(from.w, to.w);
  const Taps ys = FlatTaps(from.h, to.h);
  const int lo = ys.index[static_cast<std::size_t>(ys.first[static_cast<std::size_t>(first)])];
  const int hi = ys.index[static_cast<std::size_t>(ys.first[static_cast<std::size_t>(end)] - 1)];
  // Rows a band reads lie in order: the first tap of its first row to the last of its last.
  const int span = hi - lo + 1;
  std::vector<float> across(static_cast<std::size_t>(span) * static_cast<std::size_t>(to.w) * 4);
  for (int r = 0; r < span; ++r) {
    const auto* line =
        reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(src->pixels) +
                                               (from.y + lo + r) * src->pitch) +
        from.x;
    float* out = &across[static_cast<std::size_t>(r) * static_cast<std::size_t>(to.w) * 4];
    for (int x = 0; x < to.w; ++x, out += 4) {
      float a = 0, red = 0, green = 0, blue = 0;
      for (int t = xs.first[static_cast<std::size_t>(x)];
           t < xs.first[static_cast<std::size_t>(x) + 1]; ++t) {
        const std::uint32_t p = line[xs.index[static_cast<std::size_t>(t)]];
        const float w = xs.weight[static_cast<std::size_t>(t)] * static_cast<float>(p >> 24);
        a += w;
        red += w * static_cast<float>((p >> 16) & 0xff);
        green += w * static_cast<float>((p >> 8) & 0xff);
        blue += w * static_cast<float>(p & 0xff);
      }
      out[0] = a;
      out[1] = red;
      out[2] = green;
      out[3] = blue;
    }
  }
  auto byte = [](float v) {
    return static_cast<std::uint32_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
  };
  for (int y = first; y < end; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(dst->pixels) +
                                                 (to.y + y) * dst->pitch) +
                to.x;
    const int t0 = ys.first[static_cast<std::size_t>(y)];
    const int t1 = ys.first[static_cast<std::size_t>(y) + 1];
    for (int x = 0; x < to.w; ++x) {
      float a = 0, red = 0, green = 0, blue = 0;
      for (int t = t0; t < t1; ++t) {
        const float w = ys.weight[static_cast<std::size_t>(t)];
        const float* sums =
            &across[(static_cast<std::size_t>(ys.index[static_cast<std::size_t>(t)] - lo) *
                         static_cast<std::size_t>(to.w) +
                     static_cast<std::size_t>(x)) *
                    4];
        a += w * sums[0];
        red += w * sums[1];
        green += w * sums[2];
        blue += w * sums[3];
      }
      if (a <= 0) {
        row[x] = 0;
        continue;
      }
      row[x] = (byte(a) << 24) | (byte(red / a) << 16) | (byte(green / a) << 8) | byte(blue / a);
    }
  }
  SDL_UnlockSurface(src);
}

// Border widths of a nine-slice in whole pixels, shrunk together when they do not fit `size`.
std::pair<int, int> FitBorders(int size, float lo, float hi) {
  const float sum = lo + hi;
  if (sum > static_cast<float>(size) && sum > 0) {
    const float k = static_cast<float>(size) / sum;
    lo *= k;
    hi *= k;
  }
  return {static_cast<int>(std::lround(lo)), static_cast<int>(std::lround(hi))};
}

void ResampleSliced(SDL_Surface* src, const std::array<float, 4>& src_borders, SDL_Surface* dst,
                    const std::array<int, 4>& dst_borders, RowBand band) {
  const Cut columns =
      Bands(src->w, src_borders[0], src_borders[1], 0, dst->w, dst_borders[0], dst_borders[1]);
  const Cut rows =
      Bands(src->h, src_borders[2], src_borders[3], 0, dst->h, dst_borders[2], dst_borders[3]);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const SDL_Rect from{columns.source[column], rows.source[row],
                          columns.source[column + 1] - columns.source[column],
                          rows.source[row + 1] - rows.source[row]};
      const SDL_Rect to{columns.target[column], rows.target[row],
                        columns.target[column + 1] - columns.target[column],
                        rows.target[row + 1] - rows.target[row]};
      Resample(src, from, dst, to, band);
    }
  }
}

// A large rectangle of fully opaque pixels around the centre (empty when the centre is not
// opaque): rows are added while they keep the rectangle's area growing.
toolkit::PixelRect OpaqueCore(SDL_Surface* surface) {
  const int w = surface->w, h = surface->h;
  auto opaque = [surface](int x, int y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch);
    return (row[x] >> 24) == 0xff;
  };
  // The opaque run of each row through the centre column.
  const int cx = w / 2;
  auto run = [&](int y, int& left, int& right) {
    if (!opaque(cx, y)) return false;
    left = cx;
    right = cx + 1;
    while (left > 0 && opaque(left - 1, y)) --left;
    while (right < w && opaque(right, y)) ++right;
    return true;
  };
  const int cy = h / 2;
  int x0 = 0, x1 = 0;
  if (w == 0 || h == 0 || !run(cy, x0, x1)) return {};
  int y0 = cy, y1 = cy + 1;
  for (bool grew = true; grew;) {
    grew = false;
    for (const int y : {y0 - 1, y1}) {
      int l = 0, r = 0;
      if (y < 0 || y >= h || !run(y, l, r)) continue;
      const int nx0 = std::max(x0, l), nx1 = std::min(x1, r);
      if ((nx1 - nx0) * (y1 - y0 + 1) < (x1 - x0) * (y1 - y0)) continue;
      x0 = nx0;
      x1 = nx1;
      if (y < y0)
        y0 = y;
      else
        y1 = y + 1;
      grew = true;
    }
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace shell
