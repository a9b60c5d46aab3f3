#pragma once

// The Material text field: an EditableText inside an InputDecorator, colored from the theme
// (text, caret, selection and decoration per state), with the counter of its length limit.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "toolkit/material/input_decorator.h"
#include "toolkit/widgets/editable_text.h"
#include "toolkit/widgets/tap_region.h"

namespace ui {

class TextField : public StatefulWidget {
 public:
  struct Args {
    std::shared_ptr<TextEditingController> controller = {};
    std::shared_ptr<FocusNode> focusNode = {};
    // Unset: no decoration at all (the bare editable).
    std::optional<InputDecoration> decoration = InputDecoration{};
    TextStyle style = {};
    TextAlign textAlign = TextAlign::start;
    std::optional<StrutStyle> strutStyle = {};
    std::optional<double> textAlignVertical = {};
    bool readOnly = false;
    bool obscureText = false;
    std::string obscuringCharacter = "\xe2\x80\xa2";
    bool autofocus = false;
    int minLines = 1;
    std::optional<int> maxLines = 1;
    bool expands = false;
    // Enforced on the user's edits; the counter shows "length/maxLength" unless the
    // decoration has its own counter.
    std::optional<int> maxLength = {};
    TextInputFormatters inputFormatters = {};
    // False: disabled (no focus, no edits, the disabled colors).
    bool enabled = true;
    // False: the field is shown as enabled but cannot take the focus.
    bool canRequestFocus = true;
    std::optional<bool> showCursor = {};
    bool enableInteractiveSelection = true;
    // Unset: the theme's primary (error: the error color).
    std::optional<Color> cursorColor = {};
    std::optional<Color> cursorErrorColor = {};
    double cursorWidth = 2.0;
    std::optional<double> cursorHeight = {};
    double cursorRadius = 0;
    // Unset: the theme's primary at 40 %.
    std::optional<Color> selectionColor = {};
    std::optional<ImeInputPurpose> inputPurpose = {};
    std::function<void(const std::string&)> onChanged = {};
    std::function<void(const std::string&)> onSubmitted = {};
    std::function<void(const TextSelection&, SelectionChangedCause)> onSelectionChanged = {};
    FocusNode::KeyEventCallback onKeyEvent = {};
    std::function<void()> onTap = {};
    // A press outside the field (and outside its context menu) while it has the focus. Unset:
    // such a press changes nothing here. Needs a TapRegionSurface above.
    TapRegionCallback onTapOutside = {};
    KeyRef key = {};
  };
  explicit TextField(Args args) : StatefulWidget(args.key), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  std::unique_ptr<StateBase> createState() const override;

 private:
  Args args_;
};

}  // namespace ui
