/*
 * Connects recognizers to the current binding and follows their presses. A press passes through
 * addPointer, which records its coordinate transform and device kind, to the subclass, which
 * starts tracking: that adds a route for the pointer's events and an entry in its arena. Routed
 * events come back through handleEvent with local positions, and arena verdicts through
 * acceptGesture and rejectGesture. The primary-pointer layer adds a state, a slop check and a
 * deadline timer, and becomes ready again only when the last tracked pointer is gone.
 */
#include "toolkit/gestures/recognizer.h"

#include "toolkit/gestures/constants.h"

namespace ui {

// Matches the whole button mask, not single bits, so primary and secondary held together count as
// other.
PressButton pressButtonOf(std::uint32_t buttons) {
  switch (buttons) {
    case PointerButtons::primary:
      return PressButton::primary;
    case PointerButtons::secondary:
      return PressButton::secondary;
    case PointerButtons::middle:
      return PressButton::tertiary;
    default:
      return PressButton::other;
  }
}

// ---- GestureRecognizer ---------------------------------------------------------------------

GestureRecognizer::~GestureRecognizer() {
  // Leave the router and the arenas without calling back into a half-destroyed object.
  if (GestureBinding* b = binding()) {
    b->router().removeAllRoutes(this);
    b->arena().forget(this);
    b->signalResolver().forget(this);
  }
}

GestureBinding* GestureRecognizer::binding() const {
  // The raw pointer is handed out only while the binding's lifetime token lives. This also tells a
  // destroyed binding from a new one at the same address.
  return bindingLifetime_.expired() ? nullptr : binding_;
}

void GestureRecognizer::joinBinding() {
  GestureBinding* current = GestureBinding::instance();
  if (current == binding()) return;
  binding_ = current;
  bindingLifetime_ = current ? current->lifetime() : std::weak_ptr<const void>();
  // Pointer ids belong to the binding that issued them, so records from the former binding could
  // be mistaken for presses of the new one.
  pointers_.clear();
}

PointerId GestureRecognizer::pointerOf(const PointerEvent& event) {
  GestureBinding* b = binding();
  return b ? b->pointerOf(event) : 0;
}

void GestureRecognizer::reportError(const std::string& message) const {
  if (GestureBinding* b = binding()) {
    b->reportError(message);
  } else if (GestureBinding* current = GestureBinding::instance()) {
    current->reportError(message);
  }
}

void GestureRecognizer::handlePointerEvent(const PointerEvent& event) {
  switch (event.change) {
    case PointerChange::down:
      addPointer(event);
      break;
    case PointerChange::panZoomStart:
      addPointerPanZoom(event);
      break;
    case PointerChange::scroll:
      joinBinding();
      addPointerSignal(event);
      break;
    default:
      break;
  }
}

namespace {
Matrix4 transformFor(const PointerEvent& event, const std::optional<Matrix4>& globalToLocal) {
  // With position (110, 60) and local position (10, 20) the translation is (-100, -40), so a later
  // move to (120, 60) maps to (20, 20).
  return globalToLocal ? *globalToLocal
                       : Matrix4::translation(event.localPosition - event.position);
}
}  // namespace

bool GestureRecognizer::isPointerAllowed(const PointerEvent& down) const {
  return supportedDevices.empty() || supportedDevices.count(down.kind) != 0;
}

void GestureRecognizer::addPointer(const PointerEvent& down, std::optional<Matrix4> globalToLocal) {
  joinBinding();
  if (!binding() || !isPointerAllowed(down)) return;
  PointerId pointer = pointerOf(down);
  // Recorded before the subclass hears of the press, because it may call toLocal() or kindOf() for
  // this pointer at once.
  pointers_[pointer] = PointerInfo{transformFor(down, globalToLocal), down.kind};
  addAllowedPointer(pointer, down);
}

void GestureRecognizer::addPointerPanZoom(const PointerEvent& start,
                                          std::optional<Matrix4> globalToLocal) {
  joinBinding();
  if (!binding()) return;
  // Pan/zoom is checked against the trackpad kind itself, not the event's kind, and does not
  // consult isPointerAllowed().
  if (!supportedDevices.empty() && supportedDevices.count(PointerDeviceKind::trackpad) == 0) {
    return;
  }
  PointerId pointer = pointerOf(start);
  pointers_[pointer] = PointerInfo{transformFor(start, globalToLocal), start.kind};
  addAllowedPointerPanZoom(pointer, start);
}

void GestureRecognizer::dispose() {
  if (GestureBinding* b = binding()) b->signalResolver().forget(this);
  pointers_.clear();
}

const Matrix4& GestureRecognizer::transformOf(PointerId pointer) const {
  static const Matrix4 identity;
  auto it = pointers_.find(pointer);
  return it == pointers_.end() ? identity : it->second.transform;
}

Offset GestureRecognizer::toLocal(PointerId pointer, Offset global) const {
  return transformOf(pointer).transformPoint(global);
}

Offset GestureRecognizer::toLocalDelta(PointerId pointer, Offset global, Offset delta) const {
  const Matrix4& m = transformOf(pointer);
  // Both ends of the movement are mapped and subtracted, so translation cancels while scale and
  // rotation remain. If the transform doubles and adds 100, a delta of 5 ending at 30 gives 160 -
  // 150 = 10.
  return m.transformPoint(global) - m.transformPoint(global - delta);
}

PointerDeviceKind GestureRecognizer::kindOf(PointerId pointer) const {
  auto it = pointers_.find(pointer);
  return it == pointers_.end() ? PointerDeviceKind::touch : it->second.kind;
}

void GestureRecognizer::forgetPointer(PointerId pointer) {
  pointers_.erase(pointer);
}

// ---- OneSequenceGestureRecognizer ----------------------------------------------------------

void OneSequenceGestureRecognizer::startTrackingPointer(PointerId pointer) {
  GestureBinding* b = binding();
  if (!b) return;
  tracked_.insert(pointer);
  // The route captures this object, so it must be removed before the recognizer dies; the
  // destructor does that for routes still left. The event is copied because its local position
  // differs from one recognizer to another.
  b->router().addRoute(pointer, this, [this, pointer](const PointerEvent& e) {
    PointerEvent local = e;
    local.localPosition = toLocal(pointer, e.position);
    handleEvent(pointer, local);
  });
  entries_[pointer] = b->arena().add(pointer, this);
}

void OneSequenceGestureRecognizer::stopTrackingPointer(PointerId pointer) {
  // Makes repeated calls harmless: only the first one for a tracked pointer goes on, so the
  // last-pointer hook runs once.
  if (tracked_.erase(pointer) == 0) return;
  if (GestureBinding* b = binding()) b->router().removeRoute(pointer, this);
  // Runs before the pointer is forgotten, so the hook can still use its transform and kind.
  if (tracked_.empty()) didStopTrackingLastPointer(pointer);
  forgetPointer(pointer);
}

void OneSequenceGestureRecognizer::stopTrackingIfPointerNoLongerDown(PointerId pointer,
                                                                     const PointerEvent& event) {
  if (event.isUpLike() || event.change == PointerChange::panZoomEnd) {
    stopTrackingPointer(pointer);
  }
}

void OneSequenceGestureRecognizer::resolve(GestureDisposition disposition) {
  // The entries are moved out first, since resolving may call back into this recognizer. A nested
  // resolve() then finds nothing and cannot disturb the loop.
  auto entries = std::move(entries_);
  entries_.clear();
  for (auto& [pointer, entry] : entries) entry.resolve(disposition);
}

void OneSequenceGestureRecognizer::resolvePointer(PointerId pointer,
                                                  GestureDisposition disposition) {
  auto it = entries_.find(pointer);
  if (it == entries_.end()) return;
  // Copied and erased before resolving, for the same reentrancy reason as in resolve(). Arena
  // entries of the other pointers stay open.
  GestureArenaEntry entry = it->second;
  entries_.erase(it);
  entry.resolve(disposition);
}

void OneSequenceGestureRecognizer::dispose() {
  resolve(GestureDisposition::rejected);
  // Iterates over a copy, as stopTrackingPointer() erases from the set.
  auto tracked = tracked_;
  for (PointerId p : tracked) stopTrackingPointer(p);
  GestureRecognizer::dispose();
}

// ---- PrimaryPointerGestureRecognizer -------------------------------------------------------

void PrimaryPointerGestureRecognizer::addAllowedPointer(PointerId pointer,
                                                        const PointerEvent& down) {
  startTrackingPointer(pointer);
  // A further pointer is tracked and competes, but the first stays primary and keeps its start
  // position, slop and timer.
  if (state_ != State::ready) return;
  state_ = State::possible;
  primaryPointer_ = pointer;
  gestureAccepted_ = false;
  initialGlobal_ = down.position;
  initialLocal_ = toLocal(pointer, down.position);
  initialTime_ = down.timeStamp;
  slop_ = hitSlopFor(down.kind);
  if (deadline_ > Duration::zero()) {
    timer_ = Timer::once(deadline_, [this] {
      // A rejected gesture is defunct by then and must not show itself.
      if (state_ == State::possible) didExceedDeadline();
    });
  }
}

void PrimaryPointerGestureRecognizer::handleEvent(PointerId pointer, const PointerEvent& event) {
  if (state_ == State::possible && primaryPointer_ == pointer) {
    double moved = (event.position - initialGlobal_).distance();
    // The distance is measured in global coordinates, so a scaled widget does not change the
    // tolerance. With a slop of 10, moving exactly 10 is still allowed and 10.5 gives up. Only
    // moves are judged this way; a release goes to handlePrimaryPointer() whatever its distance.
    bool pastSlop =
        gestureAccepted_ ? slopAfterAccept_ && moved > slop_ : slopBeforeAccept_ && moved > slop_;
    if (event.change == PointerChange::move && pastSlop) {
      resolve(GestureDisposition::rejected);
      stopTrackingPointer(pointer);
    } else {
      handlePrimaryPointer(event);
    }
  }
  // Reached for secondary pointers and for defunct gestures too. Without it their releases would
  // leave pointers tracked, and the state would not return to ready.
  stopTrackingIfPointerNoLongerDown(pointer, event);
}

void PrimaryPointerGestureRecognizer::acceptGesture(PointerId pointer) {
  if (pointer == primaryPointer_) gestureAccepted_ = true;
}

void PrimaryPointerGestureRecognizer::rejectGesture(PointerId pointer) {
  if (pointer == primaryPointer_ && state_ == State::possible) {
    stopTimer();
    // Later events of the pointer are ignored in this state, though it stays tracked until
    // released, so no new primary pointer is chosen midway through the sequence.
    state_ = State::defunct;
  }
}

void PrimaryPointerGestureRecognizer::didStopTrackingLastPointer(PointerId pointer) {
  (void)pointer;
  // Stops a deadline still pending from a short press, which could otherwise fire during the next
  // one.
  stopTimer();
  state_ = State::ready;
}

}  // namespace ui
