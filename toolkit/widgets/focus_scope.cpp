/*
 * Ties focus nodes to the life of widgets. Each Focus state adopts the caller's node or makes its
 * own, and places it in the focus tree during build, under the node published by the nearest
 * marker above or else under the root scope. It then publishes its own node through a marker for
 * the widgets below. Changes come back through a listener that calls onFocusChange, and dispose
 * takes the node out again. The static lookups read the same markers.
 */
#include "toolkit/widgets/focus_scope.h"

#include "toolkit/widgets/inherited_notifier.h"

namespace ui {

namespace {

// Gives descendants the node of the Focus above them (their parent in the focus tree), and
// rebuilds those that asked whenever that node's focus changes.
class FocusMarker : public InheritedNotifier {
 public:
  FocusMarker(FocusNode* node, WidgetRef child)
      : InheritedNotifier(node, std::move(child)), node_(node) {}
  FocusNode* node() const { return node_; }

 private:
  FocusNode* node_;
};

}  // namespace

class FocusState : public State<Focus> {
 public:
  void initState() override {
    adoptNode();
    // Taken as the starting point, so a caller's node that already has the focus does not trigger
    // onFocusChange on adoption.
    hadFocus_ = node_->hasFocus();
  }

  void didUpdateWidget(const Focus& oldWidget) override {
    if (oldWidget.args().focusNode != widget().args().focusNode) {
      releaseNode();
      adoptNode();
      hadFocus_ = node_->hasFocus();
    } else {
      applyArgs();
    }
  }

  WidgetRef build(BuildContext& context) override {
    FocusNode* parent = parentNode(context);
    // Attaching waits for build because the parent is found through the context. Comparing the
    // context as well catches a shared node that another widget has claimed under the same parent.
    if (parent && (node_->parent() != parent || node_->context() != &context)) {
      node_->attach(*parent, &context);
    }
    // Tried once in the life of the state, and only when the node is in a managed tree; until then
    // later builds try again. The scope ignores the request if it already has a focused child.
    if (!didAutofocus_ && widget().args().autofocus && node_->attached()) {
      didAutofocus_ = true;
      if (FocusScopeNode* scope = node_->enclosingScope()) scope->autofocus(*node_);
    }
    return make<FocusMarker>(node_.get(), widget().args().child);
  }

  void dispose() override { releaseNode(); }

 private:
  static FocusNode* parentNode(BuildContext& context) {
    // Looks the marker up without depending on it, so focus changes of the parent node do not
    // rebuild this widget.
    if (auto* marker = context.getInheritedWidgetOfExactType<FocusMarker>()) {
      return marker->node();
    }
    FocusManager* manager = FocusManager::current();
    return manager ? &manager->rootScope() : nullptr;
  }

  void adoptNode() {
    const Focus::Args& a = widget().args();
    const bool scope = widget().scope_;
    node_ = a.focusNode;
    owned_ = false;
    if (node_ && scope && !node_->isScope()) {
      reportFrameworkError("FocusScope was given a focus node that is not a scope node (" +
                           node_->debugLabel() + "); it uses a scope node of its own");
      node_.reset();
    }
    if (!node_) {
      node_ = scope ? std::make_shared<FocusScopeNode>(a.debugLabel)
                    : std::make_shared<FocusNode>(a.debugLabel);
      owned_ = true;
    }
    applyArgs();
    // Listening starts after the arguments are applied, so focus changes caused by applying them
    // are not reported through this widget.
    registration_ = ListenerRegistration(node_.get(), [this] { nodeChanged(); });
  }

  void applyArgs() {
    const Focus::Args& a = widget().args();
    // On an owned node an absent argument returns to its default, so dropping canRequestFocus:
    // false makes it focusable again. On a caller's node an absent argument leaves the caller's
    // setting untouched.
    if (owned_) {
      node_->setCanRequestFocus(a.canRequestFocus.value_or(true));
      node_->setSkipTraversal(a.skipTraversal.value_or(false));
      node_->setDescendantsAreFocusable(a.descendantsAreFocusable.value_or(true));
      node_->setDescendantsAreTraversable(a.descendantsAreTraversable.value_or(true));
      node_->setDebugLabel(a.debugLabel);
    } else {
      if (a.canRequestFocus) node_->setCanRequestFocus(*a.canRequestFocus);
      if (a.skipTraversal) node_->setSkipTraversal(*a.skipTraversal);
      if (a.descendantsAreFocusable) node_->setDescendantsAreFocusable(*a.descendantsAreFocusable);
      if (a.descendantsAreTraversable) {
        node_->setDescendantsAreTraversable(*a.descendantsAreTraversable);
      }
    }
    // A caller's node keeps its own key handler unless this widget brings one.
    if (a.onKeyEvent) {
      node_->onKeyEvent = a.onKeyEvent;
      installedKeyHandler_ = true;
    } else if (installedKeyHandler_) {
      node_->onKeyEvent = nullptr;
      installedKeyHandler_ = false;
    }
  }

  void releaseNode() {
    // Dropped before the node is detached, since losing the focus there may notify at once and
    // would call back into a state that is letting go.
    registration_.reset();
    if (!node_) return;
    if (installedKeyHandler_) node_->onKeyEvent = nullptr;
    installedKeyHandler_ = false;
    // A caller's node may have moved on to another widget already.
    if (mounted() && node_->context() == &context()) node_->detach();
    node_.reset();
  }

  void nodeChanged() {
    bool now = node_->hasFocus();
    // Listeners also hear when only the primary moved. If the focus passes from this node to its
    // child, hasFocus stays true and no callback is made.
    if (now == hadFocus_) return;
    hadFocus_ = now;
    // The callback is copied first, so it stays alive even if calling it replaces the widget that
    // holds it.
    if (auto callback = widget().args().onFocusChange) callback(now);
  }

  std::shared_ptr<FocusNode> node_;
  ListenerRegistration registration_;
  bool owned_ = false;
  bool installedKeyHandler_ = false;
  bool didAutofocus_ = false;
  bool hadFocus_ = false;
};

std::unique_ptr<StateBase> Focus::createState() const {
  return std::make_unique<FocusState>();
}

FocusNode* Focus::maybeOf(BuildContext& context, bool scopeOk) {
  // Depending on the marker makes the caller rebuild when that node's focus changes, which keeps
  // answers such as isAt current.
  auto* marker = context.dependOnInheritedWidgetOfExactType<FocusMarker>();
  if (!marker) return nullptr;
  FocusNode* node = marker->node();
  return (node->isScope() && !scopeOk) ? nullptr : node;
}

bool Focus::isAt(BuildContext& context) {
  FocusNode* node = maybeOf(context, true);
  return node && node->hasFocus();
}

FocusScopeNode* FocusScope::of(BuildContext& context) {
  if (auto* marker = context.dependOnInheritedWidgetOfExactType<FocusMarker>()) {
    if (FocusScopeNode* scope = marker->node()->nearestScope()) return scope;
  }
  FocusManager* manager = FocusManager::current();
  return manager ? &manager->rootScope() : nullptr;
}

WidgetRef KeyboardListener::build(BuildContext&) const {
  // Captured by value, because the handler is stored on the node and may outlive this widget. It
  // reports each key as ignored, so listening never keeps a key from the ancestors.
  auto onKey = args_.onKeyEvent;
  return make<Focus>(Focus::Args{
      .child = args_.child,
      .focusNode = args_.focusNode,
      .autofocus = args_.autofocus,
      .onKeyEvent =
          [onKey](FocusNode&, const KeyEvent& e) {
            if (onKey) onKey(e);
            return KeyEventResult::ignored;
          },
      .debugLabel = "KeyboardListener",
  });
}

}  // namespace ui
