// Run-length packing of sprite pixels: exact round trips whatever the runs, rows with padding
// left alone, and bytes that do not describe the picture refused without writing past it.
#include "shell/packed_pixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace shell {
namespace {

constexpr std::uint32_t kPadding = 0xDEADBEEF;

struct Picture {
  std::string what;
  int width;
  int height;
  std::function<std::uint32_t(int)> pixel;  // of the pixel's index in row order
};

std::vector<std::uint32_t> Pixels(const Picture& p, int stride) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(stride) * p.height, kPadding);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      pixels[static_cast<std::size_t>(y) * stride + x] = p.pixel(y * p.width + x);
    }
  }
  return pixels;
}

TEST(PackedPixelsTest, EveryKindOfRunComesBackExactly) {
  const std::vector<Picture> pictures = {
      {"one pixel", 1, 1, [](int) { return 0xFF102030u; }},
      {"flat, one run across every row", 37, 11, [](int) { return 0xFFFFFFFFu; }},
      {"no two neighbours equal", 13, 3, [](int i) { return 0x9E3779B9u * (i + 1); }},
      {"a row of distinct pixels longer than a token", 300, 2,
       [](int i) { return static_cast<std::uint32_t>(i); }},
      {"runs longer than a token, crossing rows", 50, 9,
       [](int i) { return i / 300 % 2 == 0 ? 0xFF000000u : 0u; }},
      {"pairs: a run of two after each single", 29, 4,
       [](int i) { return static_cast<std::uint32_t>(i % 3 == 0 ? i : i - i % 3 + 1); }},
      {"ink on white with soft edges", 64, 40,
       [](int i) {
         const int x = i % 64, y = i / 64;
         const int d = (x - 32) * (x - 32) + (y - 20) * (y - 20);
         if (d < 100) return 0xFF000000u;
         if (d < 130) return 0xFF000000u | static_cast<std::uint32_t>(d * 0x010101);
         return 0xFFFFFFFFu;
       }},
  };
  for (const Picture& p : pictures) {
    for (const int padding : {0, 3}) {
      const int stride = p.width + padding;
      const std::vector<std::uint32_t> source = Pixels(p, stride);
      const PackedPixels packed = PackPixels(source, p.width, p.height, stride);
      EXPECT_EQ(packed.width, p.width) << p.what;
      EXPECT_EQ(packed.height, p.height) << p.what;
      std::vector<std::uint32_t> out(source.size(), kPadding);
      ASSERT_TRUE(UnpackPixels(packed, out, stride)) << p.what << ", padding " << padding;
      EXPECT_EQ(out, source) << p.what << ", padding " << padding << ": pixels and padding";
    }
  }
  // What it is for: flat areas cost a token each, not their pixels.
  const Picture& flat = pictures[1];
  const PackedPixels packed =
      PackPixels(Pixels(flat, flat.width), flat.width, flat.height, flat.width);
  EXPECT_LT(packed.bytes.size(), 4u * 37 * 11 / 20);
}

TEST(PackedPixelsTest, BytesThatDoNotDescribeThePictureAreRefused) {
  const int w = 20, h = 6;
  std::vector<std::uint32_t> source(w * h);
  for (int i = 0; i < w * h; ++i) source[static_cast<std::size_t>(i)] = i < 50 ? 7u : i * 11u;
  const PackedPixels good = PackPixels(source, w, h, w);
  ASSERT_FALSE(good.empty());

  struct Case {
    std::string what;
    std::function<void(PackedPixels&)> spoil;
  };
  const std::vector<Case> cases = {
      {"cut short inside a pixel", [](PackedPixels& p) { p.bytes.pop_back(); }},
      {"a pixel too many",
       [](PackedPixels& p) {
         p.bytes.insert(p.bytes.end(), {0, 1, 2, 3, 4});
       }},
      {"a run past the last row",
       [](PackedPixels& p) {
         p.bytes.insert(p.bytes.end(), {0xFF, 1, 2, 3, 4});
       }},
      {"fewer rows than the tokens fill", [](PackedPixels& p) { p.height -= 1; }},
      {"more rows than the tokens fill", [](PackedPixels& p) { p.height += 1; }},
      {"no size", [](PackedPixels& p) { p.width = 0; }},
  };
  for (const Case& c : cases) {
    PackedPixels spoiled = good;
    c.spoil(spoiled);
    // Room for the rows claimed and a guard after them, which must stay as it was.
    const std::size_t claimed = static_cast<std::size_t>(std::max(spoiled.height, 0)) * w;
    std::vector<std::uint32_t> out(claimed + 64, kPadding);
    EXPECT_FALSE(UnpackPixels(spoiled, std::span(out).first(claimed), w)) << c.what;
    for (std::size_t i = claimed; i < out.size(); ++i) {
      ASSERT_EQ(out[i], kPadding) << c.what << ": written past the picture";
    }
  }
  std::vector<std::uint32_t> small(w * h - 1);
  EXPECT_FALSE(UnpackPixels(good, small, w)) << "an output smaller than the picture";
  EXPECT_TRUE(PackPixels(source, w, h + 1, w).empty()) << "fewer pixels than the size says";
}

}  // namespace
}  // namespace shell
