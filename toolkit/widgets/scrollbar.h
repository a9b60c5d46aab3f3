#pragma once

// A scrollbar drawn over the edge of a scrollable: a thumb whose length and place show the
// visible part of the content, on an optional track. Dragging the thumb scrolls in
// proportion; pressing the track pages toward the press. Unset fields take the desktop
// behaviour: a thin thumb that shows while the content scrolls or the mouse is over the bar,
// and hides a moment after.

#include <memory>
#include <optional>

#include "toolkit/foundation/clock.h"
#include "toolkit/foundation/color.h"
#include "toolkit/foundation/geometry.h"
#include "toolkit/widgets/framework.h"

namespace ui {

class ScrollController;
class ScrollPosition;

// The edge the bar is drawn along; automatic: right for vertical content, bottom for
// horizontal.
enum class ScrollbarSide { automatic, left, right, top, bottom };

struct ScrollbarStyle {
  std::optional<bool> thumbVisibility = {};  // true: always shown; unset/false: while scrolling
  std::optional<bool> trackVisibility = {};
  std::optional<double> thickness = {};
  std::optional<Radius> radius = {};
  std::optional<bool> interactive = {};  // the thumb drags and the track pages (default true)
  ScrollbarSide side = ScrollbarSide::automatic;
};

class Scrollbar : public StatefulWidget {
 public:
  static constexpr double kDefaultThickness = 8.0;
  static constexpr double kMinThumbLength = 18.0;
  static constexpr Duration kFadeDelay = milliseconds(600);

  struct Args {
    WidgetRef child = {};
    // The scrollable to show: its controller, or (for the automatic bar) its position; with
    // neither, the nearest scrollable below that sends notifications.
    std::shared_ptr<ScrollController> controller = {};
    std::shared_ptr<ScrollPosition> position = {};
    ScrollbarStyle style = {};
    Color thumbColor = Color(0x80000000);
    Color trackColor = Color(0x14000000);
    KeyRef key = {};
  };
  explicit Scrollbar(Args args) : StatefulWidget(args.key), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  std::unique_ptr<StateBase> createState() const override;

 private:
  Args args_;
};

}  // namespace ui
