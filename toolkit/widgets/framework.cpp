/*
 * Keeps a tree of elements in step with the widgets that describe it. New widgets travel down
 * through updateChild, which keeps, updates or replaces a child, and component elements build the
 * next widget and pass it on the same way. Changes from within go through markNeedsBuild into the
 * owner's dirty list, which buildScope works off from the shallowest element down. Removed
 * subtrees wait with the owner as inactive, where a GlobalKey can retake them until finalizeTree
 * unmounts them. Inherited widgets are found through a map handed down from parent to child.
 */
#include "toolkit/widgets/framework.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "toolkit/widgets/render_object_widget.h"

namespace ui {

namespace {

std::function<void(const std::string&)>& errorReporter() {
  // Created on first use, so an error reported during static initialisation finds it ready.
  static std::function<void(const std::string&)> reporter;
  return reporter;
}

}  // namespace

void reportFrameworkError(const std::string& message) {
  if (auto& r = errorReporter()) {
    r(message);
    return;
  }
  std::fprintf(stderr, "ui: %s\n", message.c_str());
}

// An empty function brings back the output to stderr, since the stored one is tested before each
// call.
void setFrameworkErrorReporter(std::function<void(const std::string&)> reporter) {
  errorReporter() = std::move(reporter);
}

std::string readableTypeName(const std::type_info& type) {
  int status = 0;
  // The result is allocated with malloc and must be freed; on failure it is null, the raw name is
  // used and free does nothing.
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  // "ui::Padding" -> "Padding"; template arguments keep their namespaces.
  auto angle = name.find('<');
  // Searches backwards from the first '<', so "ui::Box<ui::Size>" becomes "Box<ui::Size>". Without
  // a '<' the whole name is searched.
  auto colons = name.rfind("::", angle);
  if (colons != std::string::npos) name = name.substr(colons + 2);
  return name;
}

// ---- BuildContext ------------------------------------------------------------------------

const Widget& BuildContext::inheritedWidgetOf(const InheritedElement& e) { return e.widget(); }
StateBase* BuildContext::stateOf(Element& e) { return e.state(); }
const Widget& BuildContext::widgetOf(const Element& e) { return e.widget(); }

std::optional<Size> BuildContext::size() const {
  // A missing render object gives null here too, so it has no size, like one that is not a box or
  // has not been laid out.
  const auto* box = dynamic_cast<const RenderBox*>(findRenderObject());
  if (box == nullptr || !box->hasSize()) return std::nullopt;
  return box->size();
}

// ---- Element ----------------------------------------------------------------------------

Element::~Element() = default;

// Starts at the parent, not at this element, and ends when the visitor returns false.
void Element::visitAncestorElements(const std::function<bool(Element&)>& visitor) const {
  for (Element* e = parent_; e; e = e->parent_) {
    if (!visitor(*e)) return;
  }
}

// Follows only the first child at each level and does not try its siblings, so below an element
// with several children the result comes from the first branch or is null.
RenderObject* Element::findRenderObject() const {
  const Element* e = this;
  while (e) {
    if (RenderObject* ro = e->ownRenderObject()) return ro;
    const Element* next = nullptr;
    e->visitChildren([&](Element& child) {
      if (!next) next = &child;
    });
    e = next;
  }
  return nullptr;
}

void Element::markNeedsBuild() {
  // A mark on an inactive element is dropped; StatefulElement::activate marks its element again on
  // return.
  if (lifecycle_ != ElementLifecycle::active) return;
  // Both flags are needed: during its own rebuild an element is still dirty but already off the
  // list, and must be able to enter it again.
  if (dirty_ && inDirtyList_) return;
  dirty_ = true;
  if (owner_) owner_->scheduleBuildFor(*this);
}

void Element::rebuild(bool force) {
  // `force` is for update(), where a new widget calls for a build though nobody marked the
  // element.
  if (lifecycle_ != ElementLifecycle::active || (!dirty_ && !force)) return;
  if (owner_) {
    // Noted so that buildScope can hold back an element that is marked again in the same frame.
    lastBuildFrame_ = owner_->frame();
    owner_->countRebuild();
  }
  performRebuild();
}

void Element::mount(Element* parent, Slot slot) {
  parent_ = parent;
  slot_ = slot;
  lifecycle_ = ElementLifecycle::active;
  if (parent) {
    depth_ = parent->depth_ + 1;
    owner_ = parent->owner_;
  } else {
    // A root has no parent to take an owner from and keeps whatever owner_ already holds.
    depth_ = 1;
  }
  if (auto* gk = dynamic_cast<const GlobalKey*>(widget_->key().get())) {
    Element* other = gk->currentElement();
    // An inactive holder is no conflict: its widget has left its place, and the new element takes
    // over the key.
    if (other && other != this && other->lifecycle_ == ElementLifecycle::active) {
      // The newest element answers for the key; finding the wrong one is better than a crash.
      reportFrameworkError("The same GlobalKey is used by two widgets at once: " + gk->describe());
    }
    gk->registerElement(this);
  }
  updateInheritance();
}

void Element::update(const WidgetRef& newWidget) { widget_ = newWidget; }

// Shares the parent's map instead of copying it; only InheritedElement makes a new one. A lookup
// therefore needs no walk up the tree.
void Element::updateInheritance() { inherited_ = parent_ ? parent_->inherited_ : nullptr; }

InheritedElement* Element::findInheritedElement(const std::type_info& type) const {
  if (!inherited_) return nullptr;
  auto it = inherited_->find(std::type_index(type));
  return it == inherited_->end() ? nullptr : it->second;
}

const Widget* Element::dependOnInheritedElement(InheritedElement& ancestor) {
  // The link is kept on both sides, so each can drop the other, and is entered once however often
  // a build asks.
  if (std::find(dependencies_.begin(), dependencies_.end(), &ancestor) == dependencies_.end()) {
    dependencies_.push_back(&ancestor);
    ancestor.addDependent(*this);
  }
  // Stays set when deactivate clears the list, which is how activate knows that the element had
  // dependencies.
  hadDependencies_ = true;
  return &ancestor.widget();
}

// Clears this side only; the caller, InheritedElement::unmount, empties its own set.
void Element::removeDependency(InheritedElement* e) { std::erase(dependencies_, e); }

void Element::didChangeDependencies() { markNeedsBuild(); }

// Takes over the old child and returns the element that now belongs in its place, which the caller
// must store. A null widget empties the place.
std::unique_ptr<Element> Element::updateChild(std::unique_ptr<Element> child,
                                              const WidgetRef& widget, Slot slot) {
  if (!widget) {
    if (child) deactivateChild(std::move(child));
    return nullptr;
  }
  if (child) {
    // The same widget object means the same configuration, so the subtree is not rebuilt. Dirty
    // elements inside it are still reached through the dirty list.
    if (child->widget_ == widget) {
      if (!(child->slot_ == slot)) updateSlotForChild(*child, slot);
      return child;
    }
    if (Widget::canUpdate(*child->widget_, *widget)) {
      if (!(child->slot_ == slot)) updateSlotForChild(*child, slot);
      child->update(widget);
      return child;
    }
    // Must come before the new element is mounted: a GlobalKey in the old subtree is then
    // inactive, so it can be retaken and is not reported as a duplicate.
    deactivateChild(std::move(child));
  }
  return inflateWidget(widget, slot);
}

std::unique_ptr<Element> Element::inflateWidget(const WidgetRef& widget, Slot slot) {
  if (auto* gk = dynamic_cast<const GlobalKey*>(widget->key().get())) {
    if (auto reused = retakeInactiveElement(*gk, *widget)) {
      // Activation comes before the update, because rebuild ignores an element that is not active.
      reused->activateWithParent(this, slot);
      return updateChild(std::move(reused), widget, slot);
    }
  }
  std::unique_ptr<Element> element = widget->createElement();
  // Set before mount, which reads the widget's key and, in component elements, already builds.
  element->widget_ = widget;
  element->mount(this, slot);
  return element;
}

std::unique_ptr<Element> Element::retakeInactiveElement(const GlobalKey& key,
                                                        const Widget& widget) {
  Element* element = key.currentElement();
  if (!element || !owner_) return nullptr;
  if (!Widget::canUpdate(element->widget(), widget)) return nullptr;
  // Retaking an ancestor would make the element its own descendant. After the report a fresh
  // element is created instead.
  for (Element* a = this; a; a = a->parent_) {
    if (a == element) {
      reportFrameworkError("A GlobalKey was used for a widget inside its own subtree: " +
                           key.describe());
      return nullptr;
    }
  }
  if (Element* oldParent = element->parent_) {
    // Still in its old place (that parent has not been rebuilt yet in this frame): take it
    // from there first.
    std::unique_ptr<Element> owned = oldParent->forgetChild(*element);
    // If the old parent does not hand the element over, the caller falls back to creating a new
    // one.
    if (!owned) return nullptr;
    // Passes through the inactive list although it is taken out again at once, because
    // deactivation is what releases the dependencies of the old place.
    oldParent->deactivateChild(std::move(owned));
  }
  return owner_->takeInactive(*element);
}

void Element::activateWithParent(Element* parent, Slot slot) {
  parent_ = parent;
  owner_ = parent->owner_;
  // The depth must be right before activation, which can queue elements in a list sorted by depth.
  updateDepth(parent->depth_);
  // Parents go before children, since each activate takes the inherited map from its parent.
  std::function<void(Element&)> activateAll = [&](Element& e) {
    e.activate();
    e.visitChildren(activateAll);
  };
  activateAll(*this);
  attachRenderObject(slot);
}

void Element::updateDepth(int parentDepth) {
  int expected = parentDepth + 1;
  // Depth only grows: an element at 3 moved below a parent at 5 becomes 6, while one at 7 moved
  // below a parent at 3 stays at 7. The build order only needs children to be deeper than their
  // parents, and if this element is deep enough its descendants are too.
  if (depth_ < expected) {
    depth_ = expected;
    visitChildren([&](Element& c) { c.updateDepth(expected); });
  }
}

void Element::deactivateChild(std::unique_ptr<Element> child) {
  child->parent_ = nullptr;
  child->detachRenderObject();
  // Without an owner there is no list to retake the child from, so it is unmounted at once.
  if (owner_) {
    owner_->addInactive(std::move(child));
  } else {
    child->deactivateRecursively();
    child->unmountRecursively();
  }
}

void Element::updateSlotForChild(Element& child, Slot slot) {
  // The slot belongs to the first render-object element below `child`.
  std::function<void(Element&)> visit = [&](Element& e) {
    e.updateSlot(slot);
    // Stops at an element with its own render object, because slots below it are that element's to
    // assign.
    if (!e.ownRenderObject()) e.visitChildren(visit);
  };
  visit(child);
}

void Element::attachRenderObject(Slot slot) {
  visitChildren([&](Element& c) { c.attachRenderObject(slot); });
  slot_ = slot;
}

void Element::detachRenderObject() {
  visitChildren([](Element& c) { c.detachRenderObject(); });
  slot_ = Slot{};
}

void Element::activate() {
  bool hadDependencies = hadDependencies_;
  lifecycle_ = ElementLifecycle::active;
  dependencies_.clear();
  // The new place can have other inherited widgets above it, so the map of the old one must not be
  // kept.
  updateInheritance();
  if (auto* gk = dynamic_cast<const GlobalKey*>(widget_->key().get())) gk->registerElement(this);
  // While inactive, a dirty element may have been passed over by buildScope, which takes it off
  // the list without building it. The cleared flag lets it be queued again.
  if (dirty_) {
    inDirtyList_ = false;
    if (owner_) owner_->scheduleBuildFor(*this);
  }
  if (hadDependencies) didChangeDependencies();
}

void Element::deactivate() {
  // Leaves the dependents of each ancestor, so that a later notification does not reach an
  // inactive element.
  for (InheritedElement* e : dependencies_) e->removeDependent(*this);
  dependencies_.clear();
  lifecycle_ = ElementLifecycle::inactive;
}

void Element::unmount() {
  if (auto* gk = dynamic_cast<const GlobalKey*>(widget_->key().get())) gk->unregisterElement(this);
  lifecycle_ = ElementLifecycle::defunct;
}

void Element::deactivateRecursively() {
  deactivate();
  visitChildren([](Element& c) { c.deactivateRecursively(); });
}

// Children go first, so the states below are disposed before the state above them.
void Element::unmountRecursively() {
  visitChildren([](Element& c) { c.unmountRecursively(); });
  unmount();
}

// ---- ComponentElement --------------------------------------------------------------------

void ComponentElement::mount(Element* parent, Slot slot) {
  Element::mount(parent, slot);
  // Follows the base mount because a build relies on the owner, depth and inherited map set there.
  firstBuild();
}

void ComponentElement::visitChildren(const std::function<void(Element&)>& visitor) const {
  if (child_) visitor(*child_);
}

void ComponentElement::performRebuild() {
  WidgetRef built;
  try {
    built = build();
  } catch (const std::exception& e) {
    std::string message = e.what();
    reportFrameworkError("Building " + widget().typeName() + " failed: " + message);
    built = make<ErrorWidget>(message);
  }
  if (!built) built = make<ErrorWidget>(widget().typeName() + " built nothing");
  // Cleared after build(), so a mark made by the build itself causes no second one, and before the
  // child is updated, so a mark made by a descendant still counts.
  dirty_ = false;
  child_ = updateChild(std::move(child_), built, slot());
}

std::unique_ptr<Element> ComponentElement::forgetChild(Element& child) {
  if (child_.get() != &child) return nullptr;
  // Leaves child_ empty, so the next rebuild here inflates a new child.
  return std::move(child_);
}

// ---- Stateless / stateful ----------------------------------------------------------------

std::unique_ptr<Element> StatelessWidget::createElement() const {
  return std::make_unique<StatelessElement>();
}

void StatelessElement::update(const WidgetRef& newWidget) {
  ComponentElement::update(newWidget);
  rebuild(true);
}

WidgetRef StatelessElement::build() {
  return static_cast<const StatelessWidget&>(widget()).build(*this);
}

std::unique_ptr<Element> StatefulWidget::createElement() const {
  return std::make_unique<StatefulElement>();
}

// Usable from initState until the end of dispose: firstBuild sets element_ and unmount clears it.
BuildContext& StateBase::context() const { return *element_; }

void StateBase::setState(const std::function<void()>& fn) {
  if (!element_) {
    reportFrameworkError("setState() called on a state that is no longer mounted");
    return;
  }
  // Runs at once, before the element is marked. After unmount it is not run at all.
  if (fn) fn();
  element_->markNeedsBuild();
}

void StatefulElement::firstBuild() {
  state_ = static_cast<const StatefulWidget&>(widget()).createState();
  // The element and widget are set before initState, which may use both.
  state_->element_ = this;
  state_->widget_ = widgetRef();
  try {
    // If initState throws, didChangeDependencies is skipped, but the error is reported and the
    // first build still happens.
    state_->initState();
    state_->didChangeDependencies();
  } catch (const std::exception& e) {
    reportFrameworkError("Initialising the state of " + widget().typeName() +
                         " failed: " + e.what());
  }
  ComponentElement::firstBuild();
}

WidgetRef StatefulElement::build() { return state_->build(*this); }

void StatefulElement::performRebuild() {
  // Told here rather than on notification, so several changes before a rebuild reach the state as
  // one call.
  if (dependenciesChanged_) {
    dependenciesChanged_ = false;
    state_->didChangeDependencies();
  }
  ComponentElement::performRebuild();
}

void StatefulElement::update(const WidgetRef& newWidget) {
  // Keeps the old widget for didUpdateWidgetBase, by which time the state already refers to the
  // new one.
  WidgetRef old = widgetRef();
  ComponentElement::update(newWidget);
  state_->widget_ = newWidget;
  try {
    state_->didUpdateWidgetBase(*old);
  } catch (const std::exception& e) {
    reportFrameworkError("Updating " + widget().typeName() + " failed: " + e.what());
  }
  rebuild(true);
}

void StatefulElement::didChangeDependencies() {
  dependenciesChanged_ = true;
  ComponentElement::didChangeDependencies();
}

void StatefulElement::activate() {
  ComponentElement::activate();
  state_->activate();
  // Works only after the base activate, since marks on an inactive element are dropped.
  markNeedsBuild();
}

void StatefulElement::deactivate() {
  // The state is told first, while the element is still active and has its dependencies.
  state_->deactivate();
  ComponentElement::deactivate();
}

void StatefulElement::unmount() {
  ComponentElement::unmount();
  // element_ is cleared only after dispose, which can therefore still use the context; a later
  // setState is reported instead of reaching a dead element.
  state_->dispose();
  state_->element_ = nullptr;
}

// ---- Proxy and inherited -----------------------------------------------------------------

void ProxyElement::update(const WidgetRef& newWidget) {
  WidgetRef old = widgetRef();
  ComponentElement::update(newWidget);
  // Dependents are marked before the subtree is rebuilt. One that is rebuilt on the way down is
  // then clean, and its entry in the dirty list does nothing.
  updated(static_cast<const ProxyWidget&>(*old));
  rebuild(true);
}

WidgetRef ProxyElement::build() { return static_cast<const ProxyWidget&>(widget()).child(); }

std::unique_ptr<Element> InheritedWidget::createElement() const {
  return std::make_unique<InheritedElement>();
}

void InheritedElement::updateInheritance() {
  // A copy, so that siblings do not see this widget. Adding itself replaces an outer entry of the
  // same type, which makes a lookup below find the nearest one.
  auto fresh = std::make_shared<InheritedMap>();
  if (Element* p = parent(); p && p->inherited_) *fresh = *p->inherited_;
  (*fresh)[std::type_index(typeid(widget()))] = this;
  inherited_ = std::move(fresh);
}

void InheritedElement::updated(const ProxyWidget& oldWidget) {
  if (static_cast<const InheritedWidget&>(widget())
          .updateShouldNotify(static_cast<const InheritedWidget&>(oldWidget))) {
    notifyDependents();
  }
}

void InheritedElement::notifyDependents() {
  // Copy: a dependent may deregister while being told.
  std::vector<Element*> dependents(dependents_.begin(), dependents_.end());
  for (Element* d : dependents) d->didChangeDependencies();
}

void InheritedElement::unmount() {
  // Dependents hold a plain pointer to this element and must drop it before it goes away.
  for (Element* d : dependents_) d->removeDependency(this);
  dependents_.clear();
  ProxyElement::unmount();
}

// ---- BuildOwner --------------------------------------------------------------------------

BuildOwner::~BuildOwner() { finalizeTree(); }

void BuildOwner::scheduleBuildFor(Element& element) {
  if (element.inDirtyList_) {
    // An element moved by a GlobalKey may have changed depth since it was listed, so the order has
    // to be restored.
    dirtyNeedsSorting_ = true;
    return;
  }
  // Called only for the first entry outside a build; during a build the running loop picks up new
  // entries itself.
  if (dirty_.empty() && !building_ && onBuildScheduled) onBuildScheduled();
  dirty_.push_back(&element);
  element.inDirtyList_ = true;
  dirtyNeedsSorting_ = true;
}

void BuildOwner::buildScope(const std::function<void()>& callback) {
  bool wasBuilding = building_;
  building_ = true;
  if (callback) callback();
  auto byDepth = [](const Element* a, const Element* b) {
    if (a->depth_ != b->depth_) return a->depth_ < b->depth_;
    // The address only gives equal depths a definite order.
    return a < b;
  };
  std::vector<Element*> deferred;
  std::size_t i = 0;
  // Shallowest first, because rebuilding a parent may update or remove a listed child, whose own
  // entry then needs no build.
  if (dirtyNeedsSorting_) std::sort(dirty_.begin(), dirty_.end(), byDepth);
  dirtyNeedsSorting_ = false;
  while (i < dirty_.size()) {
    Element* e = dirty_[i];
    // Holding back a second build keeps elements that mark each other from looping for ever within
    // one frame.
    if (e->lastBuildFrame_ == frame_ && e->lifecycle_ == ElementLifecycle::active && e->dirty_ &&
        e->lastBuildFrame_ != 0) {
      // Built once already this frame: it waits for the next one.
      deferred.push_back(e);
    } else {
      // Cleared before the rebuild, so that a mark made during it can list the element again.
      e->inDirtyList_ = false;
      e->rebuild();
    }
    ++i;
    // Only the entries from i on are sorted; moving finished ones would make the loop miss some
    // that are still waiting.
    if (dirtyNeedsSorting_) {
      // Rebuilding marked more elements dirty: sort what is left, shallowest first.
      std::sort(dirty_.begin() + static_cast<long>(i), dirty_.end(), byDepth);
      dirtyNeedsSorting_ = false;
    }
  }
  // Deferred elements keep their flag because they stay on the list.
  for (Element* e : dirty_) {
    if (std::find(deferred.begin(), deferred.end(), e) == deferred.end()) e->inDirtyList_ = false;
  }
  dirty_ = std::move(deferred);
  building_ = wasBuilding;
  // The hook stayed silent during the build, so a new frame is asked for here if elements were
  // held over.
  if (!dirty_.empty() && onBuildScheduled) onBuildScheduled();
}

void BuildOwner::addInactive(std::unique_ptr<Element> element) {
  // An element taken out of an already inactive subtree is not deactivated a second time.
  if (element->lifecycle_ == ElementLifecycle::active) element->deactivateRecursively();
  inactive_.push_back(std::move(element));
}

// Finds only the roots of parked subtrees; an element deeper inside must first be detached from
// its parent, as retakeInactiveElement does.
std::unique_ptr<Element> BuildOwner::takeInactive(Element& element) {
  for (auto it = inactive_.begin(); it != inactive_.end(); ++it) {
    if (it->get() == &element) {
      std::unique_ptr<Element> owned = std::move(*it);
      inactive_.erase(it);
      return owned;
    }
  }
  return nullptr;
}

void BuildOwner::finalizeTree() {
  // A nested call returns at once, as the loop of the outer one also handles what is added
  // meanwhile.
  if (finalizing_) return;
  finalizing_ = true;
  while (!inactive_.empty()) {
    // Moved out first, because unmounting runs dispose code that may park more elements; those
    // form the next batch.
    auto batch = std::move(inactive_);
    inactive_.clear();
    // Unmount from the deepest first so that render objects leave their parents before
    // those go away.
    for (auto& e : batch) {
      e->unmountRecursively();
    }
    // Must happen before the batch is destroyed, or the dirty list would keep pointers to freed
    // elements.
    std::erase_if(dirty_, [&](Element* d) {
      return d->lifecycle_ == ElementLifecycle::defunct;
    });
    batch.clear();
  }
  finalizing_ = false;
}

}  // namespace ui

// ---- GlobalKey accessors (declared with the key; they need the element tree) ---------------

namespace ui {

// Null while no element is registered. An inactive element keeps the registration until it is
// unmounted, so the context returned may be one that is out of the tree.
BuildContext* GlobalKey::currentContext() const { return element_; }

StateBase* GlobalKey::currentState() const { return element_ ? element_->state() : nullptr; }

RenderObject* GlobalKey::currentRenderObject() const {
  return element_ ? element_->findRenderObject() : nullptr;
}

}  // namespace ui
