#pragma once

// The editable text: a field of one or more lines that the user types into, moves the caret
// and selects in with keys and the mouse, copies from, cuts and pastes into, undoes and
// redoes, and composes into through the desktop's input method. It shows and edits a
// TextEditingController's value; decoration (borders, labels, counters) is the business of
// the widgets around it.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "toolkit/foundation/color.h"
#include "toolkit/painting/text_paragraph.h"
#include "toolkit/painting/text_style.h"
#include "toolkit/rendering/strut_style.h"
#include "toolkit/widgets/editing/click_counter.h"
#include "toolkit/widgets/editing/text_editing_controller.h"
#include "toolkit/widgets/editing/text_input_formatter.h"
#include "toolkit/widgets/focus_manager.h"
#include "toolkit/widgets/framework.h"

namespace ui {

class EditableText : public StatefulWidget {
 public:
  struct Args {
    // The value shown and edited; without one the widget keeps its own.
    std::shared_ptr<TextEditingController> controller = {};
    // Without one the widget keeps its own.
    std::shared_ptr<FocusNode> focusNode = {};
    // Merged onto the ambient DefaultTextStyle.
    TextStyle style = {};
    TextAlign textAlign = TextAlign::start;
    // Unset: the ambient Directionality.
    std::optional<TextDirection> textDirection = {};
    double textScaleFactor = 1.0;
    // The least (or, forced, the exact) height of every line.
    std::optional<StrutStyle> strutStyle = {};
    // Shows one obscuring character per character; copying and cutting are off, and word
    // jumps do not give away where words are.
    bool obscureText = false;
    std::string obscuringCharacter = "\xe2\x80\xa2";
    // The text can be selected and copied but not changed; no caret is shown unless
    // showCursor asks for one.
    bool readOnly = false;
    bool autofocus = false;
    // Unset: shown while focused, unless read-only.
    std::optional<bool> showCursor = {};
    // One line (the default) never wraps and takes no line breaks; with more, Enter breaks
    // the line. maxLines unset: as many lines as the text has.
    int minLines = 1;
    std::optional<int> maxLines = 1;
    bool expands = false;
    // The most user-perceived characters the user can enter (composing text may pass it
    // until it is committed).
    std::optional<int> maxLength = {};
    // Run on every user edit, in order, before the length limit.
    TextInputFormatters inputFormatters = {};
    // Mouse selection and the clipboard.
    bool enableInteractiveSelection = true;
    // A right click opens the menu of cut, copy, paste and select all (in the nearest overlay).
    // The menu is a tap region grouped under the focus node, as the field around it is.
    bool showContextMenu = true;
    Color cursorColor = Color(0xFF000000u);
    double cursorWidth = 2.0;
    std::optional<double> cursorHeight = {};
    double cursorRadius = 0;
    Color selectionColor = Color(0x663390FFu);
    // What the input method is told the field holds; unset: a password when obscured,
    // several lines when multi-line, else plain text.
    std::optional<ImeInputPurpose> inputPurpose = {};
    // The text after a user edit (not after a change made through the controller).
    std::function<void(const std::string&)> onChanged = {};
    // Enter in a single-line field.
    std::function<void(const std::string&)> onSubmitted = {};
    // The selection changed by the user's hand (keys, mouse, edits), and how.
    std::function<void(const TextSelection&, SelectionChangedCause)> onSelectionChanged = {};
    // Sees key events before the editable does (a field that submits on Enter and breaks
    // lines on Shift+Enter, or keeps the arrows from the caret).
    FocusNode::KeyEventCallback onKeyEvent = {};
    // A primary click on the field.
    std::function<void()> onTap = {};
    KeyRef key = {};
  };
  explicit EditableText(Args args) : StatefulWidget(args.key), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  std::unique_ptr<StateBase> createState() const override;

  // How long the caret stays shown, then hidden, while it blinks.
  static constexpr Duration kCursorBlinkHalfPeriod = std::chrono::milliseconds(500);
  // After this long without an edit or a move the caret stops blinking and stays shown, as
  // the desktop's does, so that an idle field costs no frames.
  static constexpr Duration kCursorBlinkTimeout = std::chrono::seconds(10);
  // Clicks closer together than this, and nearer than kMultiClickSlop, count as one double
  // or triple click.
  static constexpr Duration kMultiClickTime = ClickCounter::kMultiClickTime;
  static constexpr double kMultiClickSlop = ClickCounter::kMultiClickSlop;

 private:
  Args args_;
};

}  // namespace ui
