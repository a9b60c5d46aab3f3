#pragma once

// Keyboard focus: a tree of focus nodes that mirrors the Focus widgets of the element tree,
// scopes that remember which of their descendants had the focus last, and one manager that
// holds the primary focus, sends key events to it and up through its ancestors, and tells
// nodes when they gain or lose the focus.
//
// Focus moves at once (hasFocus answers the new truth right away); the nodes hear of it
// after the current frame, or at once when the move happened outside a frame (a key or
// pointer handler), so that nobody is told about focus in the middle of a build.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "toolkit/foundation/change_notifier.h"
#include "toolkit/foundation/geometry.h"
#include "toolkit/platform/input_events.h"
#include "toolkit/widgets/hardware_keyboard.h"

namespace ui {

class Action;
class BuildContext;
class FocusManager;
class FocusScopeNode;
class FocusTraversalPolicy;
class ShortcutRegistry;
enum class TraversalDirection;

enum class KeyEventResult {
  handled,                // stop here; the key was used
  ignored,                // let the ancestors see it
  skipRemainingHandlers,  // stop here, but report the key as unused (the host may act)
};

// "traditional": focus is shown (the last input came from a keyboard); "touch": focus is
// not drawn (the last input was a pointer press).
enum class FocusHighlightMode { touch, traditional };
enum class FocusHighlightStrategy { automatic, alwaysTouch, alwaysTraditional };

// Where the focus goes when a node gives it up.
enum class UnfocusDisposition {
  scope,                   // the enclosing scope itself takes the focus
  previouslyFocusedChild,  // the node the enclosing scope had focused before this one
};

class FocusNode : public ChangeNotifier {
 public:
  using KeyEventCallback = std::function<KeyEventResult(FocusNode&, const KeyEvent&)>;

  explicit FocusNode(std::string debugLabel = {});
  ~FocusNode() override;
  FocusNode(const FocusNode&) = delete;
  FocusNode& operator=(const FocusNode&) = delete;

  const std::string& debugLabel() const { return debugLabel_; }
  void setDebugLabel(std::string label) { debugLabel_ = std::move(label); }
  virtual bool isScope() const { return false; }

  // Sees key events while this node or one of its descendants has the primary focus.
  KeyEventCallback onKeyEvent;

  // Whether requestFocus may give this node the focus: its own flag, and no ancestor that
  // keeps its descendants from being focused.
  bool canRequestFocus() const;
  bool ownCanRequestFocus() const { return canRequestFocus_; }
  void setCanRequestFocus(bool value);
  // Tab and the arrows pass over nodes that skip traversal (they can still be focused).
  bool skipTraversal() const { return skipTraversal_; }
  void setSkipTraversal(bool value) { skipTraversal_ = value; }
  bool descendantsAreFocusable() const { return descendantsAreFocusable_; }
  void setDescendantsAreFocusable(bool value);
  bool descendantsAreTraversable() const { return descendantsAreTraversable_; }
  void setDescendantsAreTraversable(bool value) { descendantsAreTraversable_ = value; }

  // This node or a descendant has the primary focus.
  bool hasFocus() const;
  bool hasPrimaryFocus() const;

  // Gives this node the primary focus (a scope passes it on to the descendant it focused
  // last, if any). Does nothing for a detached node or one that cannot take the focus.
  void requestFocus();
  // Gives up the focus if this node or a descendant has it.
  void unfocus(UnfocusDisposition disposition = UnfocusDisposition::scope);

  // -- The tree -----------------------------------------------------------------------------
  FocusNode* parent() const { return parent_; }
  const std::vector<FocusNode*>& children() const { return children_; }
  FocusManager* manager() const { return manager_; }
  bool attached() const { return manager_ != nullptr; }
  // The nearest scope above this node (never the node itself).
  FocusScopeNode* enclosingScope() const;
  // This node when it is a scope, else enclosingScope().
  FocusScopeNode* nearestScope();
  bool isDescendantOf(const FocusNode& ancestor) const;
  // Descendants, depth first in child order (without recursion).
  std::vector<FocusNode*> descendants() const;
  // The element of the Focus widget that owns this node, null when no widget does.
  BuildContext* context() const { return context_; }
  // Where the node's widget is on screen (view coordinates), when it is laid out.
  std::optional<Rect> rect() const;

  // Puts this node (with its subtree) under `parent`, for the widget at `context`. Moving a
  // node that holds the focus keeps the focus with it.
  void attach(FocusNode& parent, BuildContext* context = nullptr);
  // Takes this node (with its subtree) out of the tree. If the focus was inside, the
  // enclosing scope takes it back.
  void detach();

  // Set by FocusTraversalGroup; traversal uses the nearest policy at or above a node.
  const std::shared_ptr<FocusTraversalPolicy>& traversalPolicy() const { return policy_; }
  void setTraversalPolicy(std::shared_ptr<FocusTraversalPolicy> policy) {
    policy_ = std::move(policy);
  }

  // Expires when the node is destroyed (for callers that hold a node across callbacks).
  std::weak_ptr<const void> lifetime() const { return lifetime_; }

 private:
  friend class FocusManager;
  friend class FocusScopeNode;
  void setManagerForSubtree(FocusManager* manager);
  void notifyFocusChange() { notifyListeners(); }

  std::string debugLabel_;
  bool canRequestFocus_ = true;
  bool skipTraversal_ = false;
  bool descendantsAreFocusable_ = true;
  bool descendantsAreTraversable_ = true;
  FocusNode* parent_ = nullptr;
  std::vector<FocusNode*> children_;
  FocusManager* manager_ = nullptr;
  BuildContext* context_ = nullptr;
  std::shared_ptr<FocusTraversalPolicy> policy_;
  std::shared_ptr<const void> lifetime_ = std::make_shared<int>(0);
};

class FocusScopeNode : public FocusNode {
 public:
  using FocusNode::FocusNode;
  bool isScope() const override { return true; }

  // The descendant (whose nearest scope is this one) that had the focus last and still can.
  FocusNode* focusedChild() const;
  // Focuses `node` when nothing in this scope has been focused yet.
  void autofocus(FocusNode& node);

 private:
  friend class FocusManager;
  friend class FocusNode;
  void recordFocused(FocusNode& node);
  void forgetSubtree(const FocusNode& root);
  std::vector<FocusNode*> history_;  // most recent last
};

// A map from intent types to the actions that carry them out.
using ActionMap = std::unordered_map<std::type_index, std::shared_ptr<Action>>;

class FocusManager : public ChangeNotifier {
 public:
  FocusManager();
  ~FocusManager() override;
  FocusManager(const FocusManager&) = delete;
  FocusManager& operator=(const FocusManager&) = delete;

  // The manager of this process (the most recent one alive, normally the binding's).
  static FocusManager* current();

  FocusScopeNode& rootScope() { return *rootScope_; }
  // The root scope until something asks for the focus.
  FocusNode* primaryFocus() const { return primary_; }
  HardwareKeyboard& keyboard() { return keyboard_; }

  // -- Highlight mode ---------------------------------------------------------------------
  FocusHighlightMode highlightMode() const { return highlightMode_.value(); }
  Listenable& highlightModeListenable() { return highlightMode_; }
  FocusHighlightStrategy highlightStrategy() const { return strategy_; }
  void setHighlightStrategy(FocusHighlightStrategy strategy);

  // -- Input (the binding calls these) ----------------------------------------------------
  // True when a handler used the key.
  bool handleKeyEvent(const KeyEvent& event);
  void handlePointerEvent(const PointerEvent& event);
  // The view gained or lost the keyboard; held keys are released when it is lost.
  void handleViewFocusChanged(bool focused, Duration timeStamp);

  // -- Shortcuts and actions at the root --------------------------------------------------
  // Key combinations tried when no focused widget used a key; later registrations are tried
  // before earlier ones, the defaults (Tab, arrows, Enter, Space, Escape) last.
  ShortcutRegistry& shortcuts() { return *shortcuts_; }
  // Actions used when no Actions widget above the focus carries out an intent.
  ActionMap& defaultActions() { return defaultActions_; }

  // -- Traversal --------------------------------------------------------------------------
  bool nextFocus();
  bool previousFocus();
  bool focusInDirection(TraversalDirection direction);

  // Tells nodes about focus moves now rather than after the frame.
  void flushFocusChanges();
  // Stops telling nodes about focus moves: the tree is being torn down, and widgets going
  // away should not hear that the focus left them.
  void shutDown() { shutDown_ = true; }

 private:
  friend class FocusNode;
  friend class FocusScopeNode;
  struct Tracked {
    FocusNode* node;
    std::weak_ptr<const void> life;
    const void* id;
  };
  static Tracked track(FocusNode* node);
  static bool alive(const Tracked& t) { return !t.life.expired(); }

  void setPrimary(FocusNode* node);
  void scheduleNotify();
  void updateHighlightMode(bool fromTouch);
  void dispatchKey(const KeyEvent& event, bool& handled);

  std::unique_ptr<FocusScopeNode> rootScope_;
  FocusNode* primary_ = nullptr;
  std::vector<Tracked> notifiedChain_;  // what nodes were last told has the focus
  Tracked notifiedPrimary_{nullptr, {}, nullptr};
  bool notifyScheduled_ = false;
  bool notifying_ = false;
  bool shutDown_ = false;
  HardwareKeyboard keyboard_;
  ValueNotifier<FocusHighlightMode> highlightMode_{FocusHighlightMode::traditional};
  FocusHighlightStrategy strategy_ = FocusHighlightStrategy::automatic;
  bool lastInteractionWasTouch_ = false;
  std::unique_ptr<ShortcutRegistry> shortcuts_;
  ActionMap defaultActions_;
  std::shared_ptr<const void> lifetime_ = std::make_shared<int>(0);
  FocusManager* previous_ = nullptr;
};

}  // namespace ui
