/*
 * Lays children out in virtual columns whose number, gaps and spans depend on the page width. Each
 * setting is parsed into a list of named values with a base, then getBreakpointNumber picks one
 * for the current width. The page width selects the values, while the row's own maximum width,
 * known only at layout, is what the cells divide. Cells that fit the column count go into a Row,
 * others into a Wrap.
 */
#include "client/src/controls/responsive_row_control.h"

#include <cmath>

#include "client/src/controls/flex_layout.h"
#include "client/src/utils/debug_print.h"
#include "client/src/widgets/error_control.h"
#include "client/src/widgets/layout_control.h"
#include "client/src/widgets/property_readers.h"
#include "client/src/widgets/scrollable_control.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/flex.h"
#include "toolkit/widgets/layout_builder.h"
#include "toolkit/widgets/wrap.h"

namespace zorv {

// A plain number becomes the base alone. A map keeps its entries, with unreadable values as 0, and
// gains the fallback as base if it has none: {"md": 6} with fallback 12 gives md 6 and base 12.
// The result thus always has a base.
ResponsiveNumber parseResponsiveNumber(const Value& value, double fallback) {
  ResponsiveNumber result;
  if (auto n = parseDouble(value); n && !value.isMap()) {
    result.emplace_back("", *n);
    return result;
  }
  if (value.isMap()) {
    for (const auto& [key, v] : *value.asMap())
      result.emplace_back(key, parseDouble(v).value_or(0));
  }
  bool hasBase = false;
  for (const auto& entry : result) hasBase = hasBase || entry.first.empty();
  if (!hasBase) result.emplace_back("", fallback);
  return result;
}

double getBreakpointNumber(const ResponsiveNumber& values, const ValueMap& breakpoints,
                           double width) {
  std::optional<double> chosen;
  for (const auto& [name, v] : values) {
    if (name.empty()) chosen = v;
  }
  // Lists from parseResponsiveNumber always have a base, so this concerns lists built in another
  // way.
  if (!chosen) {
    throw std::runtime_error("Responsive number not found for width=" + std::to_string(width));
  }
  double chosenMin = 0;
  for (const auto& [name, v] : values) {
    if (name.empty()) continue;
    std::optional<double> min = parseDouble(breakpoints.get(name));
    // Names without a numeric breakpoint are skipped, not treated as errors.
    if (!min) continue;
    // Comparing minimums makes the result independent of entry order, except on ties. With base
    // 12, sm 6 at 576 and md 4 at 768, a width of 800 gives 4 and a width of 600 gives 6.
    if (width >= *min && *min >= chosenMin) {
      chosen = v;
      chosenMin = *min;
    }
  }
  return *chosen;
}

namespace {

// A map on the control replaces the page's breakpoints as a whole instead of merging with them.
// Entries that are not numbers are dropped, so values under those names never apply.
ValueMap breakpointsOf(const Control& c, const std::shared_ptr<ZorvBackend>& backend) {
  Value given = c.get("breakpoints");
  if (!given.isMap()) {
    return backend ? backend->pageBreakpoints()
                   : ValueMap{{"xs", 0},   {"sm", 576},  {"md", 768},
                              {"lg", 992}, {"xl", 1200}, {"xxl", 1400}};
  }
  ValueMap numbers;
  for (const auto& [key, v] : *given.asMap()) {
    if (v.isNumber()) numbers.set(key, v);
  }
  return numbers;
}

}  // namespace

ui::WidgetRef ResponsiveRowControl::buildControl(ui::BuildContext& context) const {
  ControlPtr control = this->control();
  debugPrint("ResponsiveRowControl build: " + std::to_string(control->id()));
  // The cells follow the page's width, not the row's: rebuild whenever the page size changes.
  auto backend = ZorvBackendScope::of(context, /*listen=*/true);
  // Without a backend the width is 0, so only base values and breakpoints at 0, such as the
  // default "xs", can apply.
  double pageWidth = backend ? backend->pageSize().width : 0;
  ResponsiveNumber columns = parseResponsiveNumber(control->get("columns"), 12);
  ResponsiveNumber spacing = parseResponsiveNumber(control->get("spacing"), 10);
  ResponsiveNumber runSpacing = parseResponsiveNumber(control->get("run_spacing"), 10);
  ValueMap breakpoints = breakpointsOf(*control, backend);

  // The callback runs during layout, after this method has returned, so it captures its inputs by
  // value.
  auto layout = ui::make<ui::LayoutBuilder>(
      [control, pageWidth, columns, spacing, runSpacing, breakpoints](
          ui::BuildContext&, const ui::BoxConstraints& constraints) -> ui::WidgetRef {
        // Column widths are fractions of the available width, so an infinite one cannot be
        // divided.
        if (!std::isfinite(constraints.maxWidth)) {
          return ui::make<ErrorControl>(
              "Error displaying ResponsiveRow: width is unbounded.",
              std::string("Set a fixed width, a non-zero expand, or place it inside a control "
                          "with bounded width."));
        }
        try {
          double s = getBreakpointNumber(spacing, breakpoints, pageWidth);
          double c = getBreakpointNumber(columns, breakpoints, pageWidth);
          double W = constraints.maxWidth;
          ui::WidgetList cells;
          double sum = 0;
          for (const ControlPtr& child : control->children("controls")) {
            double k = getBreakpointNumber(parseResponsiveNumber(child->get("col"), 12),
                                           breakpoints, pageWidth);
            // A span of 0 or less hides the child at this width; it takes no gap and does not
            // count towards the sum.
            if (k <= 0) continue;
            // A cell covers its columns and the gaps between them. For a width of 1200, 12 columns
            // and gaps of 10, a column is about 90.83 wide, so a span of 6 gives 545 + 50 = 595.
            double width = std::max(0.0, ((W - (c - 1) * s) / c) * k + (k - 1) * s);
            cells.push_back(ui::make<ui::ConstrainedBox>(
                ui::BoxConstraints(width, width, 0, INFINITY), ui::make<ControlWidget>(child)));
            sum += k;
          }
          Value alignment = control->get("alignment");
          Value cross = control->get("vertical_alignment");
          // Wrapping is chosen by the column count, not by measured widths: spans of 6, 6 and 4 in
          // 12 columns add up to 16 and wrap.
          if (sum > c) {
            return ui::make<ui::Wrap>(ui::Wrap::Args{
                .direction = ui::Axis::horizontal,
                .alignment = parseWrapAlignment(alignment),
                .spacing = s - 0.1,
                .runSpacing = getBreakpointNumber(runSpacing, breakpoints, pageWidth),
                .crossAxisAlignment =
                    parseWrapCrossAlignment(cross).value_or(ui::WrapCrossAlignment::start),
                .children = std::move(cells)});
          }
          // The gap is 0.1 smaller than the one used for the widths, here as in the Wrap, which
          // leaves slack for rounding. Two cells of 595 and a gap of 9.9 take 1199.9 of 1200.
          return ui::make<ui::Row>(ui::Row::Args{
              .mainAxisAlignment =
                  parseMainAxisAlignment(alignment).value_or(ui::MainAxisAlignment::start),
              .crossAxisAlignment =
                  parseCrossAxisAlignment(cross).value_or(ui::CrossAxisAlignment::start),
              .spacing = s - 0.1,
              .children = std::move(cells)});
        } catch (const std::exception& e) {
          // A failure while building the cells appears in place of this row and does not spread to
          // the rest of the page.
          return ui::make<ErrorControl>("Error displaying ResponsiveRow", std::string(e.what()));
        }
      });
  return layoutControl(context, control, scrollableControl(control, layout, ui::Axis::vertical));
}

}  // namespace zorv
