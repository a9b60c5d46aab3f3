// The Material text field and its decoration: the floating label's animation, the border
// per state, the geometry of the dense and collapsed layouts, and a gallery for a person.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>

#include "toolkit/cupertino/text_field.h"
#include "toolkit/material/input_decorator.h"
#include "toolkit/material/text_field.h"
#include "toolkit/material/theme.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/container.h"
#include "toolkit/widgets/flex.h"
#include "toolkit/widgets/overlay.h"
#include "toolkit/widgets/tap_region.h"
#include "toolkit/widgets/tester.h"
#include "toolkit/widgets/text.h"

namespace ui {
namespace {

// Puts the child 20 in from the top left on the theme's surface color, 240 wide and free to choose
// its height. The fixed width and the known background let tests check edges and pixels.
WidgetRef page(WidgetRef child, ThemeData theme = ThemeData::light()) {
  const Color bg = theme.colorScheme.surface();
  return make<Theme>(
      theme, make<Container>(Container::Args{
                 .color = bg,
                 .child = make<Align>(Alignment::topLeft(),
                                      make<Padding>(EdgeInsets::all(20),
                                                    make<SizedBox>(240.0, std::nullopt, child)))}));
}

// The decoration most tests start from. The text "Label" is what labelRect() searches for, so a
// test that changes it cannot use that helper.
InputDecoration labelled(InputBorder border, bool filled = false) {
  InputDecoration d;
  d.labelText = "Label";
  d.border = border;
  d.filled = filled;
  return d;
}

// Builds the decorator without an editable field, so focus and emptiness are plain inputs and no
// typing or focus handling is needed. The empty flag sets both the decorator's state and the
// child's text, which keeps the two in step.
WidgetRef decorator(InputDecoration d, bool focused, bool empty, KeyRef key = nullptr) {
  return make<InputDecorator>(InputDecorator::Args{
      .decoration = std::move(d),
      .isFocused = focused,
      .isEmpty = empty,
      .child =
          make<Text>(empty ? "" : "Input", Text::Args{.style = TextTheme::material3().bodyLarge}),
      .key = std::move(key)});
}

// The label's text as drawn: its top-left and scale on screen.
Rect labelRect(WidgetTester& tester) {
  return tester.getRect(find::text("Label"));
}

TEST(InputDecoratorTest, LabelFloatsOverTheTransitionAndSettlesBack) {
  WidgetTester tester;
  // Pumps a tree of the same shape each time, so the decorator keeps its state and a change of
  // focus animates and does not start afresh.
  auto build = [&](bool focused) {
    tester.pumpWidget(page(decorator(labelled(InputBorder::outline()), focused, true)));
  };
  build(false);
  const Rect resting = labelRect(tester);
  // Positions are compared with the decorator's own rectangle, because page() moves everything by
  // its padding.
  const Rect container = tester.getRect(find::byType<InputDecorator>());
  // Resting: in the input line, 16 in from the outline and at full size.
  EXPECT_NEAR(resting.left - container.left, 16, 0.5);
  EXPECT_NEAR(resting.top - container.top, 16, 0.5);

  build(true);
  // Partway through the move. The checks ask only for a higher and smaller label, so they do not
  // depend on the exact curve.
  tester.pump(std::chrono::milliseconds(75));
  const Rect halfway = labelRect(tester);
  EXPECT_LT(halfway.top, resting.top - 2);
  EXPECT_LT(halfway.height(), resting.height());

  // 175 ms in total, after which the label must be at its end. The check for scheduled frames
  // below confirms that the animation has stopped.
  tester.pump(std::chrono::milliseconds(100));
  const Rect floating = labelRect(tester);
  // Floating: scaled to three quarters, centered on the top edge of the outline.
  EXPECT_NEAR(floating.height(), resting.height() * 0.75, 0.5);
  EXPECT_NEAR(floating.center().dy, container.top, 1.0);
  EXPECT_LT(floating.top, halfway.top);
  EXPECT_FALSE(tester.hasScheduledFrame());

  // Text in the field keeps it floating after the focus leaves.
  tester.pumpWidget(page(decorator(labelled(InputBorder::outline()), false, false)));
  tester.pump(std::chrono::milliseconds(200));
  EXPECT_NEAR(labelRect(tester).top, floating.top, 0.5);

  // Neither focus nor text is left to hold the label up, so it goes back down to where it began.
  tester.pumpWidget(page(decorator(labelled(InputBorder::outline()), false, true)));
  tester.pump(std::chrono::milliseconds(200));
  EXPECT_NEAR(labelRect(tester).top, resting.top, 0.5);
}

TEST(InputDecoratorTest, LabelPlacesPerBorderKind) {
  struct Case {
    const char* name;
    InputDecoration decoration;
    // Both are measured from the decorator's top. A label 24 high rests at (56 - 24) / 2 = 16;
    // floating at three quarters it is 18 high, so centered on the outline its top is at -9.
    double restingTop, floatingTop;
  };
  // Material 3: the resting label is centered in the 56-high container; floating, it is
  // centered on the outline or sits 8 below the filled container's top.
  const Case cases[] = {
      {"outline", labelled(InputBorder::outline()), 16, -9},
      {"filled", labelled(InputBorder::underline(), true), 16, 8},
      {"underline", labelled(InputBorder::underline()), 16, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WidgetTester tester;
    tester.pumpWidget(page(decorator(c.decoration, false, true)));
    const double top = tester.getRect(find::byType<InputDecorator>()).top;
    EXPECT_NEAR(labelRect(tester).top - top, c.restingTop, 1.0);
    // The same tester gets the focused version, so the label moves from its resting place; 200 ms
    // are enough for it to arrive.
    tester.pumpWidget(page(decorator(c.decoration, true, true)));
    tester.pump(std::chrono::milliseconds(200));
    EXPECT_NEAR(labelRect(tester).top - top, c.floatingTop, 1.0);
  }
}

// Tests the border twice: first the side that the defaults compute for each state, then the pixels
// that a built field really shows.
TEST(InputDecoratorTest, BorderColorAndWidthPerState) {
  const ThemeData theme = ThemeData::light();
  const ColorScheme& cs = theme.colorScheme;
  struct Case {
    const char* name;
    InputBorderKind kind;
    bool focused, enabled, error;
    Color color;
    double width;
  };
  // The rows show which state wins: an error decides the color even with focus, while focus alone
  // decides the width of 2. The two kinds differ in their enabled and disabled colors.
  const Case cases[] = {
      {"outline enabled", InputBorderKind::outline, false, true, false, cs.outline(), 1},
      {"outline focused", InputBorderKind::outline, true, true, false, cs.primary(), 2},
      {"outline error", InputBorderKind::outline, false, true, true, cs.error(), 1},
      {"outline focused error", InputBorderKind::outline, true, true, true, cs.error(), 2},
      {"outline disabled", InputBorderKind::outline, false, false, false,
       cs.onSurface().withOpacity(0.12), 1},
      {"underline enabled", InputBorderKind::underline, false, true, false, cs.onSurfaceVariant(),
       1},
      {"underline focused", InputBorderKind::underline, true, true, false, cs.primary(), 2},
      {"underline disabled", InputBorderKind::underline, false, false, false,
       cs.onSurface().withOpacity(0.38), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BorderSide side = InputDecoratorDefaults::borderSide(
        theme, c.kind, {.focused = c.focused, .enabled = c.enabled, .error = c.error});
    EXPECT_EQ(side.color, c.color);
    EXPECT_EQ(side.width, c.width);
  }
  // A field without a border gets a side of width 0, whatever the color.
  EXPECT_TRUE(InputDecoratorDefaults::borderSide(theme, InputBorderKind::none, {}).width == 0);

  // On screen: the outline's left edge in the state's color; a field without a border
  // paints nothing there.
  WidgetTester tester;
  // Reads one pixel of the left border. Half a unit in falls inside a border 1 wide, and 28 down
  // is the middle of the 56-high container, away from the corners. The tester is shared between
  // the calls, so the 200 ms let the color finish changing from the previous state.
  auto edgeColor = [&](InputDecoration d, bool focused) {
    tester.pumpWidget(page(decorator(std::move(d), focused, false)));
    tester.pump(std::chrono::milliseconds(200));
    const Rect r = tester.getRect(find::byType<InputDecorator>());
    return tester.pixelAt({r.left + 0.5, r.top + 28});
  };
  EXPECT_EQ(edgeColor(labelled(InputBorder::outline()), false), cs.outline());
  EXPECT_EQ(edgeColor(labelled(InputBorder::outline()), true), cs.primary());
  InputDecoration error = labelled(InputBorder::outline());
  // Giving an error text is enough to put the decoration into its error state; there is no
  // separate flag to set.
  error.errorText = "Wrong";
  EXPECT_EQ(edgeColor(error, false), cs.error());
  EXPECT_EQ(edgeColor(labelled(InputBorder::none()), true), cs.surface());
  // A state border given by the caller wins over the theme's side.
  InputDecoration custom = labelled(InputBorder::outline());
  // This border belongs to the enabled state without focus, which is why the pixel is read with
  // focus off.
  custom.enabledBorder = InputBorder::outline(BorderSide{Color(0xFF00FF00u), 1});
  EXPECT_EQ(edgeColor(custom, false), Color(0xFF00FF00u));
}

TEST(InputDecoratorTest, ErrorReplacesHelperAndCounterSitsAtTheEnd) {
  WidgetTester tester;
  InputDecoration d = labelled(InputBorder::outline());
  d.helperText = "Helper";
  d.counterText = "3/10";
  tester.pumpWidget(page(decorator(d, false, false)));
  EXPECT_TRUE(tester.any(find::text("Helper")));
  const Rect field = tester.getRect(find::byType<InputDecorator>());
  const Rect helper = tester.getRect(find::text("Helper"));
  const Rect counter = tester.getRect(find::text("3/10"));
  // 4 below the 56-high container, 16 in from the sides.
  EXPECT_NEAR(helper.top - field.top, 60, 0.5);
  EXPECT_NEAR(helper.left - field.left, 16, 0.5);
  EXPECT_NEAR(field.right - counter.right, 16, 0.5);

  // The helper text is still set on the same decoration, so its absence below shows that the error
  // takes its place.
  d.errorText = "Error";
  tester.pumpWidget(page(decorator(d, false, false)));
  EXPECT_FALSE(tester.any(find::text("Helper")));
  EXPECT_TRUE(tester.any(find::text("Error")));
}

// Compares the heights of the layouts and where the input starts. For the outline, a 24-high line
// with 16 above and below makes 56; the dense one is 48, which leaves 12 on each side. Collapsed,
// only the line is left and it starts at the very edge.
TEST(InputDecoratorTest, DenseAndCollapsedGeometry) {
  WidgetTester tester;
  struct Case {
    const char* name;
    InputDecoration decoration;
    double height;
    double inputLeft;
  };
  InputDecoration dense = labelled(InputBorder::outline());
  dense.isDense = true;
  InputDecoration filledDense = labelled(InputBorder::underline(), true);
  filledDense.isDense = true;
  InputDecoration collapsed = labelled(InputBorder::outline());
  collapsed.isCollapsed = true;
  // The collapsed case has to stay last: the check after the loop looks at the tree that the final
  // case left behind.
  const Case cases[] = {
      {"outline", labelled(InputBorder::outline()), 56, 16},
      {"outline dense", dense, 48, 16},
      {"filled", labelled(InputBorder::underline(), true), 56, 16},
      {"filled dense", filledDense, 48, 16},
      {"collapsed", collapsed, 24, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tester.pumpWidget(page(decorator(c.decoration, false, false)));
    const Rect field = tester.getRect(find::byType<InputDecorator>());
    const Rect input = tester.getRect(find::text("Input"));
    EXPECT_NEAR(field.height(), c.height, 0.5);
    EXPECT_NEAR(input.left - field.left, c.inputLeft, 0.5);
  }
  // A collapsed decoration has no label at all.
  EXPECT_FALSE(tester.any(find::text("Label")));
}

TEST(TextFieldTest, CounterFollowsTypingAndDisabledFieldTakesNoFocus) {
  WidgetTester tester;
  // Held by the test as well as by the field, so the text can be read directly and carries over
  // when the field is rebuilt.
  auto controller = std::make_shared<TextEditingController>();
  // Rebuilds the same field with only the enabled flag changed, so the second call disables a
  // field that already has focus and text.
  auto build = [&](bool enabled) {
    InputDecoration d = labelled(InputBorder::outline());
    tester.pumpWidget(page(make<TextField>(TextField::Args{
        .controller = controller, .decoration = d, .maxLength = 3, .enabled = enabled})));
  };
  build(true);
  EXPECT_TRUE(tester.any(find::text("0/3")));
  // Typing needs the focus, which the tap requests and the pump puts into effect.
  tester.tap(find::byType<TextField>());
  tester.pump();
  // Each press names the key in upper case and carries the typed letter in lower case. With a
  // limit of 3 the fourth letter, d, must be dropped.
  for (char c : std::string("abcd")) {
    tester.pressKey(std::string(1, static_cast<char>(std::toupper(c))), 0, std::string(1, c));
  }
  tester.pump();
  EXPECT_EQ(controller->text(), "abc");
  EXPECT_TRUE(tester.any(find::text("3/3")));

  build(false);
  tester.pump();
  // The null check comes first, since there may be no focus at all and the label can then not be
  // asked for.
  EXPECT_TRUE(tester.primaryFocus() == nullptr ||
              tester.primaryFocus()->debugLabel() != "TextField");
  // A key pressed now must not reach the disabled field, so the text stays as it was.
  tester.pressKey("X", 0, "x");
  tester.pump();
  EXPECT_EQ(controller->text(), "abc");
}

// Follows one input method session from the uncommitted text to the commit, and checks the text,
// the label, the counter and the caret position reported to the platform.
TEST(TextFieldTest, InputMethodComposesInPlaceInsideTheDecoration) {
  WidgetTester tester;
  auto controller = std::make_shared<TextEditingController>();
  tester.pumpWidget(page(make<TextField>(TextField::Args{
      .controller = controller, .decoration = labelled(InputBorder::outline()), .maxLength = 10})));
  tester.tap(find::byType<TextField>());
  tester.pump();
  // Taken right after the tap, before the 200 ms in which the label floats, so it serves as the
  // lower position to compare with.
  const Rect resting = labelRect(tester);
  // Sends two letters that are not committed yet. The composing range must then cover both of
  // them, from 0 to 2.
  tester.platform().sendImePreedit(ImePreedit{"ni", 2, {{0, 2, PreeditStyle::underline}}});
  tester.pump(std::chrono::milliseconds(200));
  EXPECT_EQ(controller->value().composing, (TextRange{0, 2}));
  // Composing text is text: the label is out of its way.
  EXPECT_LT(labelRect(tester).top, resting.top);
  // The candidate window is told where the caret is: inside the outline, past the padding.
  const Rect field = tester.getRect(find::byType<InputDecorator>());
  const Rect ime = tester.platform().imeCursorRect();
  EXPECT_GT(ime.height(), 0);
  // The text begins 16 in from the outline, and the caret stands after the composed letters, so it
  // must be further right than that.
  EXPECT_GT(ime.left, field.left + 16);
  EXPECT_GT(ime.top, field.top);
  EXPECT_LT(ime.bottom, field.top + 56);
  // The commit replaces the composed letters and does not add to them. Its three bytes are a
  // single character in UTF-8, so the counter must show 1 and not 3.
  tester.platform().sendImeCommit("\xe4\xbd\xa0");
  tester.pump();
  EXPECT_EQ(controller->text(), "\xe4\xbd\xa0");
  EXPECT_FALSE(controller->value().isComposing());
  EXPECT_TRUE(tester.any(find::text("1/10")));
}

// Covers both border kinds with both label alignments, first at rest and then with focus.
TEST(TextFieldTest, MultilineRestingLabelIsCenteredOrAlignedWithTheHint) {
  for (InputBorder border : {InputBorder::outline(), InputBorder::underline()}) {
    for (bool alignWithHint : {false, true}) {
      SCOPED_TRACE(std::string(border.isOutline() ? "outline" : "underline") +
                   (alignWithHint ? ", aligned with the hint" : ", centered"));
      WidgetTester tester;
      InputDecoration d = labelled(border);
      d.hintText = "Hint";
      d.alignLabelWithHint = alignWithHint;
      // Four lines at least, with no upper limit, make the field tall enough for the first line
      // and the middle to lie far apart.
      tester.pumpWidget(page(make<TextField>(
          TextField::Args{.decoration = d, .minLines = 4, .maxLines = std::nullopt})));
      const Rect input = tester.getRect(find::byType<EditableText>());
      const Rect label = labelRect(tester);
      // Without this height the two expected label positions could be too close to tell apart.
      ASSERT_GT(input.height(), 3 * label.height());
      if (alignWithHint) {
        EXPECT_NEAR(label.top, input.top, 1.0) << "on the first line, where the hint shows";
      } else {
        // In the middle of the container: the lines and the padding around them.
        const EdgeInsets pad = InputDecoratorLayout::resolve(d, label.height()).contentPadding;
        // The input's middle is not the container's middle when the paddings differ. With 24 above
        // and 8 below, for example, the container's middle is (8 - 24) / 2, or 8 above that of the
        // input.
        EXPECT_NEAR(label.center().dy, input.center().dy + (pad.bottom - pad.top) / 2, 1.0);
      }
      // Focused, the hint shows on the first line and the label floats above it.
      tester.tap(find::byType<TextField>());
      // The tap gives the focus, and 300 ms let the label finish its move before it is measured.
      tester.pump(std::chrono::milliseconds(300));
      EXPECT_NEAR(tester.getRect(find::text("Hint")).top, input.top, 1.0);
      EXPECT_LT(labelRect(tester).top, input.top - 8);
    }
  }
}

// Both field styles must report a tap outside only while focused, and must treat their context
// menu as part of themselves even though it opens apart from the field's box.
TEST(TextFieldTest, TapOutsideWhileFocusedButNotOnTheFieldsOwnContextMenu) {
  for (bool cupertino : {false, true}) {
    SCOPED_TRACE(cupertino ? "iOS-style" : "Material");
    WidgetTester tester;
    auto controller = std::make_shared<TextEditingController>();
    controller->setText("hello");
    int outside = 0;
    auto onTapOutside = [&](const PointerEvent&) { ++outside; };
    // The two branches make different widget types, so each is converted to WidgetRef to give the
    // conditional one common type.
    WidgetRef field = cupertino ? WidgetRef(make<CupertinoTextField>(CupertinoTextField::Args{
                                      .controller = controller, .onTapOutside = onTapOutside}))
                                : WidgetRef(make<TextField>(TextField::Args{
                                      .controller = controller, .onTapOutside = onTapOutside}));
    WidgetRef screen = page(field);
    // The surface is what notices taps outside a region, and the overlay gives the context menu a
    // place to open. The builder holds its own copy of the screen, so the entry can be built again
    // later.
    tester.pumpWidget(make<TapRegionSurface>(make<Overlay>(
        Overlay::Args{.initialEntries = {OverlayEntry::create(OverlayEntry::Args{
                          .builder = [screen](BuildContext&) { return screen; }})}})));
    const Rect box =
        tester.getRect(cupertino ? find::byType<CupertinoTextField>() : find::byType<TextField>());
    // Far enough below and to the right to miss the field.
    const Offset away = box.bottomRight() + Offset(100, 100);
    tester.tapAt(away);
    EXPECT_EQ(outside, 0) << "not focused";
    tester.tapAt(box.center());
    tester.pump();
    // The field already has the focus from the tap before, so a tap wrongly taken as outside would
    // now be counted.
    tester.rightClickAt(box.center());
    tester.pump();
    // The menu must be open before its entry can be tapped, so the test stops here if it is not.
    ASSERT_TRUE(tester.any(find::text("Select all")));
    tester.tap(find::text("Select all"));
    tester.pump();
    EXPECT_EQ(outside, 0) << "the field's own menu counts as inside";
    // 5 is the length of "hello": the tap on the menu really selected the text and was not just
    // swallowed.
    EXPECT_EQ(controller->value().selection.end(), 5);
    // The same point as in the first tap, now with the field focused, so it is counted exactly
    // once.
    tester.tapAt(away);
    tester.pump();
    EXPECT_EQ(outside, 1);
  }
}

// Draws the fields in their states into one picture, light theme beside dark. It compares no
// pixels and fails only if the picture cannot be written.
TEST(TextFieldGallery, OutlinedFilledUnderlinedPerStateLightAndDark) {
  WidgetTester tester({1100, 760});
  // Builds everything for one theme, so both halves of the picture have the same fields in the
  // same order.
  auto column = [](ThemeData theme) {
    WidgetList rows;
    struct Kind {
      const char* name;
      InputBorder border;
      bool filled;
    };
    const Kind kinds[] = {{"Outlined", InputBorder::outline(), false},
                          {"Filled", InputBorder::underline(), true},
                          {"Underlined", InputBorder::underline(), false}};
    for (const Kind& k : kinds) {
      WidgetList cells;
      // The four cells in order are empty at rest, focused with text, in error, and disabled. The
      // last two also hold text but have no focus.
      for (int s = 0; s < 4; ++s) {
        InputDecoration d = labelled(k.border, k.filled);
        d.labelText = k.name;
        d.helperText = "Helper text";
        // The helper text is set in this cell too, so the picture shows the error standing in its
        // place.
        if (s == 2) d.errorText = "Error text";
        if (s == 3) d.enabled = false;
        d.counterText = "5/20";
        d.prefixIcon = make<Text>("@");
        cells.push_back(make<SizedBox>(
            120.0, std::nullopt,
            make<InputDecorator>(InputDecorator::Args{
                .decoration = d,
                .isFocused = s == 1,
                .isEmpty = s == 0,
                // An empty field still holds one line of the input's height.
                .child = make<Text>(s == 0 ? " " : "Value",
                                    Text::Args{.style = theme.textTheme.bodyLarge.merge(TextStyle{
                                                   .color = theme.colorScheme.onSurface()})}),
            })));
      }
      rows.push_back(make<Padding>(EdgeInsets::all(8),
                                   make<Row>(Row::Args{.spacing = 12, .children = cells})));
    }
    // The iOS-style field: placeholder, and text with its clear button.
    WidgetList ios;
    // The first field is empty and shows its placeholder; the second holds text, which hides the
    // placeholder.
    for (int s = 0; s < 2; ++s) {
      ios.push_back(make<SizedBox>(
          180.0, std::nullopt,
          make<CupertinoTextField>(CupertinoTextField::Args{
              .controller = std::make_shared<TextEditingController>(s == 0 ? "" : "Hello"),
              .decoration =
                  CupertinoTextField::defaultDecoration(theme.brightness() == Brightness::dark),
              .placeholder = "Placeholder",
              .clearButtonMode = OverlayVisibilityMode::editing})));
    }
    rows.push_back(
        make<Padding>(EdgeInsets::all(8), make<Row>(Row::Args{.spacing = 12, .children = ios})));
    const Color bg = theme.colorScheme.surface();
    return make<Theme>(theme, make<Container>(Container::Args{.padding = EdgeInsets::all(12),
                                                              .color = bg,
                                                              .child = make<Column>(Column::Args{
                                                                  .mainAxisSize = MainAxisSize::min,
                                                                  .children = std::move(rows)})}));
  };
  tester.pumpWidget(make<Align>(
      Alignment::topLeft(),
      make<Row>(Row::Args{.crossAxisAlignment = CrossAxisAlignment::start,
                          .children = {column(ThemeData::light()), column(ThemeData::dark())}})));
  // Lets label and border transitions finish, so that the picture shows the settled states.
  tester.pump(std::chrono::milliseconds(300));
  // The environment variable gives the whole file path here, not a folder; without it the picture
  // goes to a fixed name in /tmp.
  const char* path = std::getenv("AMBREL_TEXT_FIELD_GALLERY_PNG");
  ASSERT_TRUE(tester.writeFramePng(path ? path : "/tmp/text_field_gallery.png"));
}

}  // namespace
}  // namespace ui
