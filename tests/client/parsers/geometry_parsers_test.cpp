/*
 * Checks the parsers that turn loosely typed values into insets, borders, decorations, matrices
 * and paints. Most samples are small maps or lists, compared with the toolkit object they should
 * produce. The cases separate three outcomes that callers handle differently: a default or empty
 * result for missing or unknown input, ValueTypeError for a value of the wrong type, and
 * ParseError for a value whose contents cannot be used. Several parsers are nested, as when a
 * decoration reads its shadows or a notched shape reads its guest border.
 */
#include "client/src/utils/geometry_parsers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "client/src/utils/border_parsers.h"
#include "client/src/utils/box_parsers.h"
#include "client/src/utils/drawing_parsers.h"
#include "client/src/utils/parse_error.h"
#include "client/src/utils/transform_parsers.h"
#include "toolkit/material/colors.h"
#include "toolkit/painting/shape_borders.h"

namespace zorv {
namespace {

using ui::Color;

// Sides missing from a map are 0. Inside the map numeric text is converted, so "2" is 2 and "x"
// becomes 0, but bare text such as "8" is a type error and not a number.
TEST(GeometryParsers, EdgeInsetsFromANumberOrAMapButNotText) {
  EXPECT_EQ(parseEdgeInsets(Value(8)), ui::EdgeInsets::all(8));
  EXPECT_EQ(parseEdgeInsets(Value::map({{"left", 4}})), ui::EdgeInsets::only(4));
  EXPECT_EQ(parseEdgeInsets(Value::map({{"top", "2"}, {"bottom", "x"}})),
            ui::EdgeInsets::only(0, 2, 0, 0));
  EXPECT_EQ(parseEdgeInsets(Value(), ui::EdgeInsets::all(1)), ui::EdgeInsets::all(1));
  EXPECT_THROW(parseEdgeInsets(Value("8")), ValueTypeError);
  auto directional = parseEdgeInsetsDirectional(Value::map({{"left", 4}, {"right", 6}}));
  ASSERT_TRUE(directional);
  // The "left" key sets the start side and "right" the end side. In right-to-left text the start
  // is on the right, so 4 lands there and 6 on the left.
  EXPECT_EQ(directional->resolve(ui::TextDirection::rtl), ui::EdgeInsets::fromLTRB(6, 0, 4, 0));
}

TEST(GeometryParsers, AlignmentsOffsetsSizesAndConstraints) {
  EXPECT_EQ(parseAlignment(Value::map({{"x", 1}})), ui::Alignment(1, 0));
  EXPECT_THROW(parseAlignment(Value("center")), ValueTypeError);
  EXPECT_EQ(parseMainAxisAlignment(Value("SPACEBETWEEN")), ui::MainAxisAlignment::spaceBetween);
  EXPECT_EQ(parseWrapAlignment(Value("bogus")), ui::WrapAlignment::start);

  // Items after the second are ignored, but a list that is too short raises ParseError, because no
  // y can be made up for it.
  EXPECT_EQ(parseOffset(Value::list({1, 2, 3})), ui::Offset(1, 2));
  EXPECT_EQ(parseOffset(Value::map({{"x", 1}, {"y", 2}})), ui::Offset(1, 2));
  EXPECT_THROW(parseOffset(Value::list({1})), ParseError);
  EXPECT_THROW(parseOffset(Value("1,2")), ValueTypeError);
  // The null item is skipped, so two offsets come out of three items and positions in the result
  // need not match the input.
  auto offsets = parseOffsetList(Value::list({Value::list({1, 2}), Value(), Value::list({3, 4})}));
  ASSERT_TRUE(offsets);
  EXPECT_EQ(*offsets, (std::vector<ui::Offset>{{1, 2}, {3, 4}}));

  EXPECT_EQ(parseSize(Value::map({{"width", 3}, {"height", 4}})), ui::Size(3, 4));
  // A size needs both dimensions; a missing height gives no size instead of a height of 0.
  EXPECT_EQ(parseSize(Value::map({{"width", 3}})), std::nullopt);

  auto bc = parseBoxConstraints(Value::map({{"min_width", 10}, {"max_height", 50}}));
  ASSERT_TRUE(bc);
  EXPECT_EQ(bc->minWidth, 10);
  // A maximum that is not given is unbounded, not 0, which would have collapsed the box.
  EXPECT_TRUE(std::isinf(bc->maxWidth));
  EXPECT_EQ(bc->maxHeight, 50);
}

TEST(BorderParsers, RadiiSidesBordersAndShapes) {
  EXPECT_EQ(parseBorderRadius(Value(10)), ui::BorderRadius::circular(10));
  EXPECT_EQ(parseBorderRadius(Value::map({{"top_left", 10}})),
            ui::BorderRadius::only(ui::Radius::circular(10)));
  // Numeric text is not converted here, unlike the sides of an insets map: the result is the
  // default passed in.
  EXPECT_EQ(parseRadius(Value("4"), ui::Radius::zero()), ui::Radius::zero());

  ui::ThemeData theme;
  // Only color and style are given, so width 1 and stroke alignment -1 are defaults. Style none
  // does not reset the width, and a null value gives no side at all, not a default one.
  auto side = parseBorderSide(Value::map({{"color", "primary"}, {"style", "NONE"}}), &theme);
  ASSERT_TRUE(side);
  EXPECT_EQ(side->color, theme.colorScheme.primary());
  EXPECT_EQ(side->width, 1.0);
  EXPECT_EQ(side->strokeAlign, -1.0);
  EXPECT_EQ(side->style, ui::BorderStyle::none);
  EXPECT_EQ(parseBorderSide(Value(), &theme), std::nullopt);

  auto border = parseBorder(Value::map({{"top", Value::map({{"width", 3}})}}), nullptr);
  ASSERT_TRUE(border);
  EXPECT_EQ(border->top.width, 3);
  EXPECT_EQ(border->left, ui::BorderSide::none());

  // An empty "side" map still means a side, drawn with the default width of 1. The circle below
  // has no "side" key and gets BorderSide::none().
  auto rounded = parseOutlinedBorder(
      Value::map({{"_type", "RoundedRectangle"}, {"radius", 6}, {"side", Value::map({})}}),
      nullptr);
  auto* rr = dynamic_cast<const ui::RoundedRectangleBorder*>(rounded.get());
  ASSERT_NE(rr, nullptr);
  EXPECT_EQ(rr->borderRadius(), ui::BorderRadius::circular(6));
  EXPECT_EQ(rr->side().width, 1.0);
  auto circle =
      parseOutlinedBorder(Value::map({{"_type", "circle"}, {"eccentricity", 0.5}}), nullptr);
  ASSERT_NE(dynamic_cast<const ui::CircleBorder*>(circle.get()), nullptr);
  // The reference cast would throw on another type; the assertion above has already ruled that
  // out.
  EXPECT_EQ(dynamic_cast<const ui::CircleBorder&>(*circle).side(), ui::BorderSide::none());
  auto fallback = std::make_shared<ui::StadiumBorder>();
  // Compares pointers: an unknown type returns the caller's fallback object itself.
  EXPECT_EQ(parseOutlinedBorder(Value::map({{"_type", "hexagon"}}), nullptr, fallback), fallback);
}

// Here the type name is matched exactly: "Circular" gives no shape, although the text "TRUE" is
// accepted as a true value for "inverted".
TEST(BorderParsers, NotchedShapes) {
  auto circular =
      parseNotchedShape(Value::map({{"_type", "circular"}, {"inverted", "TRUE"}}), nullptr);
  ASSERT_TRUE(circular);
  EXPECT_EQ(circular->kind, ui::NotchShape::Kind::circular);
  EXPECT_TRUE(circular->inverted);
  auto automatic = parseNotchedShape(
      Value::map({{"_type", "auto"}, {"guest", Value::map({{"_type", "circle"}})}}), nullptr);
  ASSERT_TRUE(automatic);
  // The map names no host, so the host takes its default, a continuous rectangle; the guest comes
  // from its own nested map.
  EXPECT_NE(dynamic_cast<const ui::ContinuousRectangleBorder*>(automatic->host.get()), nullptr);
  EXPECT_NE(dynamic_cast<const ui::CircleBorder*>(automatic->guest.get()), nullptr);
  EXPECT_EQ(parseNotchedShape(Value::map({{"_type", "Circular"}}), nullptr), std::nullopt);
  EXPECT_EQ(parseNotchedShape(Value(), nullptr), std::nullopt);
  EXPECT_THROW(parseNotchedShape(Value("circular"), nullptr), ValueTypeError);
}

TEST(BorderParsers, StateBorderSidesHaveTheirOwnShape) {
  // Without a state name among its keys the map is read as one border side, which then applies in
  // every state.
  auto every = parseWidgetStateBorderSide(Value::map({{"width", 2}}), nullptr);
  ASSERT_TRUE(every);
  EXPECT_EQ(every->resolve({})->width, 2);
  EXPECT_EQ(every->resolve({})->color, Color::black());

  // The key matches despite its capital and trailing space. There is no default entry, so other
  // states get BorderSide::none() and not an absent value.
  auto hovered =
      parseWidgetStateBorderSide(Value::map({{"Hovered ", Value::map({{"width", 2}})}}), nullptr);
  EXPECT_EQ(hovered->resolve({ui::WidgetState::hovered})->width, 2);
  EXPECT_EQ(hovered->resolve({}), ui::BorderSide::none());
  EXPECT_THROW(parseWidgetStateBorderSide(Value("red"), nullptr), ValueTypeError);
}

TEST(BoxParsers, GradientsKeepTheirDefaultsAndRefuseBadColors) {
  // Bad stops and bad colors are treated differently. The stop "x" is dropped, leaving 0 and 1 for
  // the two colors, while an unreadable color, as in "nope" below, raises ParseError.
  auto linear = parseGradient(Value::map({{"_type", "linear"},
                                          {"colors", Value::list({"red", "blue"})},
                                          {"stops", Value::list({0, "x", 1})}}),
                              nullptr);
  auto* lg = dynamic_cast<const ui::LinearGradient*>(linear.get());
  ASSERT_NE(lg, nullptr);
  // Neither end is given, so the gradient runs from center left to center right.
  EXPECT_EQ(lg->begin, ui::AlignmentGeometry(ui::Alignment::centerLeft()));
  EXPECT_EQ(lg->end, ui::AlignmentGeometry(ui::Alignment::centerRight()));
  EXPECT_EQ(lg->stops, (std::vector<double>{0, 1}));
  EXPECT_EQ(lg->transform, nullptr);

  auto sweep = parseGradient(Value::map({{"_type", "sweep"},
                                         {"colors", Value::list({"red"})},
                                         {"rotation", 1.5},
                                         {"tile_mode", "mirror"}}),
                             nullptr);
  auto* sg = dynamic_cast<const ui::SweepGradient*>(sweep.get());
  ASSERT_NE(sg, nullptr);
  // The end angle is not given and defaults to a full turn in radians. The "rotation" value
  // becomes a separate transform and leaves the angles alone.
  EXPECT_DOUBLE_EQ(sg->endAngle, 6.283185307179586);
  EXPECT_EQ(sg->tileMode, ui::TileMode::mirror);
  ASSERT_NE(dynamic_cast<const ui::GradientRotation*>(sg->transform.get()), nullptr);

  // Type names are matched exactly, and an unknown one gives null without an error. Missing colors
  // on a known type, as in the radial case below, do raise one.
  EXPECT_EQ(
      parseGradient(Value::map({{"_type", "Linear"}, {"colors", Value::list({"red"})}}), nullptr),
      nullptr);
  EXPECT_THROW(
      parseGradient(Value::map({{"_type", "linear"}, {"colors", Value::list({"red", "nope"})}}),
                    nullptr),
      ParseError);
  EXPECT_THROW(parseGradient(Value::map({{"_type", "radial"}}), nullptr), ParseError);
}

// A circle cannot use corner radii, so the given 8 is discarded while shape and color are kept.
TEST(BoxParsers, BoxDecorationDropsRadiusForCirclesAndLoneBlendModes) {
  auto circle = parseBoxDecoration(
      Value::map({{"shape", "circle"}, {"border_radius", 8}, {"bgcolor", "red"}}), nullptr);
  ASSERT_TRUE(circle);
  EXPECT_EQ(circle->shape, ui::BoxShape::circle);
  EXPECT_EQ(circle->borderRadius, std::nullopt);
  EXPECT_EQ(circle->color, ui::materialSwatch("red")->value());

  // A blend mode needs something to blend. With nothing else in the map it is dropped; with a
  // background color, as below, it is kept.
  auto onlyBlend = parseBoxDecoration(Value::map({{"blend_mode", "multiply"}}), nullptr);
  EXPECT_EQ(onlyBlend->backgroundBlendMode, std::nullopt);
  auto blended = parseBoxDecoration(
      Value::map({{"blend_mode", "Multiply"},
                  {"bgcolor", "red"},
                  {"shadows", Value::map({{"blur_radius", 4}, {"offset", Value::list({1, 2})}})}}),
      nullptr);
  EXPECT_EQ(blended->backgroundBlendMode, ui::BlendMode::multiply);
  // One shadow may be given as a bare map; it becomes a list of one.
  ASSERT_EQ(blended->boxShadow.size(), 1u);
  EXPECT_EQ(blended->boxShadow[0].offset, ui::Offset(1, 2));
  EXPECT_EQ(blended->boxShadow[0].blurRadius, 4);
}

// Each row gives the input and the expected horizontal and vertical sigma. One list item serves
// both axes, items after the second are ignored, and a missing map key is 0. Unusable text still
// gives a filter, with zero blur; null alone gives no filter.
TEST(BoxParsers, BlursFiltersAndBlendModes) {
  struct Case {
    Value in;
    double x, y;
  } cases[] = {
      {Value(5), 5, 5},
      {Value::list({3}), 3, 3},
      {Value::list({3, 4, 5}), 3, 4},
      {Value::list({}), 0, 0},
      {Value::map({{"sigma_y", 2}}), 0, 2},
      {Value("soft"), 0, 0},
  };
  for (const auto& c : cases) {
    auto f = parseBlur(c.in);
    ASSERT_NE(f, nullptr) << c.in.toString();
    EXPECT_EQ(f->sigmaX(), c.x) << c.in.toString();
    EXPECT_EQ(f->sigmaY(), c.y) << c.in.toString();
  }
  EXPECT_EQ(parseBlur(Value()), nullptr);
  // The trailing underscore is needed because xor is a reserved word in C++.
  EXPECT_EQ(parseBlendMode(Value("xor")), ui::BlendMode::xor_);
  EXPECT_EQ(parseBlendMode(Value("srcatop")), ui::BlendMode::srcATop);
  // A color without a blend mode is not enough for a filter.
  EXPECT_EQ(parseColorFilter(Value::map({{"color", "red"}}), nullptr), std::nullopt);
  auto filter = parseColorFilter(Value::map({{"color", "red"}, {"blend_mode", "color"}}), nullptr);
  ASSERT_TRUE(filter);
  EXPECT_EQ(filter->blendMode(), ui::BlendMode::color);
}

TEST(TransformParsers, MatrixRecordingsReplayInOrder) {
  // With no "ctor" the replay starts from the identity matrix. Two scale arguments leave the z
  // factor at 1.
  auto scale = replayMatrix4Recording(Value::map(
      {{"ops", Value::list({Value::map({{"name", "scale"}, {"args", Value::list({2, 3})}})})}}));
  EXPECT_EQ(scale, ui::Matrix4::scaling(2, 3, 1));

  // The item 7 is no operation and is skipped. The empty map given to "multiply" is itself a
  // recording, of the identity, so the entry set just before it survives.
  auto chained = replayMatrix4Recording(Value::map(
      {{"ctor", Value::map({{"name", "translation_values"}, {"args", Value::list({10, 20})}})},
       {"ops", Value::list({Value::map({{"name", "scale"}, {"args", Value::list({2})}}), Value(7),
                            Value::map({{"name", "set_entry"}, {"args", Value::list({3, 2, 0.5})}}),
                            Value::map({{"name", "multiply"},
                                        {"args", Value::list({Value::map({})})}})})}}));
  // Later operations apply to the point first: (1, 1) is scaled to (2, 2) and then moved by (10,
  // 20) to (12, 22). The opposite order would give (22, 42). The entry at row 3, column 2 acts on
  // z, which is 0 here, so it does not disturb the result.
  EXPECT_EQ(chained.transformPoint({1, 1}), ui::Offset(12, 22));
  EXPECT_EQ(chained.entry(3, 2), 0.5);

  // Unknown names are errors, unlike the stray item 7 above. The last row shows that a nested
  // matrix must be a map too and fails with the same message as the outer one.
  struct Bad {
    Value recording;
    const char* message;
  } bad[] = {
      {Value("m"), "matrix must be a map"},
      {Value::map({{"ctor", Value::map({{"name", "perspective"}})}}),
       "Unsupported Matrix4 constructor: perspective"},
      {Value::map({{"ops", Value::list({Value::map({{"name", "shear"}})})}}),
       "Unsupported Matrix4 operation: shear"},
      {Value::map({{"ops", Value::list(
                               {Value::map({{"name", "multiply"}, {"args", Value::list({1})}})})}}),
       "matrix must be a map"},
  };
  for (const auto& b : bad) {
    try {
      replayMatrix4Recording(b.recording);
      // Reached only when the replay did not throw, which would otherwise pass unnoticed.
      ADD_FAILURE() << b.message;
    } catch (const ParseError& e) {
      EXPECT_STREQ(e.what(), b.message);
    }
  }
}

TEST(TransformParsers, ControlTransformDetails) {
  // A bare number is short for a map: it sets the scale, and hit testing follows the transform by
  // default.
  auto scale = parseScale(Value(2));
  ASSERT_TRUE(scale);
  EXPECT_EQ(scale->scale, 2.0);
  EXPECT_TRUE(scale->transformHitTests);
  auto rotate = parseRotationDetails(Value::map(
      {{"angle", 1}, {"alignment", Value::map({{"x", -1}})}, {"transform_hit_tests", false}}));
  EXPECT_EQ(rotate->angle, 1.0);
  EXPECT_EQ(rotate->alignment, ui::Alignment(-1, 0));
  EXPECT_FALSE(rotate->transformHitTests);
  auto offset = parseOffsetDetails(Value::list({0.5, -1}));
  EXPECT_EQ(offset->x, 0.5);
  EXPECT_EQ(offset->y, -1.0);
  EXPECT_EQ(parseFlipDetails(Value::map({{"flip_y", true}}))->flipY, true);
  // The turn is about the center of the rectangle, (5, 5). The point (10, 5) lies 5 to its right,
  // and with y pointing down a quarter turn puts it 5 below, at (5, 10).
  auto m = parseRotationToMatrix4(Value(M_PI / 2), ui::Rect::fromLTWH(0, 0, 10, 10));
  ASSERT_TRUE(m);
  const auto p = m->transformPoint({10, 5});
  // A tolerance is needed because the cosine of M_PI / 2 is not exactly 0 in floating point.
  EXPECT_NEAR(p.dx, 5, 1e-9);
  EXPECT_NEAR(p.dy, 10, 1e-9);
}

TEST(DrawingParsers, PaintDefaultsAndGradients) {
  auto paint = parsePaint(Value::map({{"style", "stroke"},
                                      {"stroke_width", 3},
                                      {"stroke_cap", "round"},
                                      {"stroke_dash_pattern", Value::list({4, "x", 2})}}),
                          nullptr);
  ASSERT_TRUE(paint);
  EXPECT_EQ(paint->style, ui::PaintingStyle::stroke);
  EXPECT_EQ(paint->strokeWidth, 3);
  EXPECT_EQ(paint->strokeCap, ui::StrokeCap::round);
  EXPECT_EQ(paint->strokeJoin, ui::StrokeJoin::miter);
  EXPECT_EQ(paint->color, Color::black());
  EXPECT_EQ(paint->blendMode, ui::BlendMode::srcOver);
  EXPECT_EQ(paint->strokeMiterLimit, 4);
  EXPECT_TRUE(paint->isAntiAlias);
  // The dash pattern is read from the same map by a parser of its own. It drops the item "x" and
  // keeps 4 and 2 in order.
  EXPECT_EQ(
      parsePaintStrokeDashPattern(Value::map({{"stroke_dash_pattern", Value::list({4, "x", 2})}})),
      (std::vector<double>{4, 2}));

  // In a paint the gradient's ends are points given as lists, not alignments in a box. They have
  // no defaults: the same kind of map without "end" raises ParseError below, where parseGradient
  // would fill it in.
  auto shaded =
      parsePaint(Value::map({{"gradient", Value::map({{"_type", "linear"},
                                                      {"colors", Value::list({"red", "blue"})},
                                                      {"begin", Value::list({0, 0})},
                                                      {"end", Value::list({10, 0})}})}}),
                 nullptr);
  EXPECT_NE(shaded->shader, nullptr);
  EXPECT_THROW(parsePaintGradient(Value::map({{"_type", "linear"},
                                              {"colors", Value::list({"red"})},
                                              {"begin", Value::list({0, 0})}}),
                                  nullptr),
               ParseError);
}

}  // namespace
}  // namespace zorv
