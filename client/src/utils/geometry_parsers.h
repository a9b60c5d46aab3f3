#pragma once

// Insets, alignments, offsets, sizes and constraints of control properties. Numbers are read
// with parseDouble; a value of the wrong shape where a map (or list) is required throws
// ValueTypeError or ParseError, which fails the reading renderer.

#include <optional>
#include <string_view>
#include <vector>

#include "client/src/models/control.h"
#include "toolkit/material/theme_types.h"
#include "toolkit/material/widget_state.h"
#include "toolkit/painting/alignment.h"
#include "toolkit/painting/edge_insets.h"
#include "toolkit/rendering/box_constraints.h"
#include "toolkit/rendering/flex.h"
#include "toolkit/rendering/wrap.h"

namespace zorv {

// A number for all four sides, or {"left", "top", "right", "bottom"} (each default 0).
std::optional<ui::EdgeInsets> parseEdgeInsets(const Value& value,
                                              std::optional<ui::EdgeInsets> defaultValue = {});
inline std::optional<ui::EdgeInsets> parseMargin(const Value& value,
                                                 std::optional<ui::EdgeInsets> d = {}) {
  return parseEdgeInsets(value, d);
}
inline std::optional<ui::EdgeInsets> parsePadding(const Value& value,
                                                  std::optional<ui::EdgeInsets> d = {}) {
  return parseEdgeInsets(value, d);
}
// "left" is the leading side and "right" the trailing one.
std::optional<ui::EdgeInsetsDirectional> parseEdgeInsetsDirectional(const Value& value);
std::optional<ui::WidgetStateProperty<ui::EdgeInsetsGeometry>> parseWidgetStateEdgeInsets(
    const Value& value, std::optional<ui::EdgeInsetsGeometry> defaultValue = {});
inline std::optional<ui::WidgetStateProperty<ui::EdgeInsetsGeometry>> parseWidgetStatePadding(
    const Value& value, std::optional<ui::EdgeInsetsGeometry> defaultPadding = {}) {
  return parseWidgetStateEdgeInsets(value, defaultPadding);
}
std::optional<ui::EdgeInsets> getEdgeInsets(const Control& c, std::string_view name,
                                            std::optional<ui::EdgeInsets> defaultValue = {});
std::optional<ui::EdgeInsetsDirectional> getEdgeInsetsDirectional(const Control& c,
                                                                  std::string_view name);
std::optional<ui::WidgetStateProperty<ui::EdgeInsetsGeometry>> getWidgetStatePadding(
    const Control& c, std::string_view name);

// {"x", "y"} (each default 0).
std::optional<ui::Alignment> parseAlignment(const Value& value,
                                            std::optional<ui::Alignment> defaultValue = {});
std::optional<ui::Alignment> getAlignment(const Control& c, std::string_view name,
                                          std::optional<ui::Alignment> defaultValue = {});

std::optional<ui::MainAxisAlignment> parseMainAxisAlignment(
    const Value& value, std::optional<ui::MainAxisAlignment> defaultValue = {});
std::optional<ui::CrossAxisAlignment> parseCrossAxisAlignment(
    const Value& value, std::optional<ui::CrossAxisAlignment> defaultValue = {});
ui::WrapAlignment parseWrapAlignment(const Value& value);
std::optional<ui::WrapCrossAlignment> parseWrapCrossAlignment(
    const Value& value, std::optional<ui::WrapCrossAlignment> defaultValue = {});
std::optional<ui::TabAlignment> parseTabAlignment(const Value& value,
                                                  std::optional<ui::TabAlignment> d = {});
std::optional<ui::MainAxisAlignment> getMainAxisAlignment(
    const Control& c, std::string_view name, std::optional<ui::MainAxisAlignment> d = {});
std::optional<ui::CrossAxisAlignment> getCrossAxisAlignment(
    const Control& c, std::string_view name, std::optional<ui::CrossAxisAlignment> d = {});
ui::WrapAlignment getWrapAlignment(const Control& c, std::string_view name);
std::optional<ui::WrapCrossAlignment> getWrapCrossAlignment(
    const Control& c, std::string_view name, std::optional<ui::WrapCrossAlignment> d = {});
std::optional<ui::TabAlignment> getTabAlignment(const Control& c, std::string_view name,
                                                std::optional<ui::TabAlignment> d = {});

// [x, y, ...] (at least two entries) or {"x", "y"} (each default 0).
std::optional<ui::Offset> parseOffset(const Value& value,
                                      std::optional<ui::Offset> defaultValue = {});
std::optional<ui::Offset> getOffset(const Control& c, std::string_view name);
// Entries that give no offset are dropped; absent for anything but a list.
std::optional<std::vector<ui::Offset>> parseOffsetList(const Value& value);

// {"width", "height"}, both numbers; anything else is no size.
std::optional<ui::Size> parseSize(const Value& value);
std::optional<ui::Size> getSize(const Control& c, std::string_view name);
std::optional<ui::WidgetStateProperty<ui::Size>> parseWidgetStateSize(const Value& value);

// {"min_width", "min_height", "max_width", "max_height"}; absent for anything but a map.
std::optional<ui::BoxConstraints> parseBoxConstraints(const Value& value);
std::optional<ui::BoxConstraints> getBoxConstraints(const Control& c, std::string_view name);

}  // namespace zorv
