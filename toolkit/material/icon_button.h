#pragma once

// The Material icon button in its four looks, optionally a toggle with a selected icon. The
// loose arguments (colors, size, padding, constraints) become a button style that `style`
// overrides field by field.

#include <optional>

#include "toolkit/material/button_style_button.h"
#include "toolkit/rendering/box_constraints.h"

namespace ui {

enum class IconButtonVariant { standard, filled, filledTonal, outlined };

class IconButton : public StatelessWidget {
 public:
  struct Args {
    IconButtonVariant variant = IconButtonVariant::standard;
    WidgetRef icon = {};
    WidgetRef selectedIcon = {};
    // Set: a toggle, selected while true.
    std::optional<bool> isSelected = {};
    std::function<void()> onPressed = {};
    std::function<void()> onLongPress = {};
    std::function<void(bool hovering)> onHover = {};
    std::function<void(bool hasFocus)> onFocusChange = {};
    std::shared_ptr<FocusNode> focusNode = {};
    bool autofocus = false;
    std::optional<double> iconSize = {};
    std::optional<EdgeInsetsGeometry> padding = {};
    std::optional<AlignmentGeometry> alignment = {};
    std::optional<BoxConstraints> constraints = {};
    std::optional<Color> color = {};
    std::optional<Color> selectedColor = {};
    std::optional<Color> disabledColor = {};
    std::optional<Color> hoverColor = {};
    std::optional<Color> focusColor = {};
    std::optional<Color> highlightColor = {};
    std::optional<Color> splashColor = {};
    std::optional<bool> enableFeedback = {};
    std::optional<MouseCursorName> mouseCursor = {};
    std::optional<ButtonStyle> style = {};
    // States the owner holds the button in (see ButtonStyleButton::Args::states).
    WidgetStates states = {};
    KeyRef key = {};
  };
  explicit IconButton(Args args) : StatelessWidget(args.key), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  WidgetRef build(BuildContext& context) const override;

  // The look's defaults for `theme` (toggle: whether `isSelected` is set).
  static ButtonStyle defaultStyle(const ThemeData& theme, IconButtonVariant variant, bool toggle);

 private:
  Args args_;
};

}  // namespace ui
