#pragma once

// What the Material and the iOS-style text field share: the editing state kept in step with
// the control's "value" and "selection", the two focus handles and the "focus"/"blur"
// tokens, the write-backs and events, the key handling and the method handler.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "client/src/models/control.h"
#include "toolkit/foundation/change_notifier.h"
#include "toolkit/widgets/editing/text_editing_controller.h"
#include "toolkit/widgets/focus_manager.h"
#include "toolkit/widgets/framework.h"
#include "toolkit/widgets/tap_region.h"

namespace zorv {

// The icon with code `code` that calls `onTap` when tapped (the iOS-style field's reveal icon).
ui::WidgetRef tappableIcon(std::int64_t code, std::function<void()> onTap);

// The line settings both fields read: "multiline" (also on with "shift_enter"), "min_lines"
// (default 1) and "max_lines" (default 1 for a single line, unbounded for several; a multi-line
// field given 1 grows too, since Enter breaks its lines).
struct FieldLines {
  bool multiline = false;
  int minLines = 1;
  std::optional<int> maxLines;
};
FieldLines readFieldLines(const Control& c);

// The "tap_outside" handler, installed only when "on_tap_outside" is true: without it a press
// outside the focused field does what it does anywhere else.
ui::TapRegionCallback tapOutsideHandler(const ControlPtr& control);

class TextFieldBinding {
 public:
  // `kind` names the field in debug lines and errors ("TextField", "CupertinoTextField");
  // `rebuild` is called when focus changes or the reveal flag flips.
  TextFieldBinding(std::string kind, std::function<void()> rebuild);
  ~TextFieldBinding();
  TextFieldBinding(const TextFieldBinding&) = delete;
  TextFieldBinding& operator=(const TextFieldBinding&) = delete;

  // Listens to `control` (its method calls); a new control replaces the old one.
  void attach(const ControlPtr& control);
  void detach();
  // The view is going away: nothing is reported or rebuilt from here on.
  void dispose();

  // The build's first steps: the value rule, the selection, the focus tokens.
  void applyProperties(const Control& control);

  const std::shared_ptr<ui::TextEditingController>& controller() const { return controller_; }
  // The shift-enter handle when "shift_enter" is true, else the main one.
  const std::shared_ptr<ui::FocusNode>& activeFocusNode() const;
  bool focused() const { return focused_; }
  bool revealed() const { return revealed_; }
  void toggleRevealed();
  const std::string& lastValue() const { return lastValue_; }

  // The handlers the field is built with.
  void onChanged(const std::string& text);
  void onSubmitted(const std::string& text);
  ui::KeyEventResult onKeyEvent(const ui::KeyEvent& event);

 private:
  void selectionChanged();
  void focusChanged(bool focused);
  ui::Future<Value> invoke(const std::string& name, const Value& args);

  std::string kind_;
  std::function<void()> rebuild_;
  ControlPtr control_;
  std::optional<Control::InvokeListenerId> invokeListener_;
  std::shared_ptr<ui::TextEditingController> controller_;
  std::shared_ptr<ui::FocusNode> mainFocus_, shiftEnterFocus_;
  ui::ListenerRegistration controllerListener_, mainFocusListener_, shiftEnterFocusListener_;
  std::string lastValue_;
  std::optional<ui::TextSelection> lastSelection_;
  std::optional<std::string> lastFocusToken_, lastBlurToken_;
  bool shiftEnter_ = false;
  bool focused_ = false;
  bool revealed_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zorv
