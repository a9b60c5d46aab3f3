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

using EventSender = std::function<void(const ControlPtr&, const std::string&)>;

std::optional<ui::TextOverflow> parseOverflow(const Value& value) {
  const std::string* text = value.ifString();
  if (!text) return std::nullopt;
  std::string name = lowerCase(*text);
  if (name == "clip") return ui::TextOverflow::clip;
  if (name == "fade") return ui::TextOverflow::fade;
  if (name == "ellipsis") return ui::TextOverflow::ellipsis;
  if (name == "visible") return ui::TextOverflow::visible;
  return std::nullopt;
}

std::optional<ui::TextAlign> parseTextAlign(const Value& value) {
  const std::string* text = value.ifString();
  if (!text) return std::nullopt;
  std::string name = lowerCase(*text);
  if (name == "left") return ui::TextAlign::left;
  if (name == "right") return ui::TextAlign::right;
  if (name == "center") return ui::TextAlign::center;
  if (name == "justify") return ui::TextAlign::justify;
  if (name == "start") return ui::TextAlign::start;
  if (name == "end") return ui::TextAlign::end;
  return std::nullopt;
}

// Span controls nest; a hostile program may nest them deeply, so they are walked with an
// explicit bound instead of unbounded recursion.
constexpr int kMaxSpanDepth = 64;

std::vector<ui::TextSpanRef> buildSpans(const Control& host, std::string_view name,
                                        const ui::ThemeData& theme, const EventSender& send,
                                        int depth) {
  std::vector<ui::TextSpanRef> spans;
  if (depth > kMaxSpanDepth) throw std::runtime_error("Text spans are nested too deeply");
  for (const ControlPtr& span : host.children(name)) {
    // A span has no view of its own: its changes rebuild the text that shows it.
    span->setNotifyParent(true);
    bool enabled = !span->disabled() && send;
    bool onClick = span->get<bool>("on_click", false);
    bool tappable = enabled && (onClick || !span->get("url").isNull());
    ui::TextSpan::Args args;
    args.text = span->get<std::string>("text", "");
    args.style = parseTextStyle(span->get("style"), theme);
    if (Value label = span->get("semantics_label"); label.isString()) {
      args.semanticsLabel = label.asString();
    }
    args.spellOut = span->get<bool>("spell_out", false);
    std::weak_ptr<Control> weak = span;
    if (tappable) {
      auto tap = std::make_shared<ui::TapGestureRecognizer>();
      tap->onTap = [weak, send, onClick] {
        auto c = weak.lock();
        if (c && onClick) send(c, "click");
      };
      args.recognizer = tap;
      args.mouseCursor = "pointer";
    }
    if (enabled && span->get<bool>("on_enter", false)) {
      args.onEnter = [weak, send](const ui::PointerEvent&) {
        if (auto c = weak.lock()) send(c, "enter");
      };
    }
    if (enabled && span->get<bool>("on_exit", false)) {
      args.onExit = [weak, send](const ui::PointerEvent&) {
        if (auto c = weak.lock()) send(c, "exit");
      };
    }
    args.children = buildSpans(*span, "spans", theme, send, depth + 1);
    spans.push_back(std::make_shared<const ui::TextSpan>(std::move(args)));
  }
  return spans;
}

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

ui::WidgetRef selectableText(const ControlPtr& control, const std::string& value,
                             ui::TextSpanRef span, const ui::TextStyle& style,
                             const ui::Text::Args& args, const ui::ThemeData& theme) {
  const Control& c = *control;
  std::weak_ptr<Control> weak = control;
  ui::SelectableText::Args selectable{
      .data = value,
      .span = std::move(span),
      .style = style,
      .textAlign = args.textAlign.value_or(ui::TextAlign::start),
      .maxLines = args.maxLines,
      .semanticsLabel = args.semanticsLabel,
      .showCursor = c.get<bool>("show_selection_cursor", false),
      .cursorWidth = readDouble(c.get("selection_cursor_width")).value_or(2.0),
      .cursorHeight = readDouble(c.get("selection_cursor_height")),
      .cursorColor = parseColor(c.get("selection_cursor_color"), theme),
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

  EventSender send = [](const ControlPtr& span, const std::string& event) {
    span->triggerEvent(event);
  };
  std::vector<ui::TextSpanRef> spans = buildSpans(c, "spans", theme, send, 0);

  ui::TextStyle style = parseTextStyle(c.get("style"), theme).value_or(ui::TextStyle{});
  if (auto size = readDouble(c.get("size"))) style.fontSize = size;
  std::string weight = c.get<std::string>("weight", "");
  if (auto w = parseFontWeight(Value(weight))) style.fontWeight = w;
  // A "w<number>" weight also sets the font's weight axis; otherwise no axis is set.
  style.fontVariations = std::vector<ui::FontVariation>{};
  if (weight.size() > 1 && weight[0] == 'w') {
    style.fontVariations->push_back(ui::FontVariation{"wght", std::atof(weight.c_str() + 1)});
  }
  if (c.get<bool>("italic", false)) style.fontStyle = ui::FontStyle::italic;
  if (Value family = c.get("font_family"); family.isString()) style.fontFamily = family.asString();
  if (auto color = parseColor(c.get("color"), theme)) {
    style.color = color;
  } else if (!spans.empty()) {
    style.color = ui::DefaultTextStyle::of(context).style.color;
  }
  if (auto bg = parseColor(c.get("bgcolor"), theme)) style.backgroundColor = bg;
  if (auto overflow = parseOverflow(c.get("overflow"))) style.overflow = overflow;

  ui::Text::Args args{
      .style = style,
      .textAlign = parseTextAlign(c.get("text_align")).value_or(ui::TextAlign::start),
      .softWrap = !c.get<bool>("no_wrap", false)};
  if (c.get("max_lines").isInt()) args.maxLines = static_cast<int>(c.get("max_lines").asInt());
  if (Value label = c.get("semantics_label"); label.isString()) {
    args.semanticsLabel = label.asString();
  }

  std::string value = c.get<std::string>("value", "");
  ui::WidgetRef text;
  if (c.get<bool>("selectable", false)) {
    ui::TextSpanRef span;
    if (!spans.empty()) {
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
