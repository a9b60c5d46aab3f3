#pragma once

// The core every Material button kind is built on: it resolves the button's style for the
// current states (the widget's own style first, then the kind's component theme, then the
// kind's defaults for the theme's look) and shows it as a Material surface with an ink well
// inside: size limits adjusted by visual density, padding, alignment, colors, outline, shape,
// an elevation animated between states, cursor, focus, and Enter/Space activation.

#include <functional>
#include <memory>
#include <optional>

#include "toolkit/material/button_style.h"
#include "toolkit/rendering/clip.h"
#include "toolkit/widgets/focus_manager.h"
#include "toolkit/widgets/framework.h"

namespace ui {

class ThemeData;

// The state layer (overlay) opacities of Material 3.
inline constexpr double kHoverOpacity = 0.08;
inline constexpr double kFocusOpacity = 0.10;
inline constexpr double kPressedOpacity = 0.10;
// Disabled content and containers.
inline constexpr double kDisabledContentOpacity = 0.38;
inline constexpr double kDisabledContainerOpacity = 0.12;

// The usual overlay: `base` at the hover, focus and press opacities, nothing otherwise.
WidgetStateProperty<Color> stateLayerOverlay(Color base);

class ButtonStyleButton : public StatefulWidget {
 public:
  struct Args {
    // Without a press or long-press handler the button is disabled.
    std::function<void()> onPressed = {};
    std::function<void()> onLongPress = {};
    std::function<void(bool hovering)> onHover = {};
    std::function<void(bool hasFocus)> onFocusChange = {};
    std::optional<ButtonStyle> style = {};
    std::shared_ptr<FocusNode> focusNode = {};
    bool autofocus = false;
    Clip clipBehavior = Clip::none;
    // Set: a toggle, in the selected state while true.
    std::optional<bool> isSelected = {};
    bool error = false;
    // States the owner holds the button in besides those it tracks (a preview of the
    // hovered look, a focused look for a screenshot).
    WidgetStates states = {};
    // The child is an icon before a label: the kind's paddings for that form apply.
    bool iconAndLabel = false;
    WidgetRef child = {};
    KeyRef key = {};
  };

  explicit ButtonStyleButton(Args args) : StatefulWidget(args.key), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  bool enabled() const { return args_.onPressed || args_.onLongPress; }
  std::unique_ptr<StateBase> createState() const override;

  // The kind's complete style for `theme`'s look.
  virtual ButtonStyle defaultStyleOf(BuildContext& context) const = 0;
  // The kind's component theme style, if the theme sets one.
  virtual std::optional<ButtonStyle> themeStyleOf(BuildContext& context) const = 0;

  // An icon, an 8-pixel gap and a label in a row as narrow as they are.
  static WidgetRef iconAndLabelRow(WidgetRef icon, WidgetRef label);

 private:
  Args args_;
};

// An icon, a gap and a label in a row as narrow as they are.
WidgetRef iconLabelRow(WidgetRef icon, WidgetRef label, double gap);

}  // namespace ui
