#pragma once

// Rich-text spans: child controls that carry a run of text with its own style, a link and
// pointer events, nested to any depth (bounded by the control tree's own depth limit).

#include <functional>
#include <string>
#include <vector>

#include "client/src/models/control.h"
#include "toolkit/material/theme_data.h"
#include "toolkit/rendering/text_span.h"

namespace zorv {

// What the host control lets its spans do. Without `sendEvent` no span reacts to the pointer.
struct SpanHooks {
  // Raises "click", "enter" or "exit" on the span's control (the Text control passes one that
  // calls triggerEvent, which sends only when "on_" + name is true).
  std::function<void(const ControlPtr& span, const std::string& name)> sendEvent;
};

ui::TextSpanRef parseInlineSpan(const ControlPtr& span, const ui::ThemeData* theme,
                                const SpanHooks& hooks);
std::vector<ui::TextSpanRef> parseTextSpans(const std::vector<ControlPtr>& spans,
                                            const ui::ThemeData* theme, const SpanHooks& hooks);

}  // namespace zorv
