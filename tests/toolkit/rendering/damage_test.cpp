#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "render_test_support.h"
#include "toolkit/painting/filters.h"
#include "toolkit/rendering/flex.h"
#include "toolkit/rendering/proxy_effects.h"
#include "toolkit/rendering/shifted_box.h"

namespace ui {
namespace {

using testing::Harness;
using testing::TestBox;

std::vector<std::uint8_t> framePixels(const Harness& h) {
  cairo_surface_t* s = const_cast<Harness&>(h).view().lastFrame();
  cairo_surface_flush(s);
  const int stride = cairo_image_surface_get_stride(s);
  const int height = cairo_image_surface_get_height(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  return std::vector<std::uint8_t>(data, data + static_cast<std::size_t>(stride) * height);
}

// A row of three repaint boundaries: a plain box, a box under a blur, and a box at a
// fractional offset under an opacity. Colors are what the steps of a test change.
struct Scene {
  explicit Scene(Harness& h) : harness(h) {
    plainBoundary.setChild(&plain);
    blurredBoundary.setChild(&blurred);
    blur.setChild(&blurredBoundary);
    fadedBoundary.setChild(&faded);
    opacity.setChild(&fadedBoundary);
    shift.setChild(&opacity);
    row.setCrossAxisAlignment(CrossAxisAlignment::start);
    row.addAll({&plainBoundary, &blur, &shift});
    h.setChild(&row);
  }
  ~Scene() {
    harness.setChild(nullptr);
    row.removeAll();
    shift.setChild(nullptr);
    opacity.setChild(nullptr);
    fadedBoundary.setChild(nullptr);
    blur.setChild(nullptr);
    blurredBoundary.setChild(nullptr);
    plainBoundary.setChild(nullptr);
  }
  void paint(const std::uint32_t colors[3]) {
    plain.setColor(Color::fromARGB32(colors[0]));
    blurred.setColor(Color::fromARGB32(colors[1]));
    faded.setColor(Color::fromARGB32(colors[2]));
  }

  Harness& harness;
  TestBox plain{Size(40, 30)};
  TestBox blurred{Size(30, 30)};
  TestBox faded{Size(25, 25)};
  RenderRepaintBoundary plainBoundary, blurredBoundary, fadedBoundary;
  RenderImageFiltered blur{ImageFilter::blur(3, 3)};
  RenderOpacity opacity{0.6};
  RenderPadding shift{EdgeInsets::fromLTRB(10.5, 4.25, 0, 0), TextDirection::ltr};
  RenderFlex row;
};

// Frames that redraw only their damage must show what a frame drawn from scratch shows, to
// the byte: at several pixel ratios, with kept pixels of stable pictures in play, with the
// damage inside a blur, next to it, and at a fractional offset.
TEST(Damage, APartialFrameHasThePixelsOfAFrameDrawnFromScratch) {
  const std::uint32_t start[3] = {0xFFCC2020, 0xFF20A040, 0xFF2040C0};
  struct Step {
    const char* name;
    std::uint32_t colors[3];
  } steps[] = {
      {"the plain box", {0xFF101010, 0xFF20A040, 0xFF2040C0}},
      {"the box under the blur", {0xFF101010, 0xFFF0F000, 0xFF2040C0}},
      {"the faded box at a fractional offset", {0xFF101010, 0xFFF0F000, 0xFF00E0E0}},
      {"all of them", {0xFF808080, 0xFF0000FF, 0xFFFF00FF}},
  };
  for (double ratio : {1.0, 2.0, 1.5}) {
    Harness h(Size(160, 60), ratio);
    Rect lastDamage;
    h.view().setPresentCallback([&](const PresentedFrame& f) { lastDamage = f.damage; });
    Scene scene(h);
    scene.paint(start);
    // Stable frames: the pictures are composited often enough to keep their pixels.
    for (int i = 0; i < 4; ++i) {
      h.frame();
      h.view().compositeFrame(true);
    }
    for (const Step& step : steps) {
      scene.paint(step.colors);
      h.frame();
      const Rect whole = Rect::fromLTWH(0, 0, 160 * ratio, 60 * ratio);
      EXPECT_FALSE(lastDamage.isEmpty()) << step.name << " at " << ratio;
      EXPECT_NE(lastDamage, whole) << step.name << " at " << ratio;

      Harness fresh(Size(160, 60), ratio);
      Scene again(fresh);
      again.paint(step.colors);
      fresh.frame();
      EXPECT_TRUE(framePixels(h) == framePixels(fresh)) << step.name << " at " << ratio;
    }
  }
}

TEST(Damage, ADirtyBoundaryLeavesItsSiblingsPictureAloneAndUncomposited) {
  Harness h(Size(200, 100));
  TestBox changing(Size(40, 30)), sibling(Size(40, 30), Color::fromARGB32(0xFF0000FF));
  RenderRepaintBoundary changingBoundary(&changing), siblingBoundary(&sibling);
  RenderFlex row;
  row.setCrossAxisAlignment(CrossAxisAlignment::start);
  row.setMainAxisAlignment(MainAxisAlignment::spaceBetween);
  row.addAll({&changingBoundary, &siblingBoundary});
  h.setChild(&row);
  h.frame();
  const auto& siblingLayer = siblingBoundary.layer();
  ASSERT_NE(siblingLayer, nullptr);
  ASSERT_FALSE(siblingLayer->children().empty());
  const std::shared_ptr<Layer> picture = siblingLayer->children().front();
  const auto* pictureLayer = dynamic_cast<const PictureLayer*>(picture.get());
  ASSERT_NE(pictureLayer, nullptr);
  const int composites = pictureLayer->debugCompositeCount();
  Rect damage;
  h.view().setPresentCallback([&](const PresentedFrame& f) { damage = f.damage; });

  h.owner().resetStats();
  changing.setColor(Color::fromARGB32(0xFF000000));
  h.frame();
  EXPECT_EQ(h.owner().stats().layersRepainted, 1u);
  EXPECT_EQ(sibling.paints, 1);
  EXPECT_EQ(siblingLayer->children().front(), picture);
  // Only the changed box's rectangle (and the picture's margin) was drawn again.
  EXPECT_EQ(damage, Rect::fromLTRB(0, 0, 41, 31));
  EXPECT_EQ(pictureLayer->debugCompositeCount(), composites);
  EXPECT_EQ(h.pixel(20, 15), 0xFF000000u);
  EXPECT_EQ(h.pixel(180, 15), 0xFF0000FFu);

  h.setChild(nullptr);
  row.removeAll();
  changingBoundary.setChild(nullptr);
  siblingBoundary.setChild(nullptr);
}

// Pictures keep their pixels once stable, and drawing from them is drawing the recording.
TEST(Damage, KeptPixelsOfAPictureAreThoseOfItsReplay) {
  for (double ratio : {1.0, 2.0}) {
    Harness h(Size(100, 60), ratio);
    TestBox leaf(Size(33, 21), Color::fromARGB32(0x80A0C0E0));
    RenderRepaintBoundary boundary(&leaf);
    RenderPadding shift(EdgeInsets::fromLTRB(7.5, 3.75, 0, 0), TextDirection::ltr, &boundary);
    h.setChild(&shift);
    h.frame();
    const auto* picture =
        dynamic_cast<const PictureLayer*>(boundary.layer()->children().front().get());
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->debugDrewFromRaster()) << ratio;
    EXPECT_GT(PictureLayer::rasterBytes(), 0u);

    // The same recording replayed by cairo where the frame put it, over the view's white.
    cairo_surface_t* replay = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(100 * ratio), static_cast<int>(60 * ratio));
    cairo_t* cr = cairo_create(replay);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, ratio, ratio);
    cairo_translate(cr, 7.5, 3.75);
    cairo_set_source_surface(cr, picture->recording(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(replay);
    const unsigned char* data = cairo_image_surface_get_data(replay);
    const std::vector<std::uint8_t> replayed(
        data, data + static_cast<std::size_t>(cairo_image_surface_get_stride(replay)) *
                         cairo_image_surface_get_height(replay));
    cairo_surface_destroy(replay);
    EXPECT_TRUE(framePixels(h) == replayed) << ratio;
    h.setChild(nullptr);
    shift.setChild(nullptr);
    boundary.setChild(nullptr);
  }
}

// A stable picture that moves by whole pixels between composites (a scrolled list) is drawn
// where it is now, from kept pixels or not.
TEST(Damage, KeptPixelsFollowAPictureThatMovesByWholePixels) {
  // A transparent spacer in front of the boundary moves it without laying it out again.
  struct Scene {
    explicit Scene(Harness& h, double left) : harness(h) {
      spacer.setPreferred(Size(left, 1));
      row.setCrossAxisAlignment(CrossAxisAlignment::start);
      row.addAll({&spacer, &shift});
      h.setChild(&row);
    }
    ~Scene() {
      harness.setChild(nullptr);
      row.removeAll();
      shift.setChild(nullptr);
      boundary.setChild(nullptr);
    }
    Harness& harness;
    TestBox spacer{Size(), Color::fromARGB32(0)};
    TestBox leaf{Size(33, 21), Color::fromARGB32(0xFF2060C0)};
    RenderRepaintBoundary boundary{&leaf};
    RenderPadding shift{EdgeInsets::fromLTRB(0, 3.75, 0, 0), TextDirection::ltr, &boundary};
    RenderFlex row;
  };
  const double lefts[] = {7.5, 19.5, 44.5, 3.5, 10.5, 60.5};
  Harness h(Size(100, 60));
  Scene scene(h, lefts[0]);
  bool drewFromRaster = false;
  for (double left : lefts) {
    scene.spacer.setPreferred(Size(left, 1));
    h.frame();
    const auto* picture =
        dynamic_cast<const PictureLayer*>(scene.boundary.layer()->children().front().get());
    ASSERT_NE(picture, nullptr);
    drewFromRaster = drewFromRaster || picture->debugDrewFromRaster();

    Harness fresh(Size(100, 60));
    Scene again(fresh, left);
    fresh.frame();
    EXPECT_TRUE(framePixels(h) == framePixels(fresh)) << "at " << left;
  }
  EXPECT_TRUE(drewFromRaster);
  EXPECT_EQ(scene.leaf.paints, 1);
}

// A box whose content changes and that says its size stays: it lays out alone, unless the
// size changed after all, when its parent places its siblings again.
class Resizing : public TestBox {
 public:
  using TestBox::TestBox;
  void change(Size next) {
    setPreferredQuietly(next);
    markNeedsLayoutInPlace();
  }
  void setPreferredQuietly(Size next) { next_ = next; }

 protected:
  void performLayout() override {
    ++layouts;
    setSize(constraints().constrain(next_));
  }

 private:
  Size next_{20, 20};
};

TEST(Damage, AnInPlaceLayoutStaysInPlaceUnlessTheSizeChanges) {
  Harness h(Size(200, 100));
  Resizing first(Size(20, 20));
  TestBox second(Size(20, 20));
  RenderFlex row;
  row.setCrossAxisAlignment(CrossAxisAlignment::start);
  row.addAll({&first, &second});
  h.setChild(&row);
  h.frame();
  ASSERT_EQ(testing::offsetOf(&second), Offset(20, 0));

  h.owner().resetStats();
  first.change(Size(20, 20));
  h.frame();
  EXPECT_EQ(h.owner().stats().layouts, 1u);

  h.owner().resetStats();
  first.change(Size(35, 20));
  h.frame();
  EXPECT_GT(h.owner().stats().layouts, 1u);
  EXPECT_EQ(testing::offsetOf(&second), Offset(35, 0));
  EXPECT_EQ(h.pixel(36, 5), 0xFFFF0000u);

  h.setChild(nullptr);
  row.removeAll();
}

}  // namespace
}  // namespace ui
