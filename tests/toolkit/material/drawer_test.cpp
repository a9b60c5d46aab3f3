/*
 * Runs a DrawerHost on an 800 by 600 test screen and checks its position, pixels, focus and
 * callbacks as time is pumped forward. Fixture plays the owner: build() turns its fields into a
 * widget tree, show() changes the wish and pumps that tree, and the callbacks write back into the
 * fields. Closing has two signals that the tests keep apart, a request when the user wants the
 * drawer shut and a report when the slide out has ended. A changed field reaches the host only
 * with the next build, so tests set fields first and pump afterwards.
 */
#include "toolkit/material/drawer.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "toolkit/material/theme.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/container.h"
#include "toolkit/widgets/focus_scope.h"
#include "toolkit/widgets/hardware_keyboard.h"
#include "toolkit/widgets/media_query.h"
#include "toolkit/widgets/stack.h"
#include "toolkit/widgets/tester.h"
#include "toolkit/widgets/text.h"

namespace ui {
namespace {

constexpr Color kPage = Color(0xFFFFFFFFu);
// The drawer's expected width. A drawer on the left has its left edge at -360 when shut and at 0
// when open.
constexpr double kWidth = 360;

// A page with one focusable box in its corner and a drawer host over it; the host's owner
// follows the host's requests the way a real owner does.
struct Fixture {
  WidgetTester tester{Size(800, 600)};
  // The owner's wish, not the drawer's state: the drawer can still be on screen, sliding out,
  // after this has turned false.
  bool open = false;
  // Counts closes the user asked for through the host; it stays 0 when the owner closes the drawer
  // itself.
  int closeRequests = 0;
  // Counts slides out that have ended, whoever started them.
  int closes = 0;
  DrawerAlignment alignment = DrawerAlignment::start;
  TextDirection direction = TextDirection::ltr;
  // Both nodes belong to the fixture, so the same ones are used by each new tree and the tests can
  // focus and query them directly.
  std::shared_ptr<FocusNode> pageNode = std::make_shared<FocusNode>("page");
  std::shared_ptr<FocusNode> drawerNode = std::make_shared<FocusNode>("in drawer");

  // Reads the fields at the time of the call. The host comes last in the stack, so the scrim and
  // the drawer paint over the page. The theme and the text direction sit above both.
  WidgetRef build() {
    return make<Theme>(
        ThemeData(),
        make<Directionality>(
            direction,
            make<Stack>(Stack::Args{
                .fit = StackFit::expand,
                .children = {
                    make<Container>(Container::Args{
                        .color = kPage,
                        .child =
                            make<Align>(Alignment::bottomCenter(),
                                        make<Focus>(Focus::Args{.child = make<SizedBox>(40.0, 40.0),
                                                                .focusNode = pageNode}))}),
                    make<DrawerHost>(DrawerHost::Args{
                        .drawer = make<Drawer>(Drawer::Args{
                            .child = make<Focus>(Focus::Args{.child = make<Text>("Inbox"),
                                                             .focusNode = drawerNode})}),
                        .alignment = alignment,
                        .open = open,
                        .onCloseRequested =
                            [this] {
                              // Only notes the wish and does not pump, so the tree still says open
                              // until rebuild() or show() runs. The captured pointer means that a
                              // fixture must stay where it is while its tree lives.
                              ++closeRequests;
                              open = false;
                            },
                        .onClosed = [this] { ++closes; }}),
                }})));
  }
  // Pumps the tree without moving the clock on, so right after show(true) the drawer is at the
  // very start of its slide.
  void show(bool value) {
    open = value;
    tester.pumpWidget(build());
  }
  // Tells whether a Drawer is in the tree, which is also true while it slides in or out. drawer()
  // needs this to hold.
  bool visible() { return tester.any(find::byType<Drawer>()); }
  Rect drawer() { return tester.getRect(find::byType<Drawer>()); }
  // Keeps the owner's wish in the tree after the host asked to close.
  void rebuild() { tester.pumpWidget(build()); }
};

// The share of the drawer that is on screen at fraction t of the slide in, so its left edge is at
// -360 + 360 * enter(t).
double enter(double t) {
  return DrawerMotion::enterCurve()->transform(t);
}
// The share still on screen at fraction t of the slide out. The curve runs forward from 0 to 1,
// hence the subtraction.
double exitAt(double t) {
  return 1.0 - DrawerMotion::exitCurve()->transform(t);
}

TEST(DrawerHost, SlidesInOverTheEnterTimeAndOutOverTheExitTime) {
  Fixture f;
  f.show(false);
  EXPECT_FALSE(f.visible());
  f.show(true);
  ASSERT_TRUE(f.visible());
  EXPECT_DOUBLE_EQ(f.drawer().left, -kWidth) << "just off the left edge at t = 0";
  EXPECT_EQ(f.drawer().width(), kWidth);
  EXPECT_EQ(f.drawer().height(), 600);
  // At x = 600 the sample lies well to the right of the drawer's 360, so it shows the page and the
  // scrim alone.
  const Color scrimAtStart = f.tester.pixelAt({600, 300});

  // The slide in takes 250 ms, so this is its halfway point, at 0.5 on the curve; the second 125
  // ms complete it.
  f.tester.pump(milliseconds(125));
  EXPECT_NEAR(f.drawer().left, -kWidth + kWidth * enter(0.5), 1.0);
  const Color scrimMid = f.tester.pixelAt({600, 300});
  f.tester.pump(milliseconds(125));
  EXPECT_DOUBLE_EQ(f.drawer().left, 0);
  const Color scrimOpen = f.tester.pixelAt({600, 300});
  // The scrim darkens the page as the drawer comes in: 32 % of the theme's scrim (black).
  EXPECT_EQ(scrimAtStart.red8(), 255);
  EXPECT_LT(scrimMid.red8(), 255);
  EXPECT_GT(scrimMid.red8(), scrimOpen.red8());
  // White seen through 32 % black: 255 * 0.68 is about 173.
  EXPECT_NEAR(scrimOpen.red8(), 255 * (1 - DrawerMotion::kScrimOpacity), 2);

  f.show(false);
  // The slide out is shorter, 200 ms, so 100 ms is half of it.
  f.tester.pump(milliseconds(100));
  EXPECT_NEAR(f.drawer().left, -kWidth + kWidth * exitAt(0.5), 1.0);
  EXPECT_EQ(f.closes, 0) << "not closed while still sliding";
  f.tester.pump(milliseconds(100));
  EXPECT_FALSE(f.visible());
  EXPECT_EQ(f.closes, 1);
  EXPECT_EQ(f.closeRequests, 0) << "the owner closed it; nothing to request";
}

TEST(DrawerHost, TheStartSideFollowsTheTextDirectionAndTheEndDrawerTakesTheOtherSide) {
  struct Case {
    DrawerAlignment alignment;
    TextDirection direction;
    bool onLeft;
  } cases[] = {{DrawerAlignment::start, TextDirection::ltr, true},
               {DrawerAlignment::start, TextDirection::rtl, false},
               {DrawerAlignment::end, TextDirection::ltr, false},
               {DrawerAlignment::end, TextDirection::rtl, true}};
  for (const Case& c : cases) {
    // A new fixture for each case starts with a closed drawer and counters at 0.
    Fixture f;
    f.alignment = c.alignment;
    f.direction = c.direction;
    f.show(true);
    f.tester.pump(milliseconds(125));
    // Taken during the slide, when part of the drawer must still hang over the screen edge that it
    // comes from.
    const Rect mid = f.drawer();
    f.tester.pumpAndSettle();
    const Rect open = f.drawer();
    if (c.onLeft) {
      EXPECT_EQ(open.left, 0);
      EXPECT_LT(mid.left, 0);
    } else {
      EXPECT_EQ(open.right, 800);
      EXPECT_GT(mid.right, 800);
    }
    // The corners facing the page are rounded; the ones on the screen edge are square.
    const double pageSide = c.onLeft ? open.right - 1 : open.left;
    const double edgeSide = c.onLeft ? open.left : open.right - 1;
    const int surface = ThemeData().colorScheme.surfaceContainerLow().red8();
    // A reference sample of the scrimmed page, taken on the side that the drawer does not cover:
    // it spans 0 to 360 or 440 to 800. A rounded corner lets this color through, a square one
    // shows the drawer's surface.
    const int scrim = f.tester.pixelAt({c.onLeft ? 700.0 : 100.0, 300}).red8();
    EXPECT_NEAR(f.tester.pixelAt({pageSide, open.top}).red8(), scrim, 8)
        << int(c.alignment) << int(c.direction) << " page-side corner is rounded";
    EXPECT_NEAR(f.tester.pixelAt({edgeSide, open.top}).red8(), surface, 2)
        << int(c.alignment) << int(c.direction) << " edge-side corner is square";
    // A drag toward the edge the drawer came from closes it.
    f.tester.dragFrom(open.center(), Offset(c.onLeft ? -300 : 300, 0));
    f.tester.pumpAndSettle();
    EXPECT_FALSE(f.visible()) << int(c.alignment) << int(c.direction);
    EXPECT_EQ(f.closes, 1);
  }
}

TEST(DrawerHost, AScrimTapOrEscapeClosesItOnceAndFocusComesBack) {
  for (bool byKey : {false, true}) {
    Fixture f;
    f.show(false);
    // The page must hold the focus before the drawer opens, or there would be nothing to give it
    // back to at the end.
    f.pageNode->requestFocus();
    f.tester.pump();
    ASSERT_TRUE(f.pageNode->hasPrimaryFocus());

    f.show(true);
    f.tester.pumpAndSettle();
    EXPECT_FALSE(f.pageNode->hasFocus()) << "the focus goes into the drawer";
    // Puts the focus on a node inside the drawer, so that escape is pressed from within and the
    // return of the focus is a real change.
    f.drawerNode->requestFocus();
    f.tester.pump();
    ASSERT_TRUE(f.drawerNode->hasPrimaryFocus());
    if (byKey) {
      f.tester.pressKey(Keys::escape);
    } else {
      // A point on the scrim, right of the drawer and clear of the page's focusable box at the
      // bottom center.
      f.tester.tapAt({600, 580});
    }
    f.tester.pump();
    EXPECT_EQ(f.closeRequests, 1) << (byKey ? "escape" : "scrim tap");
    // The owner now confirms the close while the slide is already under way. This must neither cut
    // the slide short nor lead to a second close, as the count of 1 below shows.
    f.rebuild();
    EXPECT_TRUE(f.visible()) << "still sliding out";
    f.tester.pumpAndSettle();
    EXPECT_FALSE(f.visible());
    EXPECT_EQ(f.closes, 1);
    EXPECT_TRUE(f.pageNode->hasPrimaryFocus()) << "the focus is back where it was";

    // Opening again works after a close the user asked for.
    f.show(true);
    f.tester.pumpAndSettle();
    EXPECT_EQ(f.drawer().left, 0);
  }
}

TEST(DrawerHost, ADragFollowsTheFingerAndSettlesByPositionOrFling) {
  // Half of the 360 width is 180: a slow drag of 120 springs back and one of 220 closes. The flung
  // case moves only 60, so it is the speed that closes it.
  struct Case {
    const char* name;
    double dragTo;  // how far left the finger moves from the open drawer's middle
    double speed;   // 0: a slow drag, released at rest
    bool staysOpen;
  } cases[] = {
      {"less than half, slow", 120, 0, true},
      {"past half, slow", 220, 0, false},
      {"less than half, flung shut", 60, 1200, false},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.show(true);
    f.tester.pumpAndSettle();
    const Offset start = f.drawer().center();
    if (c.speed > 0) {
      f.tester.flingFrom(start, Offset(-c.dragTo, 0), c.speed);
    } else {
      TestGesture g = f.tester.startGesture(start);
      // Moves in ten equal steps, such as 12 each for a drag of 120, with a frame after each so
      // that the drawer can follow.
      for (int i = 1; i <= 10; ++i) {
        g.moveTo(start + Offset(-c.dragTo * i / 10, 0));
        f.tester.pump(milliseconds(50));
      }
      EXPECT_NEAR(f.drawer().left, -c.dragTo, 1.0) << c.name << ": follows the finger";
      f.tester.pump(milliseconds(200));  // at rest before the release: no fling
      g.up();
    }
    f.tester.pumpAndSettle();
    if (c.staysOpen) {
      ASSERT_TRUE(f.visible()) << c.name;
      EXPECT_EQ(f.drawer().left, 0) << c.name;
      EXPECT_EQ(f.closeRequests, 0) << c.name;
    } else {
      EXPECT_FALSE(f.visible()) << c.name;
      EXPECT_EQ(f.closeRequests, 1) << c.name;
      EXPECT_EQ(f.closes, 1) << c.name;
    }
  }

  // A fling toward the open side opens a half-closed drawer; a drag on the scrim moves it too.
  Fixture f;
  f.show(true);
  f.tester.pumpAndSettle();
  // Starts on the scrim and moves left to x = 350, which must pull the drawer 250 out of the
  // screen although the pointer never touched it at the start.
  TestGesture g = f.tester.startGesture({600, 300});
  for (int i = 1; i <= 5; ++i) {
    g.moveTo(Offset(600 - 50.0 * i, 300));
    f.tester.pump(milliseconds(40));
  }
  EXPECT_NEAR(f.drawer().left, -250, 1.0);
  // Three quick steps of 40 in 16 ms each, about 2500 per second to the right, end at x = 470. The
  // finger is lifted while still moving, with the drawer 130 short of open.
  for (int i = 1; i <= 3; ++i) {
    g.moveTo(Offset(350 + 40.0 * i, 300));
    f.tester.pump(milliseconds(16));
  }
  g.up();
  f.tester.pumpAndSettle();
  EXPECT_EQ(f.drawer().left, 0);
  EXPECT_EQ(f.closes, 0);
}

TEST(DrawerHost, RendersMidSlideAndOpen) {
  Fixture f;
  f.show(true);
  f.tester.pump(milliseconds(60));
  // The environment variable chooses the folder for the two pictures; without it they go to /tmp.
  // The test fails if a picture cannot be written.
  const char* dir = std::getenv("AMBREL_DRAWER_PNG_DIR");
  const std::string base = dir ? dir : "/tmp";
  ASSERT_TRUE(f.tester.writeFramePng(base + "/drawer_mid.png"));
  f.tester.pumpAndSettle();
  ASSERT_TRUE(f.tester.writeFramePng(base + "/drawer_open.png"));
  // The drawer's shadow falls on the scrimmed page just past its edge.
  const double right = f.drawer().right;
  EXPECT_LT(f.tester.pixelAt({right, 300}).red8(), f.tester.pixelAt({right + 40, 300}).red8());
}

}  // namespace
}  // namespace ui
