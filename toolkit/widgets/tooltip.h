#pragma once

// A Tooltip explains its child in a small bubble shown in the nearest overlay: after the
// mouse has rested on the child for the wait duration, on a long press (or a tap, as the
// trigger mode says), or when asked. The bubble sits below the child (or above it when it
// does not fit, or when it prefers to), and goes when the mouse leaves, after the exit
// duration, or at the next tap anywhere.

#include <optional>
#include <string>

#include "toolkit/animation/animation_controller.h"
#include "toolkit/foundation/clock.h"
#include "toolkit/painting/box_decoration.h"
#include "toolkit/painting/edge_insets.h"
#include "toolkit/painting/text_style.h"
#include "toolkit/rendering/box_constraints.h"
#include "toolkit/rendering/render_box.h"
#include "toolkit/rendering/text_span.h"
#include "toolkit/widgets/finders.h"
#include "toolkit/widgets/overlay.h"
#include "toolkit/widgets/render_object_widget.h"
#include "toolkit/widgets/ticker_provider.h"
#include "toolkit/widgets/tooltip_trigger_mode.h"

namespace ui {

class Tooltip : public StatefulWidget {
 public:
  struct Args {
    std::string message = {};
    // Shown instead of `message` when given.
    TextSpanRef richMessage = {};
    // Smallest size of the bubble; by default at least 24 high.
    std::optional<BoxConstraints> constraints = {};
    EdgeInsetsGeometry padding = EdgeInsets::symmetric(8, 4);
    // Empty room around the bubble.
    EdgeInsetsGeometry margin = EdgeInsets::all(0);
    // From the child's centre to the near edge of the bubble.
    double verticalOffset = 24;
    bool preferBelow = true;
    bool excludeFromSemantics = false;
    // Absent: grey 700 at 90 % with corners of radius 4.
    std::shared_ptr<const BoxDecoration> decoration = {};
    // Merged onto white 12-pixel text.
    std::optional<TextStyle> textStyle = {};
    std::optional<TextAlign> textAlign = {};
    Duration waitDuration = milliseconds(800);
    // How long a bubble opened by touch (long press or tap) stays.
    Duration showDuration = milliseconds(1500);
    // How long the bubble stays after the mouse has left.
    Duration exitDuration = milliseconds(100);
    TooltipTriggerMode triggerMode = TooltipTriggerMode::longPress;
    bool enableTapToDismiss = true;
    bool enableFeedback = true;
    WidgetRef child = {};
    KeyRef key = {};
  };
  explicit Tooltip(Args args) : StatefulWidget(args.key), args_(std::move(args)) {}
  explicit Tooltip(std::string message, WidgetRef child)
      : Tooltip(Args{.message = std::move(message), .child = std::move(child)}) {}
  const Args& args() const { return args_; }
  // The text the bubble shows (the rich message's plain text when there is one).
  std::string plainMessage() const;
  std::unique_ptr<StateBase> createState() const override;

  static constexpr Duration fadeInDuration = milliseconds(150);
  static constexpr Duration fadeOutDuration = milliseconds(75);

 private:
  Args args_;
};

class TooltipState : public SingleTickerProviderState<Tooltip> {
 public:
  void initState() override;
  void didUpdateWidget(const Tooltip& oldWidget) override;
  void deactivate() override;
  void dispose() override;
  WidgetRef build(BuildContext& context) override;

  // Shows the bubble now (as a long press would, for the show duration unless the mouse is
  // on the child). False when there is nothing to show or no overlay to show it in.
  bool ensureTooltipVisible();
  // Hides the bubble now.
  void hideTooltip();
  bool visible() const { return entry_ != nullptr; }

 private:
  void show(bool untilExit);
  void removeEntry();
  void handlePointerAnywhere(const PointerEvent& event);
  WidgetRef buildBubble(BuildContext& context);

  std::shared_ptr<AnimationController> controller_;
  OverlayEntryRef entry_;
  Timer waitTimer_;
  Timer hideTimer_;
  bool hovering_ = false;
  int pointerRoute_ = 0;
  Offset target_;
};

// Places its child next to a target point: below it by `verticalOffset` (or above when it
// does not fit, or when it prefers to), centred on it horizontally and kept 10 pixels from
// the edges. Takes all the room it is given.
class RenderTooltipPosition : public RenderShiftedBox {
 public:
  RenderTooltipPosition(Offset target, double verticalOffset, bool preferBelow)
      : target_(target), verticalOffset_(verticalOffset), preferBelow_(preferBelow) {}
  void setTarget(Offset target);
  void setVerticalOffset(double offset);
  void setPreferBelow(bool preferBelow);

  // Where a child of `childSize` goes in a box of `size`.
  static Offset positionFor(Size size, Size childSize, Offset target, double verticalOffset,
                            bool preferBelow, double edgeMargin = 10);

 protected:
  void performLayout() override;

 private:
  Offset target_;
  double verticalOffset_;
  bool preferBelow_;
};

class TooltipPosition : public SingleChildRenderObjectWidget {
 public:
  TooltipPosition(Offset target, double verticalOffset, bool preferBelow, WidgetRef child)
      : SingleChildRenderObjectWidget(std::move(child)),
        target_(target),
        verticalOffset_(verticalOffset),
        preferBelow_(preferBelow) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 private:
  Offset target_;
  double verticalOffset_;
  bool preferBelow_;
};

namespace find {
// Elements of tooltips whose message is `message`.
Finder byTooltip(std::string message);
}  // namespace find

}  // namespace ui
