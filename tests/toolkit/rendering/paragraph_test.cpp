#include "toolkit/rendering/paragraph.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <vector>

#include "render_test_support.h"
#include "tests/toolkit/painting/support/text_fixture.h"
#include "toolkit/rendering/flex.h"
#include "toolkit/rendering/proxy_box.h"

namespace ui {
namespace {

using testing::axisStyle;
using testing::Harness;
using testing::offsetOf;
using testing::TestBox;

// Records what reaches it: the contract a span's recognizer fulfils.
class RecordingTarget : public PointerEventTarget {
 public:
  void handlePointerEvent(const PointerEvent& event) override { events.push_back(event); }
  std::vector<PointerEvent> events;
};

TextSpanRef span(std::string text, std::optional<TextStyle> style = std::nullopt) {
  return std::make_shared<const TextSpan>(std::move(text), std::move(style));
}

TEST(RenderParagraph, SizesToItsTextWithinTheConstraints) {
  // "aaaa bbbb cccc": 65 px on one line at size 10 (weight 100 in the box font).
  RenderParagraph p(span("aaaa bbbb cccc", axisStyle(10)));
  p.layout(BoxConstraints(0, 200, 0, 100), true);
  EXPECT_EQ(p.size(), Size(65, 10));
  p.layout(BoxConstraints(0, 45, 0, 100), true);
  EXPECT_EQ(p.size(), Size(45, 20));  // wrapped in two lines: as wide as allowed
  p.layout(BoxConstraints::tight(Size(100, 8)), true);
  EXPECT_EQ(p.size(), Size(100, 8));
  EXPECT_EQ(p.textSize().height, 10);

  EXPECT_DOUBLE_EQ(p.getMinIntrinsicWidth(kInfinity), 20);
  EXPECT_DOUBLE_EQ(p.getMaxIntrinsicWidth(kInfinity), 65);
  EXPECT_DOUBLE_EQ(p.getMinIntrinsicHeight(45), 20);
  EXPECT_DOUBLE_EQ(p.getMaxIntrinsicHeight(kInfinity), 10);
  // The queries did not disturb the last layout.
  EXPECT_EQ(p.paragraph().numberOfLines(), 1);

  // Without soft wrapping the text keeps its width and overflows.
  RenderParagraph::Config noWrap;
  noWrap.softWrap = false;
  p.setConfig(noWrap);
  p.layout(BoxConstraints(0, 45, 0, 100), true);
  EXPECT_EQ(p.size(), Size(45, 10));
  EXPECT_EQ(p.textSize().width, 65);
}

TEST(RenderParagraph, EllipsisAndMaxLinesLimitTheHeight) {
  RenderParagraph::Config config;
  config.maxLines = 2;
  config.overflow = TextOverflow::ellipsis;
  RenderParagraph p(span("aaaa bbbb cccc dddd eeee", axisStyle(10)), config);
  p.layout(BoxConstraints(0, 50, 0, 100), true);
  // Two lines; the ellipsis comes from a fallback font that may make its line a bit taller.
  EXPECT_EQ(p.paragraph().numberOfLines(), 2);
  EXPECT_GE(p.size().height, 20);
  EXPECT_LT(p.size().height, 25);
  EXPECT_TRUE(p.didExceedMaxLines());
  // no_wrap with an ellipsis: one elided line.
  config.maxLines.reset();
  config.softWrap = false;
  p.setConfig(config);
  p.layout(BoxConstraints(0, 50, 0, 100), true);
  EXPECT_EQ(p.paragraph().numberOfLines(), 1);
  EXPECT_LT(p.size().height, 15);
  EXPECT_TRUE(p.didExceedMaxLines());
  EXPECT_LE(p.paragraph().computeLineMetrics()[0].width, 50.01);
}

TEST(RenderParagraph, BaselinesAlignInARow) {
  // Box font: the baseline sits at 0.8 em.
  RenderParagraph small(span("ab", axisStyle(20)));
  RenderParagraph big(span("ab", axisStyle(50)));
  TestBox box(Size(10, 10), Color(0xFF00FF00), 7.0);
  RenderFlex row(Axis::horizontal, MainAxisAlignment::start, MainAxisSize::max,
                 CrossAxisAlignment::baseline);
  row.addAll({&small, &big, &box});
  row.layout(BoxConstraints::tight(Size(300, 100)), true);

  EXPECT_DOUBLE_EQ(*small.getDistanceToBaseline(TextBaseline::alphabetic), 16);
  EXPECT_DOUBLE_EQ(*big.getDistanceToBaseline(TextBaseline::alphabetic), 40);
  EXPECT_DOUBLE_EQ(*big.getDistanceToBaseline(TextBaseline::ideographic), 50);
  EXPECT_DOUBLE_EQ(offsetOf(&big).dy, 0);
  EXPECT_DOUBLE_EQ(offsetOf(&small).dy, 24);
  EXPECT_DOUBLE_EQ(offsetOf(&box).dy, 33);
  EXPECT_DOUBLE_EQ(*row.getDistanceToBaseline(TextBaseline::alphabetic), 40);
  EXPECT_DOUBLE_EQ(offsetOf(&big).dx, 20);
}

// "aaaa" then "bbbb" (tappable) holding "cccc" holding "dddd" (tappable), 20 px each.
struct SpanTree {
  std::shared_ptr<RecordingTarget> outer = std::make_shared<RecordingTarget>();
  std::shared_ptr<RecordingTarget> inner = std::make_shared<RecordingTarget>();
  std::vector<std::string> hovers;
  TextSpanRef root;

  SpanTree() {
    TextSpan::Args deepest;
    deepest.text = "dddd";
    deepest.recognizer = inner;
    deepest.mouseCursor = "pointer";
    deepest.onEnter = [this](const PointerEvent&) { hovers.push_back("enter d"); };
    deepest.onExit = [this](const PointerEvent&) { hovers.push_back("exit d"); };
    TextSpan::Args middle;
    middle.text = "cccc";
    middle.children = {std::make_shared<const TextSpan>(deepest)};
    TextSpan::Args tappable;
    tappable.text = "bbbb";
    tappable.recognizer = outer;
    tappable.onEnter = [this](const PointerEvent&) { hovers.push_back("enter b"); };
    tappable.onExit = [this](const PointerEvent&) { hovers.push_back("exit b"); };
    tappable.children = {std::make_shared<const TextSpan>(middle)};
    TextSpan::Args top;
    top.text = "aaaa";
    top.style = axisStyle(10);
    top.children = {std::make_shared<const TextSpan>(tappable)};
    root = std::make_shared<const TextSpan>(top);
  }
};

PointerEvent pointerAt(PointerChange change, Offset local, std::int64_t device = 1) {
  PointerEvent e;
  e.change = change;
  e.device = device;
  e.position = local;
  e.localPosition = local;
  return e;
}

TEST(RenderParagraph, PointersReachTheSpanTheyWentDownOn) {
  SpanTree t;
  RenderParagraph p(t.root);
  p.layout(BoxConstraints(0, 200, 0, 50), true);
  EXPECT_EQ(p.text()->toPlainText(), "aaaabbbbccccdddd");
  ASSERT_EQ(p.size(), Size(80, 10));

  struct Case {
    double x;
    const char* span;  // the own text of the span hit, or "" for none
  } cases[] = {{5, "aaaa"},    {25, "bbbb"}, {45, "cccc"}, {65, "dddd"},
               {79.9, "dddd"}, {80.5, ""},   {-1, ""}};
  for (const Case& c : cases) {
    const TextSpan* hit = p.spanAt(Offset(c.x, 5));
    EXPECT_EQ(hit ? hit->text() : std::string(), c.span) << c.x;
  }
  EXPECT_EQ(p.spanAt(Offset(25, 15)), nullptr);  // below the line

  // A press on "dddd" goes to its recognizer only, and the rest of that pointer follows it
  // even when it moves over other text.
  p.handlePointerEvent(pointerAt(PointerChange::down, Offset(65, 5)));
  p.handlePointerEvent(pointerAt(PointerChange::move, Offset(25, 5)));
  p.handlePointerEvent(pointerAt(PointerChange::up, Offset(25, 5)));
  ASSERT_EQ(t.inner->events.size(), 3u);
  EXPECT_EQ(t.inner->events[0].change, PointerChange::down);
  EXPECT_EQ(t.inner->events[2].change, PointerChange::up);
  EXPECT_TRUE(t.outer->events.empty());

  // "cccc" has no recognizer of its own and does not borrow its parent's.
  p.handlePointerEvent(pointerAt(PointerChange::down, Offset(45, 5), 2));
  p.handlePointerEvent(pointerAt(PointerChange::up, Offset(45, 5), 2));
  EXPECT_TRUE(t.outer->events.empty());
  p.handlePointerEvent(pointerAt(PointerChange::down, Offset(25, 5), 3));
  EXPECT_EQ(t.outer->events.size(), 1u);
  EXPECT_EQ(t.inner->events.size(), 3u);
}

bool holds(const TextSpan& tree, const TextSpan* span) {
  if (&tree == span) return true;
  for (const auto& child : tree.children()) {
    if (holds(*child, span)) return true;
  }
  return false;
}

// Rebuilt views hand over equal trees: what the paragraph points into must stay alive.
TEST(RenderParagraph, AfterAnIdenticalNewTreeHitsLandInALiveTree) {
  auto target = std::make_shared<RecordingTarget>();
  auto make = [&] {
    TextSpan::Args tappable;
    tappable.text = "bbbb";
    tappable.recognizer = target;
    TextSpan::Args top;
    top.text = "aaaa";
    top.style = axisStyle(10);
    top.children = {std::make_shared<const TextSpan>(tappable)};
    return std::make_shared<const TextSpan>(top);
  };
  RenderParagraph p(make());
  p.layout(BoxConstraints(0, 200, 0, 50), true);
  p.setText(make());  // the first tree has no owner left but the paragraph
  const TextSpan* hit = p.spanAt(Offset(25, 5));
  ASSERT_NE(hit, nullptr);
  EXPECT_TRUE(holds(*p.text(), hit));
  p.handlePointerEvent(pointerAt(PointerChange::down, Offset(25, 5)));
  EXPECT_EQ(target->events.size(), 1u);
}

TEST(RenderParagraph, MouseEntersAndLeavesSpansWithTheirCursor) {
  SpanTree t;
  RenderParagraph p(t.root);
  p.layout(BoxConstraints(0, 200, 0, 50), true);
  EXPECT_TRUE(p.validForMouseTracker() || !p.attached());

  auto hover = [&](double x) {
    BoxHitTestResult result;
    p.hitTest(result, Offset(x, 5));  // the tracker asks for the cursor after a hit test
    PointerEvent e = pointerAt(PointerChange::hover, Offset(x, 5));
    p.handlePointerEvent(e);
    return p.mouseCursor();
  };
  {
    BoxHitTestResult result;
    p.hitTest(result, Offset(25, 5));
    p.onMouseEnter(pointerAt(PointerChange::hover, Offset(25, 5)));
  }
  EXPECT_EQ(hover(27), "");
  EXPECT_EQ(hover(45), "");
  EXPECT_EQ(hover(65), "pointer");
  EXPECT_EQ(hover(66), "pointer");
  p.onMouseExit(pointerAt(PointerChange::hover, Offset(100, 5)));
  EXPECT_EQ(t.hovers, (std::vector<std::string>{"enter b", "exit b", "enter d", "exit d"}));
}

// Runs `fn` on a thread with a small stack, as a program's walks must not need a deep one.
void onSmallStack(void (*fn)()) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  ASSERT_EQ(pthread_create(
                &thread, &attr,
                [](void* f) -> void* {
                  reinterpret_cast<void (*)()>(f)();
                  return nullptr;
                },
                reinterpret_cast<void*>(fn)),
            0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

TEST(RenderParagraph, DeepSpanTreesNeedNoDeepStack) {
  static bool ok = false;
  onSmallStack([] {
    TextSpanRef chain = span("z");
    for (int i = 0; i < 100000; ++i) {
      chain = std::make_shared<const TextSpan>(TextSpan::Args{.text = "", .children = {chain}});
    }
    ok = chain->toPlainText() == "z" && chain->flatten().size() == 100001u &&
         chain->compareTo(*chain) == TextSpan::Comparison::identical;
    // Dropping the last owner must not recurse either.
  });
  EXPECT_TRUE(ok);
}

TEST(RenderParagraph, ColorChangesRepaintAndTextChangesRelayout) {
  Harness h(Size(200, 100));
  TextStyle s = axisStyle(10);
  RenderParagraph p(span("abc", s));
  h.setChild(&p);
  h.frame();
  ASSERT_FALSE(p.needsLayout());

  s.color = Color(0xFFFF0000);
  p.setText(span("abc", s));
  EXPECT_FALSE(p.needsLayout());
  EXPECT_TRUE(p.needsPaint());
  h.frame();

  p.setText(span("abcd", s));
  EXPECT_TRUE(p.needsLayout());
  h.frame();
  EXPECT_EQ(p.size(), Size(200, 100));  // the view's child is sized tight
  EXPECT_EQ(p.paragraph().length(), 4);
  h.setChild(nullptr);
}

TEST(RenderParagraph, PaintsTheSelectionBehindTheText) {
  Harness h(Size(200, 40));
  // 10 px glyphs with 1 px stems: the gaps show what is behind the text.
  RenderParagraph p(span("abc", axisStyle(20)));
  h.setChild(&p);
  p.setSelection(TextRange{2, 1}, Color(0xFF00FF00));  // reversed ends are fine
  h.frame();
  EXPECT_EQ(h.pixel(15, 10), 0xFF00FF00u);
  EXPECT_EQ(h.pixel(5, 10), 0xFFFFFFFFu);
  EXPECT_EQ(h.pixel(25, 10), 0xFFFFFFFFu);
  EXPECT_EQ(h.pixel(15, 30), 0xFFFFFFFFu);  // below the line

  p.setSelection(TextRange{1, 1}, Color(0xFF00FF00));  // collapsed: nothing to show
  EXPECT_FALSE(p.selection().has_value());
  h.frame();
  EXPECT_EQ(h.pixel(15, 10), 0xFFFFFFFFu);
  h.setChild(nullptr);
}

TEST(RenderParagraph, OverflowClipsOrFadesAtTheBox) {
  // One line of 40 glyphs, 10 px each at weight 900 size 20 (8 px stems), in a 100 px box.
  TextStyle s = axisStyle(20);
  s.fontWeight = 100;
  s.fontVariations = std::vector<FontVariation>{{"wght", 900}};
  s.color = Color(0xFF000000);
  const std::string text(40, 'a');
  struct Case {
    TextOverflow overflow;
    bool inkPastBox;
    bool fadedEnd;
  } cases[] = {{TextOverflow::clip, false, false},
               {TextOverflow::visible, true, false},
               {TextOverflow::fade, false, true}};
  for (const Case& c : cases) {
    Harness h(Size(200, 40));
    RenderParagraph::Config config;
    config.softWrap = false;
    config.overflow = c.overflow;
    RenderParagraph p(span(text, s), config);
    RenderConstrainedBox box(BoxConstraints::tightFor(100, 20), &p);
    RenderFlex row(Axis::horizontal, MainAxisAlignment::start, MainAxisSize::max,
                   CrossAxisAlignment::start);
    row.add(&box);
    h.setChild(&row);
    h.frame();
    // Stems cover x 0..8 of every 10 px (glyphs are 18 px wide here: 0.9 em of 20).
    const std::uint32_t start = h.pixel(3, 10);
    const std::uint32_t past = h.pixel(3 + 18 * 7, 10);
    const std::uint32_t end = h.pixel(3 + 18 * 5, 10);
    EXPECT_EQ(start, 0xFF000000u) << static_cast<int>(c.overflow);
    EXPECT_EQ(past == 0xFF000000u, c.inkPastBox) << static_cast<int>(c.overflow);
    EXPECT_EQ(end != 0xFF000000u, c.fadedEnd) << static_cast<int>(c.overflow);
    h.setChild(nullptr);
    row.remove(&box);
    box.setChild(nullptr);
  }
}

}  // namespace
}  // namespace ui
