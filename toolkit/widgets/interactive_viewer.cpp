/*
 * Shows a child through a matrix that gestures, scroll events and a controller can change. The
 * TransformationController owns the matrix; the viewer's state listens to it and rebuilds its
 * Transform on each change. Gestures and the controller's zoom() and pan() go through scaled() and
 * translated(), which hold the result to the scale limits and the boundary. One animation drives
 * both the timed reset and the glide after a fling, with a mode telling its listener which to
 * compute. The limits depend on laid-out sizes, so before layout only the minimum and maximum
 * scale apply.
 */
#include "toolkit/widgets/interactive_viewer.h"

#include <cmath>
#include <limits>

#include "toolkit/gestures/gesture_binding.h"
#include "toolkit/rendering/transform_box.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/binding.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/gesture_detector.h"
#include "toolkit/widgets/pointer_listener.h"
#include "toolkit/widgets/ticker_provider.h"

namespace ui {

namespace {

// Rounds to nine decimals, so that the tiny residue of inverting a matrix counts as zero in the
// exact comparisons in translated().
double round9(double v) {
  return std::round(v * 1e9) / 1e9;
}

// An infinite boundary margin makes an edge infinite, and callers then skip the boundary limits.
bool isFinite(const Rect& r) {
  return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) &&
         std::isfinite(r.bottom);
}

// std::clamp requires left <= right and top <= bottom.
Offset nearestIn(const Rect& r, Offset p) {
  return Offset(std::clamp(p.dx, r.left, r.right), std::clamp(p.dy, r.top, r.bottom));
}

// How far the viewport, seen through `m`, reaches past the boundary: per axis the largest
// (nearest point inside − corner) over the four corners. Nothing when `m` has no inverse.
std::optional<Offset> overshoot(const Matrix4& m, const Rect& viewport, const Rect& boundary) {
  std::optional<Matrix4> inverse = m.inverted();
  if (!inverse) return std::nullopt;
  Offset worst;
  for (Offset corner :
       {viewport.topLeft(), viewport.topRight(), viewport.bottomLeft(), viewport.bottomRight()}) {
    // The inverse takes a viewport corner to content units, so the result is in content units too.
    // With the content moved right by 20 at scale 1 and a boundary starting at 0, the left corners
    // land at -20 and the overshoot is +20.
    const Offset c = inverse->transformPoint(corner);
    const Offset d = nearestIn(boundary, c) - c;
    if (std::abs(d.dx) > std::abs(worst.dx)) worst.dx = d.dx;
    if (std::abs(d.dy) > std::abs(worst.dy)) worst.dy = d.dy;
  }
  return Offset(round9(worst.dx), round9(worst.dy));
}

// Replaces the whole translation column, z included, and leaves scale and rotation as they are.
Matrix4 withTranslation(Matrix4 m, double x, double y) {
  m.setEntry(0, 3, x);
  m.setEntry(1, 3, y);
  m.setEntry(2, 3, 0);
  return m;
}

// Blends entry by entry: halfway from scale 3 to the identity, the scale is 2.
Matrix4 lerpMatrix(const Matrix4& a, const Matrix4& b, double t) {
  Matrix4 out;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      out.setEntry(row, col, a.entry(row, col) + (b.entry(row, col) - a.entry(row, col)) * t);
    }
  }
  return out;
}

}  // namespace

class InteractiveViewerState : public TickerProviderState<InteractiveViewer> {
 public:
  void initState() override {
    adoptController();
    animation_ = AnimationController::create({.vsync = this});
    animation_->addListener([this] { tick(); });
  }

  void didUpdateWidget(const InteractiveViewer& old) override {
    // Compares the widgets' arguments, not controller_. When both are null, the viewer's own
    // controller stays, and the current transform with it.
    if (old.args().controller != widget().args().controller) {
      // Must come before adoptController(), which overwrites the controller_ that release()
      // detaches from.
      release();
      adoptController();
    }
  }

  void dispose() override {
    release();
    animation_->dispose();
    // The handler registered by onScroll() captures this state, so it must not outlive it.
    if (WidgetsBinding* binding = WidgetsBinding::instance()) {
      binding->gestures().signalResolver().forget(this);
    }
    TickerProviderState<InteractiveViewer>::dispose();
  }

  WidgetRef build(BuildContext&) override {
    const InteractiveViewer::Args& a = widget().args();
    WidgetRef content = a.child;
    if (!a.constrained) {
      content = make<OverflowBox>(OverflowBox::Args{
          .minWidth = 0.0,
          .maxWidth = kInfinity,
          .minHeight = 0.0,
          .maxHeight = kInfinity,
          .alignment = a.alignment.value_or(Alignment::topLeft()),
          .child = content,
      });
    } else if (a.alignment) {
      content = make<Align>(*a.alignment, content);
    }
    // The Listener and GestureDetector sit outside the Transform, so their local positions are in
    // viewport coordinates, as toScene() expects.
    content = make<Transform>(Transform::Args{.transform = controller_->value(), .child = content});
    content = make<Listener>(Listener::Args{
        .onPointerScroll = [this](const PointerEvent& e) { onScroll(e); },
        .behavior = HitTestBehavior::opaque,
        .child = content,
    });
    content = make<GestureDetector>(GestureDetector::Args{
        .onScaleStart = [this](const ScaleStartDetails& d) { onScaleStart(d); },
        .onScaleUpdate = [this](const ScaleUpdateDetails& d) { onScaleUpdate(d); },
        .onScaleEnd = [this](const ScaleEndDetails& d) { onScaleEnd(d); },
        .behavior = HitTestBehavior::opaque,
        .trackpadScrollCausesScale = a.trackpadScrollCausesScale,
        .child = content,
    });
    return make<ClipRect>(content, a.clipBehavior);
  }

  // -- The rules both the gestures and the controller's methods follow ---------------------
  // The viewer's box and the content's box grown by the margin; unknown before layout.
  std::optional<Rect> viewportRect() const {
    auto* box = dynamic_cast<RenderBox*>(context().findRenderObject());
    if (!box || !box->hasSize()) return std::nullopt;
    return Rect::fromOriginSize(Offset(), box->size());
  }

  std::optional<Rect> boundaryRect() const {
    RenderBox* content = contentBox();
    if (!content || !content->hasSize()) return std::nullopt;
    const EdgeInsets& m = widget().args().boundaryMargin;
    const Size s = content->size();
    // A margin of 20 around content of 300 by 200 gives a boundary from (-20, -20) to (320, 220).
    return Rect::fromLTRB(-m.left, -m.top, s.width + m.right, s.height + m.bottom);
  }

  // Returns `m` scaled by `factor` as far as the limits allow. It scales about the content's
  // origin, so a caller that wants a fixed focal point has to translate afterwards.
  Matrix4 scaled(const Matrix4& m, double factor) const {
    const double s = m.getMaxScaleOnAxis();
    // A zero scale cannot be multiplied back up, and the division by `s` below needs it to be
    // nonzero.
    if (factor == 1 || s == 0) return m;
    double total = factor * s;
    const auto viewport = viewportRect();
    const auto boundary = boundaryRect();
    if (viewport && boundary && !boundary->isEmpty() && isFinite(*boundary)) {
      const double cover =
          std::max(viewport->width() / boundary->width(), viewport->height() / boundary->height());
      // Keeps the boundary at least as large as the viewport on both axes. A viewport of 400 by
      // 300 over a boundary of 500 by 600 gives max(0.8, 0.5), so zooming from 1 by 0.5 stops at
      // 0.8.
      if (cover > 0 && std::isfinite(cover)) total = std::max(total, cover);
    }
    const InteractiveViewer::Args& a = widget().args();
    // Applied last, so maxScale wins over the covering scale. The inner max keeps the clamp's
    // bounds in order when maxScale is below minScale.
    total = std::clamp(total, a.minScale, std::max(a.minScale, a.maxScale));
    const double k = total / s;
    return m * Matrix4::scaling(k, k, k);
  }

  // `delta` in content units.
  Matrix4 translated(const Matrix4& m, Offset delta) const {
    if (delta.dx == 0 && delta.dy == 0) return m;
    const Matrix4 candidate = m * Matrix4::translation(delta.dx, delta.dy);
    const auto viewport = viewportRect();
    const auto boundary = boundaryRect();
    if (!viewport || !boundary || !isFinite(*boundary)) return candidate;
    const auto over = overshoot(candidate, *viewport, *boundary);
    // Without an inverse the overshoot is unknown, so the move is dropped.
    if (!over) return m;
    if (over->dx == 0 && over->dy == 0) return candidate;
    const double s = candidate.getMaxScaleOnAxis();
    const Offset t = candidate.getTranslation();
    // The overshoot is in content units and the translation in pixels, hence the factor: 20 units
    // at scale 2 take back 40 pixels.
    const double x = t.dx - over->dx * s;
    const double y = t.dy - over->dy * s;
    const Matrix4 corrected = withTranslation(candidate, x, y);
    const auto again = overshoot(corrected, *viewport, *boundary);
    if (!again) return m;
    if (again->dx == 0 && again->dy == 0) return corrected;
    // Neither axis fits even after the correction, so the matrix stays as it was.
    if (again->dx != 0 && again->dy != 0) return m;
    // An axis that still overshoots goes to translation 0, and the other keeps its corrected
    // value. For content 50 wide in a viewport of 100, a move to x = 10 is corrected to 50, which
    // now overshoots on the left, so x becomes 0.
    return withTranslation(candidate, again->dx == 0 ? x : 0, again->dy == 0 ? y : 0);
  }

  void zoom(double factor) { set(scaled(controller_->value(), factor)); }

  void pan(double dx, double dy, double dz) {
    Matrix4 m = translated(controller_->value(), Offset(dx, dy));
    // Only x and y are held to the boundary; the z move is added afterwards without a limit.
    if (dz != 0) m = m * Matrix4::translation(0, 0, dz);
    set(m);
  }

  void reset(std::optional<Duration> duration) {
    // Ends a running glide or earlier reset, whose next tick would otherwise overwrite the matrix.
    animation_->stop();
    if (!duration || duration->count() <= 0) {
      mode_ = Mode::idle;
      set(Matrix4::identity());
      return;
    }
    // The mode and starting matrix are set before forward(), because tick() depends on both.
    mode_ = Mode::reset;
    resetFrom_ = controller_->value();
    animation_->setDuration(*duration);
    animation_->forward(0.0);
  }

 private:
  enum class Mode { idle, reset, glide };

  RenderBox* contentBox() const {
    // The content is the child of the viewer's transform.
    std::vector<RenderObject*> stack{context().findRenderObject()};
    while (!stack.empty()) {
      RenderObject* node = stack.back();
      stack.pop_back();
      // The search goes down from the viewer's root and ends at the first transform it meets, so
      // transforms within the content are not reached.
      if (auto* t = dynamic_cast<RenderTransform*>(node)) return t->child();
      node->visitChildren([&](RenderObject* child) { stack.push_back(child); });
    }
    return nullptr;
  }

  void adoptController() {
    controller_ = widget().args().controller;
    // Without a controller from the widget, the state makes its own, so controller_ is set from
    // here on.
    if (!controller_) controller_ = std::make_shared<TransformationController>();
    controller_->viewer_ = this;
    listener_ = ListenerRegistration(controller_.get(), [this] { setState(); });
  }

  void release() {
    listener_.reset();
    // If another viewer has since adopted the same controller, its back pointer is left alone.
    if (controller_ && controller_->viewer_ == this) controller_->viewer_ = nullptr;
  }

  void set(const Matrix4& m) { controller_->setValue(m); }

  // -- Gestures ------------------------------------------------------------------------------
  void onScaleStart(const ScaleStartDetails& d) {
    // A new touch halts a glide or reset where it is.
    animation_->stop();
    mode_ = Mode::idle;
    referenceFocal_ = controller_->toScene(d.localFocalPoint);
    scaleAtStart_ = controller_->value().getMaxScaleOnAxis();
    if (widget().args().onInteractionStart) widget().args().onInteractionStart(d);
  }

  void onScaleUpdate(const ScaleUpdateDetails& d) {
    const InteractiveViewer::Args& a = widget().args();
    // A scale of exactly 1 is treated as a pan.
    if (d.scale != 1.0) {
      if (!a.scaleEnabled) return;
      const double current = controller_->value().getMaxScaleOnAxis();
      // d.scale counts from the start of the gesture, while scaled() wants a factor on the current
      // scale. Starting at 2 with d.scale 1.5 and a current scale of 2.5, the factor is 1.2 and
      // the result 3.
      if (current > 0) set(scaled(controller_->value(), scaleAtStart_ * d.scale / current));
      // The point under the fingers stays under them.
      const Offset after = controller_->toScene(d.localFocalPoint);
      set(translated(controller_->value(), after - referenceFocal_));
    } else if (a.panEnabled) {
      const Offset now = controller_->toScene(d.localFocalPoint);
      set(translated(controller_->value(), now - referenceFocal_));
    }
    // Read again because the limits may have refused part of the move. Otherwise the refused part
    // would be carried into the next update.
    referenceFocal_ = controller_->toScene(d.localFocalPoint);
    if (a.onInteractionUpdate) a.onInteractionUpdate(d);
  }

  void onScaleEnd(const ScaleEndDetails& d) {
    const InteractiveViewer::Args& a = widget().args();
    if (a.onInteractionEnd) a.onInteractionEnd(d);
    const Offset v = d.velocity.pixelsPerSecond;
    const double speed = v.distance();
    const double drag = a.interactionEndFrictionCoefficient;
    // Slow releases do not glide. The friction must lie strictly between 0 and 1, so that its
    // logarithm is negative and the speed decays.
    if (!a.panEnabled || speed < 50 || drag <= 0 || drag >= 1) return;
    // Friction: the speed decays by `drag` per second; the glide ends when it is below one
    // pixel a second.
    const double seconds = std::log(1.0 / speed) / std::log(drag);
    if (!(seconds > 0) || !std::isfinite(seconds)) return;
    glideVelocity_ = v;
    glideSeconds_ = seconds;
    glideFrom_ = controller_->value();
    mode_ = Mode::glide;
    animation_->setDuration(Duration(static_cast<std::int64_t>(seconds * 1e6)));
    animation_->forward(0.0);
  }

  // Both modes compute from the matrix saved at the start, not the current one, so skipped frames
  // and rounding do not add up.
  void tick() {
    const double t = animation_->value();
    if (mode_ == Mode::reset) {
      set(lerpMatrix(resetFrom_, Matrix4::identity(), t));
    } else if (mode_ == Mode::glide) {
      const double drag = widget().args().interactionEndFrictionCoefficient;
      const double elapsed = t * glideSeconds_;
      // The integral of drag^t from 0 to `elapsed`. With a drag of 0.5 it is about 0.72 after one
      // second, so a start at 100 pixels a second has covered 72 pixels.
      const double travelled = (std::pow(drag, elapsed) - 1) / std::log(drag);
      const double s = glideFrom_.getMaxScaleOnAxis();
      // Dividing by the scale turns pixels into the content units translated() takes.
      const Offset delta = glideVelocity_ * (travelled / (s > 0 ? s : 1));
      set(translated(glideFrom_, delta));
    }
  }

  // The mouse wheel zooms about the pointer (a trackpad's scroll pans unless told to zoom).
  void onScroll(const PointerEvent&) {
    WidgetsBinding* binding = WidgetsBinding::instance();
    if (!binding) return;
    // Nothing moves yet: the resolver calls handleScroll() later. `this` is the key that dispose()
    // uses to forget the handler.
    binding->gestures().signalResolver().registerHandler(
        this, [this](const PointerEvent& ev) { handleScroll(ev); });
  }

  void handleScroll(const PointerEvent& event) {
    const InteractiveViewer::Args& a = widget().args();
    // The resolver hands over the event as it reached the first handler: its local position
    // is not ours.
    PointerEvent e = event;
    auto* box = dynamic_cast<RenderBox*>(context().findRenderObject());
    if (!box) return;
    if (auto local = box->globalToLocal(e.position)) e.localPosition = *local;
    // Holding control makes a trackpad scroll zoom, whatever the setting.
    const bool pans = e.kind == PointerDeviceKind::trackpad && !a.trackpadScrollCausesScale &&
                      !(e.modifiers & KeyModifiers::control);
    ScaleStartDetails start{e.position, e.localPosition, 0, e.kind, e.timeStamp};
    // A scroll event is played as a short gesture of its own. The start stops any animation and
    // sets the focal point and scale that onScaleUpdate() works from.
    onScaleStart(start);
    ScaleUpdateDetails u;
    u.focalPoint = e.position;
    u.localFocalPoint = e.localPosition;
    u.timeStamp = e.timeStamp;
    if (pans) {
      if (!a.panEnabled) return;
      const double s = controller_->value().getMaxScaleOnAxis();
      set(translated(controller_->value(), e.scrollDelta * (-1.0 / (s > 0 ? s : 1))));
      u.focalPointDelta = e.scrollDelta * -1.0;
      if (a.onInteractionUpdate) a.onInteractionUpdate(u);
    } else {
      if (!a.scaleEnabled || e.scrollDelta.dy == 0) return;
      u.scale = u.horizontalScale = u.verticalScale =
          std::pow(2.0, -e.scrollDelta.dy / (a.scaleFactor > 0 ? a.scaleFactor : 200.0));
      onScaleUpdate(u);
    }
    if (a.onInteractionEnd) a.onInteractionEnd(ScaleEndDetails{});
  }

  std::shared_ptr<TransformationController> controller_;
  ListenerRegistration listener_;
  std::shared_ptr<AnimationController> animation_;
  Mode mode_ = Mode::idle;
  Matrix4 resetFrom_;
  Matrix4 glideFrom_;
  Offset glideVelocity_;
  double glideSeconds_ = 0;
  // The content point last seen under the fingers, in content units.
  Offset referenceFocal_;
  double scaleAtStart_ = 1;
};

void TransformationController::setValue(const Matrix4& value) {
  // Setting an equal matrix notifies nobody, so it causes no rebuild.
  if (value == value_) return;
  value_ = value;
  notifyListeners();
}

Offset TransformationController::toScene(Offset viewportPoint) const {
  std::optional<Matrix4> inverse = value_.inverted();
  // Undoes the transform: at scale 2 and translation 10, viewport x = 50 is content x = 20. A
  // matrix without an inverse returns the point unchanged.
  return inverse ? inverse->transformPoint(viewportPoint) : viewportPoint;
}

// With a viewer attached, its limits apply; without one, the factor is applied as given.
void TransformationController::zoom(double factor) {
  if (viewer_) {
    viewer_->zoom(factor);
  } else if (factor != 1) {
    setValue(value_ * Matrix4::scaling(factor, factor, factor));
  }
}

void TransformationController::pan(double dx, double dy, double dz) {
  if (viewer_) {
    viewer_->pan(dx, dy, dz);
  } else {
    setValue(value_ * Matrix4::translation(dx, dy, dz));
  }
}

void TransformationController::reset(std::optional<Duration> duration) {
  if (viewer_) {
    viewer_->reset(duration);
  } else {
    // With no viewer there is no animation to run, so the duration is ignored and the matrix
    // jumps.
    setValue(Matrix4::identity());
  }
}

std::unique_ptr<StateBase> InteractiveViewer::createState() const {
  return std::make_unique<InteractiveViewerState>();
}

}  // namespace ui
