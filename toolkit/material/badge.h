#pragma once

// A Material badge: a small dot, or a label in a pill, on the corner of its child. Without a
// child it is just the badge. Unset looks come from the theme's badge theme, then the
// Material 3 defaults (error-colored, a 6 dp dot or a 16 dp pill with 4 dp side padding).

#include <optional>

#include "toolkit/foundation/color.h"
#include "toolkit/painting/alignment.h"
#include "toolkit/painting/edge_insets.h"
#include "toolkit/painting/text_style.h"
#include "toolkit/widgets/framework.h"

namespace ui {

class Badge : public StatelessWidget {
 public:
  struct Args {
    // Absent: the small dot.
    WidgetRef label = {};
    bool isLabelVisible = true;
    std::optional<Color> backgroundColor = {};
    std::optional<Color> textColor = {};
    std::optional<double> smallSize = {};
    std::optional<double> largeSize = {};
    std::optional<TextStyle> textStyle = {};
    std::optional<EdgeInsetsGeometry> padding = {};
    // The point of the child the badge's top start corner is placed at, before `offset`.
    std::optional<AlignmentGeometry> alignment = {};
    // Moves the badge from that point; absent: the dot's start 6 inside the child's end
    // edge, level with its top; a label's start 12 inside, poking 2 above the top.
    std::optional<Offset> offset = {};
    WidgetRef child = {};
    KeyRef key = {};
  };
  explicit Badge(Args args) : StatelessWidget(args.key), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  WidgetRef build(BuildContext& context) const override;

  static constexpr double kSmallSize = 6;
  static constexpr double kLargeSize = 16;
  static constexpr Offset kSmallOffset{-6, 0};
  static constexpr Offset kLargeOffset{-12, -2};

 private:
  Args args_;
};

}  // namespace ui
