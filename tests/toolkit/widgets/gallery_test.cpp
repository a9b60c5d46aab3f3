// Renders a page of the layout and effect widgets at 1280 × 720 and writes it to
// /tmp/gallery.png (or $AMBREL_GALLERY_PNG) for a person to look at; checks a few pixels.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "toolkit/painting/box_border.h"
#include "toolkit/painting/box_decoration.h"
#include "toolkit/painting/gradient.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/container.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/flex.h"
#include "toolkit/widgets/stack.h"
#include "toolkit/widgets/tester.h"
#include "toolkit/widgets/wrap.h"

namespace ui {
namespace {

// Takes 0xAARRGGBB, so the alpha byte has to be written out: 0xFF1E88E5 is an opaque blue, while
// 0x33000000 is black at alpha 0x33, about a fifth.
Color argb(std::uint32_t v) { return Color::fromARGB32(v); }

// A radius of 0 or less leaves borderRadius unset instead of setting a zero one. The result is not
// const, which is what lets panel() add a shadow before handing it to a Container.
std::shared_ptr<BoxDecoration> deco(std::uint32_t color, double radius = 0) {
  auto d = std::make_shared<BoxDecoration>();
  d->color = argb(color);
  if (radius > 0) d->borderRadius = BorderRadius::circular(radius);
  return d;
}

// The default radius of 6 gives slightly rounded corners. Callers pass their own for other looks,
// such as 11 on a 22 px high chip for fully round ends.
WidgetRef swatch(std::uint32_t color, double w, double h, double radius = 6) {
  return make<Container>(Container::Args{.decoration = deco(color, radius), .width = w, .height = h});
}

// A titled panel: a white card with a soft shadow.
WidgetRef panel(WidgetRef content, double width, double height, KeyRef key = nullptr) {
  auto d = deco(0xFFFFFFFF, 12);
  d->boxShadow = {BoxShadow{.color = argb(0x33000000), .offset = Offset(0, 4), .blurRadius = 12}};
  // The key sits on the Container itself, so the rect found through it takes in the 10 px margin.
  // The white card starts 10 px inside that rect and the content 12 px further, at 22.
  return make<Container>(Container::Args{.padding = EdgeInsets::all(12),
                                         .decoration = d,
                                         .width = width,
                                         .height = height,
                                         .margin = EdgeInsets::all(10),
                                         .child = content,
                                         .key = key});
}

WidgetRef rowsAndColumns() {
  WidgetList rows;
  // Only the first element names std::pair; that fixes the list's type, and the plain braces after
  // it convert to the same pair.
  for (auto [align, color] :
       {std::pair{MainAxisAlignment::start, 0xFF1E88E5u}, {MainAxisAlignment::center, 0xFF43A047u},
        {MainAxisAlignment::spaceBetween, 0xFFFB8C00u}, {MainAxisAlignment::spaceEvenly, 0xFF8E24AAu}}) {
    // The three swatches are 150 px wide together and the same in each row, so the rows differ
    // only in where the alignment puts the space left over. No width is set here: the column below
    // stretches the rows.
    rows.push_back(make<Container>(Container::Args{
        .decoration = deco(0xFFF1F3F4, 6),
        .height = 36,
        .margin = EdgeInsets::only(0, 0, 0, 8),
        .child = make<Row>(Flex::Args{.mainAxisAlignment = align,
                                      .children = {swatch(color, 50, 24), swatch(color, 30, 24),
                                                   swatch(color, 70, 24)}})}));
  }
  // The two Expanded swatches ask for width 0, so whatever width they show comes from the flex
  // shares, where the second counts 2. The Flexible one asks for 40 px of its own.
  rows.push_back(make<Row>(Flex::Args{
      .spacing = 6,
      .children = {make<Expanded>(swatch(0xFF3949AB, 0, 24)),
                   make<Expanded>(swatch(0xFF00ACC1, 0, 24), 2),
                   make<Flexible>(swatch(0xFFD81B60, 40, 24))}}));
  return make<Column>(Flex::Args{.crossAxisAlignment = CrossAxisAlignment::stretch,
                                 .children = std::move(rows)});
}

WidgetRef wrapOfChips() {
  WidgetList chips;
  for (int i = 0; i < 18; ++i) {
    // Gives uneven widths from 30 to 79 that are the same on each run: i = 0, 1, 2, 3 give 30, 67,
    // 54 and 41. As 37 and 50 share no factor, no two of the 18 chips are equally wide.
    double w = 30 + (i * 37 % 50);
    std::uint32_t hue[] = {0xFFEF5350, 0xFFAB47BC, 0xFF5C6BC0, 0xFF29B6F6, 0xFF66BB6A, 0xFFFFCA28};
    chips.push_back(swatch(hue[i % 6], w, 22, 11));
  }
  return make<Wrap>(Wrap::Args{.spacing = 8, .runSpacing = 8, .children = std::move(chips)});
}

WidgetRef gradients() {
  auto linear = std::make_shared<LinearGradient>();
  linear->begin = Alignment::topLeft();
  linear->end = Alignment::bottomRight();
  linear->colors = {argb(0xFF42A5F5), argb(0xFFAB47BC), argb(0xFFFF7043)};
  auto radial = std::make_shared<RadialGradient>();
  radial->colors = {argb(0xFFFFF59D), argb(0xFFFF7043), argb(0xFF6D4C41)};
  // One stop for each colour, in rising order; the middle colour sits at 0.6 of the radius instead
  // of halfway.
  radial->stops = {0.0, 0.6, 1.0};
  auto sweep = std::make_shared<SweepGradient>();
  // The first and last colours are the same red, so no seam shows where the sweep closes its turn.
  sweep->colors = {argb(0xFFE53935), argb(0xFFFDD835), argb(0xFF43A047), argb(0xFF1E88E5),
                   argb(0xFFE53935)};
  // Sets either the circle shape or rounded corners, never both on one decoration. The three calls
  // below cover a plain box, a bordered circle and a bordered box.
  auto box = [](std::shared_ptr<const Gradient> g, bool circle, bool border) {
    auto d = std::make_shared<BoxDecoration>();
    d->gradient = std::move(g);
    if (circle) {
      d->shape = BoxShape::circle;
    } else {
      d->borderRadius = BorderRadius::circular(10);
    }
    if (border) d->border = std::make_shared<Border>(Border::all(argb(0xFF263238), 3));
    d->boxShadow = {BoxShadow{.color = argb(0x66000000), .offset = Offset(3, 3),
                              .blurRadius = 6, .spreadRadius = 1}};
    return make<Container>(Container::Args{.decoration = d, .width = 90, .height = 90,
                                           .margin = EdgeInsets::all(8)});
  };
  return make<Row>(WidgetList{box(linear, false, false), box(radial, true, true),
                              box(sweep, false, true)});
}

WidgetRef stackAndTransforms() {
  // Later children paint over earlier ones, so the filling background comes first. The blue square
  // covers 20 to 100 both ways and the translucent red one starts at (70, 60), so they blend in a
  // 30 × 40 overlap. The test samples the blue square outside that overlap, and finds this
  // RepaintBoundary by type to capture it.
  return make<RepaintBoundary>(make<Stack>(Stack::Args{
      .children = {
          Positioned::fill(make<DecoratedBox>(deco(0xFFE3F2FD, 8))),
          make<Positioned>(Positioned::Args{
              .left = 20, .top = 20, .child = swatch(0xFF1E88E5, 80, 80)}),
          make<Positioned>(Positioned::Args{
              .left = 70, .top = 60,
              .child = make<Opacity>(0.6, swatch(0xFFE53935, 80, 80))}),
          make<Positioned>(Positioned::Args{
              .left = 190, .top = 30,
              .child = Transform::rotate(std::numbers::pi / 8, swatch(0xFF43A047, 70, 70, 4))}),
          make<Positioned>(Positioned::Args{
              .left = 290, .top = 30,
              .child = Transform::scale(1.3, 0.7, swatch(0xFFFB8C00, 70, 70, 4))}),
          make<Positioned>(Positioned::Args{
              .right = 20, .bottom = 16,
              .child = make<RotatedBox>(1, swatch(0xFF8E24AA, 60, 20, 4))}),
      }}));
}

WidgetRef clips() {
  auto striped = [] {
    auto g = std::make_shared<LinearGradient>();
    g->colors = {argb(0xFF00897B), argb(0xFF00897B), argb(0xFFFFD54F), argb(0xFFFFD54F)};
    // The doubled stop at 0.5 makes a hard edge between the two colours instead of a blend, and
    // the repeated tile mode carries the pair of bands on past the end of the gradient.
    g->stops = {0.0, 0.5, 0.5, 1.0};
    g->end = Alignment(-0.8, -1);
    g->tileMode = TileMode::repeated;
    auto d = std::make_shared<BoxDecoration>();
    d->gradient = g;
    return make<SizedBox>(90.0, 90.0, make<DecoratedBox>(d));
  };
  // Walks ten corners from straight up in steps of 36°, even ones on the outer radius and odd ones
  // on the inner. In a 90 × 90 box the radii are 45 and 19.8, and the first corner is (45, 0).
  auto star = [](Size s) {
    Path p;
    for (int i = 0; i < 10; ++i) {
      double r = (i % 2 ? 0.22 : 0.5) * std::min(s.width, s.height);
      double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
      Offset pt(s.width / 2 + r * std::cos(a), s.height / 2 + r * std::sin(a));
      if (i == 0) {
        p.moveTo(pt.dx, pt.dy);
      } else {
        p.lineTo(pt.dx, pt.dy);
      }
    }
    p.close();
    return p;
  };
  auto gap = [] { return SizedBox::square(14); };
  // The colour filter's first three rows are equal and their weights add up to 1, so red, green
  // and blue come out as one grey of the same brightness; the last row keeps alpha.
  return make<Row>(WidgetList{
      make<ClipRect>(striped(), Clip::hardEdge, [](Size s) {
        return Rect::fromLTWH(10, 10, s.width - 20, s.height - 20);
      }),
      gap(), make<ClipRRect>(BorderRadius::circular(24), striped()), gap(),
      make<ClipOval>(striped()), gap(), make<ClipPath>(star, striped()), gap(),
      make<ColorFiltered>(ColorFilter::matrix({0.2126, 0.7152, 0.0722, 0, 0,  //
                                               0.2126, 0.7152, 0.0722, 0, 0,  //
                                               0.2126, 0.7152, 0.0722, 0, 0,  //
                                               0, 0, 0, 1, 0}),
                          striped()),
  });
}

WidgetRef gallery() {
  // The page has little room to spare. The top row's panels are 380 + 360 + 440 = 1180 px; with 20
  // px of margin each and 28 px of page padding that is 1268 of 1280. Down the page, 260 + 200 +
  // 150 with the same extras is 698 of 720.
  return make<Container>(Container::Args{
      .padding = EdgeInsets::all(14),
      .color = argb(0xFFECEFF1),
      .child = make<Column>(Flex::Args{
          .crossAxisAlignment = CrossAxisAlignment::start,
          .children = {
              make<Row>(Flex::Args{.crossAxisAlignment = CrossAxisAlignment::start,
                                   .children = {panel(rowsAndColumns(), 380, 260),
                                                panel(gradients(), 360, 150),
                                                panel(wrapOfChips(), 440, 150)}}),
              make<Row>(Flex::Args{.crossAxisAlignment = CrossAxisAlignment::start,
                                   .children = {panel(stackAndTransforms(), 460, 200,
                                                      valueKey(std::string("stack"))),
                                                panel(clips(), 560, 140)}}),
              panel(make<FittedBox>(swatch(0xFF5E35B1, 40, 10, 5)), 300, 150),
          }}),
  });
}

TEST(GalleryTest, RendersThePageOfWidgets) {
  WidgetTester tester(Size(1280, 720));
  tester.pumpWidget(gallery());
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(tester.errors().empty()) << tester.errors().front();
  const char* path = std::getenv("AMBREL_GALLERY_PNG");
  ASSERT_TRUE(tester.writeFramePng(path ? path : "/tmp/gallery.png"));

  // The page background, a panel's white card, and the blue square of the stack panel.
  EXPECT_EQ(tester.pixelAt(Offset(3, 3)), argb(0xFFECEFF1));
  Rect stack = tester.getRect(find::byKey(valueKey(std::string("stack"))));
  // This point is 4 px inside the card both ways. It is about 11.3 px from the centre of the
  // corner's 12 px arc, so it is still on the card and not in the cut-off corner.
  EXPECT_EQ(tester.pixelAt(stack.topLeft() + Offset(14, 14)), argb(0xFFFFFFFF));
  // Margin and padding lead to the stack's own origin, and 30 more lands 10 px inside the blue
  // square, clear of its rounded corner and of the red square.
  EXPECT_EQ(tester.pixelAt(stack.topLeft() + Offset(10 + 12 + 30, 10 + 12 + 30)),
            argb(0xFF1E88E5));
  // Capturing a panel at pixel ratio 2 gives twice the pixels each way.
  auto image = tester.captureElement(find::byType<RepaintBoundary>(), 2.0);
  Size logical = tester.getSize(find::byType<RepaintBoundary>());
  // Without this, an empty boundary and an empty image would agree and the size checks would pass
  // for nothing.
  ASSERT_GT(logical.width, 0);
  EXPECT_EQ(image->width(), static_cast<int>(logical.width * 2));
  EXPECT_EQ(image->height(), static_cast<int>(logical.height * 2));
}

}  // namespace
}  // namespace ui
