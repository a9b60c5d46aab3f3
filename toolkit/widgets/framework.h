#pragma once

// The widget and element trees: immutable widgets describe the UI, persistent elements keep
// their place (and their state) while matching widgets replace each other, and a BuildOwner
// rebuilds what was marked dirty once per frame, shallowest first.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "toolkit/foundation/geometry.h"
#include "toolkit/foundation/key.h"

namespace ui {

class Element;
class BuildOwner;
class InheritedElement;
class RenderObject;
class RenderObjectElement;
class StateBase;
class Widget;

using WidgetRef = std::shared_ptr<const Widget>;
using WidgetList = std::vector<WidgetRef>;

// Shorthand for creating a widget: make<Padding>(EdgeInsets::all(8), child).
template <class W, class... Args>
std::shared_ptr<const W> make(Args&&... args) {
  return std::make_shared<const W>(std::forward<Args>(args)...);
}

// The readable name of a runtime type without the namespace ("Padding", "Row").
std::string readableTypeName(const std::type_info& type);

class Widget {
 public:
  explicit Widget(KeyRef key = nullptr) : key_(std::move(key)) {}
  virtual ~Widget() = default;
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;

  const KeyRef& key() const { return key_; }
  virtual std::unique_ptr<Element> createElement() const = 0;
  std::string typeName() const { return readableTypeName(typeid(*this)); }

  // An element showing `oldWidget` can show `newWidget` instead.
  static bool canUpdate(const Widget& oldWidget, const Widget& newWidget) {
    return typeid(oldWidget) == typeid(newWidget) && keysEqual(oldWidget.key_, newWidget.key_);
  }

 private:
  KeyRef key_;
};

// Where a child sits in its parent: the index and the previous sibling, which multi-child
// parents use to place the child's render object.
struct Slot {
  int index = 0;
  Element* previous = nullptr;
  bool operator==(const Slot&) const = default;
};

enum class ElementLifecycle { initial, active, inactive, defunct };

// The handle a build method gets to the tree around it. Every element is one.
class BuildContext {
 public:
  virtual ~BuildContext() = default;

  virtual const Widget& widget() const = 0;
  virtual bool mounted() const = 0;
  virtual BuildOwner* owner() const = 0;

  // Makes this context rebuild when the nearest T changes (as its updateShouldNotify says).
  template <class T>
  const T* dependOnInheritedWidgetOfExactType() {
    InheritedElement* e = findInheritedElement(typeid(T));
    return e ? static_cast<const T*>(dependOnInheritedElement(*e)) : nullptr;
  }
  // The nearest T, without subscribing to its changes.
  template <class T>
  const T* getInheritedWidgetOfExactType() const {
    InheritedElement* e = findInheritedElement(typeid(T));
    return e ? static_cast<const T*>(&inheritedWidgetOf(*e)) : nullptr;
  }
  InheritedElement* getElementForInheritedWidgetOfExactType(const std::type_info& t) const {
    return findInheritedElement(t);
  }

  template <class S>
  S* findAncestorStateOfType() const {
    S* found = nullptr;
    visitAncestorElements([&](Element& e) {
      found = dynamic_cast<S*>(stateOf(e));
      return found == nullptr;
    });
    return found;
  }
  template <class W>
  const W* findAncestorWidgetOfExactType() const {
    const W* found = nullptr;
    visitAncestorElements([&](Element& e) {
      const Widget& w = widgetOf(e);
      if (typeid(w) == typeid(W)) found = static_cast<const W*>(&w);
      return found == nullptr;
    });
    return found;
  }

  // Calls `visitor` on each ancestor, nearest first, while it returns true.
  virtual void visitAncestorElements(const std::function<bool(Element&)>& visitor) const = 0;
  // The render object of this element or, for components, of the nearest descendant.
  virtual RenderObject* findRenderObject() const = 0;
  // The size of findRenderObject() when it is a laid-out box.
  std::optional<Size> size() const;

 protected:
  virtual InheritedElement* findInheritedElement(const std::type_info& type) const = 0;
  virtual const Widget* dependOnInheritedElement(InheritedElement& ancestor) = 0;
  static const Widget& inheritedWidgetOf(const InheritedElement& e);
  static StateBase* stateOf(Element& e);
  static const Widget& widgetOf(const Element& e);
};

class Element : public BuildContext {
 public:
  Element() = default;
  ~Element() override;
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;

  const Widget& widget() const override { return *widget_; }
  const WidgetRef& widgetRef() const { return widget_; }
  bool mounted() const override { return lifecycle_ == ElementLifecycle::active ||
                                           lifecycle_ == ElementLifecycle::inactive; }
  BuildOwner* owner() const override { return owner_; }
  Element* parent() const { return parent_; }
  int depth() const { return depth_; }
  const Slot& slot() const { return slot_; }
  bool dirty() const { return dirty_; }
  ElementLifecycle lifecycle() const { return lifecycle_; }
  // The state of a stateful element, null otherwise.
  virtual StateBase* state() const { return nullptr; }

  void visitAncestorElements(const std::function<bool(Element&)>& visitor) const override;
  RenderObject* findRenderObject() const override;
  virtual void visitChildren(const std::function<void(Element&)>& visitor) const = 0;
  // The element's own render object (render-object elements) or null.
  virtual RenderObject* ownRenderObject() const { return nullptr; }

  // Schedules a rebuild of this element in the next frame.
  void markNeedsBuild();
  // Rebuilds now if dirty (or always with `force`).
  void rebuild(bool force = false);

  // Entry points used by the tree and by BuildOwner; not for widgets' code.
  virtual void mount(Element* parent, Slot slot);
  virtual void update(const WidgetRef& newWidget);
  void setWidget(WidgetRef widget) { widget_ = std::move(widget); }
  void setOwnerForRoot(BuildOwner* owner) { owner_ = owner; }
  void deactivateRecursively();
  void unmountRecursively();
  // Called when an InheritedWidget this element depends on changed.
  virtual void didChangeDependencies();
  void removeDependency(InheritedElement* e);
  std::uint64_t lastBuildFrame() const { return lastBuildFrame_; }

 protected:
  // Reconciles one child: no widget unmounts it, a matching widget updates it in place,
  // anything else replaces it. Returns the element now in that place.
  std::unique_ptr<Element> updateChild(std::unique_ptr<Element> child, const WidgetRef& widget,
                                       Slot slot);
  std::unique_ptr<Element> inflateWidget(const WidgetRef& widget, Slot slot);
  void deactivateChild(std::unique_ptr<Element> child);
  void updateSlotForChild(Element& child, Slot slot);

  // Releases the element that a GlobalKey is moving elsewhere; the parent forgets it.
  virtual std::unique_ptr<Element> forgetChild(Element& child) = 0;
  virtual void performRebuild() { dirty_ = false; }
  virtual void updateSlot(Slot slot) { slot_ = slot; }
  virtual void attachRenderObject(Slot slot);
  virtual void detachRenderObject();
  virtual void activate();
  virtual void deactivate();
  virtual void unmount();
  virtual void updateInheritance();

  InheritedElement* findInheritedElement(const std::type_info& type) const override;
  const Widget* dependOnInheritedElement(InheritedElement& ancestor) override;

  using InheritedMap = std::unordered_map<std::type_index, InheritedElement*>;
  std::shared_ptr<const InheritedMap> inherited_;
  bool dirty_ = true;

 private:
  friend class BuildOwner;
  friend class InheritedElement;
  std::unique_ptr<Element> retakeInactiveElement(const GlobalKey& key, const Widget& widget);
  void activateWithParent(Element* parent, Slot slot);
  void updateDepth(int parentDepth);

  WidgetRef widget_;
  Element* parent_ = nullptr;
  BuildOwner* owner_ = nullptr;
  Slot slot_;
  int depth_ = 0;
  ElementLifecycle lifecycle_ = ElementLifecycle::initial;
  bool inDirtyList_ = false;
  bool hadDependencies_ = false;
  std::uint64_t lastBuildFrame_ = 0;
  std::vector<InheritedElement*> dependencies_;
};

// Elements with one child made by build().
class ComponentElement : public Element {
 public:
  void mount(Element* parent, Slot slot) override;
  void visitChildren(const std::function<void(Element&)>& visitor) const override;
  Element* child() const { return child_.get(); }

 protected:
  virtual WidgetRef build() = 0;
  void performRebuild() override;
  std::unique_ptr<Element> forgetChild(Element& child) override;
  virtual void firstBuild() { rebuild(); }

 private:
  std::unique_ptr<Element> child_;
};

class StatelessWidget : public Widget {
 public:
  using Widget::Widget;
  virtual WidgetRef build(BuildContext& context) const = 0;
  std::unique_ptr<Element> createElement() const override;
};

class StatelessElement : public ComponentElement {
 public:
  void update(const WidgetRef& newWidget) override;

 protected:
  WidgetRef build() override;
};

// A stateless widget built by a function, for small compositions.
class Builder : public StatelessWidget {
 public:
  using BuildFn = std::function<WidgetRef(BuildContext&)>;
  explicit Builder(BuildFn builder, KeyRef key = nullptr)
      : StatelessWidget(std::move(key)), builder_(std::move(builder)) {}
  WidgetRef build(BuildContext& context) const override { return builder_(context); }

 private:
  BuildFn builder_;
};

class StatefulWidget : public Widget {
 public:
  using Widget::Widget;
  virtual std::unique_ptr<StateBase> createState() const = 0;
  std::unique_ptr<Element> createElement() const override;
};

// The mutable part of a stateful widget, kept across rebuilds while the element lives.
class StateBase {
 public:
  virtual ~StateBase() = default;

  bool mounted() const { return element_ != nullptr; }
  BuildContext& context() const;
  const Widget& widgetBase() const { return *widget_; }

  // Runs `fn`, then rebuilds this state's subtree in the next frame. The state is destroyed
  // with its element after dispose(): timers and listeners that call back into it must be
  // cancelled there (Timer and ListenerRegistration do it when they are members).
  void setState(const std::function<void()>& fn = {});

  virtual void initState() {}
  virtual void didChangeDependencies() {}
  virtual void deactivate() {}
  virtual void activate() {}
  virtual void dispose() {}
  virtual WidgetRef build(BuildContext& context) = 0;

 protected:
  virtual void didUpdateWidgetBase(const Widget& oldWidget) = 0;

 private:
  friend class StatefulElement;
  Element* element_ = nullptr;
  WidgetRef widget_;
};

template <class W>
class State : public StateBase {
 public:
  const W& widget() const { return static_cast<const W&>(widgetBase()); }
  virtual void didUpdateWidget(const W& oldWidget) { (void)oldWidget; }

 protected:
  void didUpdateWidgetBase(const Widget& oldWidget) override {
    didUpdateWidget(static_cast<const W&>(oldWidget));
  }
};

class StatefulElement : public ComponentElement {
 public:
  StateBase* state() const override { return state_.get(); }
  void update(const WidgetRef& newWidget) override;
  void didChangeDependencies() override;

 protected:
  WidgetRef build() override;
  void firstBuild() override;
  void performRebuild() override;
  void activate() override;
  void deactivate() override;
  void unmount() override;

 private:
  std::unique_ptr<StateBase> state_;
  bool dependenciesChanged_ = false;
};

// A widget that hands its one child through unchanged and adds behaviour around it.
class ProxyWidget : public Widget {
 public:
  ProxyWidget(WidgetRef child, KeyRef key) : Widget(std::move(key)), child_(std::move(child)) {}
  const WidgetRef& child() const { return child_; }

 private:
  WidgetRef child_;
};

class ProxyElement : public ComponentElement {
 public:
  void update(const WidgetRef& newWidget) override;

 protected:
  WidgetRef build() override;
  virtual void updated(const ProxyWidget& oldWidget) { (void)oldWidget; }
};

// Gives its subtree a value; descendants that read it with
// dependOnInheritedWidgetOfExactType rebuild when updateShouldNotify says it changed.
class InheritedWidget : public ProxyWidget {
 public:
  using ProxyWidget::ProxyWidget;
  virtual bool updateShouldNotify(const InheritedWidget& oldWidget) const = 0;
  std::unique_ptr<Element> createElement() const override;
};

class InheritedElement : public ProxyElement {
 public:
  void addDependent(Element& dependent) { dependents_.insert(&dependent); }
  void removeDependent(Element& dependent) { dependents_.erase(&dependent); }
  std::size_t dependentCount() const { return dependents_.size(); }
  // Marks every dependent for rebuild.
  void notifyDependents();

 protected:
  void updated(const ProxyWidget& oldWidget) override;
  void updateInheritance() override;
  void unmount() override;

 private:
  std::unordered_set<Element*> dependents_;
};

// Rebuilds the tree below a root element, dirty elements first by depth, each at most once
// per frame, and unmounts what was removed once the frame's building is over.
class BuildOwner {
 public:
  BuildOwner() = default;
  ~BuildOwner();
  BuildOwner(const BuildOwner&) = delete;
  BuildOwner& operator=(const BuildOwner&) = delete;

  // Called when the first element becomes dirty, so the binding can ask for a frame.
  std::function<void()> onBuildScheduled;

  void scheduleBuildFor(Element& element);
  // Rebuilds the dirty elements, after running `callback` (which may dirty more).
  void buildScope(const std::function<void()>& callback = {});
  // Unmounts elements that were deactivated and not reused during this frame.
  void finalizeTree();
  // Starts a new frame for the "at most once per frame" rule.
  void beginFrame() { ++frame_; }
  std::uint64_t frame() const { return frame_; }
  bool hasDirtyElements() const { return !dirty_.empty(); }
  bool building() const { return building_; }

  // Counters for tests and benchmarks.
  std::uint64_t rebuildCount() const { return rebuilds_; }
  void countRebuild() { ++rebuilds_; }

  void addInactive(std::unique_ptr<Element> element);
  std::unique_ptr<Element> takeInactive(Element& element);

 private:
  std::vector<Element*> dirty_;
  bool dirtyNeedsSorting_ = false;
  bool building_ = false;
  bool finalizing_ = false;
  std::vector<std::unique_ptr<Element>> inactive_;
  std::uint64_t frame_ = 1;
  std::uint64_t rebuilds_ = 0;
};

// Reports a problem in the tree without stopping the program (build errors, misuse).
void reportFrameworkError(const std::string& message);
// Replaces the reporter (tests capture messages); null restores the default (stderr when
// AMBREL_DEBUG is set, silent otherwise).
void setFrameworkErrorReporter(std::function<void(const std::string&)> reporter);

}  // namespace ui
