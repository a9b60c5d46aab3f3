#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "toolkit/painting/image.h"
#include "toolkit/platform/headless_platform.h"

namespace ui {
namespace {

// ARGB of a pixel of `image` (opaque pixels read the same premultiplied or not).
std::uint32_t argbAt(const Image& image, int x, int y) {
  const auto rgba = image.toRgba();
  const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * image.width() + x) * 4;
  return (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) |
         std::uint32_t(p[2]);
}

std::vector<std::uint32_t> filled(int width, int height, std::uint32_t argb) {
  return std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, argb);
}

const std::uint8_t* bytes(const std::vector<std::uint32_t>& pixels) {
  return reinterpret_cast<const std::uint8_t*>(pixels.data());
}

// A damaged present copies the damage alone; the rest stays as presented before. A frame of
// another size is taken whole.
TEST(HeadlessPresent, ADamagedFrameReplacesOnlyItsDamage) {
  HeadlessPlatform platform(Size(8, 6));
  const auto red = filled(8, 6, 0xFFFF0000), blue = filled(8, 6, 0xFF0000FF);
  platform.present(bytes(red), 8, 6, 8 * 4);
  platform.presentRegion(bytes(blue), 8, 6, 8 * 4, Rect::fromLTRB(2, 1, 5, 3));
  EXPECT_EQ(platform.pixelsCopied(), 48u + 6u);
  auto frame = platform.lastFrame();
  ASSERT_NE(frame, nullptr);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool damaged = x >= 2 && x < 5 && y >= 1 && y < 3;
      EXPECT_EQ(argbAt(*frame, x, y), damaged ? 0xFF0000FFu : 0xFFFF0000u) << x << "," << y;
    }
  }
  const auto green = filled(4, 4, 0xFF00FF00);
  platform.presentRegion(bytes(green), 4, 4, 4 * 4, Rect::fromLTRB(0, 0, 1, 1));
  frame = platform.lastFrame();
  EXPECT_EQ(frame->width(), 4);
  EXPECT_EQ(argbAt(*frame, 3, 3), 0xFF00FF00u);
}

}  // namespace
}  // namespace ui
