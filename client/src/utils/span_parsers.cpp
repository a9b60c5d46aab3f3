#include "client/src/utils/span_parsers.h"

#include <memory>

#include "client/src/extensions/literal_parsers.h"
#include "client/src/utils/text_style_parsers.h"
#include "client/src/utils/url_opener.h"
#include "toolkit/gestures/tap.h"

namespace zorv {

ui::TextSpanRef parseInlineSpan(const ControlPtr& span, const ui::ThemeData* theme,
                                const SpanHooks& hooks) {
  // A span has no view of its own: its changes rebuild the control that shows it.
  span->setNotifyParent(true);

  const bool onClick = *getBool(*span, "on_click", false);
  const std::optional<UrlRequest> url = parseUrlRequest(span->get("url"));
  const bool enabled = !span->disabled() && static_cast<bool>(hooks.sendEvent);
  const bool tappable = enabled && (onClick || url);

  ui::TextSpan::Args args;
  args.text = getString(*span, "text").value_or("");
  args.style = getTextStyle(*span, "style", theme);
  args.spellOut = getBool(*span, "spell_out").value_or(false);
  args.semanticsLabel = getString(*span, "semantics_label");
  args.children = parseTextSpans(span->children("spans"), theme, hooks);

  // The hooks hold the span weakly: a span control dropped by the program must not be kept
  // alive (or told of events) by the text still on screen.
  std::weak_ptr<Control> weak = span;
  if (tappable) {
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->onTap = [weak, url, onClick, hooks] {
      auto s = weak.lock();
      if (!s) return;
      if (url) openUrl(*url);
      if (onClick) hooks.sendEvent(s, "click");
    };
    args.recognizer = tap;
  }
  if (enabled && *getBool(*span, "on_enter", false)) {
    args.onEnter = [weak, hooks](const ui::PointerEvent&) {
      if (auto s = weak.lock()) hooks.sendEvent(s, "enter");
    };
  }
  if (enabled && *getBool(*span, "on_exit", false)) {
    args.onExit = [weak, hooks](const ui::PointerEvent&) {
      if (auto s = weak.lock()) hooks.sendEvent(s, "exit");
    };
  }
  if (tappable) args.mouseCursor = "pointer";
  return std::make_shared<const ui::TextSpan>(std::move(args));
}

std::vector<ui::TextSpanRef> parseTextSpans(const std::vector<ControlPtr>& spans,
                                            const ui::ThemeData* theme, const SpanHooks& hooks) {
  std::vector<ui::TextSpanRef> out;
  out.reserve(spans.size());
  for (const auto& s : spans) out.push_back(parseInlineSpan(s, theme, hooks));
  return out;
}

}  // namespace zorv
