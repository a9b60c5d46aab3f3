#pragma once

// A list whose items the user drags to new places. A drag starts from an item's drag handle
// (ReorderableDragStartListener: at once when the pointer goes down on it) or, with the
// default handles, from anywhere on the item once the pointer moved past the slop. While
// dragging, the item follows the pointer, the others make room, and the list scrolls when
// the pointer nears an edge; on release the list reports the move and the caller reorders
// its items.

#include <functional>
#include <memory>
#include <optional>

#include "toolkit/widgets/scroll_view.h"

namespace ui {

struct PointerEvent;

class ReorderableListView : public StatefulWidget {
 public:
  struct Args {
    Axis axis = Axis::vertical;
    std::shared_ptr<ScrollController> controller = {};
    EdgeInsets padding = {};
    std::optional<double> itemExtent = {};
    double cacheExtent = RenderLazyViewport::kDefaultCacheExtent;
    bool shrinkWrap = false;
    Clip clipBehavior = Clip::hardEdge;
    // Not reorderable, before and after the items.
    WidgetRef header = {};
    WidgetRef footer = {};
    // The items; each needs a key so that it keeps its state as it moves.
    WidgetList children = {};
    int itemCount = 0;
    IndexedWidgetBuilder itemBuilder = {};
    bool buildDefaultDragHandles = true;
    // `newIndex` counts the dragged item's old slot: moving item 0 below item 2 reports
    // (0, 3).
    std::function<void(int oldIndex, int newIndex)> onReorder = {};
    std::function<void(int index)> onReorderStart = {};
    // The index where the drag ended (as onReorder counts it), also for a cancelled drag.
    std::function<void(int index)> onReorderEnd = {};
    // Pixels scrolled per pointer move while the pointer is near an edge.
    double autoScrollerVelocityScalar = 20.0;
    KeyRef key = {};
  };
  explicit ReorderableListView(Args args) : StatefulWidget(args.key), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  std::unique_ptr<StateBase> createState() const override;

 private:
  Args args_;
};

// Starts dragging item `index` of the enclosing reorderable list as soon as the pointer goes
// down on `child`.
class ReorderableDragStartListener : public StatelessWidget {
 public:
  ReorderableDragStartListener(int index, WidgetRef child, bool enabled = true,
                               KeyRef key = nullptr)
      : StatelessWidget(std::move(key)),
        index_(index),
        child_(std::move(child)),
        enabled_(enabled) {}
  WidgetRef build(BuildContext& context) const override;

 private:
  int index_;
  WidgetRef child_;
  bool enabled_;
};

}  // namespace ui
