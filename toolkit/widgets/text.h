#pragma once

// Text widgets: RichText shows a span tree as it is given; Text merges its style onto the
// ambient DefaultTextStyle first, as most text wants.

#include <optional>
#include <string>

#include "toolkit/painting/text_paragraph.h"
#include "toolkit/painting/text_style.h"
#include "toolkit/rendering/text_span.h"
#include "toolkit/widgets/render_object_widget.h"

namespace ui {

// The text style, alignment and line rules of the text below it. Where there is none, text
// is Roboto, 14 logical pixels, black.
class DefaultTextStyle : public InheritedWidget {
 public:
  struct Args {
    TextStyle style = {};
    std::optional<TextAlign> textAlign = {};
    bool softWrap = true;
    TextOverflow overflow = TextOverflow::clip;
    std::optional<int> maxLines = {};
    WidgetRef child = {};
    KeyRef key = {};
  };
  explicit DefaultTextStyle(Args args)
      : InheritedWidget(args.child, args.key), args_(std::move(args)) {}
  // `style` merged onto the ambient style, the other fields replacing the ambient ones when
  // given.
  struct MergeArgs {
    std::optional<TextStyle> style = {};
    std::optional<TextAlign> textAlign = {};
    std::optional<bool> softWrap = {};
    std::optional<TextOverflow> overflow = {};
    std::optional<int> maxLines = {};
    WidgetRef child = {};
    KeyRef key = {};
  };
  static WidgetRef merge(MergeArgs args);

  const Args& args() const { return args_; }
  const TextStyle& style() const { return args_.style; }
  bool updateShouldNotify(const InheritedWidget& old) const override;

  // The nearest scope's values (the toolkit's defaults without one), subscribing `context`.
  static Args of(BuildContext& context);

 private:
  Args args_;
};

// A span tree shown as one paragraph.
class RichText : public LeafRenderObjectWidget {
 public:
  struct Args {
    TextSpanRef text = {};
    TextAlign textAlign = TextAlign::start;
    // Unset: the ambient Directionality.
    std::optional<TextDirection> textDirection = {};
    bool softWrap = true;
    TextOverflow overflow = TextOverflow::clip;
    double textScaleFactor = 1.0;
    std::optional<int> maxLines = {};
    std::optional<std::string> semanticsLabel = {};
    KeyRef key = {};
  };
  explicit RichText(Args args) : LeafRenderObjectWidget(args.key), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  const TextSpanRef& text() const { return args_.text; }

  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 private:
  Args args_;
};

// A run of text, or a span tree (Text::rich), in the ambient style merged with its own.
class Text : public StatelessWidget {
 public:
  struct Args {
    std::optional<TextStyle> style = {};
    std::optional<TextAlign> textAlign = {};
    std::optional<TextDirection> textDirection = {};
    std::optional<bool> softWrap = {};
    // Unset: the style's overflow, else the ambient one.
    std::optional<TextOverflow> overflow = {};
    // Unset: the view's text scale.
    std::optional<double> textScaleFactor = {};
    std::optional<int> maxLines = {};
    std::optional<std::string> semanticsLabel = {};
    KeyRef key = {};
  };
  explicit Text(std::string data);
  Text(std::string data, Args args);
  static std::shared_ptr<const Text> rich(TextSpanRef span, Args args);
  static std::shared_ptr<const Text> rich(TextSpanRef span);

  // The text as given (empty for rich text), the span tree (null for plain text), and what a
  // reader sees either way.
  const std::string& data() const { return data_; }
  const TextSpanRef& textSpan() const { return span_; }
  std::string plainText() const;
  const Args& args() const { return args_; }

  WidgetRef build(BuildContext& context) const override;

 private:
  std::string data_;
  TextSpanRef span_;
  Args args_;
};

}  // namespace ui
