/*
 * Declares immutable widgets that each hold a few layout settings and at most one child. The base
 * class takes the child and key, while the derived class keeps its settings and passes them to a
 * render box through createRenderObject and, on later rebuilds, updateRenderObject. A setting has
 * no setter: to change it, build a new widget, and the existing box receives the new values.
 * KeyedSubtree is the exception, being composed from its child with no render box of its own.
 */
#pragma once

// Single-child layout widgets: thin descriptions of the rendering layer's boxes.

#include <optional>

#include "toolkit/painting/alignment.h"
#include "toolkit/painting/edge_insets.h"
#include "toolkit/rendering/axis.h"
#include "toolkit/rendering/box_constraints.h"
#include "toolkit/rendering/clip.h"
#include "toolkit/widgets/media_query.h"
#include "toolkit/widgets/render_object_widget.h"

namespace ui {

// Accepts direction-dependent insets, which is why the text direction is looked up when the box is
// created or updated and not stored here.
class Padding : public SingleChildRenderObjectWidget {
 public:
  Padding(EdgeInsetsGeometry padding, WidgetRef child = nullptr, KeyRef key = nullptr)
      : SingleChildRenderObjectWidget(std::move(child), std::move(key)), padding_(padding) {}
  const EdgeInsetsGeometry& padding() const { return padding_; }
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 private:
  // Held by value, so later changes to the caller's insets do not reach this widget.
  EdgeInsetsGeometry padding_;
};

// Aligns its child inside itself. Without factors it is as big as allowed; with a factor it
// is the child's size times the factor along that axis.
class Align : public SingleChildRenderObjectWidget {
 public:
  // The child comes before the factors, so a caller that wants a factor without a child must pass
  // nullptr first. FractionallySizedBox has the opposite order.
  explicit Align(AlignmentGeometry alignment, WidgetRef child = nullptr,
                 std::optional<double> widthFactor = std::nullopt,
                 std::optional<double> heightFactor = std::nullopt, KeyRef key = nullptr)
      : SingleChildRenderObjectWidget(std::move(child), std::move(key)),
        alignment_(alignment),
        widthFactor_(widthFactor),
        heightFactor_(heightFactor) {}
  const AlignmentGeometry& alignment() const { return alignment_; }
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 private:
  AlignmentGeometry alignment_;
  // Absent and 1.0 differ: absent fills the allowed space on that axis, while 1.0 fits the child.
  // With a factor of 1.5, a child 40 wide asks for a width of 60.
  std::optional<double> widthFactor_;
  std::optional<double> heightFactor_;
};

// Adds no state: it fixes the alignment and inherits the rest, factors included, so Center(child,
// 1.0) fits the child's width but still fills the height.
class Center : public Align {
 public:
  explicit Center(WidgetRef child = nullptr, std::optional<double> widthFactor = std::nullopt,
                  std::optional<double> heightFactor = std::nullopt, KeyRef key = nullptr)
      : Align(Alignment::center(), std::move(child), widthFactor, heightFactor, std::move(key)) {}
};

// A box of a fixed width and/or height (an absent one follows the child).
class SizedBox : public SingleChildRenderObjectWidget {
 public:
  // Both dimensions must be passed, though either may be std::nullopt. SizedBox(std::nullopt,
  // 16.0) fixes the height at 16 and leaves the width to the child.
  SizedBox(std::optional<double> width, std::optional<double> height, WidgetRef child = nullptr,
           KeyRef key = nullptr)
      : SingleChildRenderObjectWidget(std::move(child), std::move(key)),
        width_(width),
        height_(height) {}
  // As big as the parent allows.
  static std::shared_ptr<const SizedBox> expand(WidgetRef child = nullptr, KeyRef key = nullptr);
  // As small as the parent allows.
  static std::shared_ptr<const SizedBox> shrink(WidgetRef child = nullptr, KeyRef key = nullptr);
  // Uses one number for both axes: square(24) is the same as a width of 24 and a height of 24.
  // Unlike expand and shrink, it takes no key.
  static std::shared_ptr<const SizedBox> square(double dimension, WidgetRef child = nullptr);
  // Both axes are always given here, so this factory cannot leave one to the child.
  static std::shared_ptr<const SizedBox> fromSize(Size size, WidgetRef child = nullptr);

  std::optional<double> width() const { return width_; }
  std::optional<double> height() const { return height_; }
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 private:
  // Derived on demand from the two dimensions, so there is no second copy to keep in step with
  // them.
  BoxConstraints constraints() const;
  std::optional<double> width_;
  std::optional<double> height_;
};

// For ranges that SizedBox cannot express, such as a minimum width with no fixed one; the caller
// supplies the full set of constraints.
class ConstrainedBox : public SingleChildRenderObjectWidget {
 public:
  ConstrainedBox(BoxConstraints constraints, WidgetRef child = nullptr, KeyRef key = nullptr)
      : SingleChildRenderObjectWidget(std::move(child), std::move(key)),
        constraints_(constraints) {}
  const BoxConstraints& constraints() const { return constraints_; }
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 private:
  BoxConstraints constraints_;
};

// Caps the child's size only where the incoming constraints are unbounded.
class LimitedBox : public SingleChildRenderObjectWidget {
 public:
  // Both limits are plain numbers with no absent form, unlike SizedBox's dimensions, so a caller
  // that wants to cap one axis must still choose a value for the other.
  LimitedBox(double maxWidth, double maxHeight, WidgetRef child = nullptr, KeyRef key = nullptr)
      : SingleChildRenderObjectWidget(std::move(child), std::move(key)),
        maxWidth_(maxWidth),
        maxHeight_(maxHeight) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 private:
  double maxWidth_;
  double maxHeight_;
};

class AspectRatio : public SingleChildRenderObjectWidget {
 public:
  // The ratio is required and comes first; it is a single number that applies to the box as a
  // whole, not one factor per axis.
  AspectRatio(double aspectRatio, WidgetRef child = nullptr, KeyRef key = nullptr)
      : SingleChildRenderObjectWidget(std::move(child), std::move(key)),
        aspectRatio_(aspectRatio) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 private:
  double aspectRatio_;
};

// Unlike Align's factors, which multiply the child's size, these are fractions of the space on
// offer: with 300 available, a width factor of 0.5 gives the child 150.
class FractionallySizedBox : public SingleChildRenderObjectWidget {
 public:
  FractionallySizedBox(std::optional<double> widthFactor, std::optional<double> heightFactor,
                       WidgetRef child = nullptr, AlignmentGeometry alignment = Alignment::center(),
                       KeyRef key = nullptr)
      : SingleChildRenderObjectWidget(std::move(child), std::move(key)),
        widthFactor_(widthFactor),
        heightFactor_(heightFactor),
        alignment_(alignment) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 private:
  // An absent factor is kept as such and reaches the render box unchanged, so it must not be read
  // as zero.
  std::optional<double> widthFactor_;
  std::optional<double> heightFactor_;
  AlignmentGeometry alignment_;
};

// Sizing to a child's intrinsic width needs a measuring pass before the layout itself, so nesting
// these deeply gets expensive.
class IntrinsicWidth : public SingleChildRenderObjectWidget {
 public:
  explicit IntrinsicWidth(WidgetRef child = nullptr, std::optional<double> stepWidth = std::nullopt,
                          std::optional<double> stepHeight = std::nullopt, KeyRef key = nullptr)
      : SingleChildRenderObjectWidget(std::move(child), std::move(key)),
        stepWidth_(stepWidth),
        stepHeight_(stepHeight) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 private:
  // Both steps are optional and independent; by default neither is set.
  std::optional<double> stepWidth_;
  std::optional<double> stepHeight_;
};

class IntrinsicHeight : public SingleChildRenderObjectWidget {
 public:
  // Takes no steps, unlike IntrinsicWidth, so the child is its sole input and no
  // updateRenderObject override is declared.
  explicit IntrinsicHeight(WidgetRef child = nullptr, KeyRef key = nullptr)
      : SingleChildRenderObjectWidget(std::move(child), std::move(key)) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
};

// Keeps its child alive (state, layout) without painting it or letting it be hit.
class Offstage : public SingleChildRenderObjectWidget {
 public:
  // Hides by default: Offstage(child) is already offstage, and false must be passed to show the
  // child. Toggling this flag keeps the child in the tree, whereas adding or removing the Offstage
  // wrapper itself changes the tree's shape.
  explicit Offstage(WidgetRef child = nullptr, bool offstage = true, KeyRef key = nullptr)
      : SingleChildRenderObjectWidget(std::move(child), std::move(key)), offstage_(offstage) {}
  bool offstage() const { return offstage_; }
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 private:
  bool offstage_;
};

// Gives the child other constraints than its own (the child may overflow this box).
class OverflowBox : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    // Each limit is separate and optional, so a caller can override, say, maxWidth alone and leave
    // the other three absent.
    std::optional<double> minWidth = {}, maxWidth = {}, minHeight = {}, maxHeight = {};
    AlignmentGeometry alignment = Alignment::center();
    WidgetRef child = {};
    KeyRef key = {};
  };
  // The base class is initialised before args_, so it copies the child and key while args is still
  // intact; the move comes after. The widget therefore holds the child both in its base and in
  // args_.
  explicit OverflowBox(Args args)
      : SingleChildRenderObjectWidget(args.child, args.key), args_(std::move(args)) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 private:
  Args args_;
};

// Lets the child take its natural size; what overflows is clipped.
class UnconstrainedBox : public SingleChildRenderObjectWidget {
 public:
  // With no arguments beyond the child, neither axis is constrained, the child is centered and
  // overflow is cut at a hard edge.
  explicit UnconstrainedBox(WidgetRef child = nullptr,
                            std::optional<Axis> constrainedAxis = std::nullopt,
                            AlignmentGeometry alignment = Alignment::center(),
                            Clip clipBehavior = Clip::hardEdge, KeyRef key = nullptr)
      : SingleChildRenderObjectWidget(std::move(child), std::move(key)),
        constrainedAxis_(constrainedAxis),
        alignment_(alignment),
        clipBehavior_(clipBehavior) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 private:
  // Holds at most one axis; absent means that no axis is singled out.
  std::optional<Axis> constrainedAxis_;
  AlignmentGeometry alignment_;
  Clip clipBehavior_;
};

// Gives a subtree a key without adding anything else (lists of children built elsewhere).
class KeyedSubtree : public StatelessWidget {
 public:
  // The key goes to this wrapper and not to the child, so the child may have a key of its own and
  // the same child can be wrapped under different keys.
  KeyedSubtree(WidgetRef child, KeyRef key) : StatelessWidget(std::move(key)), child_(child) {}
  // Returns the stored reference on each build, so rebuilding this wrapper does not create a new
  // child widget.
  WidgetRef build(BuildContext&) const override { return child_; }

 private:
  WidgetRef child_;
};

}  // namespace ui
