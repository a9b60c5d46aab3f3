#pragma once

// Mouse cursors by their system names ("click", "allScroll", ...; any case). Unknown names and
// null give no cursor: the element's own default.

#include <optional>

#include "client/src/models/control.h"
#include "toolkit/material/theme_types.h"
#include "toolkit/material/widget_state.h"

namespace zorv {

// The 36 system cursor names, lower-cased.
std::optional<ui::MouseCursorName> parseMouseCursor(
    const Value& value, std::optional<ui::MouseCursorName> defaultValue = {});
std::optional<ui::MouseCursorName> getMouseCursor(const Control& c);  // "mouse_cursor"

// A cursor name, or a state map of them.
std::optional<ui::WidgetStateProperty<ui::MouseCursorName>> parseWidgetStateMouseCursor(
    const Value& value, std::optional<ui::MouseCursorName> defaultValue = {});
std::optional<ui::WidgetStateProperty<ui::MouseCursorName>> getWidgetStateMouseCursor(
    const Control& c);  // "mouse_cursor"

}  // namespace zorv
