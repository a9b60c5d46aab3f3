#pragma once

// Moving the focus with Tab, Shift+Tab and the arrows. Traversal stays inside the scope of
// the current focus (a dialog keeps Tab to itself) and wraps around at its ends. A
// FocusTraversalGroup keeps its members together and orders them by its own policy; the
// groups themselves are ordered as units by the policy of the group around them.

#include <memory>
#include <vector>

#include "toolkit/widgets/actions.h"
#include "toolkit/widgets/focus_manager.h"
#include "toolkit/widgets/framework.h"

namespace ui {

class FocusTraversalPolicy {
 public:
  virtual ~FocusTraversalPolicy() = default;
  // Sorts the members of one group (nodes, and nested groups standing for their members)
  // into traversal order. `group` is the node of the group (or scope) they belong to.
  virtual std::vector<FocusNode*> sort(std::vector<FocusNode*> members,
                                       const FocusNode& group) const = 0;
};

// Top to bottom, and within a row in the reading direction of the group's text direction:
// rows are formed around the topmost remaining member, taking the members that overlap it
// vertically.
class ReadingOrderTraversalPolicy : public FocusTraversalPolicy {
 public:
  std::vector<FocusNode*> sort(std::vector<FocusNode*> members,
                               const FocusNode& group) const override;
};

// The order the widgets have in the tree, whatever their position on screen.
class WidgetOrderTraversalPolicy : public FocusTraversalPolicy {
 public:
  std::vector<FocusNode*> sort(std::vector<FocusNode*> members,
                               const FocusNode& group) const override;
};

// Members with a FocusTraversalOrder first, by ascending order (ties keep the secondary
// order); then the others in the order of `secondary` (reading order by default).
class OrderedTraversalPolicy : public FocusTraversalPolicy {
 public:
  explicit OrderedTraversalPolicy(std::shared_ptr<FocusTraversalPolicy> secondary = nullptr);
  std::vector<FocusNode*> sort(std::vector<FocusNode*> members,
                               const FocusNode& group) const override;

 private:
  std::shared_ptr<FocusTraversalPolicy> secondary_;
};

// The numeric position of the Focus (or group) below it for an OrderedTraversalPolicy.
class FocusTraversalOrder : public InheritedWidget {
 public:
  FocusTraversalOrder(double order, WidgetRef child, KeyRef key = nullptr)
      : InheritedWidget(std::move(child), std::move(key)), order_(order) {}
  double order() const { return order_; }
  bool updateShouldNotify(const InheritedWidget& old) const override {
    return static_cast<const FocusTraversalOrder&>(old).order_ != order_;
  }

 private:
  double order_;
};

class FocusTraversalGroup : public StatefulWidget {
 public:
  struct Args {
    WidgetRef child = {};
    // Reading order when unset.
    std::shared_ptr<FocusTraversalPolicy> policy = {};
    bool descendantsAreFocusable = true;
    bool descendantsAreTraversable = true;
    KeyRef key = {};
  };
  explicit FocusTraversalGroup(Args args) : StatefulWidget(args.key), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  std::unique_ptr<StateBase> createState() const override;

 private:
  Args args_;
};

// The candidates of `scope` in traversal order: focusable, not skipping traversal, not
// scopes themselves, not below a node whose descendants are not traversable.
std::vector<FocusNode*> sortedTraversalDescendants(FocusScopeNode& scope);

// Moves the focus from `manager`'s primary focus to the next (or previous) candidate of
// its scope; false when the scope has no candidate.
bool moveFocus(FocusManager& manager, bool forward);
// Moves the focus to the nearest candidate in `direction` that lies beyond the focused
// one, preferring those that overlap it across the direction; false when there is none.
bool moveFocusInDirection(FocusManager& manager, TraversalDirection direction);
// Where moveFocusInDirection would go, without going there.
FocusNode* findFocusInDirection(FocusManager& manager, TraversalDirection direction);

}  // namespace ui
