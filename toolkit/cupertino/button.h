#pragma once

// The iOS-style button: plain (tinted text), filled (a solid fill in the primary color) and
// tinted (a light wash of it), in three sizes. While pressed the whole button fades to
// `pressedOpacity`, and back when let go; a focused button shows a ring.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "toolkit/foundation/color.h"
#include "toolkit/painting/alignment.h"
#include "toolkit/painting/border_radius.h"
#include "toolkit/painting/edge_insets.h"
#include "toolkit/widgets/focus_manager.h"
#include "toolkit/widgets/framework.h"

namespace ui {

enum class CupertinoButtonLook { plain, filled, tinted };
enum class CupertinoButtonSize { small, medium, large };

class CupertinoButton : public StatefulWidget {
 public:
  static constexpr Duration kFadeOut = std::chrono::milliseconds(120);
  static constexpr Duration kFadeIn = std::chrono::milliseconds(180);

  struct Args {
    CupertinoButtonLook look = CupertinoButtonLook::plain;
    CupertinoButtonSize size = CupertinoButtonSize::large;
    WidgetRef child = {};
    // Without either the button is disabled.
    std::function<void()> onPressed = {};
    std::function<void()> onLongPress = {};
    std::function<void(bool hasFocus)> onFocusChange = {};
    // The fill (filled and tinted looks: the color they are made from).
    std::optional<Color> color = {};
    // The text and icon color; unset: the look's own.
    std::optional<Color> foregroundColor = {};
    // The fill while disabled; unset: the tertiary system fill.
    std::optional<Color> disabledColor = {};
    std::optional<Color> focusColor = {};
    std::optional<EdgeInsetsGeometry> padding = {};
    std::optional<Size> minSize = {};
    double pressedOpacity = 0.4;
    BorderRadius borderRadius = BorderRadius::circular(8);
    AlignmentGeometry alignment = Alignment::center();
    // A system cursor name ("click", "basic", ...); unset: click, or basic while disabled.
    std::optional<std::string> mouseCursor = {};
    std::shared_ptr<FocusNode> focusNode = {};
    bool autofocus = false;
    KeyRef key = {};
  };
  explicit CupertinoButton(Args args) : StatefulWidget(args.key), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  bool enabled() const { return args_.onPressed || args_.onLongPress; }
  std::unique_ptr<StateBase> createState() const override;

 private:
  Args args_;
};

}  // namespace ui
