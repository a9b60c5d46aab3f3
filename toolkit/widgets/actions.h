#pragma once

// Intents say what the user asked for ("activate", "next field"); actions say how a part of
// the tree carries it out. Shortcuts turn keys into intents; the Actions widget nearest the
// focus that has an enabled action for an intent's type carries it out. The same intent
// thus activates whichever button has the focus, and a text field can take the arrows for
// its caret while everything else uses them to move the focus.

#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "toolkit/widgets/focus_manager.h"
#include "toolkit/widgets/framework.h"

namespace ui {

class Intent {
 public:
  virtual ~Intent() = default;
};
using IntentRef = std::shared_ptr<const Intent>;

// Enter, Space and the keypad's Enter: press the focused control.
class ActivateIntent : public Intent {};
// Tab and Shift+Tab.
class NextFocusIntent : public Intent {};
class PreviousFocusIntent : public Intent {};

enum class TraversalDirection { up, right, down, left };

// The arrow keys.
class DirectionalFocusIntent : public Intent {
 public:
  explicit DirectionalFocusIntent(TraversalDirection direction) : direction_(direction) {}
  TraversalDirection direction() const { return direction_; }

 private:
  TraversalDirection direction_;
};

// Escape: close the dialog, menu or popup that has the focus.
class DismissIntent : public Intent {};

class Action {
 public:
  virtual ~Action() = default;
  // A disabled action is passed over: the search goes on further up.
  virtual bool isEnabled(const Intent& intent) const {
    (void)intent;
    return true;
  }
  // False lets the key that triggered the intent go on to the host after the action ran.
  virtual bool consumesKey(const Intent& intent) const {
    (void)intent;
    return true;
  }
  virtual void invoke(const Intent& intent) = 0;
};

// An action made of a function for intents of type I.
template <class I>
class CallbackAction : public Action {
 public:
  using Callback = std::function<void(const I&)>;
  explicit CallbackAction(Callback onInvoke, std::function<bool()> enabled = {})
      : onInvoke_(std::move(onInvoke)), enabled_(std::move(enabled)) {}
  bool isEnabled(const Intent&) const override { return !enabled_ || enabled_(); }
  void invoke(const Intent& intent) override {
    if (onInvoke_) onInvoke_(static_cast<const I&>(intent));
  }

 private:
  Callback onInvoke_;
  std::function<bool()> enabled_;
};

// Claims an intent and does nothing, so that ancestors do not act on it (a text field uses
// it to keep Space from pressing the button around it).
class DoNothingAction : public Action {
 public:
  explicit DoNothingAction(bool consumesKey = true) : consumesKey_(consumesKey) {}
  bool consumesKey(const Intent&) const override { return consumesKey_; }
  void invoke(const Intent&) override {}

 private:
  bool consumesKey_;
};

// One entry of an ActionMap: actionFor<ActivateIntent>([&](const ActivateIntent&) {...}).
template <class I>
std::pair<const std::type_index, std::shared_ptr<Action>> actionFor(
    typename CallbackAction<I>::Callback onInvoke, std::function<bool()> enabled = {}) {
  return {std::type_index(typeid(I)),
          std::make_shared<CallbackAction<I>>(std::move(onInvoke), std::move(enabled))};
}

// What happened when an intent was offered to the tree.
struct InvokeResult {
  bool found = false;        // an enabled action took it
  bool consumesKey = false;  // ... and wants the key that triggered it
};

class Actions : public StatelessWidget {
 public:
  Actions(ActionMap actions, WidgetRef child, KeyRef key = nullptr)
      : StatelessWidget(std::move(key)), actions_(std::move(actions)), child_(std::move(child)) {}
  const ActionMap& actions() const { return actions_; }
  WidgetRef build(BuildContext&) const override { return child_; }

  // The nearest enabled action for `intent` at or above `context`, else the focus
  // manager's default actions; null when nobody carries it out.
  static std::shared_ptr<Action> find(BuildContext* context, const Intent& intent);
  // Carries out `intent` with that action.
  static InvokeResult maybeInvoke(BuildContext* context, const Intent& intent);

 private:
  ActionMap actions_;
  WidgetRef child_;
};

}  // namespace ui
