#pragma once

// Widgets that animate their own properties: give one a new target value and it moves from
// the value it shows now to the new one over its duration and curve, then calls onEnd once.
// On first display the value is shown at once.

#include <functional>
#include <optional>

#include "toolkit/foundation/matrix4.h"
#include "toolkit/painting/alignment.h"
#include "toolkit/painting/edge_insets.h"
#include "toolkit/rendering/box_constraints.h"
#include "toolkit/rendering/clip.h"
#include "toolkit/widgets/implicit_animations_base.h"
#include "toolkit/widgets/implicit_animations_size.h"

namespace ui {

// What every implicitly animated widget takes besides its own values.
struct ImplicitAnimation {
  Duration duration{0};
  CurvePtr curve = nullptr;  // linear when absent
  std::function<void()> onEnd = {};
};

class AnimatedOpacity : public ImplicitlyAnimatedWidget {
 public:
  AnimatedOpacity(double opacity, WidgetRef child, ImplicitAnimation animation,
                  KeyRef key = nullptr)
      : ImplicitlyAnimatedWidget(animation.duration, std::move(animation.curve),
                                 std::move(animation.onEnd), std::move(key)),
        opacity_(opacity),
        child_(std::move(child)) {}
  double opacity() const { return opacity_; }
  const WidgetRef& child() const { return child_; }
  std::unique_ptr<StateBase> createState() const override;

 private:
  double opacity_;
  WidgetRef child_;
};

class AnimatedAlign : public ImplicitlyAnimatedWidget {
 public:
  AnimatedAlign(AlignmentGeometry alignment, WidgetRef child, ImplicitAnimation animation,
                std::optional<double> widthFactor = std::nullopt,
                std::optional<double> heightFactor = std::nullopt, KeyRef key = nullptr)
      : ImplicitlyAnimatedWidget(animation.duration, std::move(animation.curve),
                                 std::move(animation.onEnd), std::move(key)),
        alignment_(alignment),
        child_(std::move(child)),
        widthFactor_(widthFactor),
        heightFactor_(heightFactor) {}
  const AlignmentGeometry& alignment() const { return alignment_; }
  const WidgetRef& child() const { return child_; }
  std::optional<double> widthFactor() const { return widthFactor_; }
  std::optional<double> heightFactor() const { return heightFactor_; }
  std::unique_ptr<StateBase> createState() const override;

 private:
  AlignmentGeometry alignment_;
  WidgetRef child_;
  std::optional<double> widthFactor_;
  std::optional<double> heightFactor_;
};

class AnimatedPadding : public ImplicitlyAnimatedWidget {
 public:
  AnimatedPadding(EdgeInsetsGeometry padding, WidgetRef child, ImplicitAnimation animation,
                  KeyRef key = nullptr)
      : ImplicitlyAnimatedWidget(animation.duration, std::move(animation.curve),
                                 std::move(animation.onEnd), std::move(key)),
        padding_(padding),
        child_(std::move(child)) {}
  const EdgeInsetsGeometry& padding() const { return padding_; }
  const WidgetRef& child() const { return child_; }
  std::unique_ptr<StateBase> createState() const override;

 private:
  EdgeInsetsGeometry padding_;
  WidgetRef child_;
};

// A Positioned child of a Stack whose placement moves. Give at most two of left, right and
// width, and at most two of top, bottom and height.
class AnimatedPositioned : public ImplicitlyAnimatedWidget {
 public:
  struct Placement {
    std::optional<double> left = std::nullopt;
    std::optional<double> top = std::nullopt;
    std::optional<double> right = std::nullopt;
    std::optional<double> bottom = std::nullopt;
    std::optional<double> width = std::nullopt;
    std::optional<double> height = std::nullopt;
    bool operator==(const Placement&) const = default;
  };
  AnimatedPositioned(Placement placement, WidgetRef child, ImplicitAnimation animation,
                     KeyRef key = nullptr)
      : ImplicitlyAnimatedWidget(animation.duration, std::move(animation.curve),
                                 std::move(animation.onEnd), std::move(key)),
        placement_(placement),
        child_(std::move(child)) {}
  const Placement& placement() const { return placement_; }
  const WidgetRef& child() const { return child_; }
  std::unique_ptr<StateBase> createState() const override;

 private:
  Placement placement_;
  WidgetRef child_;
};

// Turns its child by `turns` full turns (0.25 is a quarter turn clockwise) about `alignment`.
class AnimatedRotation : public ImplicitlyAnimatedWidget {
 public:
  AnimatedRotation(double turns, WidgetRef child, ImplicitAnimation animation,
                   Alignment alignment = Alignment::center(), KeyRef key = nullptr)
      : ImplicitlyAnimatedWidget(animation.duration, std::move(animation.curve),
                                 std::move(animation.onEnd), std::move(key)),
        turns_(turns),
        child_(std::move(child)),
        alignment_(alignment) {}
  double turns() const { return turns_; }
  const WidgetRef& child() const { return child_; }
  Alignment alignment() const { return alignment_; }
  std::unique_ptr<StateBase> createState() const override;

 private:
  double turns_;
  WidgetRef child_;
  Alignment alignment_;
};

// Scales its child uniformly about `alignment`.
class AnimatedScale : public ImplicitlyAnimatedWidget {
 public:
  AnimatedScale(double scale, WidgetRef child, ImplicitAnimation animation,
                Alignment alignment = Alignment::center(), KeyRef key = nullptr)
      : ImplicitlyAnimatedWidget(animation.duration, std::move(animation.curve),
                                 std::move(animation.onEnd), std::move(key)),
        scale_(scale),
        child_(std::move(child)),
        alignment_(alignment) {}
  double scale() const { return scale_; }
  const WidgetRef& child() const { return child_; }
  Alignment alignment() const { return alignment_; }
  std::unique_ptr<StateBase> createState() const override;

 private:
  double scale_;
  WidgetRef child_;
  Alignment alignment_;
};

// Shifts its child by `offset` in fractions of the child's own size (dx 1.0: one width to
// the right). Layout is unaffected; hit tests follow the painted position.
class AnimatedSlide : public ImplicitlyAnimatedWidget {
 public:
  AnimatedSlide(Offset offset, WidgetRef child, ImplicitAnimation animation, KeyRef key = nullptr)
      : ImplicitlyAnimatedWidget(animation.duration, std::move(animation.curve),
                                 std::move(animation.onEnd), std::move(key)),
        offset_(offset),
        child_(std::move(child)) {}
  Offset offset() const { return offset_; }
  const WidgetRef& child() const { return child_; }
  std::unique_ptr<StateBase> createState() const override;

 private:
  Offset offset_;
  WidgetRef child_;
};

// A Container whose decoration, padding, margin, alignment, size constraints and transform
// animate.
class AnimatedContainer : public ImplicitlyAnimatedWidget {
 public:
  struct Args {
    std::optional<AlignmentGeometry> alignment = std::nullopt;
    std::optional<EdgeInsetsGeometry> padding = std::nullopt;
    std::optional<Color> color = std::nullopt;  // shorthand for a decoration with a color
    DecorationPtr decoration = nullptr;
    DecorationPtr foregroundDecoration = nullptr;
    std::optional<double> width = std::nullopt;
    std::optional<double> height = std::nullopt;
    std::optional<BoxConstraints> constraints = std::nullopt;
    std::optional<EdgeInsetsGeometry> margin = std::nullopt;
    std::optional<Matrix4> transform = std::nullopt;
    std::optional<AlignmentGeometry> transformAlignment = std::nullopt;
    Clip clipBehavior = Clip::none;
    WidgetRef child = nullptr;
    ImplicitAnimation animation = {};
    KeyRef key = nullptr;
  };
  explicit AnimatedContainer(Args args);
  const Args& args() const { return args_; }
  std::unique_ptr<StateBase> createState() const override;

  // The constraints the container applies: `constraints` tightened by width and height.
  std::optional<BoxConstraints> effectiveConstraints() const;
  // The decoration it paints: `decoration`, or a box of `color`.
  DecorationPtr effectiveDecoration() const;

 private:
  Args args_;
};

}  // namespace ui
