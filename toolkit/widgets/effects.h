/*
 * Each widget here is an immutable description: the constructor stores the settings, hands child
 * and key to SingleChildRenderObjectWidget, and offers no setters. createRenderObject turns the
 * settings into a render object and updateRenderObject copies them into an existing one, so a
 * change is made by building a new widget and not by altering an old one. RepaintBoundary has no
 * settings and therefore only creates. CustomPaint and Transform gather their many options in an
 * Args struct, while the others take them as constructor parameters, with the child mostly near
 * the front and the key last.
 */
#pragma once

// Widgets that change how their child is painted or hit: opacity, clips, filters, masks,
// decorations, custom painting, transforms, pointer behaviour and repaint boundaries.

#include <functional>
#include <memory>
#include <optional>

#include "toolkit/foundation/matrix4.h"
#include "toolkit/painting/border_radius.h"
#include "toolkit/painting/box_fit.h"
#include "toolkit/painting/decoration.h"
#include "toolkit/painting/filters.h"
#include "toolkit/painting/path.h"
#include "toolkit/painting/shader.h"
#include "toolkit/rendering/custom_paint.h"
#include "toolkit/rendering/decorated_box.h"
#include "toolkit/widgets/basic.h"

namespace ui {

// Paints the child with the given opacity; layout settings are not part of this widget.
class Opacity : public SingleChildRenderObjectWidget {
 public:
  // The value is stored exactly as given, and the same number reaches the render object on
  // creation and on update.
  Opacity(double opacity, WidgetRef child = nullptr, KeyRef key = nullptr)
      : SingleChildRenderObjectWidget(std::move(child), std::move(key)), opacity_(opacity) {}
  double opacity() const { return opacity_; }
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 private:
  double opacity_;
};

// Clips the child to a rectangle, which `clipper` can compute from a size.
class ClipRect : public SingleChildRenderObjectWidget {
 public:
  using Clipper = std::function<Rect(Size)>;
  // Defaults to a hard edge, unlike the other clips in this header: an upright rectangle on whole
  // pixels has no slanted or curved edge to smooth.
  explicit ClipRect(WidgetRef child = nullptr, Clip clipBehavior = Clip::hardEdge,
                    Clipper clipper = nullptr, KeyRef key = nullptr)
      : SingleChildRenderObjectWidget(std::move(child), std::move(key)),
        clipBehavior_(clipBehavior),
        clipper_(std::move(clipper)) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 private:
  Clip clipBehavior_;
  // Empty when no clipper was given, and passed on in that state. Whatever the function captures
  // must live as long as this widget and the render object that receives it.
  Clipper clipper_;
};

// Clips the child to a rounded rectangle, given by a radius or by a clipper that returns the whole
// RRect.
class ClipRRect : public SingleChildRenderObjectWidget {
 public:
  using Clipper = std::function<RRect(Size)>;
  // The radius is required even when a clipper is supplied. The edge is antialiased by default,
  // since a hard edge shows steps along the curved corners.
  explicit ClipRRect(BorderRadius borderRadius, WidgetRef child = nullptr,
                     Clip clipBehavior = Clip::antiAlias, Clipper clipper = nullptr,
                     KeyRef key = nullptr)
      : SingleChildRenderObjectWidget(std::move(child), std::move(key)),
        borderRadius_(borderRadius),
        clipBehavior_(clipBehavior),
        clipper_(std::move(clipper)) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 private:
  BorderRadius borderRadius_;
  Clip clipBehavior_;
  // Returns a complete RRect, corners included, and so does not merely adjust `borderRadius_`.
  Clipper clipper_;
};

// Clips the child to an oval. The clipper returns a Rect and not a path, as an oval is fully
// described by the rectangle around it.
class ClipOval : public SingleChildRenderObjectWidget {
 public:
  using Clipper = std::function<Rect(Size)>;
  explicit ClipOval(WidgetRef child = nullptr, Clip clipBehavior = Clip::antiAlias,
                    Clipper clipper = nullptr, KeyRef key = nullptr)
      : SingleChildRenderObjectWidget(std::move(child), std::move(key)),
        clipBehavior_(clipBehavior),
        clipper_(std::move(clipper)) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 private:
  Clip clipBehavior_;
  Clipper clipper_;
};

// Clips the child to a path of any shape, computed from a size.
class ClipPath : public SingleChildRenderObjectWidget {
 public:
  using Clipper = std::function<Path(Size)>;
  // The clipper comes first and has no default, because nothing else here describes a shape.
  explicit ClipPath(Clipper clipper, WidgetRef child = nullptr,
                    Clip clipBehavior = Clip::antiAlias, KeyRef key = nullptr)
      : SingleChildRenderObjectWidget(std::move(child), std::move(key)),
        clipper_(std::move(clipper)),
        clipBehavior_(clipBehavior) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 private:
  // A function of the size and not a fixed path, so that the shape can follow the box when layout
  // changes it.
  Clipper clipper_;
  Clip clipBehavior_;
};

// Applies a color filter to the painted child.
class ColorFiltered : public SingleChildRenderObjectWidget {
 public:
  ColorFiltered(ColorFilter filter, WidgetRef child = nullptr, KeyRef key = nullptr)
      : SingleChildRenderObjectWidget(std::move(child), std::move(key)), filter_(filter) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 private:
  // Held by value, unlike the ImageFilter of the two widgets below, which is shared through a
  // pointer.
  ColorFilter filter_;
};

// Applies an image filter (a blur, a matrix) to the painted child.
class ImageFiltered : public SingleChildRenderObjectWidget {
 public:
  // The filter comes before the child and has no default. It is moved into the field, so the
  // widget shares ownership with whoever else holds it.
  ImageFiltered(std::shared_ptr<const ImageFilter> filter, WidgetRef child = nullptr,
                KeyRef key = nullptr)
      : SingleChildRenderObjectWidget(std::move(child), std::move(key)),
        filter_(std::move(filter)) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 private:
  // Pointer to const: one filter can serve several widgets, and none of them can change it for the
  // others.
  std::shared_ptr<const ImageFilter> filter_;
};

// Filters what was painted behind it (inside the enclosing clip), then paints the child.
class BackdropFilter : public SingleChildRenderObjectWidget {
 public:
  // With srcOver the filtered backdrop is laid over what is already there, so where it is opaque
  // it replaces the sharp original.
  BackdropFilter(std::shared_ptr<const ImageFilter> filter, WidgetRef child = nullptr,
                 BlendMode blendMode = BlendMode::srcOver, KeyRef key = nullptr)
      : SingleChildRenderObjectWidget(std::move(child), std::move(key)),
        filter_(std::move(filter)),
        blendMode_(blendMode) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 private:
  std::shared_ptr<const ImageFilter> filter_;
  BlendMode blendMode_;
};

// Paints the child through a shader made for its bounds, blended with `blendMode`.
class ShaderMask : public SingleChildRenderObjectWidget {
 public:
  using ShaderCallback = std::function<std::shared_ptr<const Shader>(const Rect& bounds)>;
  // Modulate multiplies the shader's color with the child's: an opaque white shader leaves the
  // child unchanged, and a shader alpha of 0.5 over a child alpha of 0.8 gives 0.4.
  ShaderMask(ShaderCallback shaderCallback, WidgetRef child = nullptr,
             BlendMode blendMode = BlendMode::modulate, KeyRef key = nullptr)
      : SingleChildRenderObjectWidget(std::move(child), std::move(key)),
        shaderCallback_(std::move(shaderCallback)),
        blendMode_(blendMode) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 private:
  // Kept as a function because the shader depends on bounds that are known only after layout.
  // Anything it captures by reference must outlive the widget and its render object.
  ShaderCallback shaderCallback_;
  BlendMode blendMode_;
};

// Paints its child into a layer of its own, so that changes inside and outside it repaint
// separately.
class RepaintBoundary : public SingleChildRenderObjectWidget {
 public:
  explicit RepaintBoundary(WidgetRef child = nullptr, KeyRef key = nullptr)
      : SingleChildRenderObjectWidget(std::move(child), std::move(key)) {}
  // There is no updateRenderObject override beside it; a setting added to this class would need
  // one to take effect after a rebuild.
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
};

// The subtree cannot be hit while `ignoring`; what lies behind it can.
class IgnorePointer : public SingleChildRenderObjectWidget {
 public:
  // Ignores by default. Passing false keeps the widget in its place in the tree, so the effect can
  // be toggled without rebuilding the subtree under a different parent.
  explicit IgnorePointer(WidgetRef child = nullptr, bool ignoring = true, KeyRef key = nullptr)
      : SingleChildRenderObjectWidget(std::move(child), std::move(key)), ignoring_(ignoring) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 private:
  bool ignoring_;
};

// The subtree cannot be hit while `absorbing`, and neither can what lies behind it.
class AbsorbPointer : public SingleChildRenderObjectWidget {
 public:
  // Absorbs by default. Choose this over IgnorePointer when widgets underneath must not react, as
  // with a blocked page below a progress display.
  explicit AbsorbPointer(WidgetRef child = nullptr, bool absorbing = true, KeyRef key = nullptr)
      : SingleChildRenderObjectWidget(std::move(child), std::move(key)), absorbing_(absorbing) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 private:
  bool absorbing_;
};

// Its subtree is hit as usual, but the hit test goes on to what lies behind it as if it had
// not been hit, so both receive the events.
class HitTestTransparent : public SingleChildRenderObjectWidget {
 public:
  // Transparent by default; false gives ordinary hit testing while the widget stays in the tree.
  explicit HitTestTransparent(WidgetRef child = nullptr, bool transparent = true,
                              KeyRef key = nullptr)
      : SingleChildRenderObjectWidget(std::move(child), std::move(key)),
        transparent_(transparent) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 private:
  bool transparent_;
};

// Paints a decoration together with the child, on the side of it that `position` names.
class DecoratedBox : public SingleChildRenderObjectWidget {
 public:
  // The decoration is required and shared; being const, it can be reused by many boxes.
  DecoratedBox(std::shared_ptr<const Decoration> decoration, WidgetRef child = nullptr,
               DecorationPosition position = DecorationPosition::background,
               KeyRef key = nullptr)
      : SingleChildRenderObjectWidget(std::move(child), std::move(key)),
        decoration_(std::move(decoration)),
        position_(position) {}
  // Returns a reference into this widget, so copy the pointer if it has to outlast the widget.
  const std::shared_ptr<const Decoration>& decoration() const { return decoration_; }
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 private:
  std::shared_ptr<const Decoration> decoration_;
  DecorationPosition position_;
};

// Paints with `painter` behind the child and `foregroundPainter` in front of it; without a
// child it takes `size` (within its constraints).
class CustomPaint : public SingleChildRenderObjectWidget {
 public:
  // Every member has a default, so callers can name just the ones they need with designated
  // initializers, which must follow the declaration order.
  struct Args {
    std::shared_ptr<CustomPainter> painter = {};
    // Independent of `painter`: either one, both or neither may be set.
    std::shared_ptr<CustomPainter> foregroundPainter = {};
    Size size = {};
    WidgetRef child = {};
    KeyRef key = {};
  };
  // Child and key are copied, not moved, into the base. The base is initialized before `args_`, so
  // `args` is still whole when it is moved into the field.
  explicit CustomPaint(Args args)
      : SingleChildRenderObjectWidget(args.child, args.key), args_(std::move(args)) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 private:
  Args args_;
};

// Paints (and, unless told otherwise, hit tests) the child through a matrix, about `origin`
// and/or the point of the child that `alignment` names. Layout is not affected.
class Transform : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    Matrix4 transform = {};
    // An offset in logical coordinates, and separate from `alignment`, which is relative to the
    // child's size. Unset is distinct from a zero offset.
    std::optional<Offset> origin = {};
    // Optional, so that a plain matrix can apply about the top left corner; the rotate and scale
    // factories always fill it in.
    std::optional<AlignmentGeometry> alignment = {};
    // When false, hits are tested where the child was laid out and not where it is painted.
    bool transformHitTests = true;
    WidgetRef child = {};
    KeyRef key = {};
  };
  // Copies child and key before moving the rest, as CustomPaint does, so `args().child` still
  // names the child.
  explicit Transform(Args args)
      : SingleChildRenderObjectWidget(args.child, args.key), args_(std::move(args)) {}
  // Turns the child by `radians` clockwise about its center (or `alignment`).
  static std::shared_ptr<const Transform> rotate(double radians, WidgetRef child,
                                                 AlignmentGeometry alignment = Alignment::center());
  // Separate factors for the two axes: (2, 1) doubles the width alone, and (-1, 1) mirrors the
  // child left to right.
  static std::shared_ptr<const Transform> scale(double sx, double sy, WidgetRef child,
                                                AlignmentGeometry alignment = Alignment::center());
  // Shifts the painting only; neighbors keep their positions, because layout still uses the
  // unshifted place.
  static std::shared_ptr<const Transform> translate(Offset offset, WidgetRef child);
  const Args& args() const { return args_; }
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 private:
  Args args_;
};

// Turns the child by quarter turns before layout: the box takes the turned size.
class RotatedBox : public SingleChildRenderObjectWidget {
 public:
  // One turn is 90 degrees: a child of 100 by 40 gives a box of 40 by 100 after one turn, and of
  // 100 by 40 again after two. Transform::rotate would leave the box at 100 by 40.
  RotatedBox(int quarterTurns, WidgetRef child = nullptr, KeyRef key = nullptr)
      : SingleChildRenderObjectWidget(std::move(child), std::move(key)),
        quarterTurns_(quarterTurns) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 private:
  int quarterTurns_;
};

// Scales and positions the child within itself according to `fit`.
class FittedBox : public SingleChildRenderObjectWidget {
 public:
  // Under contain, a 200 by 100 child in a 100 by 100 box is scaled by 0.5 to 100 by 50, and
  // center alignment leaves 25 above and below.
  explicit FittedBox(WidgetRef child = nullptr, BoxFit fit = BoxFit::contain,
                     AlignmentGeometry alignment = Alignment::center(),
                     Clip clipBehavior = Clip::none, KeyRef key = nullptr)
      : SingleChildRenderObjectWidget(std::move(child), std::move(key)),
        fit_(fit),
        alignment_(alignment),
        clipBehavior_(clipBehavior) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 private:
  BoxFit fit_;
  AlignmentGeometry alignment_;
  // None by default. A fit such as cover can make the child larger than the box, and its overflow
  // is then painted outside unless a clip is chosen.
  Clip clipBehavior_;
};

}  // namespace ui
