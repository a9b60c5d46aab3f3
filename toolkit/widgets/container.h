#pragma once

// The general-purpose box: a composition of the layout and effect widgets.

#include <memory>
#include <optional>

#include "toolkit/foundation/color.h"
#include "toolkit/foundation/matrix4.h"
#include "toolkit/painting/decoration.h"
#include "toolkit/widgets/effects.h"

namespace ui {

// From the inside out: the child aligned, padded (plus the decoration's border), decorated
// (clipped to the decoration's shape when asked), decorated in front, constrained to the
// size, surrounded by the margin, and transformed. Without a child and without size
// constraints the box is as big as allowed (in an unbounded direction: as small).
class Container : public StatelessWidget {
 public:
  struct Args {
    std::optional<AlignmentGeometry> alignment = {};
    std::optional<EdgeInsetsGeometry> padding = {};
    // A plain background color; mutually exclusive with `decoration`, which wins.
    std::optional<Color> color = {};
    std::shared_ptr<const Decoration> decoration = {};
    std::shared_ptr<const Decoration> foregroundDecoration = {};
    std::optional<double> width = {};
    std::optional<double> height = {};
    std::optional<BoxConstraints> constraints = {};
    std::optional<EdgeInsetsGeometry> margin = {};
    std::optional<Matrix4> transform = {};
    std::optional<AlignmentGeometry> transformAlignment = {};
    Clip clipBehavior = Clip::none;
    WidgetRef child = {};
    KeyRef key = {};
  };
  explicit Container(Args args) : StatelessWidget(args.key), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  WidgetRef build(BuildContext& context) const override;

 private:
  Args args_;
};

}  // namespace ui
