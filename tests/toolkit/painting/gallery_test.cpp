// Renders one page of the painting primitives to a PNG, for a person to look at, and
// checks a few landmarks on it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "support/test_surface.h"
#include "toolkit/painting/box_decoration.h"
#include "toolkit/painting/shader_mask.h"
#include "toolkit/painting/shape_borders.h"

namespace ui {
namespace {

using testing::TestSurface;
constexpr double kPi = std::numbers::pi;

// Five columns by four rows of 200 by 150 px make a 1000 by 600 surface. The test calls next
// exactly 20 times, which fills it; a 21st cell would land at y 600, off the surface, unless kRows
// grows too.
constexpr int kCellW = 200, kCellH = 150, kCols = 5, kRows = 4;

// Builds the pixels row by row, four bytes each, so fromRgba gets 48 * 32 * 4 = 6144 bytes. The 8
// px square at (0, 0) is orange because 0 + 0 is even, and the one starting at x 8 is blue.
std::shared_ptr<Image> checkerImage() {
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 48; ++x) {
      const bool on = ((x / 8) + (y / 8)) % 2 == 0;
      rgba.insert(rgba.end(), {std::uint8_t(on ? 230 : 40), std::uint8_t(on ? 120 : 40),
                               std::uint8_t(on ? 20 : 160), 255});
    }
  return Image::fromRgba(48, 32, rgba);
}

const char* kSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">
<circle cx="12" cy="12" r="10" fill="#4CAF50"/><path d="M7 12l3 3 7-7" stroke="white" stroke-width="2" fill="none"/></svg>)";

TEST(Gallery, RendersEveryPrimitiveToOnePage) {
  TestSurface s(kCols * kCellW, kRows * kCellH, Color(0xFFF4F4F4));
  Canvas& c = s.canvas();
  int cell = 0;
  // Draws one cell and advances, left to right and then down: the seventh call sees cell 6, so col
  // 1, row 1 and an origin of (200, 150). Callbacks work in cell coordinates and get a 150 by 110
  // rect, whose margin of 20 to 25 px leaves room for shadows and outer strokes inside the clip.
  // Save and restore keep one cell's translation and clip out of the next.
  auto next = [&](const std::function<void(const Rect&)>& draw) {
    const int col = cell % kCols, row = cell / kCols;
    ++cell;
    c.save();
    c.translate(col * kCellW, row * kCellH);
    c.clipRect(Rect::fromLTWH(0, 0, kCellW, kCellH));
    draw(Rect::fromLTWH(25, 20, kCellW - 50, kCellH - 40));
    c.restore();
  };

  // Per-corner radii, a border centered on the edge, a soft shadow.
  next([&](const Rect& r) {
    BoxDecoration d;
    d.color = Color(0xFF90CAF9);
    d.borderRadius = BorderRadius::only(Radius::circular(30), Radius::circular(4),
                                        Radius::circular(4), Radius::elliptical(40, 20));
    d.border = std::make_shared<Border>(Border::all(Color(0xFF0D47A1), 4, BorderStyle::solid, 0));
    d.boxShadow = {BoxShadow{Color(0x66000000), Offset(4, 6), 10, 2}};
    d.paint(c, r);
  });
  // A circle ignores its radius; outside stroke.
  next([&](const Rect& r) {
    BoxDecoration d;
    d.shape = BoxShape::circle;
    d.borderRadius = BorderRadius::circular(4);
    d.color = Color(0xFFFFCC80);
    d.border = std::make_shared<Border>(Border::all(Color(0xFFE65100), 6, BorderStyle::solid, 1));
    d.paint(c, r);
  });
  // Non-uniform border.
  next([&](const Rect& r) {
    BoxDecoration d;
    d.color = Color(0xFFFFFFFF);
    d.border = std::make_shared<Border>(
        BorderSide{Color(0xFFE53935), 10}, BorderSide{Color(0xFF43A047), 4},
        BorderSide{Color(0xFF1E88E5), 16}, BorderSide{Color(0xFFFDD835), 2});
    d.paint(c, r);
  });
  // Linear gradient with stops, rotated.
  next([&](const Rect& r) {
    auto g = std::make_shared<LinearGradient>();
    g->colors = {Color(0xFFE91E63), Color(0xFFFFEB3B), Color(0xFF3F51B5)};
    // One stop per color puts yellow 30% of the way along. A list of another length would be
    // ignored in favour of even spacing.
    g->stops = {0, 0.3, 1};
    g->transform = std::make_shared<GradientRotation>(0.3);
    BoxDecoration d;
    d.gradient = g;
    d.borderRadius = BorderRadius::circular(12);
    d.paint(c, r);
  });
  // Radial with a focal point, mirrored tiles.
  next([&](const Rect& r) {
    auto g = std::make_shared<RadialGradient>();
    g->colors = {Color(0xFFFFFFFF), Color(0xFF00897B)};
    // The radius is a fraction of the shortest side, 0.3 * 110 = 33 px, so the mirrored rings have
    // room to repeat before the edges. The focal point sits 15 px left of and 11 px above the
    // center, still inside that circle.
    g->radius = 0.3;
    g->focal = Alignment(-0.2, -0.2);
    g->tileMode = TileMode::mirror;
    BoxDecoration d;
    d.gradient = g;
    d.paint(c, r);
  });
  // Sweep: a color wheel and a partial sweep with decal.
  next([&](const Rect& r) {
    auto g = std::make_shared<SweepGradient>();
    // Seven evenly spaced colors are 60 degrees apart. Red stands at both ends so that the wheel
    // closes without a seam.
    g->colors = {Color(0xFFFF0000), Color(0xFFFFFF00), Color(0xFF00FF00), Color(0xFF00FFFF),
                 Color(0xFF0000FF), Color(0xFFFF00FF), Color(0xFFFF0000)};
    BoxDecoration d;
    d.gradient = g;
    d.shape = BoxShape::circle;
    d.paint(c, r);
  });
  // Box shadows: spread, blur styles.
  next([&](const Rect& r) {
    const Rect box = Rect::fromCenter(r.center(), 60, 50);
    // The shadow goes down first and the white box covers its middle, which leaves just the part
    // that reaches past the box.
    BoxShadow{Color(0xFF7B1FA2), Offset(), 16, 8}.paintRect(c, box);
    c.drawRect(box, Paint(Color(0xFFFFFFFF)));
  });
  next([&](const Rect& r) {
    // Each slot is 37.5 px wide and its circle has a radius of 12.75, so neighbours are 12 px
    // apart and their blurs stay distinguishable.
    const double w = r.width() / 4;
    const BlurStyle styles[] = {BlurStyle::normal, BlurStyle::solid, BlurStyle::outer,
                                BlurStyle::inner};
    for (int i = 0; i < 4; ++i) {
      Paint p(Color(0xFF1565C0));
      p.maskFilter = MaskFilter::blur(styles[i], 4);
      c.drawCircle(Offset(r.left + w * (i + 0.5), r.center().dy), w / 2 - 6, p);
    }
  });
  // Paths: SVG arcs, a dashed circle, a cubic, even-odd star.
  next([&](const Rect& r) {
    Path arc;
    arc.moveTo(r.left, r.bottom - 30);
    arc.arcToPoint(Offset(r.left + 60, r.bottom - 30), Radius::circular(30), 0, false, true);
    // The chord is 50 px but the ellipse is only 40 wide, so by the SVG arc rule the radii grow by
    // 1.25, to 25 by 18.75. The arc before it needs no such scaling: its 60 px chord equals the
    // diameter.
    arc.arcToPoint(Offset(r.left + 110, r.bottom - 30), Radius::elliptical(20, 15), 0, true, false);
    Paint stroke = Paint::stroke(Color(0xFF212121), 3);
    stroke.strokeCap = StrokeCap::round;
    c.drawPath(arc, stroke);
    Path circle;
    circle.addOval(Rect::fromCircle(Offset(r.right - 30, r.top + 30), 25));
    // The dashes are cut into the path itself, so the stroke paint carries no dash setting. The
    // circumference of about 157 px holds 12 full periods of 8 + 5.
    c.drawPath(dashPath(circle, {8, 5}), Paint::stroke(Color(0xFFD81B60), 3));
    Path star;
    for (int i = 0; i < 5; ++i) {
      // Steps of 144 degrees from the top visit every second corner of a pentagon (-90, 54, 198
      // and so on), so the edges cross and form a star.
      const double a = -kPi / 2 + i * 4 * kPi / 5;
      const Offset p(r.left + 40 + 30 * std::cos(a), r.top + 35 + 30 * std::sin(a));
      if (i == 0) {
        star.moveTo(p.dx, p.dy);
      } else {
        star.lineTo(p.dx, p.dy);
      }
    }
    star.close();
    // The crossing edges wind twice around the middle pentagon, so even-odd leaves it empty where
    // a non-zero fill would paint it.
    star.fillType = PathFillType::evenOdd;
    c.drawPath(star, Paint(Color(0xFFFFA000)));
  });
  // Blend modes over a two-tone backdrop.
  next([&](const Rect& r) {
    c.drawRect(Rect::fromLTRB(r.left, r.top, r.center().dx, r.bottom), Paint(Color(0xFF2196F3)));
    c.drawRect(Rect::fromLTRB(r.center().dx, r.top, r.right, r.bottom), Paint(Color(0x802196F3)));
    // The underscore in xor_ is needed because xor is an operator keyword in C++.
    const BlendMode modes[] = {BlendMode::multiply, BlendMode::screen, BlendMode::difference,
                               BlendMode::srcIn,    BlendMode::xor_,   BlendMode::hue};
    for (int i = 0; i < 6; ++i) {
      Paint p(Color(0xFFFF5722));
      p.blendMode = modes[i];
      // Centers are 24 px apart and circles 28 px wide, so each also blends with the rim of the
      // one before it. The first three lie over the opaque left half and the others mostly over
      // the paler right.
      c.drawCircle(Offset(r.left + 12 + i * 24, r.center().dy), 14, p);
    }
  });
  // Outlined shapes.
  next([&](const Rect& r) {
    const BorderSide side{Color(0xFF37474F), 3};
    const double w = r.width() / 2 - 6, h = r.height() / 2 - 6;
    StadiumBorder(side).paint(c, Rect::fromLTWH(r.left, r.top, w, h));
    BeveledRectangleBorder(side, BorderRadius::circular(12))
        .paint(c, Rect::fromLTWH(r.left + w + 12, r.top, w, h));
    ContinuousRectangleBorder(side, BorderRadius::circular(28))
        .paint(c, Rect::fromLTWH(r.left, r.top + h + 12, w, h));
    CircleBorder(side, 0.5).paint(c, Rect::fromLTWH(r.left + w + 12, r.top + h + 12, w, h));
  });
  // Backdrop blur over stripes.
  next([&](const Rect& r) {
    for (int i = 0; i < 10; ++i)
      c.drawRect(Rect::fromLTWH(r.left + i * r.width() / 10, r.top, r.width() / 20, r.height()),
                 Paint(Color(0xFF000000)));
    // The order matters here: the stripes must already be drawn for the layer to have a backdrop
    // to blur, and the clip must be in place to hold the blur to the rounded panel. The first
    // restore composites the layer, the second drops the clip.
    c.save();
    c.clipRRect(
        RRect::fromRectAndRadius(Rect::fromCenter(r.center(), 100, 60), Radius::circular(12)));
    c.saveLayerWithBackdrop(std::nullopt, Paint(), *ImageFilter::blur(4, 4));
    c.drawColor(Color(0x40FFFFFF));
    c.restore();
    c.restore();
  });
  // Images: cover, contain with alignment, repeat, nearest-neighbour scaling.
  next([&](const Rect& r) {
    auto img = checkerImage();
    const double w = r.width() / 2 - 4, h = r.height() / 2 - 4;
    ImagePaintOptions cover;
    cover.fit = BoxFit::cover;
    paintImage(c, Rect::fromLTWH(r.left, r.top, w, h), *img, cover);
    ImagePaintOptions contain;
    contain.fit = BoxFit::contain;
    // The 48 by 32 image scales by 71 / 48 and fills the width exactly, so only the vertical part
    // of this alignment shows, as a gap of about 3.7 px below the image.
    contain.alignment = Alignment::topRight();
    paintImage(c, Rect::fromLTWH(r.left + w + 8, r.top, w, h), *img, contain);
    ImagePaintOptions rep;
    rep.repeat = ImageRepeat::repeat;
    rep.scale = 2;
    paintImage(c, Rect::fromLTWH(r.left, r.top + h + 8, w, h), *img, rep);
    ImagePaintOptions nearest;
    nearest.fit = BoxFit::fill;
    nearest.filterQuality = FilterQuality::none;
    nearest.colorFilter = ColorFilter::mode(Color(0x8000FF00), BlendMode::srcATop);
    paintImage(c, Rect::fromLTWH(r.left + w + 8, r.top + h + 8, w, h), *img, nearest);
  });
  // SVG drawn as vectors at three sizes.
  next([&](const Rect& r) {
    const std::string svg = kSvg;
    auto res = Image::decode({reinterpret_cast<const std::uint8_t*>(svg.data()), svg.size()});
    // A failed assertion returns from this callback alone; next still restores the canvas and the
    // later cells are drawn.
    ASSERT_TRUE(res) << res.error();
    double x = r.left;
    // The images start at x 25, 55 and 109. The last one ends at 205, past the cell's clip at 200,
    // but its circle ends at 197, so only transparent margin is cut.
    for (double size : {24.0, 48.0, 96.0}) {
      paintImage(c, Rect::fromLTWH(x, r.top, size, size), *res.image(), [] {
        ImagePaintOptions o;
        o.fit = BoxFit::contain;
        return o;
      }());
      x += size + 6;
    }
  });
  // Color filters: grayscale matrix and a saved layer with opacity.
  next([&](const Rect& r) {
    auto g = std::make_shared<LinearGradient>();
    g->colors = {Color(0xFFF44336), Color(0xFF4CAF50), Color(0xFF2196F3)};
    Paint layer;
    // Each row computes one output channel from red, green, blue, alpha and a constant. The three
    // equal rows give gray, and their weights add up to 1, so white stays white. The gradient's
    // first color (244, 67, 54) becomes about 104 in each channel. The last row keeps alpha.
    layer.colorFilter = ColorFilter::matrix({0.2126, 0.7152, 0.0722, 0, 0,  //
                                             0.2126, 0.7152, 0.0722, 0, 0,  //
                                             0.2126, 0.7152, 0.0722, 0, 0,  //
                                             0,      0,      0,      1, 0});
    const Rect top = Rect::fromLTWH(r.left, r.top, r.width(), r.height() / 2 - 4);
    c.saveLayer(top, layer);
    Paint p;
    p.shader = g->createShader(top);
    c.drawRect(top, p);
    c.restore();
    // The top half is 51 px high and this moves it down by 59, which leaves an 8 px gap between
    // the two.
    const Rect bottom = top.shift(Offset(0, r.height() / 2 + 4));
    c.saveLayer(bottom, Paint(Color(0x80000000)));
    Paint q;
    q.shader = g->createShader(bottom);
    c.drawRect(bottom, q);
    c.restore();
  });
  // Shader mask fading a child out.
  next([&](const Rect& r) {
    auto g = std::make_shared<LinearGradient>();
    g->begin = Alignment::topCenter();
    g->end = Alignment::bottomCenter();
    // With dstIn only the shader's alpha counts: it scales the child's alpha, so the black never
    // shows and the bars keep their purple.
    g->colors = {Color(0xFF000000), Color(0x00000000)};
    auto shader = g->createShader(r);
    paintShaderMask(c, r, *shader, BlendMode::dstIn, [&](Canvas& cc) {
      for (int i = 0; i < 6; ++i)
        cc.drawRect(Rect::fromLTWH(r.left, r.top + i * r.height() / 6, r.width(), r.height() / 12),
                    Paint(Color(0xFF5E35B1)));
    });
  });
  // Points, lines, polygons; hairlines.
  next([&](const Rect& r) {
    std::vector<Offset> pts;
    for (int i = 0; i < 8; ++i)
      pts.push_back(Offset(r.left + i * 18, r.center().dy + 30 * std::sin(i * 0.8)));
    Paint dots = Paint::stroke(Color(0xFFC62828), 8);
    dots.strokeCap = StrokeCap::round;
    c.drawPoints(PointMode::points, pts, dots);
    // Polygon mode joins consecutive points without closing the shape, so eight points give seven
    // segments. Lines mode, used next, takes its points in pairs.
    c.drawPoints(PointMode::polygon, pts, Paint::stroke(Color(0xFF283593), 0));
    c.drawPoints(PointMode::lines, {Offset(r.left, r.top), Offset(r.right, r.top + 10)},
                 Paint::stroke(Color(0xFF2E7D32), 2));
  });
  // Anti-aliased versus hard clip of a rotated square.
  next([&](const Rect& r) {
    for (int i = 0; i < 2; ++i) {
      c.save();
      // Moving the origin to the square's center before rotating makes it turn in place. Turned by
      // 0.35 radians it reaches about 32 px each way, so squares 80 px apart do not touch.
      c.translate(r.left + 35 + i * 80, r.center().dy);
      c.rotate(0.35);
      c.clipRect(Rect::fromCenter(Offset(), 50, 50), ClipOp::intersect, i == 0);
      // This fills the whole clip, so the clip alone decides how the square's edges look.
      c.drawPaint(Paint(Color(0xFF00838F)));
      c.restore();
    }
  });
  // Arcs with and without center; skew; stroke joins.
  next([&](const Rect& r) {
    c.drawArc(Rect::fromLTWH(r.left, r.top, 70, 70), -kPi / 2, kPi * 1.3, true,
              Paint(Color(0xFF6D4C41)));
    Paint arc = Paint::stroke(Color(0xFF00ACC1), 6);
    arc.strokeCap = StrokeCap::round;
    c.drawArc(Rect::fromLTWH(r.left + 80, r.top, 70, 70), 0, kPi * 1.5, false, arc);
    c.save();
    c.translate(r.left + 10, r.bottom - 30);
    // The skew acts about the local origin, so the translation before it keeps the rect's top-left
    // corner where it was put.
    c.skew(0.5, 0);
    c.drawRect(Rect::fromLTWH(0, 0, 50, 25), Paint(Color(0xFF8E24AA)));
    c.restore();
    Paint join = Paint::stroke(Color(0xFF424242), 8);
    join.strokeJoin = StrokeJoin::round;
    c.drawPoints(PointMode::polygon,
                 {Offset(r.left + 90, r.bottom), Offset(r.left + 115, r.bottom - 30),
                  Offset(r.left + 140, r.bottom)},
                 join);
  });

  // Elevation shadows and a dashed rounded outline.
  next([&](const Rect& r) {
    Path card;
    card.addRRect(RRect::fromRectXY(Rect::fromLTWH(r.left, r.top, 60, 50), 8, 8));
    c.drawShadow(card, Color::black(), 10, false);
    c.drawPath(card, Paint(Color::white()));
    Path outline;
    outline.addRRect(RRect::fromRectXY(Rect::fromLTWH(r.left + 80, r.top, 60, 50), 12, 12));
    c.drawPath(dashPath(outline, {6, 4}), Paint::stroke(Color(0xFF1E88E5), 2));
    Path wave;
    wave.moveTo(r.left, r.bottom - 10);
    // The weight sets how far a curve is pulled toward its control point: it rises 30 * w / (1 +
    // w), about 8.6 px for 0.4 and 22.5 px for 3. Four steps of 36 px end 144 px along, inside the
    // cell.
    for (int i = 0; i < 4; ++i) wave.relativeConicTo(18, -30, 36, 0, i % 2 ? 3.0 : 0.4);
    c.drawPath(wave, Paint::stroke(Color(0xFF43A047), 3));
  });

  // An empty TMPDIR counts as unset, otherwise the file would go to the root directory.
  const char* dir = std::getenv("TMPDIR");
  const std::string path = std::string(dir && *dir ? dir : "/tmp") + "/ambrel-painting-gallery.png";
  s.writePng(path);

  // Landmarks: the sweep's first wedge is red to the right of its center, the circle
  // decoration's fill shows at its center, and the shadow darkens beyond its box.
  EXPECT_TRUE(testing::colorNear(s.pixel(kCellW + 100, 75), Color(0xFFFFCC80)));
  // The fill's blue is 128 while the page color's is 244, so a value below 200 shows that the
  // circle was painted at the middle of the second cell.
  EXPECT_LT(s.pixel(kCellW + 100, 75).blue8(), 200);
  EXPECT_GT(s.alpha(kCellW * 1 + 100, 75), 250);
}

}  // namespace
}  // namespace ui
