/*
 * Supplies the pieces that button renderers assemble, and the state that ties a button's focus to
 * its control. The event handlers hold the control weakly, so a handler kept by a widget neither
 * prolongs the control's life nor fires once it is gone. In the state, initState creates the focus
 * node before the listeners that use it, and dispose detaches them before letting the node go.
 */
#include "client/src/controls/button_control_support.h"

#include "client/src/utils/debug_print.h"
#include "client/src/utils/icons.h"
#include "client/src/widgets/control_builders.h"
#include "client/src/widgets/error_control.h"
#include "toolkit/material/theme_data.h"
#include "toolkit/painting/shape_borders.h"
#include "toolkit/widgets/icon.h"
#include "toolkit/widgets/text.h"

namespace zorv {

ui::WidgetRef buttonIcon(const Control& c, std::string_view name, std::optional<ui::Color> color) {
  const Value v = c.get(name);
  if (v.isControl()) return buildWidget(c, name);
  // A code the built-in icon lookup does not know gives no icon, just like a value of the wrong
  // type.
  if (!v.isInt()) return nullptr;
  auto data = builtInIconData(v.asInt());
  if (!data) return nullptr;
  return ui::make<ui::Icon>(ui::Icon::Args{.icon = *data, .color = color});
}

ui::WidgetRef buttonContent(const Control& c) {
  const Value v = c.get("content");
  if (v.isControl()) return buildWidget(c, "content");
  if (v.isString()) return ui::make<ui::Text>(v.asString());
  return nullptr;
}

std::function<void()> pressHandler(const ControlPtr& control) {
  std::weak_ptr<Control> weak = control;
  // The url is parsed when the handler is made, not at the press, so a changed url takes effect
  // with the next handler.
  std::optional<UrlRequest> url = parseUrlRequest(control->get("url"));
  return [weak, url] {
    if (url) openUrl(*url);
    if (auto c = weak.lock()) c->triggerEvent("click");
  };
}

std::function<void()> eventHandler(const ControlPtr& control, const char* event) {
  std::weak_ptr<Control> weak = control;
  // The pointer is captured, not the characters, so the event name must outlive the handler, as a
  // string literal does.
  return [weak, event] {
    if (auto c = weak.lock()) c->triggerEvent(event);
  };
}

std::function<void(bool)> hoverHandler(const ControlPtr& control) {
  std::weak_ptr<Control> weak = control;
  return [weak](bool entering) {
    if (auto c = weak.lock()) c->triggerEvent("hover", Value(entering));
  };
}

ui::ShapeBorderPtr defaultButtonShape(const ui::ThemeData& theme) {
  if (theme.useMaterial3) return std::make_shared<const ui::StadiumBorder>();
  return std::make_shared<const ui::RoundedRectangleBorder>(ui::BorderSide::none(),
                                                            ui::BorderRadius::circular(4));
}

Value internalStyle(const Control& c) {
  const Value internals = c.internals();
  // The null result is what lets a caller fall back to the public style.
  if (!internals.isMap()) return Value();
  return internals.asMap()->get("style");
}

void FocusableButtonState::initState() {
  node_ = std::make_shared<ui::FocusNode>(methodPrefix());
  focusListener_ = ui::ListenerRegistration(node_.get(), [this] { focusChanged(); });
  const ControlPtr& c = control();
  // Remembered so that dispose removes the listener from the very control it was added to.
  listenedControl_ = c;
  std::weak_ptr<bool> alive = alive_;
  invokeListener_ = c->addInvokeMethodListener(
      [this, alive](const std::string& name, const Value& args) -> ui::Future<Value> {
        if (alive.expired()) return ui::readyFuture(Value());
        return invoke(name, args);
      });
}

void FocusableButtonState::dispose() {
  *alive_ = false;
  focusListener_.reset();
  if (auto c = listenedControl_.lock()) c->removeInvokeMethodListener(invokeListener_);
  node_.reset();
}

ui::WidgetRef FocusableButtonState::build(ui::BuildContext& context) {
  try {
    return buildButton(context);
  } catch (const std::exception& e) {
    return errorDisplaying(control()->type(), e);
  }
}

ui::Future<Value> FocusableButtonState::invoke(const std::string& name, const Value& args) {
  debugPrint(std::string(methodPrefix()) + "." + name + "(" + args.toString() + ")");
  if (name == "focus") {
    node_->requestFocus();
    return ui::readyFuture(Value());
  }
  return ui::failedFuture<Value>("Unknown " + std::string(methodPrefix()) + " method: " + name);
}

void FocusableButtonState::focusChanged() {
  if (!node_) return;
  const bool has = node_->hasFocus();
  // A notification that leaves the focus as it was sends nothing; starting from false, the first
  // event can only be "focus".
  if (has == hadFocus_) return;
  hadFocus_ = has;
  if (auto c = listenedControl_.lock()) c->triggerEvent(has ? "focus" : "blur");
}

}  // namespace zorv
