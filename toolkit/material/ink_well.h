#pragma once

// Ink: the visual answer of a Material surface to touch, hover and focus. An ink response
// recognizes taps and long presses, tracks hover, focus and press, paints a highlight (the
// state layer) for the current states and a splash that grows from the press point, both
// clipped to its shape, and activates on Enter and Space while focused. Everything moves on
// the toolkit clock.

#include <functional>
#include <memory>
#include <optional>

#include "toolkit/gestures/details.h"
#include "toolkit/material/theme_types.h"
#include "toolkit/material/widget_state.h"
#include "toolkit/widgets/focus_manager.h"
#include "toolkit/widgets/framework.h"

namespace ui {

class InkResponse : public StatefulWidget {
 public:
  // How long ink takes: the splash grows over kSplashGrow, fades in over kSplashFadeIn and
  // out over kSplashFadeOut after release; highlights fade over kHighlightFade.
  static constexpr Duration kSplashGrow = std::chrono::milliseconds(225);
  static constexpr Duration kSplashFadeIn = std::chrono::milliseconds(75);
  static constexpr Duration kSplashFadeOut = std::chrono::milliseconds(150);
  static constexpr Duration kHighlightFade = std::chrono::milliseconds(50);
  // The radius of an uncontained response's highlight and splash.
  static constexpr double kDefaultRadius = 35.0;

  struct Args {
    WidgetRef child = {};
    std::function<void()> onTap = {};
    std::function<void(const TapDownDetails&)> onTapDown = {};
    std::function<void()> onTapCancel = {};
    std::function<void()> onLongPress = {};
    std::function<void(bool hovering)> onHover = {};
    std::function<void(bool hasFocus)> onFocusChange = {};
    // Hears every change of the hovered, focused and pressed states.
    std::function<void(const WidgetStates&)> onStatesChanged = {};
    // States decided by the owner (selected, error, ...), merged with the tracked ones.
    WidgetStates states = {};
    // The state layer for the current states; unset states fall back to the colors below.
    WidgetStateProperty<Color> overlayColor = {};
    std::optional<Color> splashColor = {};
    std::optional<Color> highlightColor = {};
    std::optional<Color> hoverColor = {};
    std::optional<Color> focusColor = {};
    // The outline the ink is clipped to; unset: the box (contained) or a circle.
    ShapeBorderPtr customBorder = {};
    // Ink fills the whole box (InkWell) or a circle of `radius` about the center.
    bool containedInkWell = false;
    std::optional<double> radius = {};
    WidgetStateProperty<MouseCursorName> mouseCursor = {};
    std::shared_ptr<FocusNode> focusNode = {};
    bool autofocus = false;
    bool canRequestFocus = true;
    bool enableFeedback = true;
    KeyRef key = {};
  };
  explicit InkResponse(Args args) : StatefulWidget(args.key), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  bool enabled() const { return args_.onTap || args_.onLongPress || args_.onTapDown; }
  std::unique_ptr<StateBase> createState() const override;

 private:
  Args args_;
};

// An ink response whose ink fills its whole box (clipped to `customBorder` when given).
class InkWell : public InkResponse {
 public:
  explicit InkWell(Args args) : InkResponse(contain(std::move(args))) {}

 private:
  static Args contain(Args args) {
    args.containedInkWell = true;
    return args;
  }
};

}  // namespace ui
