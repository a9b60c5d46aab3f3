#pragma once

// The scroll views: one child that may be longer than the view, a list, and a grid. Lists
// and grids build their items lazily, through an item builder, for the visible range plus
// the cache extent only.

#include <functional>
#include <memory>
#include <optional>

#include "toolkit/painting/edge_insets.h"
#include "toolkit/rendering/clip.h"
#include "toolkit/rendering/lazy_viewport.h"
#include "toolkit/widgets/framework.h"
#include "toolkit/widgets/render_object_widget.h"
#include "toolkit/widgets/scroll_controller.h"

namespace ui {

class ScrollPosition;
using IndexedWidgetBuilder = std::function<WidgetRef(BuildContext&, int index)>;

class SingleChildScrollView : public StatelessWidget {
 public:
  struct Args {
    Axis axis = Axis::vertical;
    bool reverse = false;
    std::shared_ptr<ScrollController> controller = {};
    EdgeInsets padding = {};
    Clip clipBehavior = Clip::hardEdge;
    WidgetRef child = {};
    KeyRef key = {};
  };
  explicit SingleChildScrollView(Args args) : StatelessWidget(args.key), args_(std::move(args)) {}
  WidgetRef build(BuildContext& context) const override;

 private:
  Args args_;
};

class ListView : public StatelessWidget {
 public:
  struct Args {
    Axis axis = Axis::vertical;
    bool reverse = false;
    std::shared_ptr<ScrollController> controller = {};
    EdgeInsets padding = {};
    // Every item this extent along the axis, or the extent of the prototype item; both
    // unset: each item's own (measured as it is built).
    std::optional<double> itemExtent = {};
    WidgetRef prototypeItem = {};
    // Beyond the visible range on each side; built so that a short scroll shows ready items.
    double cacheExtent = RenderLazyViewport::kDefaultCacheExtent;
    // Take only the extent of the content (every item is then built).
    bool shrinkWrap = false;
    Clip clipBehavior = Clip::hardEdge;
    // The items: a fixed list, or `itemCount` items made by `itemBuilder` as they are needed.
    WidgetList children = {};
    int itemCount = 0;
    IndexedWidgetBuilder itemBuilder = {};
    // Set: a separator between every two items (never after the last); the item extent and
    // prototype are then not used.
    IndexedWidgetBuilder separatorBuilder = {};
    KeyRef key = {};
  };
  explicit ListView(Args args) : StatelessWidget(args.key), args_(std::move(args)) {}
  WidgetRef build(BuildContext& context) const override;

 private:
  Args args_;
};

class GridView : public StatelessWidget {
 public:
  struct Args {
    Axis axis = Axis::vertical;
    bool reverse = false;
    std::shared_ptr<ScrollController> controller = {};
    EdgeInsets padding = {};
    // Tiles across: this many, or (when set) as many as keep each at most this extent.
    int crossAxisCount = 1;
    std::optional<double> maxCrossAxisExtent = {};
    double mainAxisSpacing = 0;
    double crossAxisSpacing = 0;
    double childAspectRatio = 1.0;
    double cacheExtent = RenderLazyViewport::kDefaultCacheExtent;
    bool shrinkWrap = false;
    Clip clipBehavior = Clip::hardEdge;
    WidgetList children = {};
    int itemCount = 0;
    IndexedWidgetBuilder itemBuilder = {};
    KeyRef key = {};
  };
  explicit GridView(Args args) : StatelessWidget(args.key), args_(std::move(args)) {}
  WidgetRef build(BuildContext& context) const override;

 private:
  Args args_;
};

// The viewport of lists and grids: builds item `i` with `builder` when it comes into range.
class LazyViewport : public RenderObjectWidget {
 public:
  struct Config {
    std::shared_ptr<ScrollPosition> position;
    Axis axis = Axis::vertical;
    bool reverse = false;
    EdgeInsets padding = {};
    double cacheExtent = RenderLazyViewport::kDefaultCacheExtent;
    std::optional<double> itemExtent = {};
    WidgetRef prototype = {};
    std::optional<GridLayoutSpec> grid = {};
    std::optional<double> pageFraction = {};
    bool shrinkWrap = false;
    Clip clipBehavior = Clip::hardEdge;
    int itemCount = 0;
    IndexedWidgetBuilder builder = {};
  };
  explicit LazyViewport(Config config, KeyRef key = nullptr)
      : RenderObjectWidget(std::move(key)), config_(std::move(config)) {}
  const Config& config() const { return config_; }
  std::unique_ptr<Element> createElement() const override;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& renderObject) const override;

 private:
  Config config_;
};

}  // namespace ui
