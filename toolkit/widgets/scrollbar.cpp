/*
 * Draws a thumb and an optional track over a scrolling child, and turns presses and drags on them
 * into moves of a scroll position. The state picks the source of that position: the one given, a
 * controller, or, with neither, the one carried by scroll notifications from below. The render
 * object works out the bar's rectangles afresh from the position's metrics for painting, hit
 * testing and pointer handling, so the three agree. Listeners on the source trigger repaints and
 * are held while the object is attached, and a timer hides the bar again after activity.
 */
#include "toolkit/widgets/scrollbar.h"

#include <algorithm>

#include "toolkit/foundation/clock.h"
#include "toolkit/platform/pointer_targets.h"
#include "toolkit/rendering/painting_context.h"
#include "toolkit/rendering/render_box.h"
#include "toolkit/widgets/render_object_widget.h"
#include "toolkit/widgets/scroll_controller.h"
#include "toolkit/widgets/scroll_notification.h"
#include "toolkit/widgets/scroll_position.h"

namespace ui {

namespace {

// Paints the bar over its child and takes the pointer where the bar is.
class RenderScrollbar : public RenderProxyBox, public PointerEventTarget {
 public:
  // The listeners capture this, so they have to be gone before the object is.
  ~RenderScrollbar() override { unsubscribe(); }

  // Runs both at creation, when the object is not attached yet and subscribe does nothing, and on
  // every widget update. Listeners move only when the source changed; a style change alone just
  // repaints.
  void configure(const Scrollbar::Args& args, std::weak_ptr<ScrollPosition> position) {
    style_ = args.style;
    thumbColor_ = args.thumbColor;
    trackColor_ = args.trackColor;
    if (args.controller != controller_ || !sameSource(position)) {
      unsubscribe();
      controller_ = args.controller;
      position_ = std::move(position);
      subscribe();
    }
    markNeedsPaint();
  }

  void attach(PipelineOwner* owner) override {
    RenderProxyBox::attach(owner);
    subscribe();
  }
  void detach() override {
    unsubscribe();
    RenderProxyBox::detach();
  }

  // The child is painted first so that the bar lies on top of it.
  void paint(PaintingContext& context, Offset offset) override {
    RenderProxyBox::paint(context, offset);
    Geometry g;
    if (!geometry(g) || !visible()) return;
    Canvas& canvas = context.canvas();
    if (style_.trackVisibility.value_or(false)) {
      Paint track;
      track.color = trackColor_;
      canvas.drawRect(g.track.shift(offset), track);
    }
    Paint thumb;
    thumb.color = thumbColor_;
    // Without a radius the ends are round: a thickness of 8 gives a radius of 4.
    const Radius radius = style_.radius.value_or(Radius::circular(g.thickness / 2));
    canvas.drawRRect(RRect::fromRectAndRadius(g.thumb.shift(offset), radius), thumb);
  }

  // A visible, interactive bar keeps the hit from the content below it. A hidden one lets presses
  // through, because interactive() also asks for visible().
  bool hitTest(BoxHitTestResult& result, Offset position) override {
    if (!Rect::fromOriginSize(Offset(), size()).contains(position)) return false;
    Geometry g;
    if (interactive() && geometry(g) && g.track.contains(position)) {
      result.add(this, position);
      return true;
    }
    // Elsewhere the content is hit as if the bar were not there; the bar still hears hover.
    const bool hit = hitTestChildren(result, position);
    // Added after the children and without changing the returned result, so hover events arrive
    // here and can bring a hidden bar up.
    result.add(this, position);
    return hit;
  }

  void handlePointerEvent(const PointerEvent& event) override {
    ScrollPosition* p = position();
    Geometry g;
    if (p == nullptr || !geometry(g)) return;
    const Offset local = event.localPosition;
    const bool vertical = g.axis == Axis::vertical;
    const double along = vertical ? local.dy : local.dx;
    switch (event.change) {
      case PointerChange::hover:
        if (g.track.contains(local)) flash();
        return;
      case PointerChange::down: {
        if (!interactive() || !g.track.contains(local) ||
            (event.buttons & PointerButtons::primary) == 0) {
          return;
        }
        // The thumb lies inside the track, so it is tested first; what is left is the free track
        // on either side of it.
        if (g.thumb.contains(local)) {
          dragging_ = true;
          dragLast_ = along;
          p->beginUserScroll();
          flash();
          return;
        }
        // A press on the track pages toward it.
        const double thumbStart = vertical ? g.thumb.top : g.thumb.left;
        // With a viewport of 500 a press moves by 400, leaving a fifth of the old view on screen.
        // The upper bound below is never less than the lower one, as std::clamp requires.
        const double page = 0.8 * p->viewportDimension();
        const double to =
            std::clamp(p->pixels() + (along < thumbStart ? -page : page), p->minScrollExtent(),
                       std::max(p->minScrollExtent(), p->maxScrollExtent()));
        p->animateTo(to, milliseconds(100));
        flash();
        return;
      }
      case PointerChange::move: {
        if (!dragging_) return;
        // The thumb follows the pointer: its free travel spans the whole scroll range.
        const double travel = g.trackLength - g.thumbLength;
        // Each move applies the change since the last event. With a track of 500, a thumb of 100
        // and a range of 2000, the travel is 400, so 10 pixels of pointer scroll the content by
        // 50. A thumb that fills the track has no travel, and the division is skipped.
        const double range = p->maxScrollExtent() - p->minScrollExtent();
        if (travel > 0) p->userScrollBy((along - dragLast_) * range / travel);
        dragLast_ = along;
        flash();
        return;
      }
      case PointerChange::up:
      case PointerChange::cancel:
        if (!dragging_) return;
        dragging_ = false;
        p->endUserScroll(0);
        flash();
        return;
      default:
        return;
    }
  }

 private:
  struct Geometry {
    Axis axis = Axis::vertical;
    double thickness = 0;
    double trackLength = 0;
    double thumbLength = 0;
    Rect track;
    Rect thumb;
  };

  // Compares which object the pointers share rather than the locked values, so two expired
  // pointers to different positions still count as different, and two empty ones as the same.
  bool sameSource(const std::weak_ptr<ScrollPosition>& p) const {
    return !p.owner_before(position_) && !position_.owner_before(p);
  }

  // The direct position wins over the controller. A std::logic_error from the controller counts as
  // having no position, which leaves nothing to draw or hit.
  ScrollPosition* position() const {
    if (auto p = position_.lock()) return p.get();
    if (controller_ && controller_->hasClients()) {
      try {
        return &controller_->position();
      } catch (const std::logic_error&) {
        return nullptr;
      }
    }
    return nullptr;
  }

  bool interactive() const { return style_.interactive.value_or(true) && visible(); }

  // Being dragged keeps the bar visible even when the hide timer fires while the pointer rests.
  bool visible() const { return style_.thumbVisibility.value_or(false) || shown_ || dragging_; }

  // Returns false when there is no bar to show: no position, no layout yet, content that fits the
  // viewport, or no thickness. Callers must not use g then, since it may be partly filled.
  bool geometry(Geometry& g) const {
    ScrollPosition* p = position();
    if (p == nullptr || !hasSize() || !p->hasContentDimensions()) return false;
    const double range = p->maxScrollExtent() - p->minScrollExtent();
    g.thickness = style_.thickness.value_or(Scrollbar::kDefaultThickness);
    if (range <= 0 || g.thickness <= 0) return false;
    g.axis = p->axis();
    const bool vertical = g.axis == Axis::vertical;
    const Size s = size();
    g.trackLength = vertical ? s.height : s.width;
    const double viewport = p->viewportDimension();
    // The thumb's share of the track equals the viewport's share of the content: a viewport of 500
    // with a range of 2000 on a track of 500 gives 100. Very long content stops at
    // kMinThumbLength, or at the track's length if that is shorter, which keeps the clamp bounds
    // in order.
    g.thumbLength = std::clamp(g.trackLength * viewport / (viewport + range),
                               std::min(Scrollbar::kMinThumbLength, g.trackLength), g.trackLength);
    // Clamped so that a position scrolled past either end leaves the thumb at the end of the
    // track.
    const double fraction = std::clamp((p->pixels() - p->minScrollExtent()) / range, 0.0, 1.0);
    const double thumbStart = (g.trackLength - g.thumbLength) * fraction;
    ScrollbarSide side = style_.side;
    if (side == ScrollbarSide::automatic) {
      side = vertical ? ScrollbarSide::right : ScrollbarSide::bottom;
    }
    const double t = g.thickness;
    // Only left is told apart for vertical content and only top for horizontal; a side that does
    // not fit the axis falls back to right or bottom.
    if (vertical) {
      const double left = side == ScrollbarSide::left ? 0 : s.width - t;
      g.track = Rect::fromLTWH(left, 0, t, s.height);
      g.thumb = Rect::fromLTWH(left, thumbStart, t, g.thumbLength);
    } else {
      const double top = side == ScrollbarSide::top ? 0 : s.height - t;
      g.track = Rect::fromLTWH(0, top, s.width, t);
      g.thumb = Rect::fromLTWH(thumbStart, top, g.thumbLength, t);
    }
    return true;
  }

  // Shows the bar for a moment (the automatic behaviour).
  void flash() {
    // Repaints only when the bar was hidden, so callers whose change also moves the thumb ask for
    // a repaint themselves. Each call starts a new kFadeDelay.
    const bool was = shown_;
    shown_ = true;
    hide_ = Timer::once(Scrollbar::kFadeDelay, [this] {
      shown_ = false;
      markNeedsPaint();
    });
    if (!was) markNeedsPaint();
  }

  // Does nothing until attached, and at most once until unsubscribe. The position is preferred,
  // and the controller is listened to only without one. Metrics changes repaint without showing a
  // hidden bar; pixel changes do show it.
  void subscribe() {
    if (!attached() || subscribed_) return;
    subscribed_ = true;
    if (auto p = position_.lock()) {
      pixelsListener_ = p->addListener([this] {
        flash();
        markNeedsPaint();
      });
      metricsListener_ = p->metricsListenable().addListener([this] { markNeedsPaint(); });
      subscribedPosition_ = p;
    } else if (controller_) {
      controllerListener_ = controller_->addListener([this] {
        flash();
        markNeedsPaint();
      });
      subscribedController_ = controller_;
    }
  }

  // May be called repeatedly: detach, the destructor and configure all do so. It goes by the
  // source remembered at subscription, not the current one, and a source that has since died needs
  // no removal.
  void unsubscribe() {
    if (!subscribed_) return;
    subscribed_ = false;
    if (auto p = subscribedPosition_.lock()) {
      p->removeListener(pixelsListener_);
      p->metricsListenable().removeListener(metricsListener_);
    }
    if (auto c = subscribedController_.lock()) c->removeListener(controllerListener_);
    subscribedPosition_.reset();
    subscribedController_.reset();
  }

  ScrollbarStyle style_;
  Color thumbColor_;
  Color trackColor_;
  std::shared_ptr<ScrollController> controller_;
  std::weak_ptr<ScrollPosition> position_;
  bool subscribed_ = false;
  std::weak_ptr<ScrollPosition> subscribedPosition_;
  std::weak_ptr<ScrollController> subscribedController_;
  Listenable::ListenerId pixelsListener_ = 0;
  Listenable::ListenerId metricsListener_ = 0;
  Listenable::ListenerId controllerListener_ = 0;
  bool shown_ = false;
  bool dragging_ = false;
  double dragLast_ = 0;
  Timer hide_;
};

class ScrollbarPaint : public SingleChildRenderObjectWidget {
 public:
  ScrollbarPaint(const Scrollbar::Args& args, std::weak_ptr<ScrollPosition> position)
      : SingleChildRenderObjectWidget(args.child), args_(args), position_(std::move(position)) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override {
    auto r = std::make_unique<RenderScrollbar>();
    r->configure(args_, position_);
    return r;
  }
  void updateRenderObject(BuildContext&, RenderObject& ro) const override {
    static_cast<RenderScrollbar&>(ro).configure(args_, position_);
  }

 private:
  Scrollbar::Args args_;
  std::weak_ptr<ScrollPosition> position_;
};

class ScrollbarState : public State<Scrollbar> {
 public:
  WidgetRef build(BuildContext&) override {
    const auto& args = widget().args();
    std::weak_ptr<ScrollPosition> position =
        args.position ? std::weak_ptr<ScrollPosition>(args.position) : learned_;
    WidgetRef painted = make<ScrollbarPaint>(args, position);
    if (args.position || args.controller) return painted;
    // Without a source, the scrollable right below tells us its position as it scrolls.
    return make<NotificationListener<ScrollNotification>>(
        [this](const ScrollNotification& n) {
          // Depth 0 leaves out scrollables nested deeper. Notifications keep coming during a
          // scroll, so the state rebuilds only when the position is a different one. Until the
          // first arrives, learned_ is empty and no bar is drawn.
          if (n.depth == 0 && n.position != nullptr) {
            auto p = n.position->weak_from_this();
            if (p.lock() != learned_.lock()) setState([&] { learned_ = p; });
          }
          return false;
        },
        painted);
  }

 private:
  // Held weakly, so the bar does not keep a scrollable's position alive after it is gone.
  std::weak_ptr<ScrollPosition> learned_;
};

}  // namespace

std::unique_ptr<StateBase> Scrollbar::createState() const {
  return std::make_unique<ScrollbarState>();
}

}  // namespace ui
