#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "toolkit/painting/image.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/container.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/flex.h"
#include "toolkit/widgets/scroll_controller.h"
#include "toolkit/widgets/scroll_view.h"
#include "toolkit/widgets/tester.h"
#include "toolkit/widgets/text.h"

namespace ui {
namespace {

// Rows of their own layers (a colored band with a title, and a child layer inside) between
// plain painted bands, the way a page of controls lies in its scroll view.
WidgetList rows() {
  WidgetList children;
  for (int i = 0; i < 40; ++i) {
    const Color band = Color::fromARGB32(0xFF000000u | (0x3A5F8Fu * (i + 1) & 0xFFFFFFu));
    children.push_back(make<RepaintBoundary>(make<Container>(Container::Args{
        .padding = EdgeInsets::all(6.5),
        .color = band,
        .child = make<Row>(Row::Args{
            .children = {
                make<Text>("Section " + std::to_string(i)),
                make<RepaintBoundary>(make<SizedBox>(
                    23.0, 17.25,
                    make<Container>(Container::Args{.color = Color::fromARGB32(0xC0F0E020)}))),
            }})})));
    children.push_back(make<SizedBox>(
        std::nullopt, 9.75,
        make<Container>(Container::Args{.color = Color::fromARGB32(0xFF202020 + i)})));
  }
  return children;
}

WidgetRef page(bool lazy, const std::shared_ptr<ScrollController>& controller) {
  if (lazy) return make<ListView>(ListView::Args{.controller = controller, .children = rows()});
  return make<SingleChildScrollView>(SingleChildScrollView::Args{
      .controller = controller,
      .child = make<Column>(
          Column::Args{.crossAxisAlignment = CrossAxisAlignment::stretch, .children = rows()})});
}

std::vector<std::uint8_t> pixels(const WidgetTester& t) {
  auto image = t.frameImage();
  return image ? image->toRgba() : std::vector<std::uint8_t>();
}

// Whether two frames show the same thing. Glyphs that cross a clip's edge may round one step
// differently depending on whether their picture was replayed into the frame or drawn from
// its kept pixels; content that is missing, stale or half a pixel off differs far more.
bool closeTo(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::abs(int(a[i]) - int(b[i])) > 16) return false;
  }
  return true;
}

// Scrolling repaints the viewport and moves the rows' layers without repainting them; what
// the window shows after each step is what a tree built at that offset shows from scratch.
// (One tester at a time: they share the frame scheduler.)
TEST(PartialFrame, ScrolledRowsOfLayersShowWhatAFreshFrameShows) {
  const double offsets[] = {37, 37.5, 120.25, 121.25, 400, 401, 402, 0, 250.75, 2, 3};
  for (bool lazy : {false, true}) {
    for (double ratio : {1.0, 1.5}) {
      SCOPED_TRACE(std::string(lazy ? "list view" : "scroll view") + " at ratio " +
                   std::to_string(ratio));
      std::vector<std::vector<std::uint8_t>> scrolled;
      {
        WidgetTester t(Size(320, 240), ratio);
        auto controller = std::make_shared<ScrollController>();
        t.pumpWidget(page(lazy, controller));
        for (double offset : offsets) {
          controller->jumpTo(offset);
          // Until the scrollbar that scrolling shows has faded out again.
          t.pump();
          t.pump(seconds(5));
          t.pumpAndSettle();
          ASSERT_EQ(controller->offset(), offset);
          scrolled.push_back(pixels(t));
        }
      }
      for (std::size_t i = 0; i < scrolled.size(); ++i) {
        WidgetTester fresh(Size(320, 240), ratio);
        fresh.pumpWidget(page(lazy, std::make_shared<ScrollController>(offsets[i])));
        EXPECT_TRUE(closeTo(scrolled[i], pixels(fresh))) << "at offset " << offsets[i];
      }
    }
  }
}

}  // namespace
}  // namespace ui
