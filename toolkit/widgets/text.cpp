/*
 * Works out how text looks from its own settings and the ambient ones, then hands the result to a
 * paragraph render object. Text::build reads the nearest DefaultTextStyle, fills the gaps in its
 * own arguments from it and wraps the text in a root span for a RichText. RichText makes a
 * RenderParagraph from that and updates it in place on later rebuilds.
 */
#include "toolkit/widgets/text.h"

#include "toolkit/rendering/paragraph.h"
#include "toolkit/widgets/media_query.h"

namespace ui {

// ---- DefaultTextStyle --------------------------------------------------------------------

bool DefaultTextStyle::updateShouldNotify(const InheritedWidget& old) const {
  // The cast relies on the framework passing a widget of this same type. The child and key are not
  // compared, since of() gives readers neither.
  const Args& o = static_cast<const DefaultTextStyle&>(old).args_;
  return !(o.style == args_.style) || o.textAlign != args_.textAlign ||
         o.softWrap != args_.softWrap || o.overflow != args_.overflow ||
         o.maxLines != args_.maxLines;
}

DefaultTextStyle::Args DefaultTextStyle::of(BuildContext& context) {
  if (auto* d = context.dependOnInheritedWidgetOfExactType<DefaultTextStyle>()) {
    Args a = d->args_;
    // Callers want the values; left in, these would tie the copy to the scope's subtree.
    a.child = nullptr;
    a.key = nullptr;
    return a;
  }
  return Args{};
}

WidgetRef DefaultTextStyle::merge(MergeArgs args) {
  // Copied before args moves into the lambda below; it keys the Builder, not the inner
  // DefaultTextStyle.
  KeyRef key = args.key;
  return make<Builder>(
      [args = std::move(args)](BuildContext& context) -> WidgetRef {
        // Looked up when the Builder builds, so the ambient values are those of the place where
        // the widget ends up. An unset field inherits: with an outer maxLines of 2 and none given
        // here the result is 2, so a merge cannot lift an outer limit.
        Args parent = DefaultTextStyle::of(context);
        return make<DefaultTextStyle>(Args{
            .style = args.style ? parent.style.merge(*args.style) : parent.style,
            .textAlign = args.textAlign ? args.textAlign : parent.textAlign,
            .softWrap = args.softWrap.value_or(parent.softWrap),
            .overflow = args.overflow.value_or(parent.overflow),
            .maxLines = args.maxLines ? args.maxLines : parent.maxLines,
            .child = args.child,
        });
      },
      std::move(key));
}

// ---- RichText ----------------------------------------------------------------------------

namespace {

RenderParagraph::Config configOf(const RichText::Args& a, BuildContext& context) {
  RenderParagraph::Config c;
  c.textAlign = a.textAlign;
  c.textDirection = a.textDirection ? *a.textDirection : Directionality::of(context);
  c.softWrap = a.softWrap;
  c.overflow = a.overflow;
  c.textScaleFactor = a.textScaleFactor;
  c.maxLines = a.maxLines;
  return c;
}

}  // namespace

std::unique_ptr<RenderObject> RichText::createRenderObject(BuildContext& context) const {
  return std::make_unique<RenderParagraph>(args_.text, configOf(args_, context));
}

void RichText::updateRenderObject(BuildContext& context, RenderObject& ro) const {
  auto& r = static_cast<RenderParagraph&>(ro);
  // The render object is kept across rebuilds, so a setting not pushed here would keep its old
  // value.
  r.setConfig(configOf(args_, context));
  r.setText(args_.text);
}

// ---- Text --------------------------------------------------------------------------------

Text::Text(std::string data) : Text(std::move(data), Args{}) {}

// The base is initialised first, so the key is read before args is moved from.
Text::Text(std::string data, Args args)
    : StatelessWidget(args.key), data_(std::move(data)), args_(std::move(args)) {}

std::shared_ptr<const Text> Text::rich(TextSpanRef span, Args args) {
  auto text = std::make_shared<Text>(std::string(), std::move(args));
  text->span_ = std::move(span);
  return text;
}

std::shared_ptr<const Text> Text::rich(TextSpanRef span) {
  return rich(std::move(span), Args{});
}

std::string Text::plainText() const {
  return span_ ? span_->toPlainText() : data_;
}

WidgetRef Text::build(BuildContext& context) const {
  const DefaultTextStyle::Args ambient = DefaultTextStyle::of(context);
  const TextStyle style = args_.style ? ambient.style.merge(*args_.style) : ambient.style;
  TextSpan::Args root;
  // Empty for rich text: the root then just carries the merged style, with the given tree as its
  // child.
  root.text = data_;
  root.style = style;
  if (span_) root.children.push_back(span_);
  double scale = 1.0;
  if (args_.textScaleFactor) {
    scale = *args_.textScaleFactor;
  } else if (const MediaQueryData* mq = MediaQuery::maybeOf(context)) {
    scale = mq->textScaleFactor;
  }
  // Overflow has three sources in order: the widget's own, the one in the merged style, then the
  // ambient field. The key stays on the Text and is not repeated here.
  return make<RichText>(RichText::Args{
      .text = std::make_shared<const TextSpan>(std::move(root)),
      .textAlign = args_.textAlign.value_or(ambient.textAlign.value_or(TextAlign::start)),
      .textDirection = args_.textDirection,
      .softWrap = args_.softWrap.value_or(ambient.softWrap),
      .overflow = args_.overflow.value_or(style.overflow.value_or(ambient.overflow)),
      .textScaleFactor = scale,
      .maxLines = args_.maxLines ? args_.maxLines : ambient.maxLines,
      .semanticsLabel = args_.semanticsLabel,
  });
}

}  // namespace ui
