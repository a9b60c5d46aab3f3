/*
 * Checks how tweens map progress to values, first for single value types and matrices, then for
 * sequences, chains and reversals, and last for a tween bound to a running controller. Only the
 * last test needs the frame fixture; the others call transform() directly. Ends and simple values
 * are compared exactly, and results that pass through trigonometry or curves get a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "support/frame_test_base.h"
#include "toolkit/animation/animation_controller.h"
#include "toolkit/animation/tweens.h"
#include "toolkit/rendering/box_constraints.h"

namespace ui {
namespace {

// Naming the entry matters because each failure is reported from this one line, whichever matrix
// pair was passed in.
void expectMatrixNear(const Matrix4& actual, const Matrix4& expected) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << "entry " << i;
}

TEST(TweenTest, EndsAreExactAndValueTypesUseTheirOwnLerp) {
  Tween<double> d(10.0, 20.0);
  EXPECT_EQ(d.transform(0.0), 10.0);
  EXPECT_EQ(d.transform(1.0), 20.0);
  EXPECT_DOUBLE_EQ(d.transform(0.25), 12.5);
  EXPECT_DOUBLE_EQ(d.transform(1.5), 25.0);  // overshooting curves extrapolate

  ColorTween c(Color(0xFF000000u), Color(0xFFFFFFFFu));
  // Halfway between 0 and 255 is 127.5, which has to round up to 0x80 in each color channel.
  EXPECT_EQ(c.transform(0.5).toARGB32(), 0xFF808080u);

  RectTween r(Rect::fromLTWH(0, 0, 10, 10), Rect::fromLTWH(100, 50, 30, 10));
  EXPECT_EQ(r.transform(0.5), Rect::fromLTWH(50, 25, 20, 10));

  EdgeInsetsTween e(EdgeInsets::all(0), EdgeInsets::all(8));
  EXPECT_EQ(e.transform(0.25), EdgeInsets::all(2));

  AlignmentTween a(Alignment::topLeft(), Alignment::bottomRight());
  EXPECT_EQ(a.transform(0.5), Alignment::center());

  // Types with a free lerp() are found by argument-dependent lookup.
  Tween<BoxConstraints> bc(BoxConstraints::tight(Size(0, 0)), BoxConstraints::tight(Size(100, 50)));
  EXPECT_EQ(bc.transform(0.5), BoxConstraints::tight(Size(50, 25)));

  // Integers round so that both ends are reached; steps floor.
  IntTween i(0, 10);
  // 0.44 gives 4.4 and rounds to 4, while 0.46 gives 4.6 and rounds to 5. The step tween below
  // floors the same 4.6 to 4.
  EXPECT_EQ(i.transform(0.44), 4);
  EXPECT_EQ(i.transform(0.46), 5);
  auto steps = stepTween(0, 10);
  EXPECT_EQ(steps.transform(0.46), 4);
  EXPECT_EQ(steps.transform(1.0), 10);
}

TEST(TweenTest, MatrixLerpKeepsRotationsRigid) {
  Matrix4 from = Matrix4::identity();
  Matrix4 to = Matrix4::rotationZ(std::numbers::pi / 2);
  to.setEntry(0, 3, 100);  // plus a translation
  // Blending entry by entry would put 0.5 in the sine and cosine places and shrink the picture to
  // about 71 percent. The angle has to be interpolated instead, giving 45 degrees, with the
  // translation halved separately.
  Matrix4 mid = Matrix4Tween(from, to).transform(0.5);
  Matrix4 expected = Matrix4::rotationZ(std::numbers::pi / 4);
  expected.setEntry(0, 3, 50);
  expectMatrixNear(mid, expected);

  // A mirror animates as a flip through zero height, not as a half-turn.
  expectMatrixNear(Matrix4Tween(Matrix4::scaling(1, 1), Matrix4::scaling(3, -1)).transform(0.5),
                   Matrix4::scaling(2, 0));
  // Rotations take the short way round: 350 degrees to 10 degrees passes through 0.
  double deg = std::numbers::pi / 180;
  // Averaging the raw angles would give 180 degrees and turn the picture upside down midway.
  expectMatrixNear(
      Matrix4Tween(Matrix4::rotationZ(350 * deg), Matrix4::rotationZ(10 * deg)).transform(0.5),
      Matrix4::identity());

  // A collapsed axis and a skew cannot be decomposed: entry-wise, which is exact for them.
  expectMatrixNear(Matrix4Tween(Matrix4::scaling(0, 0), Matrix4::identity()).transform(0.25),
                   Matrix4::scaling(0.25, 0.25));
  Matrix4 skew = Matrix4::skewX(0.5);
  Matrix4 halfSkew = Matrix4Tween(Matrix4::identity(), skew).transform(0.5);
  EXPECT_NEAR(halfSkew.entry(0, 1), skew.entry(0, 1) / 2, 1e-12);
}

TEST(TweenTest, SequencesChainsAndReversals) {
  // Weights 1, 2 and 1 are shares of 4, so the parts cover 0 to 0.25, 0.25 to 0.75 and 0.75 to 1.
  // Progress 0.125 is halfway through the first part and 0.875 halfway through the last.
  TweenSequence<double> seq({{Tween<double>(0, 1), 1.0}, {constantTween(1.0), 2.0},
                             {Tween<double>(1, 0), 1.0}});
  EXPECT_DOUBLE_EQ(seq.transform(0.125), 0.5);
  EXPECT_DOUBLE_EQ(seq.transform(0.5), 1.0);
  EXPECT_DOUBLE_EQ(seq.transform(0.875), 0.5);
  EXPECT_DOUBLE_EQ(seq.transform(1.0), 0.0);
  // With no parts, or a lone part of zero weight, the total weight is zero and progress cannot be
  // divided among the parts.
  EXPECT_THROW(TweenSequence<double>({}), std::invalid_argument);
  EXPECT_THROW(TweenSequence<double>({{Tween<double>(0, 1), 0.0}}), std::invalid_argument);

  // The curve is applied first and its output is fed to the tween.
  auto eased = Tween<double>(0, 100).chain(curveTween(Curves::easeIn()));
  EXPECT_NEAR(eased.transform(0.5), 100 * Curves::easeIn()->transform(0.5), 1e-9);
  // Reversal reads the tween at 1 - 0.25 = 0.75.
  EXPECT_DOUBLE_EQ(reverseTween(Tween<double>(0, 100)).transform(0.25), 75.0);

  // A tween snapshot does not change when the tween is edited afterwards.
  Tween<double> editable(0, 10);
  auto snapshot = editable.animatable();
  editable.end = 1000;
  EXPECT_DOUBLE_EQ(snapshot.transform(1.0), 10.0);
}

class TweenAnimationTest : public FrameTest {};

TEST_F(TweenAnimationTest, AnimatedTweenFollowsItsControllerAndSharesItsListeners) {
  auto controller = AnimationController::create({.duration = milliseconds(100)});
  auto offset = OffsetTween(Offset(0, 0), Offset(100, 40)).animate(controller);
  int heard = 0;
  ListenerId id = offset->addListener([&] { ++heard; });
  controller->forward();
  // The first frame only sets the time origin, so three more are needed to advance 50 ms. All four
  // notify the listener.
  pumpFrames(1 + 3);
  EXPECT_NEAR(offset->value().dx, 100 * controller->value(), 1e-9);
  EXPECT_NEAR(offset->value().dy, 40 * controller->value(), 1e-9);
  EXPECT_EQ(offset->status(), AnimationStatus::forward);
  EXPECT_EQ(heard, 4);
  offset->removeListener(id);
  pumpFrames(10);
  EXPECT_EQ(heard, 4);
  // Removing the listener stops the notifications, not the value, which follows the controller to
  // its end.
  EXPECT_EQ(offset->value(), Offset(100, 40));
}

}  // namespace
}  // namespace ui
