#pragma once

// Where a page puts its floating action button: one of the standard locations (start, center
// or end; floating above the bottom, docked on the bottom bar's top edge, contained in it, or
// on the top bar's bottom edge; "mini" forms for the small button), or a custom offset from
// the page's bottom-right corner.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "toolkit/foundation/geometry.h"
#include "toolkit/foundation/text_direction.h"
#include "toolkit/widgets/render_object_widget.h"

namespace ui {

enum class StandardFabLocation {
  centerDocked,
  centerFloat,
  centerTop,
  endContained,
  endDocked,
  endFloat,
  endTop,
  miniCenterDocked,
  miniCenterFloat,
  miniCenterTop,
  miniEndFloat,
  miniEndTop,
  miniStartDocked,
  miniStartFloat,
  miniStartTop,
  startDocked,
  startFloat,
  startTop,
};

// The button's top-left corner at (page width - dx, page height - dy).
struct CustomFloatingActionButtonLocation {
  double dx = 0;
  double dy = 0;
  bool operator==(const CustomFloatingActionButtonLocation&) const = default;
  // "CustomFloatingActionButtonLocation(dx: 100.0, dy: 50.0)"
  std::string toString() const;
};

using FloatingActionButtonLocation =
    std::variant<StandardFabLocation, CustomFloatingActionButtonLocation>;

// The standard location by its lower-case name ("endfloat", "miniendtop", ...).
std::optional<StandardFabLocation> standardFabLocationNamed(std::string_view lowerCaseName);

// What the page knows when it places the button.
struct FabPlacement {
  Size page;
  Size button;
  // The bottom of the top bar (0 without one) and the top of the bottom bar (the page's
  // height without one).
  double contentTop = 0;
  double contentBottom = 0;
  bool hasBottomBar = false;
  TextDirection direction = TextDirection::ltr;
};

// The button's top-left corner in the page.
Offset fabOffset(const FloatingActionButtonLocation& location, const FabPlacement& placement);

inline constexpr double kFloatingActionButtonMargin = 16.0;

// Fills its parent and places its child (the button) at `location`. The bars' edges are read
// during layout, after the page laid the bars out.
class FloatingActionButtonPositioner : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    FloatingActionButtonLocation location = StandardFabLocation::endFloat;
    // The height of the top bar; unset: none.
    std::function<double()> topBarHeight = {};
    // The height of the bottom bar; unset: the page has none.
    std::function<double()> bottomBarHeight = {};
    WidgetRef child = {};
    KeyRef key = {};
  };
  explicit FloatingActionButtonPositioner(Args args)
      : SingleChildRenderObjectWidget(args.child, args.key), args_(std::move(args)) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 private:
  Args args_;
};

// Writes its child's height to `height` whenever it is laid out: how the page learns where its
// bars end before it places the button (the bars are laid out first).
class HeightProbe : public SingleChildRenderObjectWidget {
 public:
  HeightProbe(std::shared_ptr<double> height, WidgetRef child, KeyRef key = nullptr)
      : SingleChildRenderObjectWidget(std::move(child), std::move(key)),
        height_(std::move(height)) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 private:
  std::shared_ptr<double> height_;
};

}  // namespace ui
