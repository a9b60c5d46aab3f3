/*
 * Shows a scrolling lazy list and lets a drag reorder it without touching the caller's data: the
 * state keeps the dragged index, the gap it would drop into and the distance moved, and a rebuild
 * turns these into translations of the items. Drags come from gesture detectors around the items
 * or from a start listener that looks up the state among its ancestors; both go through startDrag,
 * updateDrag and endDrag, and the last two do nothing without a drag in progress. The new order is
 * only reported through callbacks, so the list shows it once the caller supplies reordered items.
 */
#include "toolkit/widgets/reorderable_list.h"

#include <algorithm>

#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/gesture_detector.h"
#include "toolkit/widgets/pointer_listener.h"
#include "toolkit/widgets/scroll_position.h"
#include "toolkit/widgets/scrollable.h"

namespace ui {

namespace {

// The pointer this close to an edge of the list scrolls it.
constexpr double kAutoScrollEdge = 40.0;

// Indexes in this class count reorderable items only. The viewport's child indexes also count the
// header, so they are one higher when there is one.
class ReorderableListState : public State<ReorderableListView> {
 public:
  // The list's own controller is made even when the caller supplies one, since build and
  // position() fall back to it whenever the current widget has none.
  void initState() override {
    viewportKey_ = GlobalKey::create();
    own_ = std::make_shared<ScrollController>();
  }

  bool dragging() const { return dragIndex_ >= 0; }

  // A start during another drag or with an index outside the items is ignored. The gap starts at
  // the item's own index, which endDrag treats as no move.
  void startDrag(int index, Offset global) {
    if (dragging() || index < 0 || index >= itemCount()) return;
    dragIndex_ = index;
    gap_ = index;
    startPointer_ = along(global);
    startPixels_ = position() ? position()->pixels() : 0;
    delta_ = 0;
    const RenderBox* item = itemBox(index);
    // Without a laid-out box the fixed item extent stands in; if that is missing too, the extent
    // is 0 and the other items do not shift.
    dragExtent_ = item ? mainSize(item) : widget().args().itemExtent.value_or(0);
    if (widget().args().onReorderStart) widget().args().onReorderStart(index);
    setState();
  }

  void updateDrag(Offset global) {
    if (!dragging()) return;
    // Scrolling comes first so that the pixels read next already include the jump.
    autoScroll(global);
    const double pixels = position() ? position()->pixels() : 0;
    // The item moves with the scrolled content, so the scroll distance is added to keep it under
    // the pointer: a pointer 30 further down in a list scrolled on by 20 gives 50.
    delta_ = along(global) - startPointer_ + (pixels - startPixels_);
    gap_ = findGap();
    setState();
  }

  void endDrag() {
    if (!dragging()) return;
    const int from = dragIndex_;
    const int to = gap_;
    // The drag is cleared before the callbacks run, so one that starts another drag is not turned
    // away; from and to were copied for that reason.
    dragIndex_ = -1;
    delta_ = 0;
    setState();
    const auto& a = widget().args();
    if (a.onReorderEnd) a.onReorderEnd(to);
    // The gaps `from` and `from + 1` are the two sides of the item's own slot, so neither counts
    // as a move.
    if (to != from && to != from + 1 && a.onReorder) a.onReorder(from, to);
  }

  WidgetRef build(BuildContext&) override {
    const auto& a = widget().args();
    const int items = itemCount();
    const int lead = a.header ? 1 : 0;
    LazyViewport::Config c;
    c.axis = a.axis;
    c.padding = a.padding;
    c.cacheExtent = a.cacheExtent;
    c.itemExtent = a.itemExtent;
    c.shrinkWrap = a.shrinkWrap;
    c.clipBehavior = a.clipBehavior;
    // With a header, three items and a footer the count is 5: index 0 is the header, 1 to 3 are
    // items 0 to 2, and 4 is the footer.
    c.itemCount = items + lead + (a.footer ? 1 : 0);
    c.builder = [this, items, lead](BuildContext& ctx, int i) -> WidgetRef {
      const auto& args = widget().args();
      if (args.header && i == 0) return args.header;
      if (i - lead >= items) return args.footer;
      return wrapItem(ctx, i - lead);
    };
    const auto controller = a.controller ? a.controller : own_;
    const auto key = viewportKey_;
    return make<Scrollable>(Scrollable::Args{
        .axis = a.axis,
        .controller = controller,
        .viewportBuilder = [c, key](BuildContext&, const std::shared_ptr<ScrollPosition>& p) {
          LazyViewport::Config config = c;
          config.position = p;
          return make<LazyViewport>(std::move(config), key);
        }});
  }

 private:
  // The builder takes precedence over the children, and a negative count is read as 0.
  int itemCount() const {
    const auto& a = widget().args();
    return a.itemBuilder ? std::max(0, a.itemCount) : static_cast<int>(a.children.size());
  }

  double along(Offset o) const { return widget().args().axis == Axis::vertical ? o.dy : o.dx; }
  double mainSize(const RenderBox* box) const {
    return widget().args().axis == Axis::vertical ? box->size().height : box->size().width;
  }

  ScrollPosition* position() const {
    const auto& c = widget().args().controller ? widget().args().controller : own_;
    return c->hasClients() ? &c->position() : nullptr;
  }

  RenderLazyViewport* viewport() const {
    BuildContext* context = viewportKey_->currentContext();
    return context ? dynamic_cast<RenderLazyViewport*>(context->findRenderObject()) : nullptr;
  }

  const RenderBox* itemBox(int index) const {
    RenderLazyViewport* v = viewport();
    return v ? v->childAt(index + (widget().args().header ? 1 : 0)) : nullptr;
  }

  // Where the dragged item would go: past every item whose middle its middle has crossed.
  int findGap() const {
    RenderLazyViewport* v = viewport();
    const RenderBox* dragged = itemBox(dragIndex_);
    // Without the dragged item's box there is no middle to compare, so the last gap stands.
    if (v == nullptr || dragged == nullptr) return gap_;
    auto offsetOf = [](const RenderBox* b) {
      return static_cast<const LazyParentData*>(b->parentData())->layoutOffset;
    };
    // With items 50 long and item 0 at offset 0 dragged by 60, its middle is at 85: past item 1's
    // at 75 but short of item 2's at 125, so the gap becomes 2.
    const double middle = offsetOf(dragged) + dragExtent_ / 2 + delta_;
    const int lead = widget().args().header ? 1 : 0;
    int gap = dragIndex_;
    for (auto& [index, child] : v->liveChildren()) {
      const int item = index - lead;
      if (item < 0 || item >= itemCount() || item == dragIndex_) continue;
      const double itsMiddle = offsetOf(child) + mainSize(child) / 2;
      // Taking the maximum and minimum makes the result independent of the order in which the
      // children are visited.
      if (item > dragIndex_ && middle > itsMiddle) gap = std::max(gap, item + 1);
      if (item < dragIndex_ && middle < itsMiddle) gap = std::min(gap, item);
    }
    return gap;
  }

  // Runs only from updateDrag, so a pointer held still does not go on scrolling. In a viewport 300
  // long, a pointer at 270 is past 260 and scrolls forward by one step.
  void autoScroll(Offset global) {
    RenderLazyViewport* v = viewport();
    ScrollPosition* p = position();
    if (v == nullptr || p == nullptr) return;
    const auto local = v->globalToLocal(global);
    if (!local) return;
    const double at = along(*local);
    const double step = widget().args().autoScrollerVelocityScalar;
    if (at < kAutoScrollEdge) p->jumpTo(p->pixels() - step);
    if (at > v->viewportExtent() - kAutoScrollEdge) p->jumpTo(p->pixels() + step);
  }

  // How far item `index` is moved while another is dragged: the dragged one follows the
  // pointer, the ones it passed make room.
  double shiftOf(int index) const {
    if (!dragging()) return 0;
    if (index == dragIndex_) return delta_;
    // Dragging item 0 to gap 3 moves items 1 and 2 back by the dragged extent; dragging item 3 to
    // gap 1 moves the same two forward.
    if (gap_ > dragIndex_ && index > dragIndex_ && index < gap_) return -dragExtent_;
    if (gap_ < dragIndex_ && index >= gap_ && index < dragIndex_) return dragExtent_;
    return 0;
  }

  WidgetRef wrapItem(BuildContext& ctx, int index) {
    const auto& a = widget().args();
    WidgetRef item = a.itemBuilder ? a.itemBuilder(ctx, index) : a.children[index];
    // Must come before the item's key is read below.
    if (!item) return nullptr;
    // The same wrappers whatever the drag, carrying the item's key, so that the item keeps
    // its state while it moves and once it is dropped at its new index.
    const KeyRef key = item->key();
    const double shift = shiftOf(index);
    const Offset offset = a.axis == Axis::vertical ? Offset(0, shift) : Offset(shift, 0);
    WidgetRef moved =
        make<Transform>(Transform::Args{.transform = Matrix4::translation(offset), .child = item});
    if (!a.buildDefaultDragHandles) return make<KeyedSubtree>(moved, key);
    auto start = [this, index](const DragStartDetails& d) { startDrag(index, d.globalPosition); };
    auto update = [this](const DragUpdateDetails& d) { updateDrag(d.globalPosition); };
    auto end = [this](const DragEndDetails&) { endDrag(); };
    auto cancel = [this] { endDrag(); };
    // The item stays under the pointer from where it went down, slop included.
    GestureDetector::Args g{.behavior = HitTestBehavior::opaque,
                            .dragStartBehavior = DragStartBehavior::down,
                            .child = moved,
                            .key = key};
    if (a.axis == Axis::vertical) {
      g.onVerticalDragStart = start;
      g.onVerticalDragUpdate = update;
      g.onVerticalDragEnd = end;
      g.onVerticalDragCancel = cancel;
    } else {
      g.onHorizontalDragStart = start;
      g.onHorizontalDragUpdate = update;
      g.onHorizontalDragEnd = end;
      g.onHorizontalDragCancel = cancel;
    }
    return make<GestureDetector>(std::move(g));
  }

  std::shared_ptr<const GlobalKey> viewportKey_;
  std::shared_ptr<ScrollController> own_;
  int dragIndex_ = -1;
  // Index before which the dragged item would be inserted, from 0 to the item count.
  int gap_ = -1;
  double startPointer_ = 0;
  double startPixels_ = 0;
  double delta_ = 0;
  double dragExtent_ = 0;
};

}  // namespace

std::unique_ptr<StateBase> ReorderableListView::createState() const {
  return std::make_unique<ReorderableListState>();
}

// Without a list above, or when disabled, the child is returned unwrapped. The callbacks keep a
// plain pointer to the list's state, which relies on that state outliving this listener below it.
WidgetRef ReorderableDragStartListener::build(BuildContext& context) const {
  auto* list = context.findAncestorStateOfType<ReorderableListState>();
  if (list == nullptr || !enabled_) return child_;
  const int index = index_;
  return make<Listener>(Listener::Args{
      .onPointerDown = [list, index](const PointerEvent& e) { list->startDrag(index, e.position); },
      .onPointerMove = [list](const PointerEvent& e) { list->updateDrag(e.position); },
      .onPointerUp = [list](const PointerEvent&) { list->endDrag(); },
      .onPointerCancel = [list](const PointerEvent&) { list->endDrag(); },
      .behavior = HitTestBehavior::opaque,
      .child = child_});
}

}  // namespace ui
