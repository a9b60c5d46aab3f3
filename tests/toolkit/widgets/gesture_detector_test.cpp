/*
 * Drives gesture recognizers with simulated fingers, mice, wheels and trackpads, and checks which
 * callbacks run, in what order and with what positions. A test typically pumps a detector into a
 * WidgetTester, has its callbacks append to a log or store their details, plays pointer input
 * while advancing the tester's clock, and compares the record with the expected one. Time moves on
 * through pump(), so the waits in a test decide which recognizer wins. Many detectors sit at an
 * offset or are painted at twice their size, which makes global and local coordinates differ.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/gestures/mouse_cursor.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/flex.h"
#include "toolkit/widgets/gesture_detector.h"
#include "toolkit/widgets/pointer_listener.h"
#include "toolkit/widgets/tester.h"

namespace ui {
namespace {

using Log = std::vector<std::string>;

// A 100 x 100 box at `origin`, painted at `scale`, recognizing what `args` asks for.
WidgetRef detectorAt(GestureDetector::Args args, Offset origin = Offset(), double scale = 1.0) {
  // The behavior and child are overwritten whatever the caller set. The child paints nothing, so
  // the detector is made opaque to be hit anywhere in its 100 × 100 box.
  args.behavior = HitTestBehavior::opaque;
  args.child = SizedBox::square(100);
  WidgetRef box = make<GestureDetector>(std::move(args));
  // Scaling about the top left keeps `origin` in place, so a global point p is (p - origin) /
  // scale inside the box. With origin (20, 20) and scale 2, (60, 60) becomes (20, 20).
  if (scale != 1.0) box = Transform::scale(scale, scale, box, Alignment::topLeft());
  // Align lets the box keep its own size instead of being stretched to the tester's surface.
  return make<Align>(Alignment::topLeft(),
                     make<Padding>(EdgeInsets::only(origin.dx, origin.dy, 0, 0), box));
}

// The callback keeps the pointer to the log but its own copy of the text, so a temporary string
// may be passed.
GestureTapCallback note(Log* log, std::string what) {
  return [log, what] { log->push_back(what); };
}
template <class Details>
std::function<void(const Details&)> noteWith(Log* log, std::string what) {
  // Details appears only in the return type and cannot be deduced, so callers name it, as in
  // noteWith<TapDownDetails>.
  return [log, what](const Details&) { log->push_back(what); };
}

TEST(GestureDetectorTest, TapDoubleTapAndLongPressTellEachOtherApart) {
  // `play` is a plain function pointer, so the lambdas in the table cannot capture; all they work
  // with is the tester passed in.
  struct Case {
    const char* name;
    void (*play)(WidgetTester&);
    Log expected;
  };
  const std::vector<Case> cases = {
      {"a click is a tap once the double-tap window has passed",
       [](WidgetTester& t) {
         // The quick release ends the long press first. The tap's three callbacks come after that,
         // because the double tap holds the pointer back until its window runs out; the two pumps
         // add up to 350 ms.
         t.tapAt(Offset(50, 50));
         t.pump(milliseconds(250));
         EXPECT_TRUE(t.any(find::byType<GestureDetector>()));
         t.pump(milliseconds(100));
       },
       {"longPressDown", "longPressCancel", "tapDown", "tapUp", "tap"}},
      {"two quick clicks are a double tap and no tap",
       [](WidgetTester& t) {
         // Each press opens and cancels a long press of its own, while doubleTapDown is reported
         // once, on the second press. The tap loses without having reported a down, so there is no
         // tapCancel either.
         t.doubleTapAt(Offset(50, 50));
         t.pump(milliseconds(500));
       },
       {"longPressDown", "longPressCancel", "doubleTapDown", "longPressDown", "longPressCancel",
        "doubleTap"}},
      {"a press held past the delay is a long press and cancels the tap",
       [](WidgetTester& t) {
         // Here the tap has already reported its down when the long press wins, so it owes a
         // tapCancel, which comes before longPressStart.
         t.longPressAt(Offset(50, 50));
         t.pump(milliseconds(500));
       },
       {"longPressDown", "tapDown", "tapCancel", "longPressStart", "longPress", "longPressEnd",
        "longPressUp"}},
      {"a press released before the long-press delay still taps",
       [](WidgetTester& t) {
         TestGesture g = t.startGesture(Offset(50, 50), PointerDeviceKind::mouse);
         // Long enough for tapDown to be reported while the button is held, so it comes before
         // longPressCancel here, unlike in the quick click above.
         t.pump(milliseconds(200));
         g.up();
         // The double tap is still waiting for a second click after the release; the tap is
         // complete only once that wait is over.
         t.pump(milliseconds(400));
       },
       {"longPressDown", "tapDown", "longPressCancel", "tapUp", "tap"}},
      {"clicks too far apart are two taps",
       [](WidgetTester& t) {
         // The two points are 90 px apart on each axis, about 127 px in a straight line, and both
         // lie inside the box.
         t.tapAt(Offset(5, 5));
         t.pump(milliseconds(100));
         // More than the double-tap distance away: the first click is a tap at once.
         t.tapAt(Offset(95, 95));
         t.pump(milliseconds(500));
       },
       {"longPressDown", "longPressCancel", "tapDown", "tapUp", "tap", "longPressDown",
        "longPressCancel", "tapDown", "tapUp", "tap"}},
  };
  for (const Case& c : cases) {
    WidgetTester tester(Size(200, 200));
    Log log;
    // All three kinds of gesture are wanted at once, so they compete for each pointer. The cancel
    // callbacks are logged too: no case expects doubleTapCancel, so a stray one would fail the
    // comparison.
    GestureDetector::Args args;
    args.onTapDown = noteWith<TapDownDetails>(&log, "tapDown");
    args.onTapUp = noteWith<TapUpDetails>(&log, "tapUp");
    args.onTap = note(&log, "tap");
    args.onTapCancel = note(&log, "tapCancel");
    args.onDoubleTapDown = noteWith<TapDownDetails>(&log, "doubleTapDown");
    args.onDoubleTap = note(&log, "doubleTap");
    args.onDoubleTapCancel = note(&log, "doubleTapCancel");
    args.longPress.onLongPressDown = noteWith<LongPressDownDetails>(&log, "longPressDown");
    args.longPress.onLongPressCancel = note(&log, "longPressCancel");
    args.longPress.onLongPressStart = noteWith<LongPressStartDetails>(&log, "longPressStart");
    args.longPress.onLongPress = note(&log, "longPress");
    args.longPress.onLongPressEnd = noteWith<LongPressEndDetails>(&log, "longPressEnd");
    args.longPress.onLongPressUp = note(&log, "longPressUp");
    tester.pumpWidget(detectorAt(args));
    c.play(tester);
    EXPECT_EQ(log, c.expected) << c.name;
    EXPECT_TRUE(tester.errors().empty()) << c.name;
  }
}

TEST(GestureDetectorTest, ATapWaitsForTheDoubleTapWindowOnlyWhenADoubleTapIsWanted) {
  WidgetTester tester(Size(200, 200));
  Log log;
  tester.pumpWidget(detectorAt({.onTap = note(&log, "tap")}));
  // There is no pump between the click and the check, so a tap that waited for any timer would be
  // missing from the log.
  tester.tapAt(Offset(50, 50));
  EXPECT_EQ(log, (Log{"tap"})) << "alone in its arena, a tap is a tap at once";
}

TEST(GestureDetectorTest, EachButtonTapsWithItsOwnCallbacksAndPositions) {
  struct Case {
    std::uint32_t buttons;
    Log expected;
  };
  // The middle button logs no tap because only its down and up callbacks are attached below. The
  // back button has no callbacks at all and must leave the log empty.
  const std::vector<Case> cases = {
      {PointerButtons::primary, {"down (10,20) local (5,10)", "up", "tap"}},
      {PointerButtons::secondary,
       {"secondary down (10,20) local (5,10)", "secondary up", "secondary tap"}},
      {PointerButtons::middle, {"tertiary down (10,20) local (5,10)", "tertiary up"}},
      {PointerButtons::back, {}},
  };
  for (const Case& c : cases) {
    WidgetTester tester(Size(300, 300));
    Log log;
    auto down = [&log](std::string name) {
      // `name` is captured by value because the inner callback outlives the call that made it. %g
      // prints whole numbers without decimals, which is why the expected texts read (10,20).
      return [&log, name](const TapDownDetails& d) {
        char text[96];
        std::snprintf(text, sizeof text, "%s (%g,%g) local (%g,%g)", name.c_str(),
                      d.globalPosition.dx, d.globalPosition.dy, d.localPosition.dx,
                      d.localPosition.dy);
        log.push_back(text);
        EXPECT_EQ(d.kind, PointerDeviceKind::mouse);
      };
    };
    // At (0, 0) painted twice as large: the local position is half the global one.
    tester.pumpWidget(detectorAt({.onTapDown = down("down"),
                                  .onTapUp = noteWith<TapUpDetails>(&log, "up"),
                                  .onTap = note(&log, "tap"),
                                  .onSecondaryTap = note(&log, "secondary tap"),
                                  .onSecondaryTapDown = down("secondary down"),
                                  .onSecondaryTapUp = noteWith<TapUpDetails>(&log, "secondary up"),
                                  .onTertiaryTapDown = down("tertiary down"),
                                  .onTertiaryTapUp = noteWith<TapUpDetails>(&log, "tertiary up")},
                                 Offset(), 2.0));
    tester.tapAt(Offset(10, 20), c.buttons);
    EXPECT_EQ(log, c.expected) << c.buttons;
  }
}

TEST(GestureDetectorTest, OnlyTheAllowedDeviceKindsAreRecognized) {
  struct Case {
    std::set<PointerDeviceKind> devices;
    PointerDeviceKind kind;
    bool taps;
  };
  // The first row shows that an empty set is no restriction for the mouse; the third that a set
  // without the mouse shuts it out.
  const std::vector<Case> cases = {
      {{}, PointerDeviceKind::mouse, true},
      {{PointerDeviceKind::touch}, PointerDeviceKind::touch, true},
      {{PointerDeviceKind::touch}, PointerDeviceKind::mouse, false},
      {{PointerDeviceKind::mouse, PointerDeviceKind::stylus}, PointerDeviceKind::stylus, true},
  };
  for (const Case& c : cases) {
    WidgetTester tester(Size(200, 200));
    int taps = 0;
    tester.pumpWidget(detectorAt({.onTap = [&taps] { ++taps; }, .supportedDevices = c.devices}));
    // The tap has no rival here, so it is decided on release and no pump is needed.
    tester.startGesture(Offset(50, 50), c.kind).up();
    EXPECT_EQ(taps, c.taps ? 1 : 0) << static_cast<int>(c.kind);
  }
}

TEST(GestureDetectorTest, ALongPressOfEachButtonFollowsThePointerUntilReleased) {
  WidgetTester tester(Size(400, 400));
  Log log;
  std::vector<LongPressMoveUpdateDetails> moves;
  std::optional<LongPressEndDetails> end;
  GestureDetector::Args args;
  // The primary button's onLongPress is left unset, so a primary press logs only its start. The
  // other two buttons log a different callback each, which tells them apart at the end of the
  // test.
  args.longPress.onLongPressStart = [&](const LongPressStartDetails& d) {
    log.push_back("start " + d.localPosition.toString());
  };
  args.longPress.onLongPressMoveUpdate = [&](const LongPressMoveUpdateDetails& d) {
    moves.push_back(d);
  };
  args.longPress.onLongPressEnd = [&](const LongPressEndDetails& d) { end = d; };
  args.secondaryLongPress.onLongPress = note(&log, "secondary");
  args.tertiaryLongPress.onLongPressUp = note(&log, "tertiary up");
  // At (20, 20), painted twice as large.
  tester.pumpWidget(detectorAt(args, Offset(20, 20), 2.0));

  // This is (20, 20) inside the box: (60 - 20) / 2 on each axis.
  TestGesture g = tester.startGesture(Offset(60, 60));
  tester.pump(milliseconds(510));
  // Once it has won, the pointer may wander well past where a tap would give up.
  g.moveTo(Offset(110, 80));
  // Holding still before the release lets the earlier movement go stale, so the end reports zero
  // velocity although the pointer had jumped 50 px.
  tester.pump(milliseconds(100));
  g.up();
  EXPECT_EQ(log, (Log{"start " + Offset(20, 20).toString()}));
  ASSERT_EQ(moves.size(), 1u);
  // Offsets from the origin are differences from the press at (60, 60), so only the scale divides
  // them: (50, 20) becomes (25, 10). The local position also loses the box's offset: (110 - 20) /
  // 2 = 45 and (80 - 20) / 2 = 30.
  EXPECT_EQ(moves[0].offsetFromOrigin, Offset(50, 20));
  EXPECT_EQ(moves[0].localOffsetFromOrigin, Offset(25, 10));
  EXPECT_EQ(moves[0].localPosition, Offset(45, 30));
  // The stamp is the time pumped before the move; the 100 ms that follow it do not count.
  EXPECT_EQ(moves[0].timeStamp, milliseconds(510));
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->globalPosition, Offset(110, 80));
  EXPECT_EQ(end->velocity, Velocity::zero()) << "held still before the release";

  log.clear();
  tester.longPressAt(Offset(60, 60), PointerButtons::secondary);
  tester.longPressAt(Offset(60, 60), PointerButtons::middle);
  EXPECT_EQ(log, (Log{"secondary", "tertiary up"}));
}

TEST(GestureDetectorTest, ATapIsCancelledWhenItMovesAwayOrAnotherButtonJoins) {
  WidgetTester tester(Size(300, 300));
  Log log;
  tester.pumpWidget(detectorAt({.onTapDown = noteWith<TapDownDetails>(&log, "down"),
                                .onTap = note(&log, "tap"),
                                .onTapCancel = note(&log, "cancel")}));
  TestGesture moved = tester.startGesture(Offset(50, 50));
  moved.moveBy(Offset(30, 0));  // beyond a finger's slop
  // The tap has already been cancelled by the move, so this release must add nothing to the log.
  moved.up();
  EXPECT_EQ(log, (Log{"down", "cancel"}));

  log.clear();
  TestGesture chord = tester.startGesture(Offset(50, 50), PointerDeviceKind::mouse);
  // The second button arrives as another down of a mouse already pressed. Its mask holds both
  // buttons, the state after the press, and not just the new one.
  PointerEvent second;
  second.change = PointerChange::down;
  second.kind = PointerDeviceKind::mouse;
  second.device = 1;
  second.position = Offset(50, 50);
  second.buttons = PointerButtons::primary | PointerButtons::secondary;
  tester.sendPointer(second);
  chord.up();
  EXPECT_EQ(log, (Log{"down", "cancel"}));
  EXPECT_TRUE(tester.errors().empty());
}

// What horizontalDrag() writes down. The log holds the one-off callbacks in order, while updates
// are kept apart, so that a test can compare the log without counting moves.
struct DragRecord {
  Log log;
  std::optional<DragStartDetails> start;
  std::vector<DragUpdateDetails> updates;
  std::optional<DragEndDetails> end;
  // Adds up the reported deltas, which is the distance the drag claims to have covered and can be
  // less than the finger's path. With no updates it is the zero offset.
  Offset totalDelta() const {
    Offset sum;
    for (const auto& u : updates) sum = sum + u.delta;
    return sum;
  }
  Offset totalLocalDelta() const {
    Offset sum;
    for (const auto& u : updates) sum = sum + u.localDelta;
    return sum;
  }
};

// With a tap competing, so that the drag has to claim the pointer by moving past the slop.
GestureDetector::Args horizontalDrag(DragRecord* r, DragStartBehavior behavior) {
  // The callbacks share the pointer `r`, so the record has to stay at the same address for as long
  // as the detector may report to it.
  GestureDetector::Args a;
  a.onTap = [r] { r->log.push_back("tap"); };
  a.onHorizontalDragDown = [r](const DragDownDetails&) { r->log.push_back("down"); };
  a.onHorizontalDragStart = [r](const DragStartDetails& d) {
    r->log.push_back("start");
    r->start = d;
  };
  a.onHorizontalDragUpdate = [r](const DragUpdateDetails& d) { r->updates.push_back(d); };
  a.onHorizontalDragEnd = [r](const DragEndDetails& d) {
    r->log.push_back("end");
    r->end = d;
  };
  a.onHorizontalDragCancel = [r] { r->log.push_back("cancel"); };
  a.dragStartBehavior = behavior;
  return a;
}

TEST(GestureDetectorTest, HorizontalDragReportsDeltasInBothSpacesAndTheFlingVelocity) {
  // When the drag is claimed the finger is at (60, 46). With `start` the drag begins there on its
  // own axis but keeps the y of the press, giving (60, 40), and the 20 px already moved are
  // dropped, leaving 80. With `down` it begins at the press and those 20 px are reported as
  // movement, making 100.
  struct Case {
    DragStartBehavior behavior;
    Offset startGlobal;  // where the drag says it started
    Offset deltas;       // what the updates add up to
  };
  // A finger from (40, 40) to (140, 70) at 1000 px/s: 10 moves of (10, 3); it claims the drag
  // once it is more than 18 px to the side, after the second move.
  const std::vector<Case> cases = {
      {DragStartBehavior::start, Offset(60, 40), Offset(80, 0)},
      {DragStartBehavior::down, Offset(40, 40), Offset(100, 0)},
  };
  for (const Case& c : cases) {
    WidgetTester tester(Size(400, 400));
    DragRecord r;
    // At (20, 20), painted twice as large.
    tester.pumpWidget(detectorAt(horizontalDrag(&r, c.behavior), Offset(20, 20), 2.0));
    tester.flingFrom(Offset(40, 40), Offset(100, 30), 1000);
    // The callbacks that log "start" and "end" also fill the optionals, so stopping here on a
    // mismatch keeps the dereferences below from reading empty ones.
    ASSERT_EQ(r.log, (Log{"down", "start", "end"}));
    EXPECT_EQ(r.start->globalPosition, c.startGlobal);
    // The start position goes through the box's offset and scale: (60, 40) becomes (20, 10).
    EXPECT_EQ(r.start->localPosition, (c.startGlobal - Offset(20, 20)) / 2);
    EXPECT_NEAR(r.totalDelta().dx, c.deltas.dx, 1e-9);
    EXPECT_EQ(r.totalDelta().dy, 0) << "a horizontal drag drops vertical movement";
    EXPECT_NEAR(r.totalLocalDelta().dx, c.deltas.dx / 2, 1e-9);
    for (const auto& u : r.updates) EXPECT_EQ(u.primaryDelta, u.delta.dx);
    const DragUpdateDetails& last = r.updates.back();
    // Positions keep the vertical movement that the deltas leave out: the last one is where the
    // finger really is, (140, 70), or (60, 25) inside the box.
    EXPECT_EQ(last.globalPosition, Offset(140, 70));
    EXPECT_EQ(last.localPosition, Offset(60, 25));
    // Moving 100 px right in 104.4 ms.
    double expected = 100 / (std::hypot(100, 30) / 1000);
    // The fling's 1000 px/s run along its slanted path; the part along x is about 957.8 px/s, and
    // that is all a horizontal drag reports.
    EXPECT_NEAR(r.end->velocity.pixelsPerSecond.dx, expected, 1.0);
    EXPECT_EQ(r.end->velocity.pixelsPerSecond.dy, 0);
    ASSERT_TRUE(r.end->primaryVelocity.has_value());
    EXPECT_NEAR(*r.end->primaryVelocity, expected, 1.0);
    EXPECT_EQ(r.end->globalPosition, Offset(140, 70));
  }
}

TEST(GestureDetectorTest, ADragReleasedAfterAPauseOrTooShortDoesNotFling) {
  WidgetTester tester(Size(400, 400));
  DragRecord r;
  tester.pumpWidget(detectorAt(horizontalDrag(&r, DragStartBehavior::start)));
  TestGesture g = tester.startGesture(Offset(10, 50));
  for (int i = 1; i <= 5; ++i) {
    // Advancing the clock before each move gives the moves different times: 15 px every 10 ms is
    // 1500 px/s, a speed the pause below has to wipe out.
    tester.pump(milliseconds(10));
    g.moveTo(Offset(10 + 15.0 * i, 50));
  }
  tester.pump(milliseconds(100));
  g.up();
  ASSERT_TRUE(r.end.has_value());
  EXPECT_EQ(r.end->velocity, Velocity::zero());
  // Comparing the optional with 0.0 also requires it to hold a value: this drag has a primary
  // axis, and its speed is zero, not absent.
  EXPECT_EQ(r.end->primaryVelocity, 0.0);

  // Never past the slop: the drag is cancelled and the press is a tap.
  r = DragRecord();
  // The record was reset in place, so the callbacks still write to it and the detector need not be
  // pumped again. The 10 px of the next move stay below the slop.
  TestGesture small = tester.startGesture(Offset(50, 50));
  small.moveBy(Offset(10, 0));
  small.up();
  EXPECT_EQ(r.log, (Log{"down", "cancel", "tap"}));
}

TEST(GestureDetectorTest, APanFollowsBothAxesAndHasNoPrimaryAxis) {
  WidgetTester tester(Size(400, 400));
  std::vector<DragUpdateDetails> updates;
  std::optional<DragEndDetails> end;
  tester.pumpWidget(
      detectorAt({.onTap = [] {},
                  .onPanUpdate = [&](const DragUpdateDetails& d) { updates.push_back(d); },
                  .onPanEnd = [&](const DragEndDetails& d) { end = d; }}));
  // Ten moves of (12, 9). After the second (30 px) the tap gives up, having moved past its
  // slop, and leaves the pointer to the pan, which starts there.
  tester.flingFrom(Offset(20, 20), Offset(120, 90), 1500);
  // The pan starts after two of the ten moves, so eight are reported: 8 × 12 = 96 across and 8 × 9
  // = 72 down.
  Offset sum;
  for (const auto& u : updates) {
    sum = sum + u.delta;
    EXPECT_FALSE(u.primaryDelta.has_value());
  }
  EXPECT_EQ(updates.size(), 8u);
  EXPECT_NEAR(sum.dx, 96, 1e-9);
  EXPECT_NEAR(sum.dy, 72, 1e-9);
  ASSERT_TRUE(end.has_value());
  EXPECT_FALSE(end->primaryVelocity.has_value());
  // Both axes count here, 1200 and 900 px/s, so the length of the velocity is the full speed of
  // the fling.
  EXPECT_NEAR(end->velocity.pixelsPerSecond.distance(), 1500, 1.0);
}

TEST(GestureDetectorTest, NestedDragsGoToTheAxisTheFingerMovesAlong) {
  struct Case {
    Offset move;
    Log expected;
  };
  // Each of the first two moves passes the slop along one axis only, and the detector for that
  // axis wins whether it is the inner or the outer one. The last stays below the slop on both, so
  // no drag starts.
  const std::vector<Case> cases = {
      {Offset(60, 5), {"inner horizontal"}},
      {Offset(5, 60), {"outer vertical"}},
      {Offset(5, 5), {}},
  };
  for (const Case& c : cases) {
    WidgetTester tester(Size(300, 300));
    Log log;
    GestureDetector::Args inner;
    inner.onHorizontalDragStart = noteWith<DragStartDetails>(&log, "inner horizontal");
    inner.behavior = HitTestBehavior::opaque;
    inner.child = SizedBox::square(100);
    GestureDetector::Args outer;
    outer.onVerticalDragStart = noteWith<DragStartDetails>(&log, "outer vertical");
    // The outer detector sets no behavior of its own; its hits come through the opaque inner one,
    // so both compete for the same pointer.
    outer.child = make<GestureDetector>(inner);
    tester.pumpWidget(make<Align>(Alignment::topLeft(), make<GestureDetector>(outer)));
    tester.dragFrom(Offset(50, 50), c.move);
    EXPECT_EQ(log, c.expected) << c.move.toString();
  }
}

TEST(GestureDetectorTest, CtrlWheelScalesAboutThePointerAndAPlainWheelDoesNot) {
  WidgetTester tester(Size(300, 300));
  Log log;
  std::vector<ScaleUpdateDetails> updates;
  std::optional<ScaleStartDetails> start;
  tester.pumpWidget(detectorAt({.onScaleStart =
                                    [&](const ScaleStartDetails& d) {
                                      log.push_back("start");
                                      start = d;
                                    },
                                .onScaleUpdate =
                                    [&](const ScaleUpdateDetails& d) {
                                      log.push_back("update");
                                      updates.push_back(d);
                                    },
                                .onScaleEnd = noteWith<ScaleEndDetails>(&log, "end")},
                               Offset(50, 50)));
  tester.scrollAt(Offset(80, 90), Offset(0, -53));
  EXPECT_TRUE(log.empty());

  tester.scaleByWheelAt(Offset(80, 90), 1.5);
  // One wheel step is a whole gesture, with its own start, update and end, since there is no
  // finger whose lifting could end it.
  ASSERT_EQ(log, (Log{"start", "update", "end"}));
  EXPECT_EQ(start->focalPoint, Offset(80, 90));
  // The box is at (50, 50) and not scaled, so the pointer at (80, 90) is at (30, 40) inside it.
  EXPECT_EQ(start->localFocalPoint, Offset(30, 40));
  EXPECT_NEAR(updates[0].scale, 1.5, 1e-9);
  EXPECT_NEAR(updates[0].horizontalScale, 1.5, 1e-9);
  EXPECT_EQ(updates[0].localFocalPoint, Offset(30, 40));

  // Wheel down shrinks.
  tester.scaleByWheelAt(Offset(80, 90), 0.5);
  ASSERT_EQ(updates.size(), 2u);
  // The scale counts from the start of this gesture: 0.5, and not 1.5 × 0.5 = 0.75 carried on from
  // the step before.
  EXPECT_NEAR(updates[1].scale, 0.5, 1e-9);
  EXPECT_TRUE(tester.errors().empty());
}

TEST(GestureDetectorTest, TwoFingersPinchAndTurn) {
  WidgetTester tester(Size(300, 300));
  std::vector<ScaleUpdateDetails> updates;
  std::vector<int> ends;
  tester.pumpWidget(detectorAt(
      {.onScaleStart = [](const ScaleStartDetails&) {},
       .onScaleUpdate = [&](const ScaleUpdateDetails& d) { updates.push_back(d); },
       .onScaleEnd = [&](const ScaleEndDetails& d) { ends.push_back(d.pointerCount); }}));
  // The fingers land 20 px apart; moving the first to x = 30 makes that 30 px, hence the scale of
  // 1.5.
  TestGesture a = tester.startGesture(Offset(40, 50));
  TestGesture b = tester.startGesture(Offset(60, 50));
  a.moveTo(Offset(30, 50));
  ASSERT_FALSE(updates.empty());
  EXPECT_NEAR(updates.back().scale, 1.5, 1e-9);
  // The second finger swings round to straight below the first, twice as far away.
  b.moveTo(Offset(30, 90));
  // A reference into the vector, good only until another update is pushed, so it must not be used
  // after the next pointer event.
  const ScaleUpdateDetails& u = updates.back();
  // The fingers are now 40 px apart instead of 20. The line from first to second has turned from
  // pointing right to pointing down, which counts as a positive quarter turn because y grows
  // downwards.
  EXPECT_NEAR(u.scale, 2.0, 1e-9);
  EXPECT_NEAR(u.rotation, std::numbers::pi / 2, 1e-9);
  EXPECT_EQ(u.pointerCount, 2);
  EXPECT_EQ(u.focalPoint, Offset(30, 70));
  // The focal point is the midpoint of the fingers: it was (45, 50) after the first move and is
  // now (30, 70).
  EXPECT_EQ(u.focalPointDelta, Offset(-15, 20));
  std::size_t before = updates.size();
  a.up();
  b.moveBy(Offset(10, 0));
  // Lifting a finger ends the pinch; the one left goes on as a new gesture at scale 1.
  ASSERT_GT(updates.size(), before);
  EXPECT_NEAR(updates.back().scale, 1.0, 1e-9);
  EXPECT_EQ(updates.back().pointerCount, 1);
  b.up();
  // The count in the end details is of the fingers still down, so the last end reports 0.
  EXPECT_EQ(ends.back(), 0);
}

TEST(GestureDetectorTest, TrackpadPinchAndTwoFingerScrollScale) {
  // The pinch has to work with either setting; the flag decides only whether a plain two-finger
  // scroll scales as well.
  for (bool scrollScales : {false, true}) {
    WidgetTester tester(Size(300, 300));
    Log log;
    std::vector<ScaleUpdateDetails> updates;
    tester.pumpWidget(
        detectorAt({.onScaleStart =
                        [&](const ScaleStartDetails& d) {
                          log.push_back("start " + std::to_string(d.pointerCount));
                        },
                    .onScaleUpdate = [&](const ScaleUpdateDetails& d) { updates.push_back(d); },
                    .onScaleEnd = noteWith<ScaleEndDetails>(&log, "end"),
                    .trackpadScrollCausesScale = scrollScales}));
    // Builds the raw events directly. Scale and rotation are totals since the gesture began, not
    // steps from one event to the next.
    auto send = [&](PointerChange change, Offset at, double scale, double rotation,
                    Offset scroll = Offset()) {
      PointerEvent e;
      e.change = change;
      e.kind = PointerDeviceKind::trackpad;
      e.device = 7;
      e.position = at;
      e.scale = scale;
      e.rotation = rotation;
      e.scrollDelta = scroll;
      tester.sendPointer(e);
    };
    send(PointerChange::panZoomStart, Offset(50, 50), 1.0, 0);
    send(PointerChange::panZoomUpdate, Offset(55, 50), 1.2, 0.1);
    send(PointerChange::panZoomUpdate, Offset(55, 50), 2.0, 0.1);
    send(PointerChange::panZoomEnd, Offset(55, 50), 2.0, 0.1);
    // A trackpad pinch is one pointer but counts as two fingers in the start details.
    EXPECT_EQ(log, (Log{"start 2", "end"}));
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_NEAR(updates[0].scale, 1.2, 1e-9);
    EXPECT_NEAR(updates[0].rotation, 0.1, 1e-9);
    EXPECT_EQ(updates[0].focalPointDelta, Offset(5, 0));
    // The second event's 2.0 is reported as it is, not multiplied by the 1.2 before it.
    EXPECT_NEAR(updates[1].scale, 2.0, 1e-9);

    updates.clear();
    send(PointerChange::scroll, Offset(50, 50), 1.0, 0, Offset(0, -100));
    // Checked first because the element below exists only when scrolling scales.
    ASSERT_EQ(updates.size(), scrollScales ? 1u : 0u);
    if (scrollScales) {
      // The scale grows exponentially with the distance scrolled: 100 px upwards give e^0.5, about
      // 1.65.
      EXPECT_NEAR(updates[0].scale, std::exp(0.5), 1e-9);
    }
  }
}

TEST(GestureDetectorTest, MouseRegionsHearEnterAndExitInOrderInTheirOwnCoordinates) {
  WidgetTester tester(Size(300, 300));
  Log log;
  // `name` is copied into both callbacks, as the parameter is gone by the time they run. The
  // cursor names differ from what the platform is given: "click" ends up as "pointer".
  auto region = [&log](std::string name, const char* cursor) {
    return make<MouseRegion>(
        MouseRegion::Args{.onEnter =
                              [&log, name](const PointerEvent& e) {
                                log.push_back("enter " + name + " " + e.localPosition.toString());
                              },
                          .onExit =
                              [&log, name](const PointerEvent& e) {
                                log.push_back("exit " + name + " " + e.localPosition.toString());
                              },
                          .cursor = cssCursorName(cursor),
                          .child = SizedBox::square(50)});
  };
  // Two regions side by side at (10, 10) and (60, 10).
  tester.pumpWidget(make<Align>(
      Alignment::topLeft(),
      make<Padding>(EdgeInsets::all(10),
                    make<Row>(WidgetList{region("left", "click"), region("right", "text")}))));
  // The left region starts at (10, 10), so this is (20, 10) within it.
  tester.hoverAt(Offset(30, 20));
  EXPECT_EQ(tester.platform().cursor(), "pointer");
  tester.hoverAt(Offset(70, 20));
  EXPECT_EQ(tester.platform().cursor(), "text");
  tester.hoverAt(Offset(200, 200));
  EXPECT_EQ(tester.platform().cursor(), "default");
  // An exit is reported at the pointer's new place in the region's own coordinates, so it can lie
  // outside the 50 px box: leaving the left region for (70, 20) gives (60, 10). The left exit must
  // also come before the right enter.
  EXPECT_EQ(
      log, (Log{"enter left " + Offset(20, 10).toString(), "exit left " + Offset(60, 10).toString(),
                "enter right " + Offset(10, 10).toString(),
                "exit right " + Offset(140, 190).toString()}));
}

TEST(GestureDetectorTest, ARecognizerServesAsAPlainPointerTarget) {
  // As a text span holds it: the owner forwards its hit events, the recognizer does the rest.
  WidgetTester tester(Size(200, 200));
  auto tap = std::make_shared<TapGestureRecognizer>();
  Log log;
  tap->onTapUp = [&log](const TapUpDetails& d) { log.push_back(d.localPosition.toString()); };
  tap->onTap = note(&log, "tap");
  // Held through the base interface and captured by value below, so the listener's callback shares
  // ownership of the recognizer. Only the down event is forwarded; the recognizer follows the
  // pointer to its release by itself.
  std::shared_ptr<PointerEventTarget> target = tap;
  tester.pumpWidget(make<Align>(
      Alignment::topLeft(),
      make<Padding>(
          EdgeInsets::all(20),
          make<Listener>(Listener::Args{
              .onPointerDown = [target](const PointerEvent& e) { target->handlePointerEvent(e); },
              .behavior = HitTestBehavior::opaque,
              .child = SizedBox::square(50)}))));
  tester.tapAt(Offset(30, 40));
  // The padding moves the target to (20, 20), so the click at (30, 40) is local (10, 20).
  EXPECT_EQ(log, (Log{Offset(10, 20).toString(), "tap"}));
}

TEST(GestureDetectorTest, PerPointerTapsForSeveralFingers) {
  WidgetTester tester(Size(300, 300));
  Log log;
  auto name = [](PointerId p) { return std::to_string(p); };
  tester.pumpWidget(make<Align>(
      Alignment::topLeft(),
      make<RawGestureDetector>(RawGestureDetector::Args{
          .gestures = {recognizerFactory<MultiTapGestureRecognizer>(
              [&](MultiTapGestureRecognizer& r) {
                // This recognizer passes a pointer id to each callback, so fingers that are down
                // together can be told apart in the log.
                r.onTapDown = [&](PointerId p, const TapDownDetails&) {
                  log.push_back("down " + name(p));
                };
                r.onTap = [&](PointerId p) { log.push_back("tap " + name(p)); };
                r.onTapCancel = [&](PointerId p) { log.push_back("cancel " + name(p)); };
              })},
          .behavior = HitTestBehavior::opaque,
          .child = SizedBox::square(200)})));
  TestGesture a = tester.startGesture(Offset(20, 20));
  TestGesture b = tester.startGesture(Offset(120, 20));
  // The ids are read back from the log instead of being assumed, so both entries must exist first;
  // substr(5) cuts off "down ".
  ASSERT_EQ(log.size(), 2u);
  std::string first = log[0].substr(5), second = log[1].substr(5);
  EXPECT_NE(first, second);
  b.up();
  // After 60 px the finger is still inside the 200 px box, so it is the movement that cancels its
  // tap, not leaving the target. The other finger's tap is not affected.
  a.moveBy(Offset(0, 60));
  a.up();
  EXPECT_EQ(log, (Log{"down " + first, "down " + second, "tap " + second, "cancel " + first}));
}

TEST(GestureDetectorTest, SurvivesItsDetectorGoingAwayAndCallbacksThatThrow) {
  WidgetTester tester(Size(200, 200));
  Log log;
  bool show = true;
  // Reads `show` on each call, so flipping the flag and pumping tree() again puts the detector in
  // or takes it out.
  auto tree = [&] {
    GestureDetector::Args args;
    args.onTap = [&log] {
      log.push_back("tap");
      throw std::runtime_error("boom");
    };
    args.longPress.onLongPress = note(&log, "long press");
    args.onPanEnd = noteWith<DragEndDetails>(&log, "pan end");
    args.onDoubleTap = note(&log, "double tap");
    // The empty branch is converted to WidgetRef so that both sides of the conditional have one
    // type.
    return show ? detectorAt(args) : WidgetRef(SizedBox::expand());
  };
  tester.pumpWidget(tree());
  TestGesture g = tester.startGesture(Offset(50, 50), PointerDeviceKind::mouse);
  show = false;
  // The detector goes while the button is down. The second that follows would complete a long
  // press, and the move and release could end a pan; none of them may reach the log.
  tester.pumpWidget(tree());
  tester.pump(seconds(1));
  g.moveBy(Offset(40, 0));
  g.up();
  // A click whose double-tap window is still open when the detector goes.
  show = true;
  tester.pumpWidget(tree());
  tester.tapAt(Offset(50, 50));
  show = false;
  tester.pumpWidget(tree());
  // Long enough for the double-tap wait to run out, which would report a late tap if the removed
  // detector still had a timer running.
  tester.pump(seconds(1));
  EXPECT_TRUE(log.empty()) << "a removed detector recognizes nothing";
  EXPECT_TRUE(tester.errors().empty());

  show = true;
  tester.pumpWidget(tree());
  tester.tapAt(Offset(50, 50));
  // A double tap is wanted too, so each click needs its window to pass; without this wait the two
  // clicks would make one double tap.
  tester.pump(milliseconds(400));
  tester.tapAt(Offset(50, 50));
  tester.pump(milliseconds(400));
  EXPECT_EQ(log, (Log{"tap", "tap"})) << "a throwing callback does not stop the next gesture";
  // Each throw is caught and recorded once, so two taps leave two errors. Stopping here on a
  // mismatch also protects the indexing below.
  ASSERT_EQ(tester.errors().size(), 2u);
  EXPECT_NE(tester.errors()[0].find("boom"), std::string::npos);
}

}  // namespace
}  // namespace ui
