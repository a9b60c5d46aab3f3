/*
 * Keeps one current child and a list of leaving ones, each with its own controller, curved
 * animation and finished transition widget. A new child comes in through addEntryForNewChild,
 * which reverses the current entry and moves it to the outgoing list; the entry's status listener
 * drops it from there once its controller is dismissed. build hands the stored transitions to the
 * layout builder, so a change of child or builder shows up after wrap has run again. The state is
 * also the ticker source of the controllers it creates.
 */
#include "toolkit/widgets/animated_switcher.h"

#include <algorithm>

#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/implicit_animations_transitions.h"
#include "toolkit/widgets/stack.h"

namespace ui {

AnimatedSwitcher::AnimatedSwitcher(Args args)
    : StatefulWidget(args.key), args_(std::move(args)) {
  // Absent options are filled in here, so the state can call both builders without a null check;
  // calling an empty std::function would throw.
  if (!args_.switchInCurve) args_.switchInCurve = Curves::linear();
  if (!args_.switchOutCurve) args_.switchOutCurve = Curves::linear();
  if (!args_.transitionBuilder) args_.transitionBuilder = &AnimatedSwitcher::fadeTransition;
  if (!args_.layoutBuilder) args_.layoutBuilder = &AnimatedSwitcher::defaultLayout;
}

WidgetRef AnimatedSwitcher::fadeTransition(WidgetRef child, AnimationPtr<double> animation) {
  return make<FadeTransition>(std::move(animation), std::move(child));
}

WidgetRef AnimatedSwitcher::rotationTransition(WidgetRef child, AnimationPtr<double> animation) {
  return make<RotationTransition>(std::move(animation), std::move(child));
}

WidgetRef AnimatedSwitcher::scaleTransition(WidgetRef child, AnimationPtr<double> animation) {
  return make<ScaleTransition>(std::move(animation), std::move(child));
}

WidgetRef AnimatedSwitcher::defaultLayout(WidgetRef currentChild,
                                          const WidgetList& previousChildren) {
  // The current child goes in last because a Stack paints later children over earlier ones.
  // Without a current child the stack holds just the outgoing ones and may be empty.
  WidgetList children = previousChildren;
  if (currentChild) children.push_back(std::move(currentChild));
  return make<Stack>(Stack::Args{.alignment = Alignment::center(), .children = std::move(children)});
}

namespace {

class AnimatedSwitcherState : public TickerProviderState<AnimatedSwitcher> {
 public:
  // The first child appears fully shown: passing false sets its controller to 1.0 instead of
  // running it.
  void initState() override { addEntryForNewChild(false); }

  void didUpdateWidget(const AnimatedSwitcher& oldWidget) override {
    const auto& args = widget().args();
    const auto& oldArgs = oldWidget.args();
    // A changed transition rewraps every child that is still on screen.
    bool rewrap = args.switchInCurve != oldArgs.switchInCurve ||
                  args.switchOutCurve != oldArgs.switchOutCurve;
    // Leaving entries get the new timing too. This runs before addEntryForNewChild, so a child
    // retired by this same update reverses with the new reverse duration.
    for (auto& entry : entries()) {
      entry->controller->setDuration(args.duration);
      entry->controller->setReverseDuration(args.reverseDuration);
      if (rewrap) {
        entry->animation->setCurve(args.switchInCurve);
        entry->animation->setReverseCurve(args.switchOutCurve);
      }
    }
    bool hasNewChild = args.child != nullptr;
    bool hasOldChild = current_ != nullptr;
    // A child going to null also takes this branch: the current entry is retired and no new one is
    // made. Null to null takes neither branch.
    if (hasNewChild != hasOldChild ||
        (hasNewChild && !Widget::canUpdate(*current_->child, *args.child))) {
      addEntryForNewChild(true);
    } else if (current_) {
      // The same child, updated in place: keep its transition running.
      current_->child = args.child;
      wrap(*current_);
    }
    // Wrapped transitions capture the builder: rebuild them all when it may have changed.
    for (auto& entry : entries()) wrap(*entry);
  }

  void dispose() override {
    // The controllers tick through this state (vsync is this), so they are disposed before the
    // base class.
    if (current_) current_->controller->dispose();
    for (auto& entry : outgoing_) entry->controller->dispose();
    TickerProviderState<AnimatedSwitcher>::dispose();
  }

  WidgetRef build(BuildContext&) override {
    WidgetList previous;
    previous.reserve(outgoing_.size());
    for (auto& entry : outgoing_) previous.push_back(entry->transition);
    return widget().args().layoutBuilder(current_ ? current_->transition : nullptr, previous);
  }

 private:
  // Held by unique_ptr so that its address survives the move from current_ to outgoing_; the
  // status listener keeps a raw pointer to it.
  struct Entry {
    int serial = 0;
    WidgetRef child;
    AnimationControllerPtr controller;
    std::shared_ptr<CurvedAnimation> animation;
    WidgetRef transition;
  };

  std::vector<Entry*> entries() {
    std::vector<Entry*> all;
    if (current_) all.push_back(current_.get());
    for (auto& e : outgoing_) all.push_back(e.get());
    return all;
  }

  // The serial does not change over an entry's life, so a rewrapped transition carries the same
  // key as the one it replaces.
  void wrap(Entry& entry) {
    // Each child keeps its own identity in the layout, so children coming and going do not
    // disturb the state of the others.
    entry.transition = make<KeyedSubtree>(
        widget().args().transitionBuilder(entry.child, entry.animation), valueKey(entry.serial));
  }

  // Retires the current entry, then installs the widget's child, if there is one. Starting with
  // serial 0 current, a new child gives outgoing_ {0} and current_ 1; a null child after that
  // gives outgoing_ {0, 1} and no current entry.
  void addEntryForNewChild(bool animate) {
    const auto& args = widget().args();
    if (current_) {
      current_->controller->reverse();
      outgoing_.push_back(std::move(current_));
    }
    if (!args.child) return;
    auto entry = std::make_unique<Entry>();
    entry->serial = nextSerial_++;
    entry->child = args.child;
    entry->controller = AnimationController::create({.duration = args.duration,
                                                     .reverseDuration = args.reverseDuration,
                                                     .vsync = this,
                                                     .debugLabel = "AnimatedSwitcher"});
    entry->animation = curved(entry->controller, args.switchInCurve, args.switchOutCurve);
    Entry* raw = entry.get();
    entry->controller->addStatusListener([this, raw](AnimationStatus status) {
      if (status == AnimationStatus::dismissed) removeOutgoing(raw);
    });
    wrap(*entry);
    current_ = std::move(entry);
    if (animate) {
      current_->controller->forward();
    } else {
      current_->controller->setValue(1.0);
    }
  }

  void removeOutgoing(Entry* entry) {
    auto it = std::find_if(outgoing_.begin(), outgoing_.end(),
                           [entry](const auto& e) { return e.get() == entry; });
    // An entry that is not in the outgoing list, such as the current one, is left alone when its
    // controller reports dismissed.
    if (it == outgoing_.end()) return;
    setState([&] {
      (*it)->controller->dispose();
      outgoing_.erase(it);
    });
  }

  std::unique_ptr<Entry> current_;
  std::vector<std::unique_ptr<Entry>> outgoing_;
  int nextSerial_ = 0;
};

}  // namespace

std::unique_ptr<StateBase> AnimatedSwitcher::createState() const {
  return std::make_unique<AnimatedSwitcherState>();
}

}  // namespace ui
