/*
 * Puts a scrollbar, and a scroll view when asked, around a control's child and lets the program
 * drive and watch the scrolling. One controller is shared by the scrollbar, the added scroll view,
 * "scroll_to" calls and auto-scrolling. Calls arrive through a listener on the control, which has
 * to be removed from the same control it was added to. With "on_scroll" set, an outer widget turns
 * the notifications rising from inside into rate-limited "scroll" events.
 */
#include "client/src/widgets/scrollable_control.h"

#include <map>

#include "client/src/utils/debug_print.h"
#include "client/src/widgets/animation_parsers.h"
#include "client/src/widgets/control_widget.h"
#include "client/src/widgets/property_readers.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/binding.h"
#include "toolkit/widgets/layout_builder.h"
#include "toolkit/widgets/scroll_notification.h"
#include "toolkit/widgets/scroll_position.h"
#include "toolkit/widgets/scroll_view.h"
#include "toolkit/widgets/scrollable.h"
#include "toolkit/widgets/scrollbar.h"

namespace zorv {

namespace {

// "scroll": a mode name or {"mode", ...overrides}; nothing means no scrolling.
std::optional<ui::ScrollbarStyle> parseScrollbarConfiguration(const Value& value) {
  // The result is empty for null, for a value that is neither a name nor a map, and for an unknown
  // mode; build() then shows the bare child. A map without "mode" counts as "auto", so
  // {"thickness": 4} is enough to get a scrollbar.
  if (value.isNull()) return std::nullopt;
  Value mode = value;
  const MapPtr map = value.isMap() ? value.asMap() : nullptr;
  if (map) mode = map->get("mode").isNull() ? Value("auto") : map->get("mode");
  if (!mode.isString()) return std::nullopt;
  const std::string name = lowerCase(mode.asString());
  ui::ScrollbarStyle style;
  if (name == "adaptive" || name == "always") {
    style.thumbVisibility = true;
  } else if (name == "hidden") {
    style.thickness = 0.0;
  } else if (name != "auto") {
    return std::nullopt;
  }
  if (!map) return style;
  // Overrides come after the mode and win over it: {"mode": "hidden", "thickness": 6} ends with a
  // thickness of 6, not 0. A value that does not parse leaves the mode's setting as it was.
  if (auto v = parseBool(map->get("thumb_visibility"))) style.thumbVisibility = v;
  if (auto v = parseBool(map->get("track_visibility"))) style.trackVisibility = v;
  if (auto v = parseDouble(map->get("thickness"))) style.thickness = v;
  if (auto v = parseRadius(map->get("radius"))) style.radius = v;
  if (auto v = parseBool(map->get("interactive"))) style.interactive = v;
  const Value side = map->get("orientation");
  if (side.isString()) {
    const std::string s = lowerCase(side.asString());
    if (s == "left") style.side = ui::ScrollbarSide::left;
    if (s == "right") style.side = ui::ScrollbarSide::right;
    if (s == "top") style.side = ui::ScrollbarSide::top;
    if (s == "bottom") style.side = ui::ScrollbarSide::bottom;
  }
  return style;
}

// These names go out as "event_type", so changing one changes what the program receives. The
// switch has no default; the last return covers a value outside the enumerators.
const char* kindName(ui::ScrollNotificationKind kind) {
  switch (kind) {
    case ui::ScrollNotificationKind::start:
      return "start";
    case ui::ScrollNotificationKind::update:
      return "update";
    case ui::ScrollNotificationKind::overscroll:
      return "overscroll";
    case ui::ScrollNotificationKind::user:
      return "user";
    case ui::ScrollNotificationKind::end:
      return "end";
  }
  return "";
}

class ScrollableControl : public ui::StatefulWidget {
 public:
  // The base class is initialised first, so the id is read before `control` is moved into its
  // member. The key ties the state, and with it the scroll position, to the control's id and not
  // to the Control object.
  ScrollableControl(std::shared_ptr<Control> control, ui::WidgetRef child, ui::Axis axis, bool wrap,
                    std::shared_ptr<ui::ScrollController> controller)
      : ui::StatefulWidget(ui::valueKey<std::string>("control_" + std::to_string(control->id()))),
        control_(std::move(control)),
        child_(std::move(child)),
        axis_(axis),
        wrap_(wrap),
        controller_(std::move(controller)) {}
  const std::shared_ptr<Control>& control() const { return control_; }
  const ui::WidgetRef& child() const { return child_; }
  ui::Axis axis() const { return axis_; }
  bool wrap() const { return wrap_; }
  const std::shared_ptr<ui::ScrollController>& controller() const { return controller_; }
  std::unique_ptr<ui::StateBase> createState() const override;

 private:
  std::shared_ptr<Control> control_;
  ui::WidgetRef child_;
  ui::Axis axis_;
  bool wrap_;
  std::shared_ptr<ui::ScrollController> controller_;
};

class ScrollableControlState : public ui::State<ScrollableControl> {
 public:
  // The state makes its own controller when the caller gives none, so `controller_` is not null
  // from here on and the other methods use it without a check.
  void initState() override {
    controller_ = widget().controller();
    if (!controller_) controller_ = std::make_shared<ui::ScrollController>();
    listen(widget().control());
  }

  // The same id can come back with another Control object. The old listener must be removed before
  // listen() runs, because listen() overwrites `listener_`, the only record of its id.
  void didUpdateWidget(const ScrollableControl& old) override {
    if (old.control() != widget().control()) {
      old.control()->removeInvokeMethodListener(listener_);
      listen(widget().control());
    }
    // A widget without a controller leaves the present one in place, so the scroll position is not
    // lost when a caller stops passing one.
    if (widget().controller() && widget().controller() != controller_) {
      controller_ = widget().controller();
    }
  }

  void dispose() override {
    *alive_ = false;
    widget().control()->removeInvokeMethodListener(listener_);
  }

  ui::WidgetRef build(ui::BuildContext& context) override {
    const Control& c = *widget().control();
    debugPrint("ScrollableControl build: " + std::to_string(c.id()));
    const std::optional<ui::ScrollbarStyle> style = parseScrollbarConfiguration(c.get("scroll"));
    // Asked for before the early return below, so it also applies without a scrollbar; the
    // callback does nothing unless something is attached to the controller.
    if (c.get<bool>("auto_scroll", false)) scheduleAutoScroll();
    if (!style) return widget().child();
    const ui::Axis axis = widget().axis();
    auto scrollbar = [this, style, axis](ui::WidgetRef content) {
      return ui::WidgetRef(ui::make<ui::Scrollbar>(ui::Scrollbar::Args{
          .child = ui::make<ui::ScrollConfiguration>(false, std::move(content)),
          .controller = controller_,
          .style = *style,
      }));
    };
    // Without wrapping, no scroll view is added: the child has to scroll by itself, with the same
    // controller, for the scrollbar and "scroll_to" to act on it.
    if (!widget().wrap()) return scrollbar(widget().child());
    ui::WidgetRef child = widget().child();
    std::shared_ptr<ui::ScrollController> controller = controller_;
    // Content shorter than the viewport still fills it, so that alignments that spread free
    // space work inside a scrolling column or row; longer content scrolls.
    (void)context;
    return ui::make<ui::LayoutBuilder>(
        [child, controller, axis, scrollbar](ui::BuildContext&, const ui::BoxConstraints& outer) {
          const bool vertical = axis == ui::Axis::vertical;
          const double extent = vertical ? outer.maxHeight : outer.maxWidth;
          ui::BoxConstraints fill;
          // An unbounded extent sets no minimum, since content cannot be made infinitely long.
          // With a viewport 600 high, content of 400 is stretched to 600, and content of 900 keeps
          // its height and scrolls by up to 300.
          if (std::isfinite(extent)) {
            if (vertical) {
              fill.minHeight = extent;
            } else {
              fill.minWidth = extent;
            }
          }
          return scrollbar(ui::make<ui::SingleChildScrollView>(ui::SingleChildScrollView::Args{
              .axis = axis,
              .controller = controller,
              .child = ui::make<ui::ConstrainedBox>(fill, child),
          }));
        });
  }

 private:
  // Registers this state for the control's method calls and keeps the id for removal. Every call
  // is answered at once with a null value, unknown names included, so the reply to "scroll_to"
  // does not wait for an animation to end.
  void listen(const std::shared_ptr<Control>& control) {
    std::weak_ptr<bool> alive = alive_;
    listener_ = control->addInvokeMethodListener(
        [this, alive](const std::string& name, const Value& args) -> ui::Future<Value> {
          if (alive.expired()) return ui::readyFuture(Value());
          debugPrint("ScrollableControl." + name + "(" + args.toString() + ")");
          if (name == "scroll_to") scrollTo(args);
          return ui::readyFuture(Value());
        });
  }

  // Takes the first target present, in the order "scroll_key", "offset", "delta"; with none of
  // them, or with arguments that are not a map, nothing moves.
  void scrollTo(const Value& args) {
    const MapPtr map = args.isMap() ? args.asMap() : nullptr;
    if (!map) return;
    const ui::Duration duration =
        parseDuration(map->get("duration"), ui::Duration::zero()).value_or(ui::Duration::zero());
    ui::CurvePtr curve = parseCurve(map->get("curve"), ui::Curves::ease());
    // The key is looked up among the view's registered scroll keys and must belong to a widget now
    // in the tree. If it is not found, the call goes on to "offset" or "delta", so a caller can
    // send one of them as a fallback.
    if (Value key = map->get("scroll_key"); !key.isNull()) {
      const std::string text = parseControlKey(key).text;
      if (auto views = ZorvBackendScope::viewsOf(context())) {
        auto it = views->scrollKeys.find(text);
        if (it != views->scrollKeys.end() && it->second->currentContext()) {
          ui::Scrollable::ensureVisible(*it->second->currentContext(), std::nullopt, duration,
                                        curve);
          return;
        }
      }
    }
    // Checked only after the key, because ensureVisible() works from the target's context and not
    // from this controller, whereas the position and offset below need an attached scroll view.
    if (!controller_->hasClients()) return;
    double target = 0;
    if (Value offset = map->get("offset"); !offset.isNull()) {
      target = parseDouble(offset).value_or(0);
      // Negative offsets count back from the end, with -1 as the end itself: at a maximum extent
      // of 500, -1 gives 500 and -101 gives 400.
      if (target < 0) target = controller_->position().maxScrollExtent() + target + 1;
    } else if (Value delta = map->get("delta"); !delta.isNull()) {
      // A delta is relative to the current offset: 120 with a delta of -50 goes to 70. One that
      // does not parse counts as 0 and keeps the place.
      target = controller_->offset() + parseDouble(delta).value_or(0);
    } else {
      return;
    }
    // The duration defaults to zero, so a call without one jumps and its curve has no effect.
    if (duration > ui::Duration::zero()) {
      controller_->animateTo(target, duration, curve);
    } else {
      controller_->jumpTo(target);
    }
  }

  // After this frame, to the end over a second; every build asks again, so new content keeps
  // the view at its end.
  void scheduleAutoScroll() {
    ui::WidgetsBinding* binding = ui::WidgetsBinding::instance();
    if (!binding) return;
    std::weak_ptr<bool> alive = alive_;
    // The wait until after the frame matters because the maximum extent must include the content
    // laid out in it. By then the state may be destroyed, or disposed of but not yet destroyed, so
    // both the pointer and the flag are checked.
    binding->addPostFrameCallback([this, alive](ui::Duration) {
      if (alive.expired() || !*alive.lock() || !controller_->hasClients()) return;
      controller_->animateTo(controller_->position().maxScrollExtent(), std::chrono::seconds(1),
                             ui::Curves::ease());
    });
  }

  std::shared_ptr<ui::ScrollController> controller_;
  Control::InvokeListenerId listener_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

std::unique_ptr<ui::StateBase> ScrollableControl::createState() const {
  return std::make_unique<ScrollableControlState>();
}

// Sends "scroll" for the notifications of the nearest scrollable, at most one per kind and
// interval.
class ScrollNotificationControl : public ui::StatefulWidget {
 public:
  ScrollNotificationControl(std::shared_ptr<Control> control, ui::WidgetRef child)
      : ui::StatefulWidget(ui::valueKey<std::string>("control_" + std::to_string(control->id()))),
        control_(std::move(control)),
        child_(std::move(child)) {}
  const std::shared_ptr<Control>& control() const { return control_; }
  const ui::WidgetRef& child() const { return child_; }
  std::unique_ptr<ui::StateBase> createState() const override;

 private:
  std::shared_ptr<Control> control_;
  ui::WidgetRef child_;
};

// Needs no controller of its own: it sits above the scrollable and hears what rises from it. The
// listener passes each notification to report(), which decides whether an event is sent.
class ScrollNotificationControlState : public ui::State<ScrollNotificationControl> {
 public:
  ui::WidgetRef build(ui::BuildContext&) override {
    return ui::make<ui::NotificationListener<ui::ScrollNotification>>(
        [this](const ui::ScrollNotification& n) {
          report(n);
          return false;
        },
        widget().child());
  }

 private:
  void report(const ui::ScrollNotification& n) {
    // A depth above 0 means the notification comes from a scrollable nested in this one, whose
    // positions would be mistaken for this control's.
    if (n.depth != 0) return;
    const Control& c = *widget().control();
    const std::int64_t interval = parseInt(c.get("scroll_interval")).value_or(10);
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::milliseconds>(ui::Clock::current().now()).count();
    auto last = lastSent_.find(n.kind);
    // The limit is in milliseconds, 10 by default, and a gap equal to it is still dropped: updates
    // at 0, 6, 10 and 12 send those at 0 and 12. Dropped notifications do not move the stored
    // time, so a steady stream cannot hold events back for good.
    if (last != lastSent_.end() && now - last->second <= interval) return;
    lastSent_[n.kind] = now;
    auto data = std::make_shared<ValueMap>();
    data->set("pixels", n.metrics.pixels);
    data->set("min_scroll_extent", n.metrics.minScrollExtent);
    data->set("max_scroll_extent", n.metrics.maxScrollExtent);
    data->set("viewport_dimension", n.metrics.viewportDimension);
    data->set("event_type", kindName(n.kind));
    // The metrics above go with each event; these fields depend on the kind, and start and end add
    // none. An update without a delta omits "scroll_delta" instead of sending a null.
    switch (n.kind) {
      case ui::ScrollNotificationKind::update:
        if (n.scrollDelta) data->set("scroll_delta", *n.scrollDelta);
        break;
      case ui::ScrollNotificationKind::overscroll:
        data->set("overscroll", n.overscroll);
        data->set("velocity", n.velocity);
        break;
      case ui::ScrollNotificationKind::user:
        data->set("direction", n.direction == ui::ScrollDirection::forward   ? "forward"
                               : n.direction == ui::ScrollDirection::reverse ? "reverse"
                                                                             : "idle");
        break;
      default:
        break;
    }
    debugPrint("ScrollNotification " + std::to_string(c.id()) + " event");
    widget().control()->triggerEvent("scroll", Value(data));
  }

  // Times are kept per kind, so a burst of updates does not suppress the "end" that follows it. A
  // kind not sent yet has no entry and passes at once.
  std::map<ui::ScrollNotificationKind, std::int64_t> lastSent_;
};

std::unique_ptr<ui::StateBase> ScrollNotificationControl::createState() const {
  return std::make_unique<ScrollNotificationControlState>();
}

}  // namespace

// The event widget has to be the outer one, since notifications travel up from the scrollable.
// Both widgets carry the same key, which causes no clash because they are parent and child, not
// siblings.
ui::WidgetRef scrollableControl(const std::shared_ptr<Control>& control, ui::WidgetRef child,
                                ui::Axis axis, bool wrapIntoScrollableView,
                                std::shared_ptr<ui::ScrollController> controller) {
  ui::WidgetRef scrollable = ui::make<ScrollableControl>(
      control, std::move(child), axis, wrapIntoScrollableView, std::move(controller));
  if (control->get<bool>("on_scroll", false)) {
    return ui::make<ScrollNotificationControl>(control, scrollable);
  }
  return scrollable;
}

}  // namespace zorv
