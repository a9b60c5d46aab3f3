/*
 * Drives Canvas through clips, layers, filters, shadows, transforms and shaders, then checks
 * single pixels of the surface it drew on. Sample points are chosen so that the expected value
 * follows from simple geometry, such as an edge at 10.5 half covering pixel 10. Saves and layers
 * must be balanced by restores before pixels are read, since a layer reaches the surface only when
 * it is closed. The robustness tests also look at cairo's status, because an error there sticks to
 * the context and silences later drawing. The last tests repeat some cases on a recording surface
 * without bounds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "support/test_surface.h"
#include "toolkit/painting/gradient.h"
#include "toolkit/painting/shader_mask.h"

namespace ui {
namespace {

using testing::colorNear;
using testing::TestSurface;

const Color kRed(0xFFFF0000u);
const Color kBlue(0xFF0000FFu);

TEST(CanvasClip, AntiAliasedEdgesArePartialAndHardEdgesAreCrisp) {
  struct Case {
    const char* name;
    std::function<void(Canvas&, bool)> clip;
  } cases[] = {
      {"rect",
       [](Canvas& c, bool aa) {
         // Edges at .5 cover half of the border pixels, so a smooth clip gives an alpha near 128
         // at x = 10.
         c.clipRect(Rect::fromLTRB(10.5, 10.5, 30.5, 30.5), ClipOp::intersect, aa);
       }},
      {"rrect",
       [](Canvas& c, bool aa) {
         // The radius of 4 ends at y = 14.5, so the row sampled at y = 20 meets a straight edge as
         // in the other cases.
         c.clipRRect(RRect::fromRectXY(Rect::fromLTRB(10.5, 10.5, 30.5, 30.5), 4, 4), aa);
       }},
      {"path",
       [](Canvas& c, bool aa) {
         Path p;
         p.addRect(Rect::fromLTRB(10.5, 10.5, 30.5, 30.5));
         c.clipPath(p, aa);
       }},
  };
  for (const auto& k : cases) {
    for (bool aa : {true, false}) {
      TestSurface s(40, 40);
      s.canvas().save();
      k.clip(s.canvas(), aa);
      s.canvas().drawPaint(Paint(kRed));
      s.canvas().restore();
      const int edge = s.alpha(10, 20);
      if (aa) {
        EXPECT_NEAR(edge, 128, 8) << k.name;
      } else {
        // The edge runs exactly through the pixel's center, so either side is accepted, but
        // nothing in between.
        EXPECT_TRUE(edge == 0 || edge == 255) << k.name << " edge alpha " << edge;
      }
      EXPECT_EQ(s.alpha(20, 20), 255) << k.name;
      EXPECT_EQ(s.alpha(5, 20), 0) << k.name;
      EXPECT_EQ(s.alpha(35, 20), 0) << k.name;
    }
  }
}

TEST(CanvasClip, DifferenceCutsAHoleAndRestoreLiftsTheClip) {
  TestSurface s(40, 40);
  Canvas& c = s.canvas();
  c.save();
  c.clipRect(Rect::fromLTWH(10, 10, 20, 20), ClipOp::difference);
  // A fresh canvas counts 1 and the save makes it 2. Clipping must not add to the count.
  EXPECT_EQ(c.getSaveCount(), 2);
  c.drawPaint(Paint(kRed));
  c.restore();
  EXPECT_EQ(s.alpha(20, 20), 0);
  EXPECT_EQ(s.alpha(5, 5), 255);
  // The hole was only in the clip, so after the restore the same area takes paint again.
  c.drawRect(Rect::fromLTWH(15, 15, 10, 10), Paint(kBlue));
  EXPECT_TRUE(colorNear(s.pixel(20, 20), kBlue));
  // Local clip bounds follow the transform.
  c.save();
  c.clipRect(Rect::fromLTWH(10, 10, 20, 20));
  c.scale(2);
  // The clip spans 10..30 on the device. With a scale of 2, local units are twice as large, so it
  // reads as 5..15, while the device bounds stay as they were.
  const Rect local = c.getLocalClipBounds();
  EXPECT_NEAR(local.left, 5, 1e-9);
  EXPECT_NEAR(local.right, 15, 1e-9);
  EXPECT_EQ(c.getDestinationClipBounds(), Rect::fromLTWH(10, 10, 20, 20));
  c.restore();
}

TEST(CanvasLayer, OpacityAppliesToTheGroupNotEachDraw) {
  TestSurface s(40, 20, Color::white());
  Canvas& c = s.canvas();
  // Only the alpha of the layer's paint matters here: the group is drawn opaque and faded once,
  // when the layer closes.
  c.saveLayer(std::nullopt, Paint(Color(0x80000000u)));
  c.drawRect(Rect::fromLTWH(0, 0, 30, 20), Paint(kRed));
  c.drawRect(Rect::fromLTWH(10, 0, 30, 20), Paint(kRed));
  c.restore();
  // Where the two overlap the group is still half-transparent red over white.
  EXPECT_TRUE(colorNear(s.pixel(20, 10), Color(0xFFFF7F7Fu)));
  EXPECT_TRUE(colorNear(s.pixel(5, 10), Color(0xFFFF7F7Fu)));
}

TEST(CanvasLayer, ColorFiltersTransformTheLayer) {
  struct Case {
    const char* name;
    ColorFilter filter;
    Color content, expected;
  } cases[] = {
      {"mode srcIn", ColorFilter::mode(kBlue, BlendMode::srcIn), kRed, kBlue},
      {"mode modulate", ColorFilter::mode(Color(0xFF808080u), BlendMode::modulate),
       Color(0xFFFFFFFFu), Color(0xFF808080u)},
      {"grayscale matrix", ColorFilter::matrix({0.2126, 0.7152, 0.0722, 0, 0,  //
                                                0.2126, 0.7152, 0.0722, 0, 0,  //
                                                0.2126, 0.7152, 0.0722, 0, 0,  //
                                                0,      0,      0,      1, 0}),
       Color(0xFF00FF00u), Color(0xFFB6B6B6u)},
      {"matrix offsets are in 0..255", ColorFilter::matrix({1, 0, 0, 0, 100,  //
                                                            0, 1, 0, 0, 0,    //
                                                            0, 0, 1, 0, 0,    //
                                                            0, 0, 0, 1, 0}),
       Color(0xFF000000u), Color(0xFF640000u)},
      {"linear to sRGB", ColorFilter::linearToSrgbGamma(), Color(0xFF808080u), Color(0xFFBCBCBCu)},
      {"sRGB to linear", ColorFilter::srgbToLinearGamma(), Color(0xFFBCBCBCu), Color(0xFF808080u)},
  };
  // The expected values can be worked out by hand. Pure green through the grayscale matrix gives
  // 0.7152 * 255 = 182, which is 0xB6 in every channel, and an offset of 100 turns black into red
  // 0x64.
  for (const auto& k : cases) {
    TestSurface s(10, 10);
    Paint layer;
    layer.colorFilter = k.filter;
    s.canvas().saveLayer(Rect::fromLTWH(0, 0, 10, 10), layer);
    // The content fills only the left half of the layer, and the sample at x = 2 lies inside it.
    s.canvas().drawRect(Rect::fromLTWH(0, 0, 5, 10), Paint(k.content));
    s.canvas().restore();
    EXPECT_TRUE(colorNear(s.pixel(2, 5), k.expected)) << k.name;
    // The same filter on a single paint gives the same color.
    TestSurface t(10, 10);
    Paint direct(k.content);
    direct.colorFilter = k.filter;
    t.canvas().drawRect(Rect::fromLTWH(0, 0, 5, 10), direct);
    EXPECT_TRUE(colorNear(t.pixel(2, 5), k.expected)) << k.name << " on a paint";
  }
}

TEST(CanvasLayer, ImageFilterBlurSpreadsBeyondTheContent) {
  TestSurface s(60, 60);
  Canvas& c = s.canvas();
  Paint layer;
  layer.imageFilter = ImageFilter::blur(3, 3);
  // The layer bounds equal the content's rect, yet the blur must not be cut off at them when the
  // layer is composited.
  c.saveLayer(Rect::fromLTWH(20, 20, 20, 20), layer);
  c.drawRect(Rect::fromLTWH(20, 20, 20, 20), Paint(kRed));
  c.restore();
  EXPECT_GT(s.alpha(16, 30), 10);  // 4 px outside the content
  EXPECT_NEAR(s.alpha(30, 30), 255, 2);
  // The center of pixel 20 lies half a pixel inside the edge, so the exact value is slightly above
  // 128 and the tolerance has to allow for it.
  EXPECT_NEAR(s.alpha(20, 30), 128, 20);  // edge: half in, half out
  EXPECT_EQ(s.alpha(5, 30), 0);
}

TEST(CanvasLayer, BackdropBlurFiltersWhatIsUnderTheClipOnly) {
  TestSurface s(40, 20, Color::white());
  Canvas& c = s.canvas();
  // Black columns on even x and white on odd x. Any blur shows at once, since an untouched column
  // is exactly 0 or 255.
  for (int x = 0; x < 40; x += 2) c.drawRect(Rect::fromLTWH(x, 0, 1, 20), Paint(Color::black()));
  c.save();
  c.clipRect(Rect::fromLTWH(10, 0, 20, 20));
  c.saveLayerWithBackdrop(std::nullopt, Paint(), *ImageFilter::blur(2, 2));
  // Nothing is drawn into the layer, so what shows is the filtered backdrop alone. The first
  // restore closes the layer and the second lifts the clip.
  c.restore();
  c.restore();
  // Inside: the stripes average to grey. Outside: untouched.
  EXPECT_NEAR(s.pixel(20, 10).red8(), 128, 12);
  EXPECT_NEAR(s.pixel(21, 10).red8(), 128, 12);
  EXPECT_EQ(s.pixel(4, 10).red8(), 0);
  EXPECT_EQ(s.pixel(5, 10).red8(), 255);
  EXPECT_EQ(s.pixel(34, 10).red8(), 0);
}

// Compares the styles at three points of a disc of radius 25 whose right edge is at x = 75: the
// center, 2 pixels inside the edge and 6 pixels outside it.
TEST(CanvasMaskFilter, BlurStylesTreatInsideAndOutsideDifferently) {
  struct Case {
    BlurStyle style;
    bool solidInside;  // the center stays fully covered
    bool emptyInside;
    bool emptyOutside;
  } cases[] = {
      {BlurStyle::normal, true, false, false},
      {BlurStyle::solid, true, false, false},
      {BlurStyle::outer, false, true, false},
      {BlurStyle::inner, true, false, true},
  };
  for (const auto& k : cases) {
    TestSurface s(100, 100);
    Paint p(kRed);
    p.maskFilter = MaskFilter::blur(k.style, 4);
    s.canvas().drawCircle({50, 50}, 25, p);
    const int center = s.alpha(50, 50), outside = s.alpha(50 + 31, 50);
    const int nearInsideEdge = s.alpha(50 + 23, 50);
    if (k.solidInside) {
      EXPECT_GE(center, 250) << int(k.style);
    }
    if (k.emptyInside) {
      EXPECT_LE(center, 2) << int(k.style);
    }
    if (k.emptyOutside) {
      EXPECT_EQ(outside, 0) << int(k.style);
    } else {
      EXPECT_GT(outside, 5) << int(k.style);
    }
    // Just inside the edge is where solid and normal part: solid keeps full cover there, while
    // normal and inner have already begun to fade.
    if (k.style == BlurStyle::solid) {
      EXPECT_GE(nearInsideEdge, 250);
    }
    if (k.style == BlurStyle::normal || k.style == BlurStyle::inner) {
      EXPECT_LT(nearInsideEdge, 250) << int(k.style);
    }
  }
}

TEST(CanvasMaskFilter, ReusedShadowMasksMatchFreshOnes) {
  Paint p(Color::black());
  p.maskFilter = MaskFilter::blur(BlurStyle::normal, 3);
  const Rect r = Rect::fromLTWH(20.3, 20.6, 30, 20);
  // The same rect, first drawn elsewhere under a clip that cuts it in half, then here.
  TestSurface cached(80, 80);
  cached.canvas().save();
  cached.canvas().clipRect(Rect::fromLTWH(0, 0, 30, 80));
  // The shift is by whole pixels, so the rect keeps its fractional position and its mask could
  // serve for both places. The clip at x = 30 cuts through the shifted rect, which spans 22.3 to
  // 52.3.
  cached.canvas().drawRect(r.shift({2, 3}), p);
  cached.canvas().restore();
  TestSurface reused(80, 80);
  reused.canvas().drawRect(r, p);
  // A path is never cached: the reference.
  TestSurface fresh(80, 80);
  Path path;
  path.addRect(r);
  fresh.canvas().drawPath(path, p);
  // Every third pixel is enough to cover the rect and the blur around it.
  for (int y = 10; y < 55; y += 3)
    for (int x = 10; x < 65; x += 3)
      EXPECT_NEAR(reused.alpha(x, y), fresh.alpha(x, y), 3) << x << "," << y;
  // The rect ends at x = 50.3, so this pixel holds nothing but blur. A mask stored with the first
  // clip applied would be empty here.
  EXPECT_GT(reused.alpha(55, 30), 0);  // the far side the first clip had cut away
}

TEST(CanvasDraw, StrokesHairlinesPointsAndArcs) {
  TestSurface s(60, 60);
  Canvas& c = s.canvas();
  c.save();
  c.scale(4);
  // A hairline stays one device pixel wide whatever the scale.
  c.drawLine({0, 2.625}, {15, 2.625}, Paint::stroke(kRed, 0));
  c.restore();
  EXPECT_GT(s.alpha(20, 10), 200);
  EXPECT_EQ(s.alpha(20, 8), 0);
  EXPECT_EQ(s.alpha(20, 12), 0);

  // Points: round dots of the stroke width.
  Paint dots = Paint::stroke(kBlue, 6);
  dots.strokeCap = StrokeCap::round;
  c.drawPoints(PointMode::points, {{10, 30}, {30, 30}}, dots);
  EXPECT_TRUE(colorNear(s.pixel(30, 30), kBlue));
  // Halfway between the two dots: points mode must not join them.
  EXPECT_EQ(s.alpha(20, 30), 0);
  // Lines mode pairs the points up; an odd one out is ignored.
  TestSurface t(40, 40);
  t.canvas().drawPoints(PointMode::lines, {{0, 5}, {40, 5}, {0, 20}}, Paint::stroke(kRed, 2));
  EXPECT_GT(t.alpha(20, 5), 200);
  EXPECT_EQ(t.alpha(5, 12), 0);

  // A pie slice covers the quarter it sweeps and not the others.
  TestSurface u(40, 40);
  // Angles run from the positive x axis toward positive y, which points down, so the slice is the
  // lower right quarter. The true argument closes the arc through the center.
  u.canvas().drawArc(Rect::fromLTWH(0, 0, 40, 40), 0, std::numbers::pi / 2, true, Paint(kRed));
  EXPECT_EQ(u.alpha(28, 28), 255);
  EXPECT_EQ(u.alpha(12, 12), 0);
  EXPECT_EQ(u.alpha(28, 12), 0);
}

TEST(CanvasDraw, DoubleRoundedRectLeavesTheInnerHole) {
  TestSurface s(50, 50);
  // The fill is the area between the two shapes: a band 10 pixels wide on each side, with (25, 25)
  // inside the inner one.
  s.canvas().drawDRRect(RRect::fromRectXY(Rect::fromLTWH(0, 0, 50, 50), 10, 10),
                        RRect::fromRectXY(Rect::fromLTWH(10, 10, 30, 30), 5, 5), Paint(kRed));
  EXPECT_EQ(s.alpha(25, 25), 0);
  EXPECT_EQ(s.alpha(5, 25), 255);
  EXPECT_EQ(s.alpha(0, 0), 0);  // the outer corner is rounded
}

TEST(CanvasDraw, ElevationShadowsFallBelowAndHideUnderOpaqueObjects) {
  Path box;
  box.addRect(Rect::fromLTWH(30, 20, 40, 30));
  for (bool transparent : {false, true}) {
    TestSurface s(100, 100);
    s.canvas().drawShadow(box, Color::black(), 8, transparent);
    EXPECT_GT(s.alpha(50, 56), 20) << transparent;               // below the box
    // The box spans y 20 to 50, so both samples are 6 pixels away from it, one on each side.
    EXPECT_GT(s.alpha(50, 56), s.alpha(50, 14)) << transparent;  // more below than above
    // Under an opaque object the shadow is left out. A transparent one would let it show through,
    // so it has to be there.
    EXPECT_EQ(s.alpha(50, 35) > 0, transparent);
    EXPECT_EQ(s.alpha(50, 99), 0);
  }
  TestSurface flat(100, 100);
  // At elevation 0 the object lies flat and casts nothing.
  flat.canvas().drawShadow(box, Color::black(), 0, true);
  EXPECT_EQ(flat.alpha(50, 56), 0);
}

TEST(CanvasTransform, SkewRotateAndMatrix) {
  TestSurface s(60, 60);
  Canvas& c = s.canvas();
  c.save();
  c.transform(Matrix4::translation(10, 10));
  // Calls apply to a point in reverse order, so the skew acts before the translation: (0, 20)
  // becomes (20, 20), then (30, 30). The other order would give (40, 30).
  c.skew(1, 0);  // x shifts by y
  c.drawRect(Rect::fromLTWH(0, 0, 10, 20), Paint(kRed));
  const Matrix4 m = c.getTransform();
  EXPECT_EQ(m.transformPoint({0, 20}), Offset(30, 30));
  c.restore();
  EXPECT_EQ(s.alpha(15, 11), 255);
  EXPECT_EQ(s.alpha(35, 28), 255);
  // Inside the rect had it not been skewed. On this row the skewed rect starts at about x = 28.5.
  EXPECT_EQ(s.alpha(12, 28), 0);
  EXPECT_TRUE(c.getTransform().isIdentity());
}

// A cairo matrix is affine and cannot divide by depth, so the canvas has to stand in for a
// perspective matrix with an affine one. That one must agree exactly at the focus point and
// closely around it.
TEST(CanvasTransform, PerspectiveIsMatchedAtTheFocusPoint) {
  Matrix4 m = Matrix4::translation(10, 5);
  m.setEntry(3, 0, 0.004);  // farther right is farther away
  m.multiply(Matrix4::rotationZ(0.2));
  for (Offset focus : {Offset(0, 0), Offset(40, 30)}) {
    TestSurface s(100, 100);
    s.canvas().save();
    s.canvas().transform(m, focus);
    const Matrix4 applied = s.canvas().getTransform();
    const Offset want = m.transformPoint(focus);
    const Offset got = applied.transformPoint(focus);
    EXPECT_NEAR(got.dx, want.dx, 1e-9);
    EXPECT_NEAR(got.dy, want.dy, 1e-9);
    // Nearby points land close to where the true projection puts them.
    const Offset near = focus + Offset(3, 2);
    // The offset of about 3.6 pixels is small enough for the affine map to stay within 0.2 of the
    // curved one.
    EXPECT_NEAR((applied.transformPoint(near) - m.transformPoint(near)).distance(), 0, 0.2);
    s.canvas().restore();
  }
}

TEST(CanvasRobustness, SingularTransformsAndUnbalancedLayersDoNotBreakTheContext) {
  TestSurface s(20, 20);
  {
    // This canvas lives in its own block so that its destructor has run before the checks below
    // read the surface.
    Canvas c(s.cairo());
    c.save();
    // Handing cairo a matrix that cannot be inverted puts the context in a lasting error state, so
    // later drawing would be lost.
    c.scale(0, 0);
    c.transform(Matrix4::scaling(0, 1));
    c.drawRect(Rect::fromLTWH(0, 0, 10, 10), Paint(kBlue));
    c.restore();
    c.drawRect(Rect::fromLTWH(0, 0, 10, 10), Paint(kRed));
    // Left open on purpose: destroying the canvas composites and closes it.
    c.saveLayer(std::nullopt, Paint(Color(0x80000000u)));
    c.drawRect(Rect::fromLTWH(10, 10, 10, 10), Paint(kRed));
    c.restore();
    c.restore();  // one too many: ignored
    // This save and the layer after it get no restore. The blue rect reaches the surface only if
    // the destructor closes both.
    c.save();
    c.saveLayer(std::nullopt, Paint());
    c.drawRect(Rect::fromLTWH(10, 0, 10, 10), Paint(kBlue));
  }
  EXPECT_EQ(cairo_status(s.cairo()), CAIRO_STATUS_SUCCESS);
  EXPECT_TRUE(colorNear(s.pixel(5, 5), kRed));
  // The half-transparent layer has to be applied exactly once, and the extra restore must not
  // disturb it.
  EXPECT_EQ(s.alpha(15, 15), 128);
  EXPECT_TRUE(colorNear(s.pixel(15, 5), kBlue));
}

TEST(CanvasRobustness, NonFiniteTransformsAndHugeBlursAreContained) {
  const double nan = std::nan(""), inf = INFINITY;
  struct Case {
    const char* name;
    std::function<void(Canvas&)> poison;
  } cases[] = {
      {"translate NaN", [&](Canvas& c) { c.translate(nan, 0); }},
      {"scale infinite", [&](Canvas& c) { c.scale(inf, 1); }},
      {"rotate NaN", [&](Canvas& c) { c.rotate(nan); }},
      {"matrix NaN", [&](Canvas& c) { c.transform(Matrix4::translation(nan, 1)); }},
      {"huge blur",
       [](Canvas& c) {
         Paint p(Color(0xFF00FF00u));
         p.maskFilter = MaskFilter::blur(BlurStyle::normal, 1e7);
         c.drawRect(Rect::fromLTWH(0, 0, 5, 5), p);
       }},
      {"huge layer blur",
       [](Canvas& c) {
         Paint p;
         p.imageFilter = ImageFilter::blur(1e6, 1e6);
         c.saveLayer(std::nullopt, p);
         c.drawRect(Rect::fromLTWH(0, 0, 5, 5), Paint(Color(0xFF00FF00u)));
         c.restore();
       }},
  };
  // Each case gets a fresh surface, so an error left by one cannot leak into the next.
  for (const auto& k : cases) {
    TestSurface s(20, 20);
    s.canvas().save();
    k.poison(s.canvas());
    s.canvas().restore();
    // Drawn after the restore: the bad state must end with the save that held it, leaving this
    // rect at its normal place and size.
    s.canvas().drawRect(Rect::fromLTWH(10, 10, 10, 10), Paint(kRed));
    EXPECT_EQ(cairo_status(s.cairo()), CAIRO_STATUS_SUCCESS) << k.name;
    EXPECT_TRUE(colorNear(s.pixel(15, 15), kRed)) << k.name;
  }
  // A dash pattern far finer than a pixel is drawn solid instead of as millions of pieces.
  Path line;
  line.moveTo(0, 0);
  line.lineTo(1e6, 0);
  // One dash and gap take 0.002 units, so the line would break into 500 million dashes. A single
  // contour shows that it was kept whole.
  EXPECT_EQ(PathMetrics(dashPath(line, {0.001, 0.001})).contours().size(), 1u);
}

TEST(CanvasShader, ShaderPaintsAndShaderMasksFade) {
  auto g = std::make_shared<LinearGradient>();
  g->colors = {kRed, kBlue};
  const Rect r = Rect::fromLTWH(0, 0, 100, 10);
  TestSurface s(100, 20);
  Paint p;
  p.shader = g->createShader(r);
  // The black of this color is not used. Only its alpha of about one half reaches the result, so
  // red stays red.
  p.color = Color(0x80000000u);  // the color's alpha still fades the shader
  s.canvas().drawRect(r, p);
  EXPECT_NEAR(s.alpha(2, 5), 128, 2);
  EXPECT_GT(s.pixel(2, 5).red8(), 240);

  // A black-to-transparent mask with dstIn keeps the child on the left only.
  auto mask = std::make_shared<LinearGradient>();
  mask->colors = {Color::black(), Color::transparent()};
  auto shader = mask->createShader(r);
  TestSurface m(100, 10);
  // The child is drawn through the callback and then multiplied by the mask's alpha: dstIn keeps
  // the child's color and scales it by the shader, giving about one half at x = 50.
  paintShaderMask(m.canvas(), r, *shader, BlendMode::dstIn,
                  [&](Canvas& c) { c.drawRect(r, Paint(kRed)); });
  EXPECT_GT(m.alpha(2, 5), 240);
  EXPECT_NEAR(m.alpha(50, 5), 128, 6);
  EXPECT_LT(m.alpha(98, 5), 10);
}

// Layers paint into unbounded recording surfaces, where no clip is in force at all: the
// canvas must behave there as it does on a bounded surface.
class Recorded {
 public:
  // Members are set up in the order they are declared, and each needs the one before it: the
  // surface, then its context, then the canvas.
  Recorded()
      : recording_(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr)),
        cr_(cairo_create(recording_)),
        canvas_(std::make_unique<Canvas>(cr_)) {}
  ~Recorded() {
    // The canvas goes first because closing its layers still draws through the context. The
    // context and the surface follow.
    canvas_.reset();
    cairo_destroy(cr_);
    cairo_surface_destroy(recording_);
  }
  Canvas& canvas() { return *canvas_; }
  // Replays what was drawn onto `target` at its origin.
  void replayOnto(TestSurface& target) {
    // Destroying the canvas closes whatever is still open, so the recording is complete before it
    // is replayed. canvas() must not be called after this.
    canvas_.reset();
    cairo_surface_flush(recording_);
    cairo_set_source_surface(target.cairo(), recording_, 0, 0);
    cairo_paint(target.cairo());
  }

 private:
  cairo_surface_t* recording_;
  cairo_t* cr_;
  // The unique_ptr also rules out copying, so two objects can never release the same cairo
  // handles.
  std::unique_ptr<Canvas> canvas_;
};

TEST(CanvasUnbounded, DifferenceClipKeepsEverythingButTheHole) {
  Recorded r;
  r.canvas().save();
  // Without bounds there is no finite area to cut the hole from, yet everything outside it must
  // still be drawn.
  r.canvas().clipRect(Rect::fromLTWH(10, 10, 20, 20), ClipOp::difference);
  r.canvas().drawRect(Rect::fromLTWH(0, 0, 40, 40), Paint(kRed));
  r.canvas().restore();
  TestSurface s(40, 40);
  r.replayOnto(s);
  EXPECT_EQ(s.alpha(20, 20), 0);
  for (auto [x, y] : {std::pair{2, 2}, {35, 20}, {20, 35}, {5, 38}}) {
    EXPECT_TRUE(colorNear(s.pixel(x, y), kRed)) << x << "," << y;
  }
}

TEST(CanvasUnbounded, OpaqueOccluderShadowFallsAroundTheObjectOnly) {
  Path box;
  box.addRect(Rect::fromLTWH(30, 20, 40, 30));
  for (bool transparent : {false, true}) {
    Recorded r;
    // The box now spans x 35 to 75, so the samples sit at x = 55 where the bounded test used 50.
    r.canvas().translate(5, 0);  // the shadow follows the transform like everything else
    r.canvas().drawShadow(box, Color::black(), 8, transparent);
    TestSurface s(110, 100);
    r.replayOnto(s);
    EXPECT_GT(s.alpha(55, 56), 20) << transparent;
    EXPECT_GT(s.alpha(55, 56), s.alpha(55, 14)) << transparent;
    EXPECT_EQ(s.alpha(55, 35) > 0, transparent) << transparent;
    EXPECT_EQ(s.alpha(55, 99), 0) << transparent;
  }
}

}  // namespace
}  // namespace ui
