/*
 * Ties the element tree to the render tree. A render object element creates its render object from
 * its widget, reconfigures it on updates and hands it to the nearest ancestor element that has
 * one; that ancestor places it through its insert, move and remove hooks. Single-child elements
 * hold one child, while multi-child elements order theirs by the previous sibling in the slot and
 * reuse old elements by position or key. Parent data elements have no place in the render tree
 * themselves and write layout data onto the first render objects below them.
 */
#include "toolkit/widgets/render_object_widget.h"

#include <unordered_map>

#include "toolkit/painting/canvas.h"
#include "toolkit/rendering/painting_context.h"

namespace ui {

// ---- RenderObjectElement -----------------------------------------------------------------

RenderObjectElement::~RenderObjectElement() = default;

// The render object has to exist before it is attached, and subclasses mount their children only
// after this call, so a child finds its ancestor's render object ready to take it.
void RenderObjectElement::mount(Element* parent, Slot slot) {
  Element::mount(parent, slot);
  renderObject_ = obtainRenderObject();
  attachRenderObject(slot);
  dirty_ = false;
}

RenderObject* RenderObjectElement::obtainRenderObject() {
  // ownedRenderObject_ holds the ownership; renderObject_ is a plain pointer to the same object.
  ownedRenderObject_ = renderObjectWidget().createRenderObject(*this);
  return ownedRenderObject_.get();
}

void RenderObjectElement::update(const WidgetRef& newWidget) {
  Element::update(newWidget);
  renderObjectWidget().updateRenderObject(*this, *renderObject_);
  // The new widget has just been applied, so a pending rebuild would only repeat the same call.
  dirty_ = false;
}

void RenderObjectElement::performRebuild() {
  renderObjectWidget().updateRenderObject(*this, *renderObject_);
  dirty_ = false;
}

RenderObjectElement* RenderObjectElement::findAncestorRenderObjectElement() const {
  for (Element* p = parent(); p; p = p->parent()) {
    // The cast relies on ownRenderObject() being non-null for render object elements only; an
    // element of another kind that returned one would break it.
    if (p->ownRenderObject()) return static_cast<RenderObjectElement*>(p);
  }
  return nullptr;
}

void RenderObjectElement::applyParentDataFromAncestors() {
  // Stops at the element that took this render object, since parent data widgets above it are
  // meant for that element's own render object. The nearest widget applies first, outer ones after
  // it.
  for (Element* p = parent(); p && p != ancestorRenderObjectElement_; p = p->parent()) {
    if (auto* pd = dynamic_cast<ParentDataElement*>(p)) {
      static_cast<const ParentDataWidget&>(pd->widget()).applyParentData(*renderObject_);
    }
  }
}

void RenderObjectElement::attachRenderObject(Slot slot) {
  // Calls the base version to record the slot without asking an ancestor for a move; the insertion
  // below does the placing. With no ancestor found, the render object stays unattached.
  Element::updateSlot(slot);
  ancestorRenderObjectElement_ = findAncestorRenderObjectElement();
  if (ancestorRenderObjectElement_) {
    ancestorRenderObjectElement_->insertRenderObjectChild(*renderObject_, slot);
    applyParentDataFromAncestors();
  }
}

void RenderObjectElement::detachRenderObject() {
  if (ancestorRenderObjectElement_) {
    // The removal is given the current slot, so the slot is cleared only afterwards. The null
    // ancestor then keeps a later unmount from removing the render object a second time.
    ancestorRenderObjectElement_->removeRenderObjectChild(*renderObject_, slot());
    ancestorRenderObjectElement_ = nullptr;
  }
  Element::updateSlot(Slot{});
}

void RenderObjectElement::updateSlot(Slot slot) {
  // Read before the base class overwrites it, because the ancestor is told both the old and the
  // new place.
  Slot old = this->slot();
  Element::updateSlot(slot);
  if (ancestorRenderObjectElement_) {
    ancestorRenderObjectElement_->moveRenderObjectChild(*renderObject_, old, slot);
  }
}

void RenderObjectElement::unmount() {
  Element::unmount();
  // The widget hears of the unmount while its render object still exists and is still linked to
  // its parent.
  renderObjectWidget().didUnmountRenderObject(*renderObject_);
  // Inside a removed subtree the render objects are still linked to each other; children
  // unmount first, so unlinking here leaves every render object free before it is destroyed.
  if (ancestorRenderObjectElement_) {
    ancestorRenderObjectElement_->removeRenderObjectChild(*renderObject_, slot());
    ancestorRenderObjectElement_ = nullptr;
  }
}

// ---- Leaf --------------------------------------------------------------------------------

std::unique_ptr<Element> LeafRenderObjectWidget::createElement() const {
  return std::make_unique<LeafRenderObjectElement>();
}

// ---- Single child ------------------------------------------------------------------------

std::unique_ptr<Element> SingleChildRenderObjectWidget::createElement() const {
  return std::make_unique<SingleChildRenderObjectElement>();
}

void SingleChildRenderObjectElement::mount(Element* parent, Slot slot) {
  RenderObjectElement::mount(parent, slot);
  child_ = updateChild(nullptr, static_cast<const SingleChildRenderObjectWidget&>(widget()).child(),
                       Slot{});
}

void SingleChildRenderObjectElement::update(const WidgetRef& newWidget) {
  RenderObjectElement::update(newWidget);
  child_ = updateChild(std::move(child_),
                       static_cast<const SingleChildRenderObjectWidget&>(widget()).child(), Slot{});
}

void SingleChildRenderObjectElement::visitChildren(
    const std::function<void(Element&)>& visitor) const {
  if (child_) visitor(*child_);
}

std::unique_ptr<Element> SingleChildRenderObjectElement::forgetChild(Element& child) {
  // Null tells the caller that the element is not held here; otherwise ownership passes to the
  // caller and child_ becomes null.
  if (child_.get() != &child) return nullptr;
  return std::move(child_);
}

void SingleChildRenderObjectElement::insertRenderObjectChild(RenderObject& child, Slot) {
  auto* parent = dynamic_cast<RenderBoxWithChild*>(&renderObject());
  auto* box = dynamic_cast<RenderBox*>(&child);
  // On a mismatch the error is reported and the child's render object stays out of the render
  // tree, although its element remains.
  if (!parent || !box) {
    reportFrameworkError(widget().typeName() + " cannot hold a child render object of type " +
                         readableTypeName(typeid(child)));
    return;
  }
  parent->setChild(box);
}

// With a single child there is no order to maintain.
void SingleChildRenderObjectElement::moveRenderObjectChild(RenderObject&, Slot, Slot) {}

void SingleChildRenderObjectElement::removeRenderObjectChild(RenderObject& child, Slot) {
  auto* parent = dynamic_cast<RenderBoxWithChild*>(&renderObject());
  // Clears the place only if this child still occupies it, so removing an old child late cannot
  // throw out its successor.
  if (parent && parent->child() == &child) parent->setChild(nullptr);
}

// ---- Multiple children -------------------------------------------------------------------

std::unique_ptr<Element> MultiChildRenderObjectWidget::createElement() const {
  return std::make_unique<MultiChildRenderObjectElement>();
}

// Callers must handle null: they return early, which leaves the child out of the render tree after
// the error is reported.
RenderBoxContainer* MultiChildRenderObjectElement::container() {
  auto* c = dynamic_cast<RenderBoxContainer*>(&renderObject());
  if (!c) {
    reportFrameworkError(widget().typeName() + " does not create a render object with children");
  }
  return c;
}

void MultiChildRenderObjectElement::mount(Element* parent, Slot slot) {
  RenderObjectElement::mount(parent, slot);
  const WidgetList& widgets = static_cast<const MultiChildRenderObjectWidget&>(widget()).children();
  children_.reserve(widgets.size());
  Element* previous = nullptr;
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    if (!widgets[i]) continue;
    // The slot index counts the children made so far, not the position in the widget list: for [A,
    // null, B], B gets index 1 with A as its previous sibling.
    auto child = inflateWidget(widgets[i], Slot{static_cast<int>(children_.size()), previous});
    previous = child.get();
    children_.push_back(std::move(child));
  }
}

void MultiChildRenderObjectElement::update(const WidgetRef& newWidget) {
  RenderObjectElement::update(newWidget);
  const WidgetList& widgets = static_cast<const MultiChildRenderObjectWidget&>(widget()).children();
  // The argument is moved out first, so children_ is empty until updateChildren puts the old list
  // back for the duration of its work.
  children_ = updateChildren(std::move(children_), widgets);
}

void MultiChildRenderObjectElement::visitChildren(
    const std::function<void(Element&)>& visitor) const {
  for (const auto& c : children_) {
    if (c) visitor(*c);
  }
}

std::unique_ptr<Element> MultiChildRenderObjectElement::forgetChild(Element& child) {
  for (auto& c : children_) {
    // Leaves a null entry instead of shortening the list, so the indexes that a running
    // updateChildren holds stay valid.
    if (c.get() == &child) return std::move(c);
  }
  return nullptr;
}

namespace {
RenderBox* renderBoxAfter(const Slot& slot) {
  // Asks the previous element for its render object because that element may have none of its own,
  // only one further down. The first child has no previous sibling and yields null.
  return slot.previous ? dynamic_cast<RenderBox*>(slot.previous->findRenderObject()) : nullptr;
}
}  // namespace

void MultiChildRenderObjectElement::insertRenderObjectChild(RenderObject& child, Slot slot) {
  auto* box = dynamic_cast<RenderBox*>(&child);
  RenderBoxContainer* c = container();
  if (!c || !box) return;
  c->insert(box, renderBoxAfter(slot));
}

void MultiChildRenderObjectElement::moveRenderObjectChild(RenderObject& child, Slot, Slot newSlot) {
  RenderBoxContainer* c = container();
  // A child that was never inserted, for instance because it is no RenderBox, has another parent
  // or none. The check skips it and also makes the cast below valid.
  if (!c || child.parent() != c) return;
  c->move(static_cast<RenderBox*>(&child), renderBoxAfter(newSlot));
}

void MultiChildRenderObjectElement::removeRenderObjectChild(RenderObject& child, Slot) {
  RenderBoxContainer* c = container();
  if (!c || child.parent() != c) return;
  c->remove(static_cast<RenderBox*>(&child));
}

// Matches old elements with new widgets in four steps: equal heads, equal tails, the middle by
// key, then the tails' actual update. With keyed children, old [A, B, C, D] and new [A, C, X, D]
// keep A as head and D as tail; C is found by its key, X is created and B is deactivated. Work on
// the new list runs from front to back, because each slot needs the element before it.
std::vector<std::unique_ptr<Element>> MultiChildRenderObjectElement::updateChildren(
    std::vector<std::unique_ptr<Element>> oldChildren, const WidgetList& rawWidgets) {
  // Null entries in the widget list are skipped, as if absent.
  WidgetList widgets;
  widgets.reserve(rawWidgets.size());
  for (const auto& w : rawWidgets) {
    if (w) widgets.push_back(w);
  }
  // The children being reconciled stay reachable from children_ so that a GlobalKey that
  // moves one of them elsewhere during this update can take it (its entry becomes null).
  children_ = std::move(oldChildren);
  std::vector<std::unique_ptr<Element>>& old = children_;
  std::vector<std::unique_ptr<Element>> fresh(widgets.size());

  long oldTop = 0, newTop = 0;
  long oldBottom = static_cast<long>(old.size()) - 1;
  long newBottom = static_cast<long>(widgets.size()) - 1;
  Element* previous = nullptr;

  // Matching heads.
  while (oldTop <= oldBottom && newTop <= newBottom) {
    Element* o = old[oldTop].get();
    const WidgetRef& w = widgets[newTop];
    // A null entry was taken by a GlobalKey and ends the run just as a widget that cannot update
    // the element does.
    if (!o || !Widget::canUpdate(o->widget(), *w)) break;
    auto child = updateChild(std::move(old[oldTop]), w, Slot{static_cast<int>(newTop), previous});
    previous = child.get();
    fresh[newTop] = std::move(child);
    ++oldTop;
    ++newTop;
  }

  // Matching tails: only counted here; they are updated last, in order.
  while (oldTop <= oldBottom && newTop <= newBottom) {
    Element* o = old[oldBottom].get();
    if (!o || !Widget::canUpdate(o->widget(), *widgets[newBottom])) break;
    --oldBottom;
    --newBottom;
  }

  // The middle: keyed old children wait in a map, the others go.
  std::unordered_map<const Key*, long, KeyRefHash, KeyRefEqual> keyed;
  bool haveOldMiddle = oldTop <= oldBottom;
  if (haveOldMiddle) {
    for (long i = oldTop; i <= oldBottom; ++i) {
      Element* o = old[i].get();
      if (!o) continue;
      if (const Key* k = o->widget().key().get()) {
        // With duplicate keys the first one stays in the map; the later element remains in `old`
        // and is deactivated by the final sweep.
        keyed.emplace(k, i);
      } else {
        // Without a key, nothing can match this element once heads and tails have been compared,
        // so it can go at once.
        deactivateChild(std::move(old[i]));
      }
    }
  }
  while (newTop <= newBottom) {
    const WidgetRef& w = widgets[newTop];
    std::unique_ptr<Element> match;
    if (haveOldMiddle && w->key()) {
      auto it = keyed.find(w->key().get());
      if (it != keyed.end()) {
        auto& candidate = old[it->second];
        if (candidate && Widget::canUpdate(candidate->widget(), *w)) {
          match = std::move(candidate);
          // A second widget with the same key then finds no match and gets a new element. A
          // candidate that cannot be updated stays in the map and is deactivated below.
          keyed.erase(it);
        }
      }
    }
    // An empty `match` makes this create a new element for the widget.
    auto child = updateChild(std::move(match), w, Slot{static_cast<int>(newTop), previous});
    previous = child.get();
    fresh[newTop] = std::move(child);
    ++newTop;
  }

  // The tails, now that their previous siblings are known.
  newBottom = static_cast<long>(widgets.size()) - 1;
  // Both ends return to the full lists, while newTop already stands at the first tail and oldTop
  // still stands before the old middle.
  oldBottom = static_cast<long>(old.size()) - 1;
  while (oldTop <= oldBottom && newTop <= newBottom) {
    // Skip the middle part of the old list, already handled.
    long oldIndex = oldBottom - (newBottom - newTop);
    auto child = updateChild(std::move(old[oldIndex]), widgets[newTop],
                             Slot{static_cast<int>(newTop), previous});
    previous = child.get();
    fresh[newTop] = std::move(child);
    ++newTop;
  }

  // Keyed old children nobody claimed.
  for (auto& [key, index] : keyed) {
    if (old[index]) deactivateChild(std::move(old[index]));
  }
  // Whatever is left in the old list was claimed by nobody either (unkeyed tails cannot be
  // left, but a child released by a GlobalKey leaves a null).
  for (auto& o : old) {
    if (o) deactivateChild(std::move(o));
  }
  // `old` is children_ itself, so the member is empty here; update() then stores the returned list
  // in it.
  old.clear();
  // Drop entries a GlobalKey took while this update ran.
  std::erase_if(fresh, [](const std::unique_ptr<Element>& e) { return e == nullptr; });
  return fresh;
}

// ---- Parent data -------------------------------------------------------------------------

std::unique_ptr<Element> ParentDataWidget::createElement() const {
  return std::make_unique<ParentDataElement>();
}

void ParentDataElement::applyToRenderObjects() {
  const auto& w = static_cast<const ParentDataWidget&>(widget());
  // A std::function so that it can call itself. It descends through elements without a render
  // object and stops at the first one in each branch, because deeper ones belong to another render
  // parent.
  std::function<void(Element&)> apply = [&](Element& e) {
    if (RenderObject* ro = e.ownRenderObject()) {
      // The parent is laid out again, not the child, since the parent is the one that reads this
      // data; no layout is requested when nothing changed.
      if (w.applyParentData(*ro) && ro->parent()) ro->parent()->markNeedsLayout();
      return;
    }
    e.visitChildren(apply);
  };
  visitChildren(apply);
}

void ParentDataElement::updated(const ProxyWidget& oldWidget) {
  ProxyElement::updated(oldWidget);
  // Render objects already attached do not go through attachRenderObject again, so changed data
  // has to be pushed down to them here.
  applyToRenderObjects();
}

// ---- Error box ---------------------------------------------------------------------------

namespace {

class RenderErrorBox : public RenderBox {
 public:
  explicit RenderErrorBox(std::string message) : message_(std::move(message)) {}
  // Holds because computeSizeForConstraints uses nothing but the constraints; the message has no
  // influence on the size.
  bool sizedByParent() const override { return true; }
  void paint(PaintingContext& context, Offset offset) override {
    Canvas& canvas = context.canvas();
    Rect r = Rect::fromOriginSize(offset, size());
    canvas.drawRect(r, Paint(Color::fromARGB32(0xFFB00020)));
    Paint cross = Paint::stroke(Color::fromARGB32(0xFFFFEB3B), 2);
    canvas.drawLine(Offset(r.left, r.top), Offset(r.right, r.bottom), cross);
    canvas.drawLine(Offset(r.right, r.top), Offset(r.left, r.bottom), cross);
  }
  std::string debugName() const override { return "RenderErrorBox(" + message_ + ")"; }

 protected:
  // A maximum width of 400 with unbounded height gives 400 x 100; constrain() then raises the
  // height if the minimum is larger.
  Size computeSizeForConstraints(const BoxConstraints& c) const override {
    // Fill what is offered; in an unbounded direction take a visible but modest extent.
    return c.constrain(Size(c.hasBoundedWidth() ? c.maxWidth : 100.0,
                            c.hasBoundedHeight() ? c.maxHeight : 100.0));
  }
  bool hitTestSelf(Offset) override { return true; }

 private:
  std::string message_;
};

}  // namespace

std::unique_ptr<RenderObject> ErrorWidget::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderErrorBox>(message_);
}

}  // namespace ui
