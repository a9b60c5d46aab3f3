// Icons by code and images from every kind of source, as the program sends them.
#include <glib.h>
#include <gtest/gtest.h>

#include <functional>

#include "client/src/widgets/error_control.h"
#include "support/frame_harness.h"
#include "toolkit/painting/image_provider.h"
#include "toolkit/rendering/image_box.h"
#include "toolkit/widgets/icon.h"
#include "toolkit/widgets/image_view.h"

namespace zorv {
namespace {

using testing::control;
using testing::FrameHarness;

// Lets the decoding threads finish: the event loop delivers their results, frames show them.
bool until(FrameHarness& h, const std::function<bool()>& done) {
  return h.tester.runUntil(done);
}

// Gives null instead of failing when no error box lies below the control, so a test can check for
// its presence with ASSERT_NE before it reads message() or details().
const ErrorControl* errorIn(FrameHarness& h, std::int64_t id) {
  auto finder = ui::find::descendant(h.findControl(id), ui::find::byType<ErrorControl>());
  if (!h.tester.any(finder)) return nullptr;
  return &h.tester.widget<ErrorControl>(finder);
}

TEST(IconControl, CodesDrawTheirGlyphAtTheirSizeAndAnotherKindOfValueShowsTheErrorBox) {
  FrameHarness h;
  // The three icons take three paths: 65536 is a code with a glyph, 65536 + 9000 = 74536 lies
  // beyond the last glyph, and "home" is a string, which is not accepted as a code.
  h.show({control("Icon", 10, {{"icon", 65536}, {"size", 40}, {"color", "red"}}),
          control("Icon", 11, {{"icon", 65536 + 9000}}), control("Icon", 12, {{"icon", "home"}})});
  EXPECT_EQ(h.rectOf(10).size(), ui::Size(40, 40));
  const auto& icon = h.tester.widget<ui::Icon>(
      ui::find::descendant(h.findControl(10), ui::find::byType<ui::Icon>()));
  ASSERT_TRUE(icon.args().icon.has_value());
  EXPECT_EQ(icon.args().icon->glyph, "abc");
  // The name "red" resolves to the Material red, 0xFFF44336, and not to pure 0xFFFF0000.
  EXPECT_EQ(icon.args().color, ui::Color(0xFFF44336u));
  // Past the end of the list: nothing drawn, in the default square.
  const auto& none = h.tester.widget<ui::Icon>(
      ui::find::descendant(h.findControl(11), ui::find::byType<ui::Icon>()));
  EXPECT_FALSE(none.args().icon.has_value());
  EXPECT_EQ(h.rectOf(11).size(), ui::Size(24, 24));
  EXPECT_NE(errorIn(h, 12), nullptr);
}

TEST(ImageControl, SourcesDecodeOrSayWhyNot) {
  // The cache is one instance shared by the whole process, so pictures left by an earlier test
  // could otherwise answer for the sources here.
  ui::ImageCache::instance().clear();
  FrameHarness h;
  const std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"20\">"
      "<rect width=\"10\" height=\"20\" fill=\"#00f\"/></svg>";
  h.show({control("Image", 10, {{"src", svg}}), control("Image", 11, {}),
          control("Image", 12, {{"src", Value::list({1, "x"})}}),
          control("Image", 13,
                  {{"src", "/nowhere/at/all.png"},
                   {"error_content", control("Text", 14, {{"value", "gone"}})}})});
  // Looks the render object up afresh on each call, since the raw image may not be in the tree
  // yet. It gives null until then, which is why the wait below tests picture() before image().
  auto picture = [&]() -> ui::RenderImage* {
    auto f = ui::find::descendant(h.findControl(10), ui::find::byType<ui::RawImage>());
    if (!h.tester.any(f)) return nullptr;
    return dynamic_cast<ui::RenderImage*>(&h.tester.renderObject(f));
  };
  ASSERT_TRUE(until(h, [&] { return picture() && picture()->image(); }));
  // The control sets no width or height, so its size is the one written in the SVG itself, 10 by
  // 20.
  EXPECT_EQ(picture()->size(), ui::Size(10, 20));
  EXPECT_TRUE(picture()->image()->isVector());

  // A missing source and an unsupported one both end in the error box, but the first explains
  // itself in the message alone, while the second has a general message and puts the reason in the
  // details.
  ASSERT_NE(errorIn(h, 11), nullptr);
  EXPECT_EQ(errorIn(h, 11)->message(), "Image must have \"src\" specified.");
  ASSERT_NE(errorIn(h, 12), nullptr);
  EXPECT_EQ(errorIn(h, 12)->message(), "Error decoding src");
  EXPECT_EQ(errorIn(h, 12)->details(), "List is not a supported source type.");
  ASSERT_TRUE(until(h, [&] { return h.tester.any(ui::find::text("gone")); }));
}

}  // namespace
}  // namespace zorv
