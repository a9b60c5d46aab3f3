#pragma once

// What the button renderers share: the icon and content values, the press handler that opens
// the "url" before sending "click", and the state of the stateful ones (one focus handle for
// the view's lifetime whose changes send "focus" and "blur", and the "focus" method).

#include <memory>
#include <optional>
#include <string>

#include "client/src/models/control.h"
#include "client/src/utils/url_opener.h"
#include "client/src/widgets/control_widget.h"
#include "toolkit/foundation/change_notifier.h"
#include "toolkit/foundation/color.h"
#include "toolkit/material/theme_types.h"
#include "toolkit/widgets/focus_manager.h"

namespace ui {
class ThemeData;
}

namespace zorv {

// "icon" (or another name): a child control rendered in place, or an icon code drawn in
// `color`; anything else is absent.
ui::WidgetRef buttonIcon(const Control& c, std::string_view name, std::optional<ui::Color> color);
// "content": a child control, or a string shown as plain text; anything else is absent.
ui::WidgetRef buttonContent(const Control& c);
// Opens the control's "url", if any, then sends "click".
std::function<void()> pressHandler(const ControlPtr& control);
// Sends `event` with no data.
std::function<void()> eventHandler(const ControlPtr& control, const char* event);
// Sends "hover" with true on enter and false on leave.
std::function<void(bool)> hoverHandler(const ControlPtr& control);
// The default shape of the Material buttons: a stadium in Material 3, else a rounded
// rectangle of radius 4.
ui::ShapeBorderPtr defaultButtonShape(const ui::ThemeData& theme);
// The "style" map of the control's "_internals", if any.
Value internalStyle(const Control& c);

// Renderer state with the focus handle and the "focus" method of `methodPrefix`.
class FocusableButtonState : public ui::StateBase {
 public:
  void initState() override;
  void dispose() override;
  ui::WidgetRef build(ui::BuildContext& context) final;

 protected:
  virtual const ControlPtr& control() const = 0;
  // "Button", "IconButton", "CupertinoButton".
  virtual const char* methodPrefix() const = 0;
  virtual ui::WidgetRef buildButton(ui::BuildContext& context) = 0;
  const std::shared_ptr<ui::FocusNode>& focusNode() const { return node_; }

 private:
  ui::Future<Value> invoke(const std::string& name, const Value& args);
  void focusChanged();

  std::shared_ptr<ui::FocusNode> node_;
  ui::ListenerRegistration focusListener_;
  Control::InvokeListenerId invokeListener_ = 0;
  std::weak_ptr<Control> listenedControl_;
  bool hadFocus_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The typed base for one renderer widget W.
template <class W>
class FocusableButtonStateOf : public FocusableButtonState {
 public:
  const W& widget() const { return static_cast<const W&>(widgetBase()); }

 protected:
  const ControlPtr& control() const override { return widget().control(); }
  void didUpdateWidgetBase(const ui::Widget&) override {}
};

// The widget side of a stateful button renderer.
class ButtonRendererWidget : public ui::StatefulWidget {
 public:
  ButtonRendererWidget(ControlPtr control, ui::KeyRef key)
      : ui::StatefulWidget(std::move(key)), control_(std::move(control)) {}
  const ControlPtr& control() const { return control_; }

 private:
  ControlPtr control_;
};

}  // namespace zorv
