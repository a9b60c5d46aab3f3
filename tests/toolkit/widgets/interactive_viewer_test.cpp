// Panning and zooming: the wheel about the pointer, drags, the program's zoom, pan and reset,
// all within the scale range and the boundary.
#include <gtest/gtest.h>

#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/interactive_viewer.h"
#include "toolkit/widgets/tester.h"

namespace ui {
namespace {

// A 400 by 300 viewport in the top left corner, so screen positions are viewport positions too.
// The callbacks capture this, so a Viewer must stay where it was constructed.
struct Viewer {
  WidgetTester tester;
  std::shared_ptr<TransformationController> controller =
      std::make_shared<TransformationController>();
  int starts = 0, updates = 0, ends = 0;

  explicit Viewer(Size content = {400, 300}) {
    tester.pumpWidget(make<Align>(
        Alignment::topLeft(),
        make<SizedBox>(400.0, 300.0,
                       make<InteractiveViewer>(InteractiveViewer::Args{
                           .child = make<Align>(Alignment::topLeft(),
                                                make<SizedBox>(content.width, content.height)),
                           .controller = controller,
                           .onInteractionStart = [this](const ScaleStartDetails&) { ++starts; },
                           .onInteractionUpdate = [this](const ScaleUpdateDetails&) { ++updates; },
                           .onInteractionEnd = [this](const ScaleEndDetails&) { ++ends; },
                       }))));
    tester.pump();
  }
  double scale() const { return controller->value().getMaxScaleOnAxis(); }
  Offset translation() const { return controller->value().getTranslation(); }
  // Sends one mouse wheel step and draws a frame. A negative dy zooms in, a positive one out.
  void wheel(Offset at, double dy) {
    PointerEvent e;
    e.change = PointerChange::scroll;
    e.kind = PointerDeviceKind::mouse;
    e.device = 1;
    e.position = at;
    e.scrollDelta = Offset(0, dy);
    tester.sendPointer(e);
    tester.pump();
  }
};

TEST(InteractiveViewerTest, TheWheelZoomsAboutThePointerWithinTheScaleRange) {
  Viewer v;
  const Offset pointer(100, 80);
  // The content point below the pointer, taken before the zoom. It must still be there afterwards:
  // at twice the size the content's origin moves to (-100, -80), since 100 - 2 * 100 = -100.
  const Offset under = v.controller->toScene(pointer);
  v.wheel(pointer, -200);  // one scale factor up: twice the size
  EXPECT_NEAR(v.scale(), 2.0, 1e-9);
  const Offset still = v.controller->toScene(pointer);
  EXPECT_NEAR(still.dx, under.dx, 1e-6);
  EXPECT_NEAR(still.dy, under.dy, 1e-6);
  // One wheel step is a whole interaction, with a start and an end of its own.
  EXPECT_EQ(v.starts, 1);
  EXPECT_EQ(v.ends, 1);
  v.wheel(pointer, -400);
  EXPECT_NEAR(v.scale(), 2.5, 1e-9) << "at most the maximum scale";
  v.wheel(pointer, 2000);
  EXPECT_NEAR(v.scale(), 1.0, 1e-9) << "never smaller than the viewport the content fills";
}

TEST(InteractiveViewerTest, DragsPanWithinTheBoundary) {
  Viewer v;
  // At scale 1 the content just fills the viewport and cannot be panned. At 2 it measures 800 by
  // 600, which leaves x from -400 to 0 and y from -300 to 0.
  v.controller->zoom(2);
  ASSERT_NEAR(v.scale(), 2.0, 1e-9);
  v.tester.dragFrom(Offset(200, 150), Offset(-40, -30));
  // Time for any motion after the release to end before the position is read.
  v.tester.pump(std::chrono::seconds(2));
  EXPECT_NEAR(v.translation().dx, -40, 1e-6);
  EXPECT_NEAR(v.translation().dy, -30, 1e-6);
  EXPECT_GT(v.updates, 0);
  // Far past the edge: it stops where the content's edge meets the viewport's.
  v.tester.dragFrom(Offset(200, 150), Offset(-1000, 0));
  v.tester.pump(std::chrono::seconds(5));
  // From -40 the drag asks for -1040; the limit is 400 - 800 = -400.
  EXPECT_NEAR(v.translation().dx, -400, 1e-6);
}

TEST(InteractiveViewerTest, TheProgramZoomsPansAndResets) {
  Viewer v;
  v.controller->zoom(10);
  EXPECT_NEAR(v.scale(), 2.5, 1e-9);
  v.controller->zoom(0.1);
  EXPECT_NEAR(v.scale(), 1.0, 1e-9) << "content the size of the viewport cannot shrink below it";
  // Content as wide as the viewport: moving it right would show empty space.
  v.controller->pan(1000, 0);
  EXPECT_EQ(v.translation(), Offset(0, 0));

  v.controller->zoom(2);
  // A pan is measured in content units and so grows with the scale: -50 at scale 2 moves the
  // picture by -100. The zoom before it left the top left corner in place.
  v.controller->pan(-50, -20);
  EXPECT_NEAR(v.translation().dx, -100, 1e-6);
  EXPECT_NEAR(v.translation().dy, -40, 1e-6);
  v.controller->reset(std::chrono::milliseconds(300));
  // Halfway through the 300 ms reset the scale must lie strictly between its ends, whatever the
  // easing curve. The next pump reaches 350 ms, past the end, where the transform must be exactly
  // the identity.
  v.tester.pump(std::chrono::milliseconds(150));
  EXPECT_GT(v.scale(), 1.0);
  EXPECT_LT(v.scale(), 2.0);
  v.tester.pump(std::chrono::milliseconds(200));
  EXPECT_TRUE(v.controller->value().isIdentity());
  EXPECT_EQ(v.starts, 0) << "the program's moves are no interaction";
}

}  // namespace
}  // namespace ui
