#pragma once

// The floating action button: regular (56), small (40), large (96) and extended (56 high with
// an icon and a label). Built on the button core; its numbers come from the widget, then the
// theme's floating-action-button record, then the Material defaults. A hero tag lets page
// transitions fly it.

#include <optional>
#include <string>

#include "toolkit/material/button_style_button.h"

namespace ui {

enum class FloatingActionButtonSize { regular, small, large, extended };

class FloatingActionButton : public StatelessWidget {
 public:
  struct Args {
    FloatingActionButtonSize size = FloatingActionButtonSize::regular;
    // The content of the round forms, or the icon of the extended form.
    WidgetRef child = {};
    // The label of the extended form.
    WidgetRef label = {};
    std::function<void()> onPressed = {};
    std::optional<Color> backgroundColor = {};
    std::optional<Color> foregroundColor = {};
    std::optional<Color> focusColor = {};
    std::optional<Color> hoverColor = {};
    std::optional<Color> splashColor = {};
    std::optional<double> elevation = {};
    std::optional<double> focusElevation = {};
    std::optional<double> hoverElevation = {};
    std::optional<double> highlightElevation = {};
    std::optional<double> disabledElevation = {};
    ShapeBorderPtr shape = {};
    Clip clipBehavior = Clip::none;
    std::shared_ptr<FocusNode> focusNode = {};
    bool autofocus = false;
    std::optional<bool> enableFeedback = {};
    std::optional<MouseCursorName> mouseCursor = {};
    // Unset: no hero.
    std::optional<std::string> heroTag = {};
    // States the owner holds the button in (see ButtonStyleButton::Args::states).
    WidgetStates states = {};
    KeyRef key = {};
  };
  explicit FloatingActionButton(Args args) : StatelessWidget(args.key), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  WidgetRef build(BuildContext& context) const override;

 private:
  Args args_;
};

}  // namespace ui
