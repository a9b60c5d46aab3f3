/*
 * Turns a standard or custom button location into a top-left corner and applies it during layout.
 * A standard location is split into a column and a vertical rank, and fabOffset combines the two
 * with the page, bar and button sizes. The positioner's render box lays the button out first,
 * because the button's size enters the formula, and then asks for the bar heights through
 * callbacks. Heights are passed between render objects in a shared double that a probe fills
 * during its own layout, so a probed bar has to be laid out before the positioner reads it.
 */
#include "toolkit/material/floating_action_button_location.h"

#include <algorithm>
#include <sstream>
#include <unordered_map>

#include "toolkit/rendering/render_box.h"
#include "toolkit/rendering/shifted_box.h"
#include "toolkit/widgets/media_query.h"

namespace ui {

namespace {

// A stream prints 100.0 as "100", so ".0" is appended when there is no point or exponent; 12.5 and
// 1e+06 stay as they are. The n in the search set keeps "inf" and "nan" from getting a suffix.
std::string number(double v) {
  std::ostringstream os;
  os << v;
  std::string s = os.str();
  if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
  return s;
}

enum class Column { start, center, end };
enum class Rank { top, floating, docked, contained };

struct Parts {
  Column column;
  Rank rank;
};

// The mini forms share the parts of their full-size counterparts, because the smaller button
// already reaches fabOffset through its measured size.
Parts partsOf(StandardFabLocation l) {
  using L = StandardFabLocation;
  switch (l) {
    case L::centerDocked:
    case L::miniCenterDocked:
      return {Column::center, Rank::docked};
    case L::centerFloat:
    case L::miniCenterFloat:
      return {Column::center, Rank::floating};
    case L::centerTop:
    case L::miniCenterTop:
      return {Column::center, Rank::top};
    case L::endContained:
      return {Column::end, Rank::contained};
    case L::endDocked:
      return {Column::end, Rank::docked};
    case L::endFloat:
    case L::miniEndFloat:
      return {Column::end, Rank::floating};
    case L::endTop:
    case L::miniEndTop:
      return {Column::end, Rank::top};
    case L::miniStartDocked:
    case L::startDocked:
      return {Column::start, Rank::docked};
    case L::miniStartFloat:
    case L::startFloat:
      return {Column::start, Rank::floating};
    case L::miniStartTop:
    case L::startTop:
      return {Column::start, Rank::top};
  }
  return {Column::end, Rank::floating};
}

class RenderFabPositioner : public RenderShiftedBox {
 public:
  explicit RenderFabPositioner(FloatingActionButtonPositioner::Args args, TextDirection direction)
      : args_(std::move(args)), direction_(direction) {}
  void setArgs(FloatingActionButtonPositioner::Args args, TextDirection direction) {
    args_ = std::move(args);
    direction_ = direction;
    // Marked without comparing old and new, since std::function values cannot be compared. The
    // offset is computed only in performLayout, so a new location would otherwise have no effect.
    markNeedsLayout();
  }

 protected:
  void performLayout() override {
    const BoxConstraints& c = constraints();
    // Sized before the null check, so the box fills the page even without a button.
    setSize(c.biggest());
    if (child_ == nullptr) return;
    child_->layout(c.loosen(), true);
    // An unset callback gives a top of 0 or a bottom at the page height; a page of 800 with a bar
    // of 80 gives a contentBottom of 720. hasBottomBar follows the callback's presence, not its
    // result, so a bar of height 0 still counts as a bar.
    FabPlacement p{
        .page = size(),
        .button = child_->size(),
        .contentTop = args_.topBarHeight ? args_.topBarHeight() : 0.0,
        .contentBottom = size().height - (args_.bottomBarHeight ? args_.bottomBarHeight() : 0.0),
        .hasBottomBar = static_cast<bool>(args_.bottomBarHeight),
        .direction = direction_};
    boxParentData(child_)->offset = fabOffset(args_.location, p);
  }
  double computeMinIntrinsicWidth(double) const override { return 0; }
  double computeMaxIntrinsicWidth(double) const override { return 0; }
  double computeMinIntrinsicHeight(double) const override { return 0; }
  double computeMaxIntrinsicHeight(double) const override { return 0; }

 private:
  FloatingActionButtonPositioner::Args args_;
  TextDirection direction_;
};

class RenderHeightProbe : public RenderProxyBox {
 public:
  explicit RenderHeightProbe(std::shared_ptr<double> height) : height_(std::move(height)) {}
  void setHeight(std::shared_ptr<double> height) {
    height_ = std::move(height);
    // A new target is filled only by a layout pass, so swapping the pointer has to request one.
    markNeedsLayout();
  }

 protected:
  void performLayout() override {
    // The base class lays out first because size() is read right after it. A null pointer turns
    // the probe into a plain proxy.
    RenderProxyBox::performLayout();
    if (height_) *height_ = size().height;
  }

 private:
  std::shared_ptr<double> height_;
};

}  // namespace

std::unique_ptr<RenderObject> HeightProbe::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderHeightProbe>(height_);
}

void HeightProbe::updateRenderObject(BuildContext&, RenderObject& ro) const {
  static_cast<RenderHeightProbe&>(ro).setHeight(height_);
}

std::string CustomFloatingActionButtonLocation::toString() const {
  return "CustomFloatingActionButtonLocation(dx: " + number(dx) + ", dy: " + number(dy) + ")";
}

// The lookup is case-sensitive: "endfloat" is found, "endFloat" gives nullopt. The keys view
// string literals, so they stay valid as long as the static table.
std::optional<StandardFabLocation> standardFabLocationNamed(std::string_view name) {
  using L = StandardFabLocation;
  static const std::unordered_map<std::string_view, L> table{
      {"centerdocked", L::centerDocked},
      {"centerfloat", L::centerFloat},
      {"centertop", L::centerTop},
      {"endcontained", L::endContained},
      {"enddocked", L::endDocked},
      {"endfloat", L::endFloat},
      {"endtop", L::endTop},
      {"minicenterdocked", L::miniCenterDocked},
      {"minicenterfloat", L::miniCenterFloat},
      {"minicentertop", L::miniCenterTop},
      {"miniendfloat", L::miniEndFloat},
      {"miniendtop", L::miniEndTop},
      {"ministartdocked", L::miniStartDocked},
      {"ministartfloat", L::miniStartFloat},
      {"ministarttop", L::miniStartTop},
      {"startdocked", L::startDocked},
      {"startfloat", L::startFloat},
      {"starttop", L::startTop},
  };
  auto it = table.find(name);
  if (it == table.end()) return std::nullopt;
  return it->second;
}

Offset fabOffset(const FloatingActionButtonLocation& location, const FabPlacement& p) {
  if (auto* custom = std::get_if<CustomFloatingActionButtonLocation>(&location)) {
    // Margins, bars and text direction play no part here: dx 100 on a page 400 wide gives x = 300.
    return {p.page.width - custom->dx, p.page.height - custom->dy};
  }
  const Parts parts = partsOf(std::get<StandardFabLocation>(location));
  const double m = kFloatingActionButtonMargin;
  const double startX = m;
  // With a page 400 wide and a button of 56, startX is 16, endX is 328 and the centered x is 172.
  const double endX = p.page.width - m - p.button.width;
  double x = (p.page.width - p.button.width) / 2;
  if (parts.column != Column::center) {
    // True when both sides agree: start in left-to-right text, or end in right-to-left text.
    const bool atLeft = (parts.column == Column::start) == (p.direction == TextDirection::ltr);
    x = atLeft ? startX : endX;
  }
  // With contentBottom 720 and a button of 56 this is 648. The docked and contained ranks fall
  // back to it when there is no bottom bar.
  const double floatY = p.contentBottom - m - p.button.height;
  double y = floatY;
  switch (parts.rank) {
    case Rank::floating:
      break;
    // A bar of 56 and a button of 56 give y = 28. A bar of 20 would give -8, which is raised to 0;
    // without a bar, -28 is raised to the margin of 16.
    case Rank::top:
      // Straddles the top bar's lower edge; without a bar it stays inside the page.
      y = std::max(p.contentTop - p.button.height / 2, p.contentTop > 0 ? 0.0 : m);
      break;
    // On a page of 800 with a bar of 80 and a button of 56, 692 wins over the limit of 728. A bar
    // of only 20 would give 752, so the limit applies.
    case Rank::docked:
      // Straddles the bottom bar's upper edge, but never hangs off the page.
      y = p.hasBottomBar
              ? std::min(p.contentBottom - p.button.height / 2, p.page.height - m - p.button.height)
              : floatY;
      break;
    // Centers the button in the bar: a bar of 80 and a button of 56 give 720 + 12 = 732. A button
    // taller than the bar makes the half-difference negative and sticks out evenly on both edges.
    case Rank::contained: {
      const double bar = p.page.height - p.contentBottom;
      y = p.hasBottomBar ? p.contentBottom + (bar - p.button.height) / 2 : floatY;
      break;
    }
  }
  return {x, y};
}

std::unique_ptr<RenderObject> FloatingActionButtonPositioner::createRenderObject(
    BuildContext& context) const {
  return std::make_unique<RenderFabPositioner>(args_, Directionality::of(context));
}

void FloatingActionButtonPositioner::updateRenderObject(BuildContext& context,
                                                        RenderObject& ro) const {
  // The text direction is looked up again on each update, because the render object keeps only a
  // copy.
  static_cast<RenderFabPositioner&>(ro).setArgs(args_, Directionality::of(context));
}

}  // namespace ui
