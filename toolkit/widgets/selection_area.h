#pragma once

// Selecting text that is shown but not edited. A SelectionArea makes every paragraph below it
// selectable as one document, in the order the paragraphs are laid out: a drag selects from
// one paragraph into the next, a double click selects a word, a triple click a paragraph,
// Shift with the arrows and Home/End extends by character, word, line and document, Ctrl+A
// selects everything and Ctrl+C copies the selected text, paragraphs joined by line breaks.
// SelectableText is one paragraph of it that reports its selection in the paragraph's own
// offsets.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "toolkit/foundation/color.h"
#include "toolkit/rendering/text_span.h"
#include "toolkit/widgets/editing/click_counter.h"
#include "toolkit/widgets/editing/text_editing_value.h"
#include "toolkit/widgets/focus_manager.h"
#include "toolkit/widgets/framework.h"

namespace ui {

// One end of a selection: a paragraph, counted in layout order below the area, and a caret
// position in its text.
struct SelectionPoint {
  int paragraph = 0;
  TextPosition position;
  bool operator==(const SelectionPoint&) const = default;
};

struct SelectionAreaChange {
  SelectionPoint base;
  SelectionPoint extent;
  // The selected text, paragraphs joined by line breaks; empty when collapsed.
  std::string selectedText;
  SelectionChangedCause cause = SelectionChangedCause::tap;
  bool isCollapsed() const { return base == extent; }
};

class SelectionArea : public StatefulWidget {
 public:
  struct Args {
    WidgetRef child = {};
    std::shared_ptr<FocusNode> focusNode = {};
    bool autofocus = false;
    // Off: the text can be neither selected nor copied by the user.
    bool enableInteractiveSelection = true;
    Color selectionColor = Color(0x663390FFu);
    // A caret at the selection's extent while the area has the focus.
    bool showCursor = false;
    Color cursorColor = Color(0xFF000000u);
    double cursorWidth = 2.0;
    std::optional<double> cursorHeight = {};
    // A right click opens the menu of copy and select all (in the nearest overlay).
    bool showContextMenu = true;
    // A primary click that selected nothing.
    std::function<void()> onTap = {};
    // The selection changed by the user's hand.
    std::function<void(const SelectionAreaChange&)> onSelectionChanged = {};
    KeyRef key = {};
  };
  explicit SelectionArea(Args args) : StatefulWidget(args.key), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  std::unique_ptr<StateBase> createState() const override;

  // Clicks closer together than this, and nearer than kMultiClickSlop, are one double or
  // triple click.
  static constexpr Duration kMultiClickTime = ClickCounter::kMultiClickTime;
  static constexpr double kMultiClickSlop = ClickCounter::kMultiClickSlop;

 private:
  Args args_;
};

// A run of text, or a span tree, that the user can select and copy.
class SelectableText : public StatelessWidget {
 public:
  struct Args {
    std::string data = {};
    // Takes the place of `data` when given.
    TextSpanRef span = {};
    // Merged onto the ambient DefaultTextStyle.
    TextStyle style = {};
    TextAlign textAlign = TextAlign::start;
    std::optional<TextDirection> textDirection = {};
    std::optional<int> maxLines = {};
    std::optional<std::string> semanticsLabel = {};
    bool showCursor = false;
    double cursorWidth = 2.0;
    std::optional<double> cursorHeight = {};
    std::optional<Color> cursorColor = {};
    Color selectionColor = Color(0x663390FFu);
    bool enableInteractiveSelection = true;
    std::shared_ptr<FocusNode> focusNode = {};
    bool autofocus = false;
    std::function<void()> onTap = {};
    std::function<void(const TextSelection&, SelectionChangedCause)> onSelectionChanged = {};
    KeyRef key = {};
  };
  explicit SelectableText(Args args) : StatelessWidget(args.key), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  WidgetRef build(BuildContext& context) const override;

 private:
  Args args_;
};

}  // namespace ui
