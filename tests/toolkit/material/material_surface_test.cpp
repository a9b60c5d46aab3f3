#include <gtest/gtest.h>

#include "toolkit/material/material.h"
#include "toolkit/material/theme.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/container.h"
#include "toolkit/widgets/tester.h"

namespace ui {
namespace {

// Whether a surface's own shadow shows through it: under an opaque surface it must not (the
// fill hides it anyway, but a shadow drawn whole darkens anti-aliased edges), under a
// see-through one it must.
TEST(MaterialSurface, OnlyASeeThroughSurfaceShowsItsShadowUnderItself) {
  struct Case {
    Color color;
    bool shadowShows;
  } cases[] = {{Color(0xFFFFFFFFu), false}, {Color(0x80FFFFFFu), true}};
  for (const Case& c : cases) {
    auto inside = [&](double elevation) {
      WidgetTester tester;
      tester.pumpWidget(make<Theme>(
          ThemeData(), make<Container>(Container::Args{
                           .color = Color(0xFFFFFFFFu),
                           .child = make<Align>(Alignment::center(),
                                                make<Material>(Material::Args{
                                                    .elevation = elevation,
                                                    .color = c.color,
                                                    .child = make<SizedBox>(100.0, 100.0)}))})));
      const Rect r = tester.getRect(find::byType<Material>());
      return tester.pixelAt({r.center().dx, r.bottom - 2});
    };
    const Color flat = inside(0);
    const Color raised = inside(8);
    if (c.shadowShows) {
      EXPECT_LT(raised.red8(), flat.red8() - 5) << c.color;
    } else {
      EXPECT_EQ(raised, flat) << c.color;
    }
  }
}

}  // namespace
}  // namespace ui
