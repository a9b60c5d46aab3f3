/*
 * Recognizes double taps, and independent taps of several pointers. For a double tap, trackers_
 * follows a press from down to up; the first release moves it to firstTap_ and holds its arena,
 * and the second release claims both arenas. Failure and timeout lead to reset, which withdraws
 * the first tap and lifts the hold so that competitors can be decided. The multi-tap recognizer
 * keeps one Press per pointer and finishes it once it has both won its arena and been released, in
 * either order.
 */
#include "toolkit/gestures/double_tap.h"

#include "toolkit/gestures/constants.h"

namespace ui {

// ---- DoubleTapGestureRecognizer ------------------------------------------------------------

DoubleTapGestureRecognizer::~DoubleTapGestureRecognizer() {
  // A held arena must not stay held after us.
  if (firstTap_) {
    if (GestureBinding* b = binding()) {
      // forget comes before release: release may run the postponed sweep, which would call
      // acceptGesture on this object if it were still the front member.
      b->arena().forget(this);
      b->arena().release(firstTap_->pointer);
    }
  }
}

bool DoubleTapGestureRecognizer::isPointerAllowed(const PointerEvent& down) const {
  if (pressButtonOf(down.buttons) != PressButton::primary) return false;
  // With no callback set it stays out of the arena, so plain taps are not held back for nothing.
  if (!onDoubleTapDown && !onDoubleTap && !onDoubleTapCancel) return false;
  return GestureRecognizer::isPointerAllowed(down);
}

void DoubleTapGestureRecognizer::addAllowedPointer(PointerId pointer, const PointerEvent& down) {
  if (firstTap_) {
    // Elsewhere, too soon or with another button: not the second tap of this one, which
    // then stops holding up its arena (the tap it was waits no longer), and perhaps the
    // first of a new pair.
    if ((down.position - firstTap_->initialGlobal).distance() > kDoubleTapSlop ||
        down.timeStamp - firstTap_->downTime < kDoubleTapMinTime ||
        down.buttons != firstTap_->buttons) {
      // reset empties firstTap_, so the repeated call goes straight to trackTap. The minimum gap
      // runs from press to press: downs at 0 and 35 ms fail the 40 ms limit, whenever the first
      // release came.
      reset();
      addAllowedPointer(pointer, down);
      return;
    }
    invokeCallback(
        "onDoubleTapDown", onDoubleTapDown,
        TapDownDetails{down.position, toLocal(pointer, down.position), down.kind, down.timeStamp});
  }
  trackTap(pointer, down);
}

void DoubleTapGestureRecognizer::trackTap(PointerId pointer, const PointerEvent& down) {
  GestureBinding* b = binding();
  if (!b) return;
  // The window limits only when the second press starts; left running, the timer would reset the
  // pair while that press is still down.
  doubleTapTimer_.cancel();
  Tracker t;
  t.pointer = pointer;
  t.entry = b->arena().add(pointer, this);
  t.initialGlobal = down.position;
  t.downTime = down.timeStamp;
  t.buttons = down.buttons;
  trackers_[pointer] = t;
  b->router().addRoute(pointer, this,
                       [this, pointer](const PointerEvent& e) { handleEvent(pointer, e); });
}

void DoubleTapGestureRecognizer::handleEvent(PointerId pointer, const PointerEvent& event) {
  auto it = trackers_.find(pointer);
  if (it == trackers_.end()) return;
  Tracker tracker = it->second;
  switch (event.change) {
    case PointerChange::up:
      if (!firstTap_) {
        registerFirstTap(tracker);
      } else {
        registerSecondTap(tracker);
      }
      break;
    case PointerChange::move:
      if ((event.position - tracker.initialGlobal).distance() > kTouchSlop ||
          event.buttons != tracker.buttons) {
        reject(tracker);
      }
      break;
    case PointerChange::cancel:
      reject(tracker);
      break;
    default:
      break;
  }
}

void DoubleTapGestureRecognizer::registerFirstTap(Tracker tracker) {
  doubleTapTimer_ = Timer::once(kDoubleTapTimeout, [this] { reset(); });
  // The hold has to be set before the arena is swept for this release; afterwards there is no
  // arena left to hold.
  if (GestureBinding* b = binding()) b->arena().hold(tracker.pointer);
  freeze(tracker);
  // This tracker is erased first so that clearTrackers spares it. firstTap_ is still empty here,
  // so the other presses are dropped without an onDoubleTapCancel.
  trackers_.erase(tracker.pointer);
  clearTrackers();
  firstTap_ = tracker;
}

void DoubleTapGestureRecognizer::registerSecondTap(Tracker tracker) {
  firstTap_->entry.resolve(GestureDisposition::accepted);
  tracker.entry.resolve(GestureDisposition::accepted);
  freeze(tracker);
  trackers_.erase(tracker.pointer);
  invokeCallback("onDoubleTap", onDoubleTap);
  reset();
}

void DoubleTapGestureRecognizer::reject(Tracker tracker) {
  // Erased before resolving, since the arena answers a withdrawal with rejectGesture, which would
  // find the tracker and reject it again.
  trackers_.erase(tracker.pointer);
  tracker.entry.resolve(GestureDisposition::rejected);
  freeze(tracker);
  if (!firstTap_) return;
  if (tracker.pointer == firstTap_->pointer) {
    reset();
  } else {
    // A second press failed, for instance a touch that moved 19 pixels when 18 are allowed. The
    // first tap is given up too unless another press is still tracked.
    invokeCallback("onDoubleTapCancel", onDoubleTapCancel);
    if (trackers_.empty()) reset();
  }
}

void DoubleTapGestureRecognizer::rejectGesture(PointerId pointer) {
  auto it = trackers_.find(pointer);
  if (it != trackers_.end()) {
    reject(it->second);
  } else if (firstTap_ && firstTap_->pointer == pointer) {
    reject(*firstTap_);
  }
}

void DoubleTapGestureRecognizer::reset() {
  doubleTapTimer_.cancel();
  if (firstTap_) {
    if (!trackers_.empty()) invokeCallback("onDoubleTapCancel", onDoubleTapCancel);
    Tracker first = *firstTap_;
    // Forget it first: losing its arena calls rejectGesture, which must not find it again.
    firstTap_.reset();
    // Withdrawing before the release keeps the postponed sweep from choosing this recognizer. If
    // it joined first, ahead of two others, the withdrawal leaves those two undecided, and the
    // release then sweeps the arena in favor of the earlier one.
    reject(first);
    if (GestureBinding* b = binding()) b->arena().release(first.pointer);
  }
  clearTrackers();
}

void DoubleTapGestureRecognizer::clearTrackers() {
  // reject erases from trackers_, so the loop walks a copy.
  auto trackers = trackers_;
  for (auto& [pointer, tracker] : trackers) reject(tracker);
}

void DoubleTapGestureRecognizer::freeze(const Tracker& tracker) {
  if (GestureBinding* b = binding()) b->router().removeRoute(tracker.pointer, this);
}

void DoubleTapGestureRecognizer::dispose() {
  reset();
  GestureRecognizer::dispose();
}

// ---- MultiTapGestureRecognizer -------------------------------------------------------------

MultiTapGestureRecognizer::~MultiTapGestureRecognizer() = default;

bool MultiTapGestureRecognizer::isPointerAllowed(const PointerEvent& down) const {
  if (pressButtonOf(down.buttons) != PressButton::primary) return false;
  return GestureRecognizer::isPointerAllowed(down);
}

void MultiTapGestureRecognizer::addAllowedPointer(PointerId pointer, const PointerEvent& down) {
  GestureBinding* b = binding();
  if (!b || presses_.count(pointer)) return;
  auto press = std::make_unique<Press>();
  press->down =
      TapDownDetails{down.position, toLocal(pointer, down.position), down.kind, down.timeStamp};
  press->entry = b->arena().add(pointer, this);
  if (longTapDelay_ > Duration::zero()) {
    press->longTap = Timer::once(longTapDelay_, [this, pointer] {
      // Looked up again when the timer fires, as the press may have ended by then.
      auto it = presses_.find(pointer);
      if (it != presses_.end()) {
        TapDownDetails details = it->second->down;
        invokeCallback("onLongTapDown", onLongTapDown, pointer, details);
      }
    });
  }
  TapDownDetails details = press->down;
  presses_[pointer] = std::move(press);
  b->router().addRoute(pointer, this,
                       [this, pointer](const PointerEvent& e) { handleEvent(pointer, e); });
  invokeCallback("onTapDown", onTapDown, pointer, details);
}

void MultiTapGestureRecognizer::handleEvent(PointerId pointer, const PointerEvent& event) {
  auto it = presses_.find(pointer);
  if (it == presses_.end()) return;
  Press& press = *it->second;
  bool giveUp = event.change == PointerChange::cancel ||
                (event.change == PointerChange::move &&
                 (event.position - press.down.globalPosition).distance() > hitSlopFor(event.kind));
  if (giveUp) {
    // This can destroy the object that press refers to, so from here on only the pointer id may be
    // used.
    press.entry.resolve(GestureDisposition::rejected);  // rejectGesture cleans up
    // Already won: the arena no longer asks, so withdraw here.
    if (presses_.count(pointer)) rejectGesture(pointer);
    return;
  }
  if (event.change == PointerChange::up) {
    press.up =
        TapUpDetails{event.position, toLocal(pointer, event.position), event.kind, event.timeStamp};
    press.longTap.cancel();
    if (GestureBinding* b = binding()) b->router().removeRoute(pointer, this);
    // If the arena is still undecided, the stored up waits for acceptGesture, for example from the
    // sweep.
    if (press.wonArena) finish(pointer);
  }
}

void MultiTapGestureRecognizer::acceptGesture(PointerId pointer) {
  auto it = presses_.find(pointer);
  if (it == presses_.end()) return;
  it->second->wonArena = true;
  if (it->second->up) finish(pointer);
}

void MultiTapGestureRecognizer::rejectGesture(PointerId pointer) {
  auto it = presses_.find(pointer);
  if (it == presses_.end()) return;
  presses_.erase(it);
  if (GestureBinding* b = binding()) b->router().removeRoute(pointer, this);
  invokeCallback("onTapCancel", onTapCancel, pointer);
}

// Needs a press that is both won and released: each of the two callers sets one half and checks
// the other. The details are copied out before the erase destroys them.
void MultiTapGestureRecognizer::finish(PointerId pointer) {
  auto it = presses_.find(pointer);
  TapUpDetails up = *it->second->up;
  presses_.erase(it);
  invokeCallback("onTapUp", onTapUp, pointer, up);
  invokeCallback("onTap", onTap, pointer);
}

void MultiTapGestureRecognizer::dispose() {
  // Withdraw quietly: the owner is going away and wants no more callbacks.
  auto presses = std::move(presses_);
  // A moved-from map has no guaranteed content; it must be empty so that the rejections below find
  // no press and send no onTapCancel.
  presses_.clear();
  for (auto& [pointer, press] : presses) {
    if (GestureBinding* b = binding()) b->router().removeRoute(pointer, this);
    press->entry.resolve(GestureDisposition::rejected);
  }
  GestureRecognizer::dispose();
}

}  // namespace ui
