/*
 * Builds the widgets for a single scrolling child, for lists and for grids, and the element that
 * creates list and grid items during layout. Each view's build returns a Scrollable whose
 * viewportBuilder receives the scroll position and puts it into a viewport widget. For lists and
 * grids, RenderLazyViewport asks LazyViewportElement by index to build, drop or refresh items, and
 * the element calls the configured builder. A refresh sets keyed items aside so that they can be
 * claimed at new indexes, and finishLayout removes those left unclaimed, so it has to come after
 * the builds of that layout.
 */
#include "toolkit/widgets/scroll_view.h"

#include <exception>
#include <map>

#include "toolkit/rendering/single_child_viewport.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/scroll_position.h"
#include "toolkit/widgets/scrollable.h"

namespace ui {

namespace {

// Ties the single-child render viewport to the widget tree. A rebuild pushes all four settings
// into the existing render object, so a setting added to the constructor also needs its setter
// call in updateRenderObject.
class SingleChildViewport : public SingleChildRenderObjectWidget {
 public:
  SingleChildViewport(std::shared_ptr<ScrollPosition> position, Axis axis, bool reverse, Clip clip,
                      WidgetRef child)
      : SingleChildRenderObjectWidget(std::move(child)),
        position_(std::move(position)),
        axis_(axis),
        reverse_(reverse),
        clip_(clip) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override {
    return std::make_unique<RenderSingleChildViewport>(position_, axis_, reverse_, clip_);
  }
  void updateRenderObject(BuildContext&, RenderObject& ro) const override {
    auto& v = static_cast<RenderSingleChildViewport&>(ro);
    v.setOffset(position_);
    v.setAxis(axis_);
    v.setReverse(reverse_);
    v.setClipBehavior(clip_);
  }

 private:
  std::shared_ptr<ScrollPosition> position_;
  Axis axis_;
  bool reverse_;
  Clip clip_;
};

// Builds the items of a lazy viewport from inside its layout and keeps their elements by
// index.
class LazyViewportElement : public RenderObjectElement, public LazyChildManager {
 public:
  void mount(Element* parent, Slot slot) override {
    RenderObjectElement::mount(parent, slot);
    // viewport() casts this element's render object, so the manager is set only after the base
    // class has mounted.
    viewport().setManager(this);
  }
  void update(const WidgetRef& newWidget) override {
    RenderObjectElement::update(newWidget);
    // A std::function cannot be compared with another one, so there is no telling whether the new
    // builder gives the same items: every update asks for a refresh.
    viewport().markNeedsRefresh();
  }
  void visitChildren(const std::function<void(Element&)>& visitor) const override {
    for (auto& [index, child] : children_) visitor(*child);
    // Waiting items are still owned here and count as children. The null entries are those that an
    // index has already claimed.
    for (auto& child : waiting_) {
      if (child) visitor(*child);
    }
  }
  void insertRenderObjectChild(RenderObject& child, Slot slot) override {
    // The slot's index is the item index under which the viewport files the box; a render object
    // that is not a box is not inserted.
    if (auto* box = dynamic_cast<RenderBox*>(&child)) viewport().insertChild(slot.index, box);
  }
  // A moved item may find its new index still held by the item that lived there (it is
  // displaced, and moved or dropped later), and its old index already taken by another:
  // only the render object that is really there is removed.
  void moveRenderObjectChild(RenderObject& child, Slot oldSlot, Slot newSlot) override {
    if (viewport().childAt(oldSlot.index) == &child) viewport().removeChild(oldSlot.index);
    insertRenderObjectChild(child, newSlot);
  }
  void removeRenderObjectChild(RenderObject& child, Slot slot) override {
    // By the time a displaced item is removed, its old index may hold the box of another item,
    // which must stay.
    if (viewport().childAt(slot.index) == &child) viewport().removeChild(slot.index);
  }

  int childCount() const override { return config().itemCount; }

  void buildChild(int index) override {
    if (!owner()) return;
    // The viewport calls this during layout, so the change to the tree is wrapped in the owner's
    // buildScope, as in the other callbacks below.
    owner()->buildScope([&] { rebuildChild(index); });
  }

  void dropChild(int index) override {
    if (!owner()) return;
    auto it = children_.find(index);
    if (it == children_.end()) return;
    owner()->buildScope([&] {
      // The element leaves the map before it is removed, so nothing that walks the children
      // meanwhile meets an empty entry. The null widget tells updateChild to remove it.
      std::unique_ptr<Element> child = std::move(it->second);
      children_.erase(it);
      updateChild(std::move(child), nullptr, Slot{index, nullptr});
    });
  }

  void refreshChildren() override {
    if (!owner()) return;
    owner()->buildScope([&] {
      // An item whose key now belongs to another index moves there with its state, so that
      // inserting or removing items keeps what the kept ones hold.
      std::map<int, std::unique_ptr<Element>> old = std::move(children_);
      children_.clear();
      // First pass: all keyed items go to the waiting list before anything is rebuilt, because an
      // item may be claimed by an index before or after its own. With keys a, b, c at 0 to 2 and a
      // new x inserted in front, index 0 builds x afresh, 1 claims a and 2 claims b; c waits until
      // the layout builds index 3 or finishLayout drops it.
      for (auto& [index, child] : old) {
        // Its render object stays where it is until another item takes that index or the
        // layout ends.
        if (child->widget().key()) waiting_.push_back(std::move(child));
      }
      // Second pass: the pointers of keyed items are null by now, so those indexes start without
      // an old element and look for their key among the waiting ones. Items without a key are
      // updated in place.
      for (auto& [index, child] : old) rebuildChild(index, std::move(child));
    });
  }

  void finishLayout() override {
    if (waiting_.empty() || !owner()) return;
    owner()->buildScope([&] {
      for (auto& child : waiting_) {
        if (!child) continue;
        // Read before the call, since the order in which arguments are evaluated is not fixed and
        // the element is moved in the same call.
        const Slot slot = child->slot();
        updateChild(std::move(child), nullptr, slot);
      }
      waiting_.clear();
    });
  }

 protected:
  void performRebuild() override {
    // A dependency of the builder changed: the items are built again at the next layout.
    viewport().markNeedsRefresh();
    RenderObjectElement::performRebuild();
  }
  void unmount() override {
    // Detached before the base class unmounts, so the viewport holds no pointer to an element that
    // is going away.
    viewport().setManager(nullptr);
    RenderObjectElement::unmount();
  }
  // Gives up ownership of a child without updating or removing it; returns null when the element
  // is not one of ours.
  std::unique_ptr<Element> forgetChild(Element& child) override {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
      if (it->second.get() == &child) {
        auto owned = std::move(it->second);
        children_.erase(it);
        return owned;
      }
    }
    for (auto& waiting : waiting_) {
      // Leaves a null entry and does not erase it; the loops over the waiting list skip such
      // entries.
      if (waiting.get() == &child) return std::move(waiting);
    }
    return nullptr;
  }

 private:
  const LazyViewport::Config& config() const {
    return static_cast<const LazyViewport&>(widget()).config();
  }
  RenderLazyViewport& viewport() const { return static_cast<RenderLazyViewport&>(renderObject()); }

  WidgetRef widgetFor(int index) {
    const auto& c = config();
    // Tested before the range check, because the prototype is not one of the items.
    if (index == RenderLazyViewport::kPrototypeIndex) return c.prototype;
    // An index past the end gives null, which makes rebuildChild remove the old element there;
    // this is how items disappear when the list gets shorter.
    if (index < 0 || index >= c.itemCount || !c.builder) return nullptr;
    try {
      return c.builder(*this, index);
    } catch (const std::exception& e) {
      reportFrameworkError("A list item builder failed: " + std::string(e.what()));
      // A failing builder costs only its own item: an error widget takes its place and the layout
      // goes on.
      return make<ErrorWidget>(e.what());
    }
  }

  void rebuildChild(int index) {
    auto it = children_.find(index);
    std::unique_ptr<Element> old;
    if (it != children_.end()) {
      // Taken out of the map first; the overload below puts an element back only if there is one
      // to keep.
      old = std::move(it->second);
      children_.erase(it);
    }
    rebuildChild(index, std::move(old));
  }

  // Builds item `index` from `old` (its previous element there, if any) or, when the new
  // widget's key belongs to an element waiting for its new place, from that one.
  void rebuildChild(int index, std::unique_ptr<Element> old) {
    WidgetRef w = widgetFor(index);
    if (w && w->key()) {
      for (auto& waiting : waiting_) {
        // The first waiting element with an equal key wins and its entry becomes null, so a second
        // item with the same key gets a new element.
        if (waiting && keysEqual(waiting->widget().key(), w->key())) {
          // The index can hold only one element, so its present one is removed before the claimed
          // one moves in.
          if (old) {
            const Slot slot = old->slot();
            updateChild(std::move(old), nullptr, slot);
          }
          old = std::move(waiting);
          break;
        }
      }
    }
    // One call covers creating, updating, moving and removing, depending on which of the element
    // and the widget are null. The new slot is what carries a claimed element to its new index.
    std::unique_ptr<Element> now = updateChild(std::move(old), w, Slot{index, nullptr});
    if (now) children_[index] = std::move(now);
  }

  // Owns the built items by index. Indexes that gave no element have no entry, so the map holds no
  // null pointers between calls.
  std::map<int, std::unique_ptr<Element>> children_;
  // Keyed items of the last build, held between a refresh and the end of its layout.
  std::vector<std::unique_ptr<Element>> waiting_;
};

// The builder takes precedence over the fixed list. Only the upper bound is tested, as widgetFor
// has already refused negative indexes.
WidgetRef itemOf(const WidgetList& list, const IndexedWidgetBuilder& builder, BuildContext& c,
                 int index) {
  if (builder) return builder(c, index);
  return index < static_cast<int>(list.size()) ? list[index] : nullptr;
}

}  // namespace

// -- LazyViewport ------------------------------------------------------------------------------

std::unique_ptr<Element> LazyViewport::createElement() const {
  return std::make_unique<LazyViewportElement>();
}

std::unique_ptr<RenderObject> LazyViewport::createRenderObject(BuildContext& context) const {
  auto r = std::make_unique<RenderLazyViewport>(config_.position);
  // Applies the whole configuration through the update path, so creation and update cannot drift
  // apart.
  updateRenderObject(context, *r);
  return r;
}

// Passes on what layout and painting need. The item count and the builder are left out: the
// element reads them from the current widget when the viewport asks. The prototype goes in only as
// a flag, since the element builds it.
void LazyViewport::updateRenderObject(BuildContext&, RenderObject& ro) const {
  auto& v = static_cast<RenderLazyViewport&>(ro);
  v.setOffset(config_.position);
  v.setAxis(config_.axis);
  v.setReverse(config_.reverse);
  v.setPadding(config_.padding);
  v.setCacheExtent(config_.cacheExtent);
  v.setItemExtent(config_.itemExtent);
  v.setUsePrototype(config_.prototype != nullptr);
  v.setGrid(config_.grid);
  v.setPageFraction(config_.pageFraction);
  v.setShrinkWrap(config_.shrinkWrap);
  v.setClipBehavior(config_.clipBehavior);
}

// -- The views ---------------------------------------------------------------------------------

WidgetRef SingleChildScrollView::build(BuildContext&) const {
  const Args a = args_;
  return make<Scrollable>(Scrollable::Args{
      .axis = a.axis,
      .reverse = a.reverse,
      .controller = a.controller,
      .viewportBuilder = [a](BuildContext&,
                             const std::shared_ptr<ScrollPosition>& position) -> WidgetRef {
        WidgetRef child = a.child;
        // The padding lies inside the viewport and therefore scrolls along with the child.
        if (a.padding != EdgeInsets()) child = make<Padding>(EdgeInsetsGeometry(a.padding), child);
        return make<SingleChildViewport>(position, a.axis, a.reverse, a.clipBehavior, child);
      }});
}

WidgetRef ListView::build(BuildContext&) const {
  const Args a = args_;
  LazyViewport::Config c;
  c.axis = a.axis;
  c.reverse = a.reverse;
  c.padding = a.padding;
  c.cacheExtent = a.cacheExtent;
  c.shrinkWrap = a.shrinkWrap;
  c.clipBehavior = a.clipBehavior;
  // With a builder the fixed children are ignored, and a negative count is treated as 0.
  const int items = a.itemBuilder ? std::max(0, a.itemCount) : static_cast<int>(a.children.size());
  if (a.separatorBuilder) {
    // Items take the even indexes and separators the odd ones: 3 items give 5 entries, where index
    // 3 is separator 1 and index 4 is item 2. The test for 0 items avoids a count of -1.
    c.itemCount = items > 0 ? 2 * items - 1 : 0;
    c.builder = [a](BuildContext& ctx, int i) {
      return i % 2 == 0 ? itemOf(a.children, a.itemBuilder, ctx, i / 2)
                        : a.separatorBuilder(ctx, i / 2);
    };
  } else {
    c.itemCount = items;
    c.itemExtent = a.itemExtent;
    // A given item extent makes the prototype unnecessary, so it is not passed on.
    if (!a.itemExtent) c.prototype = a.prototypeItem;
    c.builder = [a](BuildContext& ctx, int i) { return itemOf(a.children, a.itemBuilder, ctx, i); };
  }
  return make<Scrollable>(Scrollable::Args{
      .axis = a.axis,
      .reverse = a.reverse,
      .controller = a.controller,
      .viewportBuilder = [c](BuildContext&, const std::shared_ptr<ScrollPosition>& position) {
        // The captured configuration is const and may be used for several builds, so each call
        // fills the position into its own copy.
        LazyViewport::Config config = c;
        config.position = position;
        return make<LazyViewport>(std::move(config));
      }});
}

WidgetRef GridView::build(BuildContext&) const {
  const Args a = args_;
  LazyViewport::Config c;
  c.axis = a.axis;
  c.reverse = a.reverse;
  c.padding = a.padding;
  c.cacheExtent = a.cacheExtent;
  c.shrinkWrap = a.shrinkWrap;
  c.clipBehavior = a.clipBehavior;
  // Both ways of choosing the number of tiles across are handed over; the choice between them is
  // left to the viewport's layout.
  c.grid = GridLayoutSpec{a.crossAxisCount, a.maxCrossAxisExtent, a.mainAxisSpacing,
                          a.crossAxisSpacing, a.childAspectRatio};
  c.itemCount = a.itemBuilder ? std::max(0, a.itemCount) : static_cast<int>(a.children.size());
  c.builder = [a](BuildContext& ctx, int i) { return itemOf(a.children, a.itemBuilder, ctx, i); };
  return make<Scrollable>(Scrollable::Args{
      .axis = a.axis,
      .reverse = a.reverse,
      .controller = a.controller,
      .viewportBuilder = [c](BuildContext&, const std::shared_ptr<ScrollPosition>& position) {
        // Copied for the same reason as in ListView: the position is known only when the
        // Scrollable calls this builder.
        LazyViewport::Config config = c;
        config.position = position;
        return make<LazyViewport>(std::move(config));
      }});
}

}  // namespace ui
