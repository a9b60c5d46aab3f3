#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "render_test_support.h"
#include "toolkit/rendering/clip_box.h"
#include "toolkit/rendering/proxy_effects.h"
#include "toolkit/rendering/shifted_box.h"
#include "toolkit/rendering/transform_box.h"

namespace ui {
namespace {

using testing::Harness;
using testing::TestBox;

// Each effect painted twice: straight onto its parent's picture, and through a layer because a
// repaint boundary sits below it. Both must give the same pixels.
TEST(Compositing, LayeredEffectsMatchDirectlyPaintedOnes) {
  using Make = std::function<std::unique_ptr<RenderBoxWithChild>()>;
  struct Case {
    const char* name;
    Make make;
  } cases[] = {
      {"clip rect",
       [] {
         return std::make_unique<RenderClipRect>(
             [](Size) { return Rect::fromLTRB(10, 10, 60, 45); }, Clip::hardEdge);
       }},
      {"clip rrect", [] { return std::make_unique<RenderClipRRect>(BorderRadius::circular(25)); }},
      {"clip oval", [] { return std::make_unique<RenderClipOval>(); }},
      {"transform",
       [] {
         return std::make_unique<RenderTransform>(Matrix4::rotationZ(0.5), std::nullopt,
                                                  Alignment::center());
       }},
      {"translate", [] { return std::make_unique<RenderTransform>(Matrix4::translation(13, 7)); }},
      {"opacity", [] { return std::make_unique<RenderOpacity>(0.4); }},
  };
  // Edge pixels may differ by anti-aliasing (a replayed picture under a rotation is rasterized
  // a little differently); a misplaced shape differs by far more.
  for (const auto& k : cases) {
    std::vector<std::uint32_t> frames[2];
    for (int layered = 0; layered < 2; ++layered) {
      Harness h(Size(80, 80));
      TestBox leaf(Size(80, 80), Color::fromARGB32(0xFF2040C0));
      RenderRepaintBoundary boundary;
      auto effect = k.make();
      if (layered) {
        boundary.setChild(&leaf);
        effect->setChild(&boundary);
      } else {
        effect->setChild(&leaf);
      }
      // Placed away from the origin so that offsets are part of what is compared.
      RenderPadding shift(EdgeInsets::fromLTRB(7, 5, 0, 0), TextDirection::ltr, effect.get());
      h.setChild(&shift);
      h.frame();
      EXPECT_EQ(effect->needsCompositing(), layered == 1 || std::string(k.name) == "opacity")
          << k.name;
      for (int y = 0; y < 80; y += 3) {
        for (int x = 0; x < 80; x += 3) frames[layered].push_back(h.pixel(x, y));
      }
      h.setChild(nullptr);
      shift.setChild(nullptr);
      effect->setChild(nullptr);
      boundary.setChild(nullptr);
    }
    ASSERT_EQ(frames[0].size(), frames[1].size());
    int differing = 0;
    for (std::size_t i = 0; i < frames[0].size(); ++i) {
      const auto a = frames[0][i], b = frames[1][i];
      for (int shift : {0, 8, 16, 24}) {
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 32) {
          ++differing;
          break;
        }
      }
    }
    EXPECT_EQ(differing, 0) << k.name;
    // And the effect did something: not every sample is the leaf's color.
    int leafColored = 0;
    for (auto p : frames[1]) leafColored += p == 0xFF2040C0u;
    EXPECT_LT(leafColored, static_cast<int>(frames[1].size())) << k.name;
  }
}

}  // namespace
}  // namespace ui
