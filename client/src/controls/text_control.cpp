#include "client/src/controls/text_control.h"

#include "client/src/utils/debug_print.h"
#include "client/src/widgets/layout_control.h"
#include "client/src/widgets/property_readers.h"
#include "toolkit/gestures/tap.h"
#include "toolkit/material/theme.h"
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
  if (spans.empty()) {
    text = ui::make<ui::Text>(value, args);
  } else {
    text = ui::Text::rich(std::make_shared<const ui::TextSpan>(
                              ui::TextSpan::Args{.text = value, .children = std::move(spans)}),
                          args);
  }
  return layoutControl(context, control(), text);
}

}  // namespace zorv
