/*
 * Keeps the focus tree and moves the primary focus through it. Requests, unfocusing, attaching and
 * detaching end in setPrimary, which stores the new node at once, records it in the scopes above
 * and schedules a notification. flushFocusChanges later compares the current chain from the
 * primary up to the root with the chain last told, and notifies the nodes that differ. Keys climb
 * the same chain, ending at the root scope, whose handler tries the shortcuts. Nodes are held by
 * raw pointer, so histories are purged when a subtree leaves, and lists that outlive a callback
 * carry lifetime tokens.
 */
#include "toolkit/widgets/focus_manager.h"

#include <algorithm>
#include <exception>

#include "toolkit/foundation/frame_scheduler.h"
#include "toolkit/rendering/render_box.h"
#include "toolkit/widgets/actions.h"
#include "toolkit/widgets/focus_traversal.h"
#include "toolkit/widgets/framework.h"
#include "toolkit/widgets/shortcuts.h"

namespace ui {

namespace {
// Each manager saves the value it finds here and puts it back when destroyed while still current,
// so nested managers unwind in reverse order of creation.
FocusManager* g_current = nullptr;

// Enabled only where there is somewhere to go, so that an arrow at the edge stays unused
// (a scrolling view around the focus, or the host, may want it).
class DirectionalFocusAction : public Action {
 public:
  explicit DirectionalFocusAction(FocusManager& manager) : manager_(manager) {}
  bool isEnabled(const Intent& intent) const override {
    auto& i = static_cast<const DirectionalFocusIntent&>(intent);
    return findFocusInDirection(manager_, i.direction()) != nullptr;
  }
  void invoke(const Intent& intent) override {
    manager_.focusInDirection(static_cast<const DirectionalFocusIntent&>(intent).direction());
  }

 private:
  FocusManager& manager_;
};

// Focus changes that keep causing focus changes are cut off after this many rounds.
constexpr int kMaxNotifyRounds = 16;
}  // namespace

// ---- FocusNode -----------------------------------------------------------------------------

FocusNode::FocusNode(std::string debugLabel) : debugLabel_(std::move(debugLabel)) {}

FocusNode::~FocusNode() {
  // Must come before the children are cut loose: the enclosing scope finds its remembered
  // descendants of this node by walking their parent links.
  detach();
  // Children whose widgets did not take them out first are left without a tree.
  for (FocusNode* child : children_) {
    child->parent_ = nullptr;
    child->setManagerForSubtree(nullptr);
  }
  children_.clear();
  dispose();
}

bool FocusNode::canRequestFocus() const {
  if (!canRequestFocus_) return false;
  for (const FocusNode* n = parent_; n; n = n->parent_) {
    if (!n->descendantsAreFocusable_) return false;
  }
  return true;
}

void FocusNode::setCanRequestFocus(bool value) {
  if (value == canRequestFocus_) return;
  canRequestFocus_ = value;
  if (!value && hasPrimaryFocus()) unfocus(UnfocusDisposition::previouslyFocusedChild);
}

void FocusNode::setDescendantsAreFocusable(bool value) {
  if (value == descendantsAreFocusable_) return;
  descendantsAreFocusable_ = value;
  // Focus on this node itself is left alone, since the flag concerns only what lies below it.
  if (!value && hasFocus() && !hasPrimaryFocus()) {
    unfocus(UnfocusDisposition::previouslyFocusedChild);
  }
}

bool FocusNode::hasFocus() const {
  FocusNode* primary = manager_ ? manager_->primary_ : nullptr;
  return primary && (primary == this || primary->isDescendantOf(*this));
}

bool FocusNode::hasPrimaryFocus() const {
  return manager_ && manager_->primary_ == this;
}

bool FocusNode::isDescendantOf(const FocusNode& ancestor) const {
  for (const FocusNode* n = parent_; n; n = n->parent_) {
    if (n == &ancestor) return true;
  }
  return false;
}

FocusScopeNode* FocusNode::enclosingScope() const {
  for (FocusNode* n = parent_; n; n = n->parent_) {
    if (n->isScope()) return static_cast<FocusScopeNode*>(n);
  }
  return nullptr;
}

FocusScopeNode* FocusNode::nearestScope() {
  return isScope() ? static_cast<FocusScopeNode*>(this) : enclosingScope();
}

std::vector<FocusNode*> FocusNode::descendants() const {
  std::vector<FocusNode*> out;
  // Children go on the stack in reverse so that the first one is popped first. With children A and
  // D, and B and C below A, the stack pops A, then B, C and D.
  std::vector<FocusNode*> stack(children_.rbegin(), children_.rend());
  while (!stack.empty()) {
    FocusNode* n = stack.back();
    stack.pop_back();
    out.push_back(n);
    stack.insert(stack.end(), n->children_.rbegin(), n->children_.rend());
  }
  return out;
}

std::optional<Rect> FocusNode::rect() const {
  if (!context_) return std::nullopt;
  auto* box = dynamic_cast<RenderBox*>(context_->findRenderObject());
  if (!box || !box->attached() || !box->hasSize()) return std::nullopt;
  return box->getTransformTo(nullptr).transformRect(Rect::fromOriginSize(Offset(), box->size()));
}

// Every node caches its manager, so each change of parent has to pass through here, or attached()
// and hasFocus() would answer for the old tree.
void FocusNode::setManagerForSubtree(FocusManager* manager) {
  manager_ = manager;
  for (FocusNode* n : descendants()) n->manager_ = manager;
}

void FocusNode::requestFocus() {
  if (!manager_ || !canRequestFocus()) return;
  FocusNode* target = this;
  // A scope hands the focus down to what it remembers; each step goes one level deeper,
  // so the walk ends.
  while (target->isScope()) {
    FocusNode* child = static_cast<FocusScopeNode*>(target)->focusedChild();
    if (!child) break;
    target = child;
  }
  manager_->setPrimary(target);
}

void FocusNode::unfocus(UnfocusDisposition disposition) {
  if (!hasFocus()) return;
  FocusManager* manager = manager_;
  FocusScopeNode* scope = enclosingScope();
  if (!scope) {
    // The root scope keeps the focus, forgetting where it was.
    if (isScope()) static_cast<FocusScopeNode*>(this)->history_.clear();
    manager->setPrimary(this);
    return;
  }
  // Forgotten first, because the scope's requestFocus follows its history and could otherwise hand
  // the focus straight back to this subtree.
  scope->forgetSubtree(*this);
  // A scope that cannot take the focus would ignore requestFocus and leave the focus here, so in
  // that case it is made primary directly.
  if (disposition == UnfocusDisposition::previouslyFocusedChild && scope->canRequestFocus()) {
    scope->requestFocus();
  } else {
    manager->setPrimary(scope);
  }
}

void FocusNode::attach(FocusNode& parent, BuildContext* context) {
  // Updated even when the parent stays the same, since another widget may now own the node.
  context_ = context;
  if (parent_ == &parent) return;
  // A cycle would make every walk along the parent links endless.
  if (&parent == this || parent.isDescendantOf(*this)) {
    reportFrameworkError("A focus node cannot be put below itself (" + debugLabel_ + ")");
    return;
  }
  FocusManager* before = manager_;
  // Read before the links change, because the answer depends on this node's manager and on the
  // path from the primary up to it.
  const bool hadFocus = hasFocus();
  if (parent_) {
    // The old scope must not keep pointers into a subtree that now lives elsewhere.
    if (FocusScopeNode* scope = enclosingScope()) scope->forgetSubtree(*this);
    std::erase(parent_->children_, this);
    parent_ = nullptr;
  }
  parent_ = &parent;
  parent.children_.push_back(this);
  setManagerForSubtree(parent.manager_);
  if (!hadFocus) return;
  // The old manager's primary now lies in another tree, so its root scope takes over. The focus is
  // not carried into the new manager.
  if (before != manager_) {
    if (before) before->setPrimary(&before->rootScope());
    return;
  }
  // The focus moved along: the scopes on its new way up remember it.
  FocusNode* primary = manager_->primary_;
  // A new ancestor may keep its descendants from being focused; the node then gives the focus up
  // to its new scope. A scope that is primary keeps it regardless.
  if (primary->canRequestFocus() || primary->isScope()) {
    manager_->setPrimary(primary);
  } else {
    primary->unfocus(UnfocusDisposition::previouslyFocusedChild);
  }
}

void FocusNode::detach() {
  if (!parent_) {
    context_ = nullptr;
    return;
  }
  // Scope and focus state are taken while the node is still linked; after the unlinking below
  // neither can be found.
  FocusScopeNode* scope = enclosingScope();
  const bool hadFocus = hasFocus();
  if (scope) scope->forgetSubtree(*this);
  std::erase(parent_->children_, this);
  parent_ = nullptr;
  FocusManager* manager = manager_;
  setManagerForSubtree(nullptr);
  context_ = nullptr;
  if (!manager || !hadFocus) return;
  // Cleared so that the last line can tell whether the scope took the focus. A scope that may not
  // be focused leaves it null, and the root scope steps in, so the manager is not left without a
  // primary.
  manager->primary_ = nullptr;
  if (scope && scope->manager_ == manager) scope->requestFocus();
  if (!manager->primary_) manager->setPrimary(&manager->rootScope());
}

// ---- FocusScopeNode ------------------------------------------------------------------------

FocusNode* FocusScopeNode::focusedChild() const {
  // Entries that cannot be focused now are skipped, not removed, so they count again once enabled.
  // With a history of A, B, C and C disabled, the answer is B.
  for (auto it = history_.rbegin(); it != history_.rend(); ++it) {
    FocusNode* n = *it;
    if (n->isDescendantOf(*this) && n->canRequestFocus()) return n;
  }
  return nullptr;
}

void FocusScopeNode::autofocus(FocusNode& node) {
  if (!focusedChild()) node.requestFocus();
}

void FocusScopeNode::recordFocused(FocusNode& node) {
  // Removing the old entry first keeps each node in the history at most once, with its latest
  // focus deciding its place.
  std::erase(history_, &node);
  history_.push_back(&node);
}

void FocusScopeNode::forgetSubtree(const FocusNode& root) {
  std::erase_if(history_, [&](FocusNode* n) { return n == &root || n->isDescendantOf(root); });
}

// ---- FocusManager --------------------------------------------------------------------------

FocusManager::FocusManager()
    : rootScope_(std::make_unique<FocusScopeNode>("Root Focus Scope")),
      shortcuts_(std::make_unique<ShortcutRegistry>()),
      previous_(g_current) {
  g_current = this;
  rootScope_->manager_ = this;
  primary_ = rootScope_.get();
  // The starting focus counts as already told, so the root scope's initial focus causes no
  // notification of its own.
  notifiedChain_.push_back(track(primary_));
  notifiedPrimary_ = track(primary_);
  // What no focused widget used goes to the application's shortcuts.
  rootScope_->onKeyEvent = [this](FocusNode&, const KeyEvent& e) {
    return shortcuts_->handleKeyEvent(e);
  };
  defaultActions_.insert(
      actionFor<NextFocusIntent>([this](const NextFocusIntent&) { nextFocus(); }));
  defaultActions_.insert(
      actionFor<PreviousFocusIntent>([this](const PreviousFocusIntent&) { previousFocus(); }));
  defaultActions_.emplace(std::type_index(typeid(DirectionalFocusIntent)),
                          std::make_shared<DirectionalFocusAction>(*this));
}

FocusManager::~FocusManager() {
  if (g_current == this) g_current = previous_;
  // With no primary left, nothing counts as focused while the root scope is destroyed. Its
  // destructor clears the manager pointer of the nodes still below it, so none of them keeps
  // pointing here.
  primary_ = nullptr;
  notifiedChain_.clear();
  rootScope_.reset();
}

FocusManager* FocusManager::current() {
  return g_current;
}

FocusManager::Tracked FocusManager::track(FocusNode* node) {
  if (!node) return {nullptr, {}, nullptr};
  // Comparison goes by the address of the lifetime token, not of the node, so a node created where
  // a destroyed one stood counts as a different one.
  return {node, node->lifetime_, node->lifetime_.get()};
}

// Each scope records only the next step down. For node N in scope S below the root, S records N
// and the root records S, which is why requestFocus on a scope descends level by level. Setting
// the same node again still refreshes these records, as attach needs after a move.
void FocusManager::setPrimary(FocusNode* node) {
  primary_ = node;
  if (node) {
    FocusNode* child = node;
    for (FocusScopeNode* s = node->enclosingScope(); s; s = s->enclosingScope()) {
      s->recordFocused(*child);
      child = s;
    }
  }
  scheduleNotify();
}

void FocusManager::scheduleNotify() {
  if (shutDown_ || notifying_ || notifyScheduled_) return;  // a running round sees it
  FrameScheduler& scheduler = FrameScheduler::instance();
  if (!scheduler.inFrame()) {
    flushFocusChanges();
    return;
  }
  notifyScheduled_ = true;
  // The callback may run after the manager is gone, so it checks the token before touching any
  // member. The flag check makes it do nothing when an explicit flush has already delivered the
  // changes.
  std::weak_ptr<const void> life = lifetime_;
  scheduler.addPostFrameCallback([this, life](Duration) {
    if (!life.expired() && notifyScheduled_) flushFocusChanges();
  });
  // The post-frame phase may be over already; the next frame then runs the callback.
  scheduler.scheduleFrame();
}

void FocusManager::flushFocusChanges() {
  notifyScheduled_ = false;
  if (notifying_) return;
  notifying_ = true;
  auto same = [](const Tracked& a, const Tracked& b) { return a.id == b.id; };
  auto contains = [&](const std::vector<Tracked>& v, const Tracked& t) {
    return std::any_of(v.begin(), v.end(), [&](const Tracked& x) { return same(x, t); });
  };
  // Listeners may move the focus. While notifying_ is set such a move only changes primary_ and
  // the histories, and the next round picks it up. A round that finds no difference ends the loop.
  for (int round = 0; round < kMaxNotifyRounds; ++round) {
    std::vector<Tracked> chain;
    for (FocusNode* n = primary_; n; n = n->parent_) chain.push_back(track(n));
    Tracked primary = track(primary_);
    std::vector<Tracked> changed;
    for (const Tracked& t : notifiedChain_) {
      // Nodes leaving the chain may have been destroyed since they were last told, unlike those in
      // the fresh chain, so only the living are kept.
      if (alive(t) && !contains(chain, t)) changed.push_back(t);
    }
    for (const Tracked& t : chain) {
      if (!contains(notifiedChain_, t)) changed.push_back(t);
    }
    const bool primaryChanged = !same(primary, notifiedPrimary_);
    // Moving the focus from child C to its parent P leaves P in both chains, so the comparison
    // lists only C. P is added here because its hasPrimaryFocus has changed although its hasFocus
    // has not.
    if (primaryChanged) {
      for (const Tracked& t : {notifiedPrimary_, primary}) {
        if (t.node && alive(t) && !contains(changed, t)) changed.push_back(t);
      }
    }
    if (changed.empty() && !primaryChanged) break;
    // Stored before anyone is told, so that a move made by a listener is measured against what
    // this round announces.
    notifiedChain_ = std::move(chain);
    notifiedPrimary_ = primary;
    for (const Tracked& t : changed) {
      if (!alive(t)) continue;  // an earlier listener destroyed it
      // Catching here lets the remaining nodes hear of the change and lets the loop reach the end,
      // where notifying_ is cleared; left set, it would block later notifications.
      try {
        t.node->notifyFocusChange();
      } catch (const std::exception& e) {
        reportFrameworkError(std::string("A focus listener failed: ") + e.what());
      }
    }
    try {
      notifyListeners();
    } catch (const std::exception& e) {
      reportFrameworkError(std::string("A focus listener failed: ") + e.what());
    }
  }
  notifying_ = false;
}

void FocusManager::setHighlightStrategy(FocusHighlightStrategy strategy) {
  strategy_ = strategy;
  updateHighlightMode(lastInteractionWasTouch_);
}

void FocusManager::updateHighlightMode(bool fromTouch) {
  // Remembered even under a fixed strategy, so that a return to automatic can at once show the
  // mode fitting the last input.
  lastInteractionWasTouch_ = fromTouch;
  FocusHighlightMode mode = fromTouch ? FocusHighlightMode::touch : FocusHighlightMode::traditional;
  if (strategy_ == FocusHighlightStrategy::alwaysTouch) mode = FocusHighlightMode::touch;
  if (strategy_ == FocusHighlightStrategy::alwaysTraditional) {
    mode = FocusHighlightMode::traditional;
  }
  highlightMode_.setValue(mode);
}

bool FocusManager::handleKeyEvent(const KeyEvent& raw) {
  KeyEvent event;
  // An event the keyboard does not pass on ends here as unused, without affecting the highlight
  // mode.
  if (!keyboard_.record(raw, event)) return false;
  updateHighlightMode(false);
  // Handlers registered with the keyboard come before the focus tree; a key they use reaches no
  // node.
  if (keyboard_.dispatchToHandlers(event)) return true;
  bool handled = false;
  dispatchKey(event, handled);
  return handled;
}

void FocusManager::dispatchKey(const KeyEvent& event, bool& handled) {
  // Collected first: a handler may move the focus or rebuild the nodes on the way.
  std::vector<Tracked> chain;
  for (FocusNode* n = primary_ ? primary_ : rootScope_.get(); n; n = n->parent_) {
    chain.push_back(track(n));
  }
  for (const Tracked& t : chain) {
    if (!alive(t) || !t.node->onKeyEvent) continue;
    // Runs on a copy, because the handler may replace onKeyEvent or destroy the node while it is
    // executing.
    auto handler = t.node->onKeyEvent;
    KeyEventResult result = KeyEventResult::ignored;
    try {
      result = handler(*t.node, event);
    } catch (const std::exception& e) {
      reportFrameworkError(std::string("A key handler failed: ") + e.what());
      // A handler that failed may have acted already, so the key counts as used and goes neither
      // to the ancestors nor to the shortcuts.
      result = KeyEventResult::handled;
    }
    if (result == KeyEventResult::handled) {
      handled = true;
      return;
    }
    // Leaves handled false, yet also keeps the key from the shortcuts, since they sit on the root
    // scope at the end of the chain.
    if (result == KeyEventResult::skipRemainingHandlers) return;
  }
}

void FocusManager::handlePointerEvent(const PointerEvent& event) {
  // A finger or pen hides focus highlights; a mouse or trackpad is desktop use, where the
  // highlight stays visible as it does after keyboard use.
  if (event.change != PointerChange::down) return;
  updateHighlightMode(event.kind == PointerDeviceKind::touch ||
                      event.kind == PointerDeviceKind::stylus);
}

void FocusManager::handleViewFocusChanged(bool focused, Duration timeStamp) {
  if (focused) return;
  // The releases of keys held now will reach another window; their holders hear of them
  // here instead, so that no key stays pressed for them.
  for (const KeyEvent& up : keyboard_.releaseAll(timeStamp)) {
    if (keyboard_.dispatchToHandlers(up)) continue;
    bool handled = false;
    dispatchKey(up, handled);
  }
}

bool FocusManager::nextFocus() {
  return moveFocus(*this, true);
}

bool FocusManager::previousFocus() {
  return moveFocus(*this, false);
}

bool FocusManager::focusInDirection(TraversalDirection direction) {
  return moveFocusInDirection(*this, direction);
}

}  // namespace ui
