// The right-click menu of editable and selectable text.
#include <gtest/gtest.h>

#include <cctype>

#include "toolkit/rendering/editable.h"
#include "toolkit/rendering/paragraph.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/context_menu.h"
#include "toolkit/widgets/editable_text.h"
#include "toolkit/widgets/editing/clipboard.h"
#include "toolkit/widgets/hardware_keyboard.h"
#include "toolkit/widgets/overlay.h"
#include "toolkit/widgets/selection_area.h"
#include "toolkit/widgets/tester.h"
#include "toolkit/widgets/text.h"

namespace ui {
namespace {

// Drives right clicks through a widget tester and checks which labels the menu shows, what picking
// one does and how the menu goes away. The child sits at the top left inside an overlay, which
// gives the menu somewhere to open. A test pumps such a tree into a Screen, right-clicks at a
// position worked out from the render object, reads the visible labels and picks one. Results are
// read back from the text controller, the paragraph's selection or the in-memory clipboard.
WidgetRef inOverlay(WidgetRef child) {
  return make<Overlay>(Overlay::Args{.initialEntries = {OverlayEntry::create(OverlayEntry::Args{
                                         .builder =
                                             [child](BuildContext&) {
                                               return WidgetRef(
                                                   make<Align>(Alignment::topLeft(), child));
                                             },
                                     })}});
}

struct Screen {
  WidgetTester tester;
  MemoryClipboard clipboard;
  // Built from clipboard, so it must stay declared below it: members are initialised in
  // declaration order and destroyed in reverse.
  ScopedClipboard scopedClipboard{clipboard};

  void rightClick(Offset at) {
    tester.rightClickAt(at);
    tester.pump();
  }
  // Probes for known labels in a fixed order, so the result says which are present, not how they
  // are arranged on screen. A new menu entry goes unnoticed until its label joins this list. An
  // empty result stands for a closed menu.
  std::vector<std::string> menu() {
    std::vector<std::string> shown;
    for (const char* label : {"Cut", "Copy", "Paste", "Select all"}) {
      if (tester.any(find::text(label))) shown.push_back(label);
    }
    return shown;
  }
  void pick(const std::string& label) {
    tester.tap(find::text(label));
    tester.pump();
  }
};

TEST(ContextMenuTest, EditableTextOffersWhatAppliesAndTheMenuClosesEveryWay) {
  Screen s;
  auto controller = std::make_shared<TextEditingController>();
  controller->setText("hello world");
  s.tester.pumpWidget(inOverlay(make<SizedBox>(
      300.0, std::nullopt, make<EditableText>(EditableText::Args{.controller = controller}))));
  s.tester.pump();
  auto& box = dynamic_cast<RenderEditable&>(s.tester.renderObject(find::byType<EditableText>()));
  auto at = [&](int offset) { return box.localToGlobal(box.caretRect({offset}).center()); };

  // Outside any selection the caret moves to the click first: nothing to cut or copy.
  s.rightClick(at(8));
  EXPECT_EQ(controller->selection(), TextSelection::collapsed(8));
  EXPECT_EQ(s.menu(), (std::vector<std::string>{"Paste", "Select all"}));
  // The card opens at the pointer; each label sits in the middle of its row, inset from the
  // card's start.
  const Rect paste = s.tester.getRect(find::text("Paste"));
  const Rect selectAll = s.tester.getRect(find::text("Select all"));
  EXPECT_NEAR(paste.left - at(8).dx, 12, 0.5);
  EXPECT_NEAR(paste.center().dy - at(8).dy,
              ContextMenuController::kPadding + ContextMenuController::kItemHeight / 2, 1.0);
  EXPECT_NEAR(selectAll.center().dy - paste.center().dy, ContextMenuController::kItemHeight, 0.5);
  s.pick("Select all");
  EXPECT_EQ(controller->value().selectedText(), "hello world");
  EXPECT_TRUE(s.menu().empty()) << "picking closes the menu";

  // Everything is still selected from the earlier pick, so offset 3 lies inside the selection and
  // the click keeps it. Cut and Copy therefore appear, while Select all has nothing left to add.
  s.rightClick(at(3));
  EXPECT_EQ(s.menu(), (std::vector<std::string>{"Cut", "Copy", "Paste"}));
  s.pick("Copy");
  EXPECT_EQ(s.clipboard.text(), "hello world");

  s.rightClick(at(3));
  s.tester.pressKey(Keys::escape);
  s.tester.pump();
  EXPECT_TRUE(s.menu().empty()) << "Escape closes it";

  s.rightClick(at(3));
  s.pick("Cut");
  EXPECT_EQ(controller->text(), "");
  s.clipboard.setText("pasted");
  s.rightClick(at(0));
  s.pick("Paste");
  s.tester.pump();
  EXPECT_EQ(controller->text(), "pasted");

  s.rightClick(at(2));
  s.tester.tapAt(Offset(290, 590));
  s.tester.pump();
  EXPECT_TRUE(s.menu().empty()) << "a click elsewhere closes it";
}

TEST(ContextMenuTest, SelectionAreaTakesTheWordUnderTheClickAndCopiesIt) {
  Screen s;
  s.tester.pumpWidget(inOverlay(make<SelectionArea>(SelectionArea::Args{
      .child = make<Text>("alpha beta"),
  })));
  s.tester.pump();
  auto& p = dynamic_cast<RenderParagraph&>(s.tester.renderObject(find::text("alpha beta")));
  // Offset 8 is the boundary before the "t" of "beta"; the small shift moves the click off that
  // boundary and down into the line. The word around it covers offsets 6 to 10, end excluded.
  const Offset word = p.localToGlobal(p.paragraph().getOffsetForCaret({8}) + Offset(0.5, 6));
  s.rightClick(word);
  EXPECT_EQ(p.selection(), (TextRange{6, 10}));
  EXPECT_EQ(s.menu(), (std::vector<std::string>{"Copy", "Select all"}));
  s.pick("Copy");
  EXPECT_EQ(s.clipboard.text(), "beta");
}

}  // namespace
}  // namespace ui
