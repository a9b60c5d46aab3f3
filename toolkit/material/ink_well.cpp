/*
 * Draws press splashes and a fading state layer over a child, and handles the pointer, focus and
 * key input that drives them. Handlers route state changes through setTracked, which tells the
 * owner, retargets the highlight and requests a rebuild. Animation bypasses the build: a ticker
 * writes the time, the blended highlight and the surviving splashes into a shared model, and the
 * painter listening to that model redraws. The ticker stops when nothing moves, so code that
 * starts or releases an effect has to call ensureTicking.
 */
#include "toolkit/material/ink_well.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "toolkit/animation/curves.h"
#include "toolkit/foundation/change_notifier.h"
#include "toolkit/foundation/clock.h"
#include "toolkit/gestures/mouse_cursor.h"
#include "toolkit/material/theme.h"
#include "toolkit/painting/canvas.h"
#include "toolkit/rendering/render_box.h"
#include "toolkit/widgets/actions.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/focus_scope.h"
#include "toolkit/widgets/gesture_detector.h"
#include "toolkit/widgets/media_query.h"
#include "toolkit/widgets/pointer_listener.h"
#include "toolkit/widgets/ticker_provider.h"

namespace ui {

namespace {

// One circle of ink. Its color is fixed at the start, so later state changes do not recolor it,
// and it is found by id because the vector may move or erase its elements. `released` stays empty
// while the press is held, which holds off the fade-out.
struct Splash {
  std::uint64_t id = 0;
  Offset center;
  double radius = 0;
  Color color;
  Duration start{0};
  std::optional<Duration> released;
};

double fraction(Duration elapsed, Duration total) {
  // A zero duration counts as finished and avoids a division by zero. The clamp covers times
  // before the start and after the end.
  if (total <= Duration::zero()) return 1.0;
  return std::clamp(static_cast<double>(elapsed.count()) / static_cast<double>(total.count()), 0.0,
                    1.0);
}

// What the painter draws; the state changes it and notifies, which repaints only the ink.
class InkModel : public ChangeNotifier {
 public:
  std::vector<Splash> splashes;
  Color highlight = Color::transparent();
  Duration now{0};
  ShapeBorderPtr border;
  bool contained = false;
  double radius = InkResponse::kDefaultRadius;
  TextDirection direction = TextDirection::ltr;

  // Called from tick() alone; the other writers leave the notification to the next tick or rely on
  // a rebuild.
  void changed() { notifyListeners(); }

  // A border wins over `contained`. With neither, the ink is a circle around the center that may
  // reach past the box: radius 35 in a 40 by 40 box spans -15 to 55.
  Path clipPath(Size size) const {
    const Rect box = Rect::fromLTWH(0, 0, size.width, size.height);
    if (border) return border->getOuterPath(box, direction);
    Path path;
    if (contained) {
      path.addRect(box);
    } else {
      const Offset c = box.center();
      path.addOval(Rect::fromLTRB(c.dx - radius, c.dy - radius, c.dx + radius, c.dy + radius));
    }
    return path;
  }

  // A splash's radius and opacity factor at `now`: it grows fast and slows down, fades in at
  // the start and out after the release.
  std::pair<double, double> splashAt(const Splash& s) const {
    const Duration age = now - s.start;
    const double grow = Curves::fastOutSlowIn()->transform(fraction(age, InkResponse::kSplashGrow));
    double alpha = fraction(age, InkResponse::kSplashFadeIn);
    // The factors multiply, so a quick release fades from the opacity reached so far: fade-in at
    // 0.5 and fade-out at 0.25 give 0.5 * 0.75 = 0.375.
    if (s.released) alpha *= 1.0 - fraction(now - *s.released, InkResponse::kSplashFadeOut);
    return {s.radius * grow, alpha};
  }
};

class InkPainter : public CustomPainter {
 public:
  // The base class is initialized before model_, so model.get() is read before the pointer is
  // moved away.
  explicit InkPainter(std::shared_ptr<InkModel> model)
      : CustomPainter(model.get()), model_(std::move(model)) {}

  void paint(Canvas& canvas, Size size) override {
    const InkModel& m = *model_;
    if (m.highlight.opacity() <= 0 && m.splashes.empty()) return;
    const Path clip = m.clipPath(size);
    // save and restore confine the clip to the ink, so it does not cut what is painted afterwards.
    canvas.save();
    canvas.clipPath(clip);
    if (m.highlight.opacity() > 0) canvas.drawPath(clip, Paint(m.highlight));
    for (const Splash& s : m.splashes) {
      auto [radius, alpha] = m.splashAt(s);
      if (radius <= 0 || alpha <= 0) continue;
      canvas.drawCircle(s.center, radius, Paint(s.color.withOpacity(s.color.opacity() * alpha)));
    }
    canvas.restore();
  }
  // Painters from successive builds share one model, so comparing them could not reveal a changed
  // border or radius.
  bool shouldRepaint(const CustomPainter&) const override { return true; }

 private:
  std::shared_ptr<InkModel> model_;
};

class InkResponseState : public TickerProviderState<InkResponse> {
 public:
  void initState() override {
    // The ticker's own elapsed time is ignored; tick() reads the clock that also stamps splash and
    // highlight starts.
    ticker_ = createTicker([this](Duration) { tick(); });
    if (FocusManager* manager = FocusManager::current()) {
      // When the highlight mode changes, the last known focus is evaluated again. It is not
      // reported, because the focus itself did not move.
      highlightMode_ = ListenerRegistration(&manager->highlightModeListenable(),
                                            [this] { handleFocusChange(focused_); });
    }
  }

  void dispose() override {
    // Both callbacks capture `this`, so they are dropped before the base class is disposed.
    highlightMode_.reset();
    ticker_.reset();
    TickerProviderState<InkResponse>::dispose();
  }

  void didUpdateWidget(const InkResponse& old) override {
    (void)old;
    if (!widget().enabled()) {
      // A response that turns disabled drops what it was doing without reporting it.
      WidgetStates next = tracked_;
      // onTapCancel and onHover stay silent, but setTracked still passes the new states to
      // onStatesChanged.
      next.remove(WidgetState::hovered).remove(WidgetState::pressed);
      releaseSplash();
      setTracked(next);
    }
    // Needed even when the tracked states did not change, since new arguments may bring other
    // colors or a different enabled state.
    updateHighlight();
  }

  WidgetRef build(BuildContext& context) override {
    const InkResponse::Args& a = widget().args();
    const bool enabled = widget().enabled();
    model_->border = a.customBorder;
    model_->contained = a.containedInkWell;
    model_->radius = a.radius.value_or(InkResponse::kDefaultRadius);
    model_->direction = Directionality::of(context);
    // Cached for the color lookups that run outside build; until the first build it is null and
    // they fall back to transparent. The highlight is updated right after, because the new theme
    // may change its target.
    theme_ = &Theme::of(context);
    updateHighlight();

    WidgetRef child = make<CustomPaint>(CustomPaint::Args{
        .painter = std::make_shared<InkPainter>(model_),
        .child = a.child,
    });

    GestureDetector::Args gestures{.behavior = HitTestBehavior::opaque, .child = child};
    // A disabled response keeps the detector but gives it no callbacks, so the tree has the same
    // shape in both cases. Tap down is wired whenever enabled, which lets a response with only
    // onLongPress splash too.
    if (enabled) {
      gestures.onTapDown = [this](const TapDownDetails& d) { handleTapDown(d); };
      gestures.onTapCancel = [this] { handleTapCancel(); };
      if (a.onTap) gestures.onTap = [this] { handleTap(); };
      if (a.onLongPress) gestures.longPress.onLongPress = [this] { handleLongPress(); };
    }
    child = make<GestureDetector>(std::move(gestures));

    std::string cursor = enabled ? "pointer" : "";
    // A cursor resolved from the argument replaces the default, and it can react to the disabled
    // state because allStates() includes it.
    if (auto name = a.mouseCursor.resolve(allStates())) cursor = cssCursorName(*name);
    child = make<MouseRegion>(MouseRegion::Args{
        .onEnter = [this](const PointerEvent&) { handleHover(true); },
        .onExit = [this](const PointerEvent&) { handleHover(false); },
        .cursor = cursor,
        .opaque = false,
        .child = child,
    });

    // Real focus changes arrive here and pass `true`, so the owner hears about them.
    child = make<Focus>(Focus::Args{
        .child = child,
        .focusNode = a.focusNode,
        .autofocus = a.autofocus,
        .onFocusChange = [this](bool has) { handleFocusChange(has, true); },
        .canRequestFocus = enabled && a.canRequestFocus,
        .debugLabel = "InkResponse",
    });

    ActionMap actions;
    if (enabled && a.onTap) {
      actions.insert(actionFor<ActivateIntent>([this](const ActivateIntent&) { activateByKey(); }));
    }
    return make<Actions>(std::move(actions), child);
  }

 private:
  // Adds the tracked states to those the owner holds and never takes one away, so a state held by
  // the owner persists whatever the pointer does.
  WidgetStates allStates() const {
    WidgetStates s = widget().args().states;
    for (WidgetState st : {WidgetState::hovered, WidgetState::focused, WidgetState::pressed}) {
      if (tracked_.contains(st)) s.add(st);
    }
    if (!widget().enabled()) s.add(WidgetState::disabled);
    return s;
  }

  Duration now() const { return Clock::current().now(); }

  Size boxSize() const {
    auto* box = dynamic_cast<RenderBox*>(context().findRenderObject());
    // An absent box or one without a size counts as zero-sized.
    return box && box->hasSize() ? box->size() : Size{};
  }

  void setTracked(WidgetStates next) {
    // Stops repeated events from calling the owner or rebuilding for nothing. The new value is
    // stored before the callback, so code called from it sees the current states.
    if (next == tracked_) return;
    tracked_ = next;
    if (auto& cb = widget().args().onStatesChanged) cb(tracked_);
    updateHighlight();
    if (mounted()) setState();
  }

  // The state layer for hover or focus; a tracked press shows as the splash instead.
  Color targetHighlight() const {
    const InkResponse::Args& a = widget().args();
    if (!widget().enabled()) return Color::transparent();
    WidgetStates s = allStates();
    // While a press is tracked, `pressed` is taken out of the set. One held only by the owner has
    // no splash, so it stays and shows as a highlight.
    if (tracked_.contains(WidgetState::pressed)) s.remove(WidgetState::pressed);
    const bool focused = s.contains(WidgetState::focused);
    const bool hovered = s.contains(WidgetState::hovered);
    if (!focused && !hovered && !s.contains(WidgetState::pressed)) return Color::transparent();
    // The resolver sees the whole set and decides first. After it, focus goes before hover and
    // hover before press.
    if (auto c = a.overlayColor.resolve(s)) return *c;
    if (focused) {
      if (a.focusColor) return *a.focusColor;
      return theme_ ? theme_->focusColor : Color::transparent();
    }
    if (hovered) {
      if (a.hoverColor) return *a.hoverColor;
      return theme_ ? theme_->hoverColor : Color::transparent();
    }
    if (a.highlightColor) return *a.highlightColor;
    return theme_ ? theme_->highlightColor : Color::transparent();
  }

  void updateHighlight() {
    const Color target = targetHighlight();
    // Compares with the target and not the displayed color, so repeated calls during a fade do not
    // restart it.
    if (target == highlightTo_) return;
    // Starts from the color on screen, so a fade reversed halfway continues without a jump.
    highlightFrom_ = model_->highlight;
    highlightTo_ = target;
    highlightStart_ = now();
    ensureTicking();
  }

  Color splashColor() const {
    const InkResponse::Args& a = widget().args();
    if (a.splashColor) return *a.splashColor;
    WidgetStates s = allStates();
    // Added by hand because handleTapDown starts the splash before it tracks the press.
    s.add(WidgetState::pressed);
    if (auto c = a.overlayColor.resolve(s)) return *c;
    return theme_ ? theme_->splashColor : Color::transparent();
  }

  void startSplash(Offset center) {
    const Size size = boxSize();
    double radius = model_->radius;
    if (widget().args().containedInkWell || widget().args().customBorder) {
      // Far enough to cover the farthest corner from the press.
      radius = 0;
      for (Offset corner : {Offset(0, 0), Offset(size.width, 0), Offset(0, size.height),
                            Offset(size.width, size.height)}) {
        // In a 100 by 40 box pressed at (30, 10), the farthest corner is (100, 40), which gives a
        // radius of about 76.2.
        radius = std::max(radius, (corner - center).distance());
      }
    }
    // An earlier splash has to be released before its id is overwritten: only the active one can
    // be released, and an unreleased splash is never erased.
    releaseSplash();
    // Ids start at 1, which leaves 0 in activeSplash_ to mean that none is held.
    Splash s{.id = ++nextSplash_,
             .center = center,
             .radius = radius,
             .color = splashColor(),
             .start = now(),
             .released = std::nullopt};
    activeSplash_ = s.id;
    model_->splashes.push_back(s);
    ensureTicking();
  }

  void releaseSplash() {
    for (Splash& s : model_->splashes) {
      // Only stamps the time; tick() erases the splash once it has faded out. An existing stamp is
      // kept, so a second release does not restart the fade.
      if (s.id == activeSplash_ && !s.released) s.released = now();
    }
    activeSplash_ = 0;
    ensureTicking();
  }

  void handleTapDown(const TapDownDetails& d) {
    startSplash(d.localPosition);
    setTracked(WidgetStates(tracked_).add(WidgetState::pressed));
    if (auto& cb = widget().args().onTapDown) cb(d);
  }

  void handleTap() {
    releaseSplash();
    setTracked(WidgetStates(tracked_).remove(WidgetState::pressed));
    // The callback is copied before the call, so it stays alive even if it causes the widget and
    // its arguments to be replaced. The press is cleared first, so the owner sees the button
    // already up.
    if (auto cb = widget().args().onTap) cb();
  }

  void handleTapCancel() {
    releaseSplash();
    setTracked(WidgetStates(tracked_).remove(WidgetState::pressed));
    if (auto& cb = widget().args().onTapCancel) cb();
  }

  void handleLongPress() {
    releaseSplash();
    setTracked(WidgetStates(tracked_).remove(WidgetState::pressed));
    if (auto cb = widget().args().onLongPress) cb();
  }

  // Enter or Space on the focused response: a splash from the middle, then the tap.
  void activateByKey() {
    const Size size = boxSize();
    startSplash(Offset(size.width / 2, size.height / 2));
    // Released at once, so the splash grows while it fades. The pressed state is not tracked for a
    // key.
    releaseSplash();
    if (auto cb = widget().args().onTap) cb();
  }

  // The owner hears the pointer come and go even while the response is disabled; only an
  // enabled one shows it.
  void handleHover(bool entering) {
    // Duplicates are judged by mouseInside_ and not by the hovered state, which a disabled
    // response does not set.
    if (!mounted() || entering == mouseInside_) return;
    mouseInside_ = entering;
    if (auto& cb = widget().args().onHover) cb(entering);
    // onHover may have removed the widget. The states are copied only after it, so changes made
    // during the callback are kept.
    if (!mounted()) return;
    WidgetStates next = tracked_;
    if (entering && widget().enabled()) {
      next.add(WidgetState::hovered);
    } else {
      next.remove(WidgetState::hovered);
    }
    setTracked(next);
  }

  // Focus shows as a state only where the keyboard is in use (traditional highlight mode).
  void handleFocusChange(bool hasFocus, bool report = false) {
    if (!mounted()) return;
    // Remembers the real focus even when it is not shown, so a later switch to traditional mode
    // can bring the highlight up. Without a manager, focus is shown.
    focused_ = hasFocus;
    const FocusManager* manager = FocusManager::current();
    const bool shown =
        hasFocus && (!manager || manager->highlightMode() == FocusHighlightMode::traditional);
    WidgetStates next = tracked_;
    if (shown) {
      next.add(WidgetState::focused);
    } else {
      next.remove(WidgetState::focused);
    }
    setTracked(next);
    if (report) {
      if (auto& cb = widget().args().onFocusChange) cb(hasFocus);
    }
  }

  void ensureTicking() {
    if (ticker_ && !ticker_->isActive() && animating()) {
      ticker_->start();
      // Ticks at once so the model has current values before the first scheduled frame.
      tick();
    }
  }

  bool animating() const {
    // The last condition covers a fade whose time is over but whose final color was not yet
    // written; one more tick lands exactly on the target.
    return !model_->splashes.empty() || now() - highlightStart_ < InkResponse::kHighlightFade ||
           model_->highlight != highlightTo_;
  }

  void tick() {
    InkModel& m = *model_;
    // One reading of the clock serves the highlight and all splashes, so they are drawn for the
    // same moment.
    m.now = now();
    m.highlight = Color::lerp(highlightFrom_, highlightTo_,
                              fraction(m.now - highlightStart_, InkResponse::kHighlightFade));
    // A splash still held has no release time and stays in the list, which also keeps the ticker
    // running until the press ends.
    std::erase_if(m.splashes, [&](const Splash& s) {
      return s.released && m.now - *s.released >= InkResponse::kSplashFadeOut;
    });
    m.changed();
    if (!animating() && ticker_ && ticker_->isActive()) ticker_->stop();
  }

  std::shared_ptr<InkModel> model_ = std::make_shared<InkModel>();
  std::unique_ptr<Ticker> ticker_;
  ListenerRegistration highlightMode_;
  const ThemeData* theme_ = nullptr;
  // Holds only what this state sensed itself; the owner's states stay in the arguments and are
  // joined in allStates().
  WidgetStates tracked_;
  bool focused_ = false;
  bool mouseInside_ = false;
  Color highlightFrom_ = Color::transparent();
  Color highlightTo_ = Color::transparent();
  Duration highlightStart_{0};
  std::uint64_t nextSplash_ = 0;
  std::uint64_t activeSplash_ = 0;
};

}  // namespace

std::unique_ptr<StateBase> InkResponse::createState() const {
  return std::make_unique<InkResponseState>();
}

}  // namespace ui
