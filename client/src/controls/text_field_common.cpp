/*
 * Keeps an editable field and its control in step in both directions. On each build
 * applyProperties pushes the program's value, selection and focus tokens into the controller and
 * focus handles; listeners and handlers carry the user's edits back as property updates and
 * events. The last value, selection and tokens are remembered so that a change coming from one
 * side isn't mistaken for a new one from the other. A control must be attached before edits are
 * reported, and dispose must run before the owner goes away. Small helpers for line settings,
 * tappable icons and outside taps sit beside it.
 */
#include "client/src/controls/text_field_common.h"

#include "client/src/utils/debug_print.h"
#include "client/src/utils/icons.h"
#include "client/src/utils/text_style_parsers.h"
#include "client/src/widgets/property_readers.h"
#include "toolkit/foundation/clock.h"
#include "toolkit/widgets/editing/text_offsets.h"
#include "toolkit/widgets/gesture_detector.h"
#include "toolkit/widgets/hardware_keyboard.h"
#include "toolkit/widgets/icon.h"

namespace zorv {

ui::WidgetRef tappableIcon(std::int64_t code, std::function<void()> onTap) {
  return ui::make<ui::GestureDetector>(ui::GestureDetector::Args{
      .onTap = std::move(onTap),
      .child = ui::make<ui::Icon>(ui::Icon::Args{.icon = builtInIconData(code)}),
  });
}

ui::TapRegionCallback tapOutsideHandler(const ControlPtr& control) {
  // An empty callback tells the caller that no handler is installed.
  if (!control->get<bool>("on_tap_outside", false)) return {};
  std::weak_ptr<Control> weak = control;
  return [weak](const ui::PointerEvent&) {
    if (auto ctl = weak.lock()) ctl->triggerEvent("tap_outside");
  };
}

FieldLines readFieldLines(const Control& c) {
  FieldLines lines;
  lines.multiline = c.get<bool>("multiline", false) || c.get<bool>("shift_enter", false);
  lines.minLines = static_cast<int>(parseInt(c.get("min_lines")).value_or(1));
  // An explicit count is kept even for a single-line field: 3 stays 3. With "shift_enter" alone,
  // multiline is on and the count stays empty, meaning unbounded.
  if (auto n = parseInt(c.get("max_lines"))) {
    lines.maxLines = static_cast<int>(*n);
  } else if (!lines.multiline) {
    lines.maxLines = 1;
  }
  if (lines.multiline && lines.maxLines && *lines.maxLines == 1) lines.maxLines = std::nullopt;
  return lines;
}

TextFieldBinding::TextFieldBinding(std::string kind, std::function<void()> rebuild)
    : kind_(std::move(kind)),
      rebuild_(std::move(rebuild)),
      controller_(std::make_shared<ui::TextEditingController>()),
      mainFocus_(std::make_shared<ui::FocusNode>(kind_)),
      shiftEnterFocus_(std::make_shared<ui::FocusNode>(kind_ + " (shift-enter)")) {
  controllerListener_ = ui::ListenerRegistration(controller_.get(), [this] { selectionChanged(); });
  // Each handle's listener records the focus, rebuilds and reports the change.
  auto listen = [this](const std::shared_ptr<ui::FocusNode>& node) {
    ui::FocusNode* raw = node.get();
    return ui::ListenerRegistration(raw, [this, raw] {
      // Both handles are listened to all the time, but just the active one may report, so a change
      // on the other after "shift_enter" flips isn't taken for the field's own.
      if (raw != activeFocusNode().get()) return;
      const bool now = raw->hasFocus();
      // A focus node may notify without gaining or losing focus; comparing with the stored flag
      // keeps such calls from rebuilding and reporting.
      if (now != focused_) focusChanged(now);
    });
  };
  mainFocusListener_ = listen(mainFocus_);
  shiftEnterFocusListener_ = listen(shiftEnterFocus_);
}

TextFieldBinding::~TextFieldBinding() {
  *alive_ = false;
  detach();
}

void TextFieldBinding::attach(const ControlPtr& control) {
  // Widget updates call this repeatedly with the same control; returning early avoids registering
  // the method listener again.
  if (control == control_) return;
  detach();
  control_ = control;
  std::weak_ptr<bool> alive = alive_;
  invokeListener_ = control_->addInvokeMethodListener(
      [this, alive](const std::string& name, const Value& args) -> ui::Future<Value> {
        if (alive.expired()) return ui::failedFuture<Value>("The text field is gone");
        return invoke(name, args);
      });
}

void TextFieldBinding::dispose() {
  detach();
  controllerListener_ = {};
  mainFocusListener_ = {};
  shiftEnterFocusListener_ = {};
}

// The listener must be removed while control_ is still set. Both members are empty afterwards, so
// a second call, such as the destructor's after dispose, does nothing.
void TextFieldBinding::detach() {
  if (control_ && invokeListener_) control_->removeInvokeMethodListener(*invokeListener_);
  invokeListener_.reset();
  control_.reset();
}

const std::shared_ptr<ui::FocusNode>& TextFieldBinding::activeFocusNode() const {
  return shiftEnter_ ? shiftEnterFocus_ : mainFocus_;
}

void TextFieldBinding::applyProperties(const Control& c) {
  shiftEnter_ = c.get<bool>("shift_enter", false);

  // 1. A value from the program replaces the text, the caret at its end.
  const std::string value = c.get<std::string>("value", "");
  // Compared with the last value exchanged, not with the controller's text. Typing stores its text
  // in lastValue_ too, so the rebuild that follows finds no difference and leaves the caret where
  // it is.
  if (value != lastValue_) {
    lastValue_ = value;
    controller_->setValue(ui::TextEditingValue::fromText(value));
    lastSelection_ = controller_->selection();
  }

  // 2. A selection from the program is applied when it differs.
  if (!c.get("selection").isNull()) {
    const ui::TextSelection s =
        *parseTextSelection(c.get("selection"), ui::codePointCount(controller_->text()));
    if (s != controller_->selection()) {
      // Recorded before the controller is told, so that its listener finds the selection already
      // known and doesn't send the program's own change back as an event.
      lastSelection_ = s;
      controller_->setSelection(s);
    }
  }

  // 7. A changed token asks for the focus or drops it; the request waits for the build to
  // end, since moving the focus rebuilds the fields involved.
  std::weak_ptr<bool> alive = alive_;
  if (Value focus = c.get("focus"); !focus.isNull()) {
    const std::string token = focus.isString() ? focus.asString() : focus.toString();
    // Just a change of token counts: "a" followed by "a" asks once, and clearing the property
    // doesn't forget the token, so "a" again still does nothing.
    if (token != lastFocusToken_) {
      lastFocusToken_ = token;
      ui::Clock::current().post([this, alive] {
        // The callback can run after this object is destroyed; alive_ has expired by then and
        // `this` isn't touched. The handle is picked when the callback runs, not when it is
        // posted.
        if (!alive.expired()) activeFocusNode()->requestFocus();
      });
    }
  }
  if (Value blur = c.get("blur"); !blur.isNull()) {
    const std::string token = blur.isString() ? blur.asString() : blur.toString();
    if (token != lastBlurToken_) {
      lastBlurToken_ = token;
      ui::Clock::current().post([this, alive] {
        if (!alive.expired()) activeFocusNode()->unfocus();
      });
    }
  }
}

void TextFieldBinding::toggleRevealed() {
  revealed_ = !revealed_;
  rebuild_();
}

void TextFieldBinding::onChanged(const std::string& text) {
  // Stored before the control is updated, so a build that follows sees its own value and doesn't
  // reset the text.
  lastValue_ = text;
  if (!control_) return;
  ControlPtr control = control_;
  ValueMap update;
  update.set("value", text);
  // The property is written before the event is raised, so a handler for "change" reads the new
  // value from the control.
  control->updateProperties(update);
  control->triggerEvent("change", Value(text));
}

void TextFieldBinding::onSubmitted(const std::string& text) {
  if (control_) control_->triggerEvent("submit", Value(text));
}

ui::KeyEventResult TextFieldBinding::onKeyEvent(const ui::KeyEvent& e) {
  if (e.phase == ui::KeyPhase::up || !control_) return ui::KeyEventResult::ignored;
  if (control_->get<bool>("ignore_up_down_keys", false) &&
      (e.label == ui::Keys::arrowUp || e.label == ui::Keys::arrowDown)) {
    return ui::KeyEventResult::handled;
  }
  // Needs the down phase, so holding the key doesn't submit repeatedly. With shift held the key is
  // left to the field. This "submit" carries no text, unlike the one from onSubmitted.
  if (shiftEnter_ && e.phase == ui::KeyPhase::down && !(e.modifiers & ui::KeyModifiers::shift) &&
      (e.label == ui::Keys::enter || e.label == ui::Keys::numpadEnter)) {
    control_->triggerEvent("submit");
    return ui::KeyEventResult::handled;
  }
  return ui::KeyEventResult::ignored;
}

void TextFieldBinding::selectionChanged() {
  const ui::TextSelection& s = controller_->selection();
  if (lastSelection_ && *lastSelection_ == s) return;
  // Remembered before the checks below, so a selection skipped for want of a handler isn't
  // reported later as new.
  lastSelection_ = s;
  if (s.start() < 0 || s.end() < 0 || !control_) return;
  if (!control_->hasEventHandler("selection_change")) return;
  const Value map = textSelectionToMap(s);
  ValueMap update;
  update.set("selection", map);
  control_->updateProperties(update);
  const std::string& text = controller_->text();
  // Offsets count code points, not bytes, so the slice must be cut the same way or text beyond
  // ASCII would be split in the wrong place.
  control_->triggerEvent(
      "selection_change",
      Value::map({{"selected_text", std::string(ui::codePointSlice(text, s.start(), s.end()))},
                  {"selection", map}}));
}

void TextFieldBinding::focusChanged(bool focused) {
  // Set before the rebuild, because the build reads the flag to choose focused colours.
  focused_ = focused;
  rebuild_();
  if (control_) control_->triggerEvent(focused ? "focus" : "blur");
}

// Direct calls move the focus at once, while the tokens wait for the build to end. An unknown name
// gives a failed future, not an exception.
ui::Future<Value> TextFieldBinding::invoke(const std::string& name, const Value& args) {
  debugPrint(kind_ + "." + name + "(" + args.toString() + ")");
  if (name == "focus") {
    activeFocusNode()->requestFocus();
    return ui::readyFuture(Value());
  }
  // The library's fields call "blur" as a method too.
  if (name == "blur") {
    activeFocusNode()->unfocus();
    return ui::readyFuture(Value());
  }
  return ui::failedFuture<Value>("Unknown " + kind_ + " method: " + name);
}

}  // namespace zorv
