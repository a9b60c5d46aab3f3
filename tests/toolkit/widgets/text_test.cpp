/*
 * Text widgets are laid out in a 400 x 300 view and checked for the style they resolve, the size
 * they take, the spans that pointers reach and the finders that match them. The test font makes
 * sizes easy to work out by hand: a glyph is half the font size wide and a line is as tall as the
 * font size, so "ff" at 40 measures 40 x 40. Positions of spans and the points where lines break
 * follow from the same arithmetic.
 */
#include "toolkit/widgets/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/toolkit/painting/support/text_fixture.h"
#include "toolkit/rendering/paragraph.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/flex.h"
#include "toolkit/widgets/tester.h"

namespace ui {
namespace {

using testing::axisStyle;
using Log = std::vector<std::string>;

// Records what reaches it: the contract a span's recognizer fulfils.
class RecordingTarget : public PointerEventTarget {
 public:
  // Keeps only the phase of each event, so a test can compare a whole tap as the list down, up.
  void handlePointerEvent(const PointerEvent& event) override { events.push_back(event.change); }
  std::vector<PointerChange> events;
};

// Aligning the child lets it take its own size instead of filling the view, which is what makes
// the size checks meaningful.
WidgetRef topLeft(WidgetRef child) {
  return make<Align>(Alignment::topLeft(), std::move(child));
}

RenderParagraph& paragraphOf(WidgetTester& tester, const Finder& finder) {
  return dynamic_cast<RenderParagraph&>(tester.renderObject(finder));
}

TEST(Text, MergesItsStyleOntoTheAmbientOne) {
  WidgetTester tester(Size(400, 300));
  TextStyle ambient = axisStyle(20);
  ambient.color = Color(0xFF0000FF);
  TextStyle own;
  own.color = Color(0xFFFF0000);
  TextStyle bigger;
  bigger.fontSize = 40;
  tester.pumpWidget(
      make<DefaultTextStyle>(
          DefaultTextStyle::Args{
              .style = ambient,
              .maxLines = 1,
              .child = topLeft(make<Column>(Column::
                                                Args{
                                                    .crossAxisAlignment = CrossAxisAlignment::start,
                                                    .children =
                                                        {
                                                            make<SizedBox>(50.0,
                                                                           std::nullopt, make<Text>("aaaa bbbb cccc", Text::Args{.style = own})),
                                                            make<SizedBox>(50.0, std::nullopt,
                                                                           make<Text>(
                                                                               "dddd eeee",
                                                                               Text::
                                                                                   Args{
                                                                                       .maxLines = 2})),
                                                            DefaultTextStyle::
                                                                merge({.style = bigger,
                                                                       .child = make<Text>("ff")}),
                                                        },
                                                })),
          }));

  RenderParagraph& first = paragraphOf(tester, find::text("aaaa bbbb cccc"));
  const TextStyle& firstStyle = *first.text()->style();
  EXPECT_EQ(firstStyle.color, Color(0xFFFF0000));
  // The widget's own style sets only a color, so the size must come from the ambient style.
  EXPECT_EQ(firstStyle.fontSize, 20);
  EXPECT_EQ(first.config().maxLines, 1);
  // At size 20 a word is 40 wide, so only one fits in a width of 50. The text would need three
  // lines, and the height of 20 shows that the ambient limit of one line applied.
  EXPECT_EQ(tester.getSize(find::text("aaaa bbbb cccc")), Size(50, 20));

  // Its own line limit wins over the ambient one.
  EXPECT_EQ(tester.getSize(find::text("dddd eeee")), Size(50, 40));
  // A merged scope keeps what it does not change.
  RenderParagraph& merged = paragraphOf(tester, find::text("ff"));
  // The merged scope changes the size alone; color and family still come from the scope around it.
  EXPECT_EQ(merged.text()->style()->fontSize, 40);
  EXPECT_EQ(merged.text()->style()->color, Color(0xFF0000FF));
  EXPECT_EQ(merged.text()->style()->fontFamily, std::string(testing::kAxisFamily));
  EXPECT_EQ(tester.getSize(find::text("ff")), Size(40, 40));
  EXPECT_TRUE(tester.errors().empty());
}

TEST(Text, AmbientChangesReachTheTextAndOverflowComesFromTheStyle) {
  WidgetTester tester(Size(400, 300));
  auto tree = [](double size) {
    TextStyle elide;
    // The ellipsis is asked for in the style, not in the widget's arguments, and must still reach
    // the paragraph's configuration.
    elide.overflow = TextOverflow::ellipsis;
    return make<DefaultTextStyle>(DefaultTextStyle::Args{
        .style = axisStyle(size),
        .child = topLeft(make<SizedBox>(70.0, std::nullopt,
                                        make<Text>("aaaa bbbb cccc", Text::Args{.style = elide}))),
    });
  };
  // At size 10 the 14 characters are 70 wide, exactly the width of the box, so nothing is cut.
  tester.pumpWidget(tree(10));
  EXPECT_EQ(paragraphOf(tester, find::text("aaaa bbbb cccc")).config().overflow,
            TextOverflow::ellipsis);
  EXPECT_EQ(tester.getSize(find::text("aaaa bbbb cccc")).height, 10);
  // At size 20 the same text needs 140 of the 70 available. No line limit is given, yet the
  // ellipsis keeps it to one line; a second line would make the height 40.
  tester.pumpWidget(tree(20));
  RenderParagraph& p = paragraphOf(tester, find::text("aaaa bbbb cccc"));
  EXPECT_TRUE(p.didExceedMaxLines());
  EXPECT_GE(p.size().height, 20);
  EXPECT_LT(p.size().height, 30);  // one line, elided
}

TEST(Text, FollowsTheAmbientDirection) {
  WidgetTester tester(Size(400, 300));
  // The text is 10 wide in a box of 200, so reading from the right its line starts at 190.
  tester.pumpWidget(make<Directionality>(
      TextDirection::rtl,
      topLeft(make<SizedBox>(200.0, 20.0, make<Text>("ab", Text::Args{.style = axisStyle(10)})))));
  const RenderParagraph& p = paragraphOf(tester, find::text("ab"));
  EXPECT_EQ(p.config().textDirection, TextDirection::rtl);
  const LineMetrics& line = p.paragraph().computeLineMetrics().at(0);
  EXPECT_NEAR(line.left, 190, 0.01);
}

// A rich text with "aaaa" (plain), "bbbb" (tappable), "cccc" holding "dddd" (tappable, with a
// cursor and hover handlers), 20 px per word.
struct RichFixture {
  std::shared_ptr<RecordingTarget> b = std::make_shared<RecordingTarget>();
  std::shared_ptr<RecordingTarget> d = std::make_shared<RecordingTarget>();
  Log log;

  // Builds the spans from the innermost outwards, since a parent takes its children as finished,
  // constant spans. At size 10 the words cover 0 to 20, 20 to 40, 40 to 60 and 60 to 80. The hover
  // callbacks capture this fixture, so it must still exist whenever the mouse is moved over the
  // text.
  WidgetRef widget() {
    TextSpan::Args dddd{.text = "dddd",
                        .recognizer = d,
                        .onEnter = [this](const PointerEvent&) { log.push_back("enter d"); },
                        .onExit = [this](const PointerEvent&) { log.push_back("exit d"); },
                        .mouseCursor = "pointer"};
    TextSpan::Args cccc{.text = "cccc", .children = {std::make_shared<const TextSpan>(dddd)}};
    TextSpan::Args bbbb{.text = "bbbb", .recognizer = b};
    TextSpan::Args root{.text = "aaaa",
                        .children = {std::make_shared<const TextSpan>(bbbb),
                                     std::make_shared<const TextSpan>(cccc)}};
    return topLeft(make<Padding>(
        EdgeInsets::all(10),
        Text::rich(std::make_shared<const TextSpan>(root), Text::Args{.style = axisStyle(10)})));
  }
};

TEST(Text, ATapReachesTheSpanUnderIt) {
  WidgetTester tester(Size(400, 300));
  RichFixture f;
  tester.pumpWidget(f.widget());
  // The finder matches a rich text by the joined text of its spans. The position is 10, 10 because
  // of the padding around it.
  const Offset origin = tester.getTopLeft(find::text("aaaabbbbccccdddd"));
  ASSERT_EQ(origin, Offset(10, 10));

  tester.tapAt(origin + Offset(25, 5));  // "bbbb"
  EXPECT_EQ(f.b->events, (std::vector<PointerChange>{PointerChange::down, PointerChange::up}));
  EXPECT_TRUE(f.d->events.empty());

  tester.tapAt(origin + Offset(65, 5));  // "dddd", nested two deep
  // One tap is two events, down and up. The count for "bbbb" stays at 2, so this tap did not reach
  // it as well.
  EXPECT_EQ(f.d->events.size(), 2u);
  EXPECT_EQ(f.b->events.size(), 2u);

  // The three points lie in "aaaa", in "cccc" and past the end of the text at 80. "cccc" holds a
  // tappable span but is not tappable itself.
  for (double x : {5.0, 45.0, 95.0}) tester.tapAt(origin + Offset(x, 5));  // plain and empty
  EXPECT_EQ(f.b->events.size(), 2u);
  EXPECT_EQ(f.d->events.size(), 2u);
}

TEST(Text, TheMouseFindsSpanCursorsAndCrossesSpans) {
  WidgetTester tester(Size(400, 300));
  RichFixture f;
  tester.pumpWidget(f.widget());
  const Offset origin(10, 10);
  tester.hoverAt(origin + Offset(5, 5));
  EXPECT_EQ(tester.platform().cursor(), "default");
  tester.hoverAt(origin + Offset(65, 5));
  EXPECT_EQ(tester.platform().cursor(), "pointer");
  // Still within "dddd", so this move must not log a second enter. The next one, to 45, lands in
  // the enclosing "cccc", which counts as leaving "dddd".
  tester.hoverAt(origin + Offset(70, 5));
  tester.hoverAt(origin + Offset(45, 5));
  EXPECT_EQ(tester.platform().cursor(), "default");
  tester.hoverAt(origin + Offset(75, 5));
  // The mouse leaves the view straight from the span, and the span must still get its exit.
  tester.moveMouseOut();
  EXPECT_EQ(f.log, (Log{"enter d", "exit d", "enter d", "exit d"}));
}

TEST(Text, FindersMatchPlainAndRichText) {
  WidgetTester tester(Size(400, 300));
  RichFixture f;
  tester.pumpWidget(make<Column>(WidgetList{
      make<Text>("Hello world"),
      make<Text>("Hello there"),
      make<RichText>(RichText::Args{.text = std::make_shared<const TextSpan>("standalone")}),
      f.widget(),
  }));
  EXPECT_EQ(tester.count(find::text("Hello world")), 1u);
  // An exact finder needs the whole text, so a shared beginning matches nothing, while the
  // containing finder below matches both.
  EXPECT_EQ(tester.count(find::text("Hello")), 0u);
  EXPECT_EQ(tester.count(find::textContaining("Hello")), 2u);
  EXPECT_EQ(tester.count(find::text("standalone")), 1u);
  // The searched string runs across the border of two spans, so the match is made on the joined
  // text, not span by span.
  EXPECT_EQ(tester.count(find::textContaining("bbbbcccc")), 1u);
  EXPECT_EQ(tester.count(find::textContaining("nowhere")), 0u);
}

TEST(Text, EmptyTextHasALineOfHeight) {
  WidgetTester tester(Size(400, 300));
  tester.pumpWidget(topLeft(make<Text>("", Text::Args{.style = axisStyle(10)})));
  // With no glyphs the width is 0, but the height is still one line of the style's size.
  EXPECT_EQ(tester.getSize(find::text("")), Size(0, 10));
}

}  // namespace
}  // namespace ui
