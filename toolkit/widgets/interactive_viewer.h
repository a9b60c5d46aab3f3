#pragma once

// A view the user pans and zooms: a drag moves the content, a pinch, a trackpad pinch or the
// mouse wheel zooms it about the pointer, within a scale range and without leaving the
// boundary (the content's box grown by a margin) showing empty space inside the viewport.
// The transformation lives in a controller that the program can also move, zoom and reset.

#include <functional>
#include <memory>
#include <optional>

#include "toolkit/animation/animation_controller.h"
#include "toolkit/foundation/change_notifier.h"
#include "toolkit/foundation/matrix4.h"
#include "toolkit/gestures/details.h"
#include "toolkit/painting/alignment.h"
#include "toolkit/painting/edge_insets.h"
#include "toolkit/rendering/clip.h"
#include "toolkit/widgets/framework.h"

namespace ui {

class InteractiveViewerState;

class TransformationController : public ChangeNotifier {
 public:
  const Matrix4& value() const { return value_; }
  void setValue(const Matrix4& value);
  // The content point under `viewportPoint`.
  Offset toScene(Offset viewportPoint) const;

  // Zooms by `factor` about the content's origin: the scale stays within the viewer's range
  // and never so small that the boundary would not cover the viewport.
  void zoom(double factor);
  // Moves the view by (dx, dy) as far as the boundary allows; dz moves it in depth.
  void pan(double dx, double dy, double dz = 0);
  // Back to no transformation, at once or animated over `duration`.
  void reset(std::optional<Duration> duration = std::nullopt);

 private:
  friend class InteractiveViewerState;
  Matrix4 value_;
  InteractiveViewerState* viewer_ = nullptr;
};

class InteractiveViewer : public StatefulWidget {
 public:
  struct Args {
    WidgetRef child = {};
    // Without one the viewer keeps its own.
    std::shared_ptr<TransformationController> controller = {};
    double minScale = 0.8;
    double maxScale = 2.5;
    // How far the content may move past the viewport's edges.
    EdgeInsets boundaryMargin = {};
    // The content is laid out within the viewer's constraints (else at its own size).
    bool constrained = true;
    bool panEnabled = true;
    bool scaleEnabled = true;
    // Two-finger trackpad scrolling zooms instead of panning.
    bool trackpadScrollCausesScale = false;
    // Mouse-wheel scroll distance that doubles (or halves) the scale.
    double scaleFactor = 200.0;
    // Deceleration of the glide after a pan is let go.
    double interactionEndFrictionCoefficient = 0.0000135;
    std::optional<Alignment> alignment = {};
    Clip clipBehavior = Clip::hardEdge;
    std::function<void(const ScaleStartDetails&)> onInteractionStart = {};
    std::function<void(const ScaleUpdateDetails&)> onInteractionUpdate = {};
    std::function<void(const ScaleEndDetails&)> onInteractionEnd = {};
    KeyRef key = {};
  };
  explicit InteractiveViewer(Args args) : StatefulWidget(args.key), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  std::unique_ptr<StateBase> createState() const override;

 private:
  Args args_;
};

}  // namespace ui
