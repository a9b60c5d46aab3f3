#pragma once

// The widgets that put focus nodes into the tree: Focus (one node), FocusScope (a scope
// that remembers its focused descendant: a page, a dialog) and KeyboardListener (raw key
// events of the focused subtree).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "toolkit/widgets/focus_manager.h"
#include "toolkit/widgets/framework.h"

namespace ui {

class Focus : public StatefulWidget {
 public:
  struct Args {
    WidgetRef child = {};
    // A node kept by the caller (a control keeps one for its lifetime, to request focus
    // later); without one the widget makes its own.
    std::shared_ptr<FocusNode> focusNode = {};
    // Takes the focus when first built, if nothing in the enclosing scope has it yet.
    bool autofocus = false;
    std::function<void(bool hasFocus)> onFocusChange = {};
    FocusNode::KeyEventCallback onKeyEvent = {};
    // Unset leaves a caller's node as it is and gives an own node the defaults (true,
    // false, true, true).
    std::optional<bool> canRequestFocus = {};
    std::optional<bool> skipTraversal = {};
    std::optional<bool> descendantsAreFocusable = {};
    std::optional<bool> descendantsAreTraversable = {};
    std::string debugLabel = {};
    KeyRef key = {};
  };
  explicit Focus(Args args) : StatefulWidget(args.key), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  std::unique_ptr<StateBase> createState() const override;

  // The node of the nearest Focus above `context` (or of a FocusScope when `scopeOk`); the
  // context rebuilds when that node gains or loses the focus.
  static FocusNode* maybeOf(BuildContext& context, bool scopeOk = false);
  // Whether the nearest Focus above `context` has the focus (false without one).
  static bool isAt(BuildContext& context);

 protected:
  Focus(Args args, bool scope) : StatefulWidget(args.key), args_(std::move(args)), scope_(scope) {}

 private:
  friend class FocusState;
  Args args_;
  bool scope_ = false;
};

// `focusNode`, when given, must be a FocusScopeNode.
class FocusScope : public Focus {
 public:
  explicit FocusScope(Args args) : Focus(std::move(args), true) {}
  // The nearest scope above `context`, or the manager's root scope.
  static FocusScopeNode* of(BuildContext& context);
};

// The key events of the focused subtree, untouched (downs, repeats and ups); it never
// uses them, so shortcuts and ancestors still see them.
class KeyboardListener : public StatelessWidget {
 public:
  struct Args {
    WidgetRef child = {};
    std::shared_ptr<FocusNode> focusNode = {};
    bool autofocus = false;
    std::function<void(const KeyEvent&)> onKeyEvent = {};
    KeyRef key = {};
  };
  explicit KeyboardListener(Args args) : StatelessWidget(args.key), args_(std::move(args)) {}
  WidgetRef build(BuildContext& context) const override;

 private:
  Args args_;
};

}  // namespace ui
