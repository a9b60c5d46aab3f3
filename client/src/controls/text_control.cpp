/*
 * Resolves a text style in layers, then builds one of three widgets: selectable text, plain text,
 * or rich text when there are child spans. The spans are parsed first, because whether there are
 * any affects both the style and the choice of widget. Events travel back through the control that
 * owns them: the text's own taps and selection changes to the text control, span events to the
 * span. The result goes through the common layout wrapper whichever widget was chosen.
 */
#include "client/src/controls/text_control.h"

#include "client/src/utils/debug_print.h"
#include "client/src/widgets/layout_control.h"
#include "client/src/widgets/property_readers.h"
#include "toolkit/gestures/tap.h"
#include "toolkit/material/theme.h"
#include "toolkit/widgets/editing/text_editing_value.h"
#include "toolkit/widgets/selection_area.h"
#include "toolkit/widgets/text.h"

namespace zorv {

namespace {

// The returned strings are what event handlers receive as "cause", so changing one changes what
// the program sees. The switch has no default; a value outside the listed cases falls through to
// "unknown".
const char* causeName(ui::SelectionChangedCause cause) {
  switch (cause) {
    case ui::SelectionChangedCause::tap:
      return "tap";
    case ui::SelectionChangedCause::doubleTap:
      return "doubleTap";
    case ui::SelectionChangedCause::longPress:
      return "longPress";
    case ui::SelectionChangedCause::forcePress:
      return "forcePress";
    case ui::SelectionChangedCause::keyboard:
      return "keyboard";
    case ui::SelectionChangedCause::toolbar:
      return "toolbar";
    case ui::SelectionChangedCause::drag:
      return "drag";
    case ui::SelectionChangedCause::stylusHandwriting:
      return "stylusHandwriting";
  }
  return "unknown";
}

// `span` is null when the control has no child spans, and the text then comes from `value` alone.
// The style and the line settings arrive already resolved by buildControl; the cursor and
// interaction settings are read here.
ui::WidgetRef selectableText(const ControlPtr& control, const std::string& value,
                             ui::TextSpanRef span, const ui::TextStyle& style,
                             const ui::Text::Args& args, const ui::ThemeData& theme) {
  const Control& c = *control;
  // The callbacks outlive this call inside the widget, so they hold the control weakly: a widget
  // still on screen doesn't keep a removed control alive, and its late events are dropped.
  std::weak_ptr<Control> weak = control;
  ui::SelectableText::Args selectable{
      .data = value,
      .span = std::move(span),
      .style = style,
      .textAlign = args.textAlign.value_or(ui::TextAlign::start),
      .maxLines = args.maxLines,
      .semanticsLabel = args.semanticsLabel,
      .showCursor = c.get<bool>("show_selection_cursor", false),
      .cursorWidth = parseDouble(c.get("selection_cursor_width")).value_or(2.0),
      .cursorHeight = parseDouble(c.get("selection_cursor_height")),
      .cursorColor = parseColor(c.get("selection_cursor_color"), &theme),
      .enableInteractiveSelection = c.get<bool>("enable_interactive_selection", true),
      .onTap =
          [weak] {
            if (auto ctl = weak.lock()) ctl->triggerEvent("tap");
          },
      .onSelectionChanged =
          [weak, value](const ui::TextSelection& selection, ui::SelectionChangedCause cause) {
            auto ctl = weak.lock();
            if (!ctl) return;
            ctl->triggerEvent(
                "selection_change",
                Value::map(
                    {{"selected_text", value},
                     {"cause", causeName(cause)},
                     {"selection",
                      Value::map({{"base_offset", selection.baseOffset},
                                  {"extent_offset", selection.extentOffset},
                                  {"affinity", selection.affinity == ui::TextAffinity::upstream
                                                   ? "upstream"
                                                   : "downstream"},
                                  {"directional", selection.isDirectional}})}}));
          }};
  return ui::make<ui::SelectableText>(std::move(selectable));
}

}  // namespace

ui::WidgetRef TextControl::buildControl(ui::BuildContext& context) const {
  const Control& c = *control();
  debugPrint("Text build: " + std::to_string(c.id()));
  const ui::ThemeData& theme = ui::Theme::of(context);

  SpanHooks hooks;
  hooks.sendEvent = [](const ControlPtr& span, const std::string& event) {
    span->triggerEvent(event);
  };
  // Parsed before the style, since the colour fallback below depends on whether the list is empty.
  // The hook raises each event on the span it came from.
  std::vector<ui::TextSpanRef> spans = parseTextSpans(c.children("spans"), &theme, hooks);

  // A text-theme style under the style map, the map winning.
  ui::TextStyle style = parseTextThemeStyle(c.get("theme_style"), &theme).value_or(ui::TextStyle{});
  if (auto own = parseTextStyle(c.get("style"), &theme)) style = style.merge(*own);
  // From here on the control's single properties override the merged style. Each is applied just
  // when it parses, so an absent or malformed one leaves the layer below in place.
  if (auto size = parseDouble(c.get("size"))) style.fontSize = size;
  Value weight = c.get("weight");
  if (auto w = parseFontWeight(weight)) style.fontWeight = w;
  // The control's own weight decides the weight axis, also to remove one its style set.
  style.fontVariations = parseFontVariations(weight).value_or(std::vector<ui::FontVariation>{});
  // True forces italic; false doesn't force upright, so an italic from the style map survives it.
  if (c.get<bool>("italic", false)) style.fontStyle = ui::FontStyle::italic;
  if (Value family = c.get("font_family"); family.isString()) style.fontFamily = family.asString();
  if (auto color = parseColor(c.get("color"), &theme)) {
    style.color = color;
  } else if (!spans.empty()) {
    style.color = ui::DefaultTextStyle::of(context).style.color;
  }
  if (auto bg = parseColor(c.get("bgcolor"), &theme)) style.backgroundColor = bg;
  if (auto overflow = parseTextOverflow(c.get("overflow"))) style.overflow = overflow;

  ui::Text::Args args{
      .style = style,
      .textAlign = parseTextAlign(c.get("text_align")).value_or(ui::TextAlign::start),
      .softWrap = !c.get<bool>("no_wrap", false)};
  // A value that isn't an integer leaves the line count unlimited by this control.
  if (c.get("max_lines").isInt()) args.maxLines = static_cast<int>(c.get("max_lines").asInt());
  if (Value label = c.get("semantics_label"); label.isString()) {
    args.semanticsLabel = label.asString();
  }

  std::string value = c.get<std::string>("value", "");
  ui::WidgetRef text;
  if (c.get<bool>("selectable", false)) {
    ui::TextSpanRef span;
    // With no child spans the pointer stays null rather than pointing to an empty span.
    if (!spans.empty()) {
      // The control's value becomes the root span's text and the child spans follow it. `spans` is
      // moved from here and in the rich-text branch below, but the branches exclude each other, so
      // it is consumed at most once.
      span = std::make_shared<const ui::TextSpan>(
          ui::TextSpan::Args{.text = value, .children = std::move(spans)});
    }
    text = selectableText(control(), value, std::move(span), style, args, theme);
  } else if (spans.empty()) {
    text = ui::make<ui::Text>(value, args);
  } else {
    text = ui::Text::rich(std::make_shared<const ui::TextSpan>(
                              ui::TextSpan::Args{.text = value, .children = std::move(spans)}),
                          args);
  }
  return layoutControl(context, control(), text);
}

}  // namespace zorv
