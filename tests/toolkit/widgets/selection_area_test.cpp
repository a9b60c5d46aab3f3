// Selecting shown text with the mouse and the keys, across paragraphs and in one.
#include <gtest/gtest.h>

#include "toolkit/rendering/paragraph.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/editing/clipboard.h"
#include "toolkit/widgets/flex.h"
#include "toolkit/widgets/hardware_keyboard.h"
#include "toolkit/widgets/selection_area.h"
#include "toolkit/widgets/tester.h"
#include "toolkit/widgets/text.h"

namespace ui {
namespace {

constexpr std::uint32_t kCtrl = KeyModifiers::control;
constexpr std::uint32_t kShift = KeyModifiers::shift;
using C = SelectionChangedCause;

// A widget tester with an in-memory clipboard in force, plus helpers that turn text offsets into
// view positions. The member order matters: scopedClipboard takes a reference to clipboard, so
// clipboard must be built before it and destroyed after it.
struct Page {
  WidgetTester tester;
  MemoryClipboard clipboard;
  ScopedClipboard scopedClipboard{clipboard};

  RenderParagraph& paragraph(const std::string& text) {
    // The cast is to a reference, so a finder that lands on some other render object throws
    // std::bad_cast instead of handing back a wrong type.
    return dynamic_cast<RenderParagraph&>(tester.renderObject(find::text(text)));
  }
  // The middle of the caret before `offset` in the paragraph showing `text`, in the view.
  Offset at(const std::string& text, int offset) {
    RenderParagraph& p = paragraph(text);
    Offset top = p.paragraph().getOffsetForCaret({offset});
    double height = p.paragraph().getFullHeightForCaret({offset});
    // The caret offset is the top of the caret in the paragraph's own coordinates. Half the caret
    // height moves the point into the middle of the line, and half a pixel to the right keeps it
    // off the exact edge between two characters.
    return p.localToGlobal(top + Offset(0.5, height / 2));
  }
  // Presses and releases the primary mouse button at one point. Only 50 ms pass afterwards, so
  // clicks made back to back at the same place add up to a double and then a triple click; a test
  // that wants a separate click must pump longer first.
  void click(Offset p, std::uint32_t modifiers = 0) {
    PointerEvent down;
    down.change = PointerChange::down;
    down.kind = PointerDeviceKind::mouse;
    down.device = 1;
    down.position = p;
    down.buttons = PointerButtons::primary;
    down.modifiers = modifiers;
    tester.sendPointer(down);
    // Copying the press keeps device, position and modifiers equal, so both events belong to the
    // same pointer. Only the phase and the released button differ.
    PointerEvent up = down;
    up.change = PointerChange::up;
    up.buttons = 0;
    tester.sendPointer(up);
    tester.pump(std::chrono::milliseconds(50));
  }
  void drag(Offset from, Offset to) {
    TestGesture g = tester.startGesture(from, PointerDeviceKind::mouse);
    g.moveTo(to);
    g.up();
    // A whole second passes, so that the next press is not taken as a further click of the same
    // series.
    tester.pump(std::chrono::seconds(1));
  }
  void key(const std::string& label, std::uint32_t modifiers = 0) {
    tester.pressKey(label, modifiers);
    tester.pump();
  }
};

TEST(SelectionAreaTest, DragsClicksAndKeysSelectAcrossParagraphsAndCopyJoinsThemByLines) {
  Page page;
  std::vector<SelectionAreaChange> changes;
  page.tester.pumpWidget(make<Align>(
      Alignment::topLeft(),
      make<SelectionArea>(SelectionArea::Args{
          .child = make<Column>(
              Column::Args{.crossAxisAlignment = CrossAxisAlignment::start,
                           .children = {make<Text>("alpha beta"), make<Text>("gamma delta"),
                                        make<Text>("epsilon")}}),
          .onSelectionChanged = [&](const SelectionAreaChange& c) { changes.push_back(c); },
      })));
  page.tester.pump();

  // From inside the first paragraph into the second.
  page.drag(page.at("alpha beta", 6), page.at("gamma delta", 5));
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.back().cause, C::drag);
  EXPECT_EQ(changes.back().selectedText, "beta\ngamma");
  // Each paragraph holds only its own share of the selection, in its own offsets. Offset 6 is just
  // before the "b" of "beta" and 10 is the end of the text; the second paragraph is covered from 0
  // to 5, which is "gamma".
  EXPECT_EQ(page.paragraph("alpha beta").selection(), (TextRange{6, 10}));
  EXPECT_EQ(page.paragraph("gamma delta").selection(), (TextRange{0, 5}));
  // A paragraph the drag did not reach has no range at all, rather than an empty one.
  EXPECT_FALSE(page.paragraph("epsilon").selection().has_value());
  page.key("C", kCtrl);
  EXPECT_EQ(page.clipboard.text(), "beta\ngamma");

  // Shift+Right crosses the break between paragraphs as one step.
  page.drag(page.at("alpha beta", 8), page.at("alpha beta", 10));
  // The drag from 8 to 10 selected "ta" and left the moving end at the end of the paragraph, so
  // the next step can only take the break.
  page.key(Keys::arrowRight, kShift);
  EXPECT_EQ(changes.back().selectedText, "ta\n");
  EXPECT_EQ(changes.back().cause, C::keyboard);
  // With Ctrl the step is a word. The moving end now stands at the start of the second paragraph,
  // so it takes "gamma" and stops before the space.
  page.key(Keys::arrowRight, kCtrl | kShift);
  EXPECT_EQ(changes.back().selectedText, "ta\ngamma");

  // A double click takes a word, a triple click its paragraph.
  page.click(page.at("gamma delta", 8));
  // Offset 8 lies inside "delta", which runs from 6 to 11, so the word is found from a point in
  // its middle.
  page.click(page.at("gamma delta", 8));
  EXPECT_EQ(changes.back().selectedText, "delta");
  EXPECT_EQ(changes.back().cause, C::doubleTap);
  // No long pump comes between, so this is the third click of the same series.
  page.click(page.at("gamma delta", 8));
  EXPECT_EQ(changes.back().selectedText, "gamma delta");

  // Select-all covers the whole area, not just the paragraph clicked last. The copied text has a
  // line break between paragraphs and none after the last.
  page.key("A", kCtrl);
  page.key("C", kCtrl);
  EXPECT_EQ(page.clipboard.text(), "alpha beta\ngamma delta\nepsilon");

  // A lone click clears the selection.
  page.tester.pump(std::chrono::seconds(1));
  // The second that passed just before makes this a first click, not a fourth one in the series
  // above.
  page.click(page.at("epsilon", 2));
  EXPECT_FALSE(page.paragraph("alpha beta").selection().has_value());
  EXPECT_FALSE(page.paragraph("epsilon").selection().has_value());
}

TEST(SelectableTextTest, ReportsOffsetsWithTheirCauseTapsAndShowsItsCaret) {
  Page page;
  std::vector<std::pair<TextSelection, C>> changes;
  int taps = 0;
  page.tester.pumpWidget(
      make<Align>(Alignment::topLeft(),
                  make<SelectableText>(SelectableText::Args{
                      .data = "one two three",
                      .showCursor = true,
                      .cursorColor = Color(0xFFFF0000u),
                      .onTap = [&] { ++taps; },
                      .onSelectionChanged = [&](const TextSelection& s,
                                                C cause) { changes.emplace_back(s, cause); },
                  })));
  page.tester.pump();
  page.tester.hoverAt(page.at("one two three", 2));
  page.tester.pump();
  EXPECT_EQ(page.tester.platform().cursor(), "text");

  page.click(page.at("one two three", 5));
  EXPECT_EQ(taps, 1);
  // Press and release together report one change, a caret without extent at the clicked offset.
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].first, TextSelection::collapsed(5));
  EXPECT_EQ(changes[0].second, C::tap);
  // The caret stands where the click put it, in its color.
  const auto& caret = page.paragraph("one two three").caret();
  ASSERT_TRUE(caret.has_value());
  EXPECT_EQ(caret->position.offset, 5);
  EXPECT_EQ(caret->color, Color(0xFFFF0000u));

  // Shift+End moves only the extent. The base stays at 5, where the click put it, and the extent
  // goes to 13, the length of "one two three".
  page.key(Keys::end, kShift);
  EXPECT_EQ(changes.back().first.baseOffset, 5);
  EXPECT_EQ(changes.back().first.extentOffset, 13);
  EXPECT_EQ(changes.back().second, C::keyboard);

  page.tester.pump(std::chrono::seconds(1));
  // Dragging backwards must keep its direction: the base stays where the press was, at 8, and the
  // extent is the smaller offset, 4.
  page.drag(page.at("one two three", 8), page.at("one two three", 4));
  EXPECT_EQ(changes.back().first.baseOffset, 8);
  EXPECT_EQ(changes.back().first.extentOffset, 4);
  EXPECT_EQ(changes.back().second, C::drag);
  EXPECT_EQ(taps, 1) << "a drag is no tap";
}

TEST(SelectableTextTest, WithoutInteractiveSelectionNothingIsSelectedOrCopied) {
  Page page;
  int changes = 0;
  page.tester.pumpWidget(make<Align>(
      Alignment::topLeft(), make<SelectableText>(SelectableText::Args{
                                .data = "locked text",
                                .enableInteractiveSelection = false,
                                .onSelectionChanged = [&](const TextSelection&, C) { ++changes; },
                            })));
  page.tester.pump();
  // Tries the drag, select-all and copy in turn. The clipboard starts out without text, so a copy
  // that wrote even an empty string would show up below.
  page.drag(page.at("locked text", 0), page.at("locked text", 6));
  page.key("A", kCtrl);
  page.key("C", kCtrl);
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(page.paragraph("locked text").selection().has_value());
  EXPECT_FALSE(page.clipboard.text().has_value());
}

}  // namespace
}  // namespace ui
