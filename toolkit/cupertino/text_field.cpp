/*
 * Builds an iOS-style text field around an EditableText and keeps it in step with its controller
 * and focus node. The state takes both from the widget or creates its own, and its listeners ask
 * for a rebuild only when the text turns empty or non-empty or the focus changes. build() stacks
 * the placeholder under the editable, sets prefix, suffix and clear button beside it in a row, and
 * wraps that in the decorated box and a tap region. build() uses the controller and node
 * unchecked, so initState() has to attach them first.
 */
#include "toolkit/cupertino/text_field.h"

#include <cmath>

#include "toolkit/cupertino/theme.h"
#include "toolkit/painting/box_border.h"
#include "toolkit/painting/canvas.h"
#include "toolkit/rendering/custom_paint.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/flex.h"
#include "toolkit/widgets/gesture_detector.h"
#include "toolkit/widgets/stack.h"
#include "toolkit/widgets/text.h"

namespace ui {

namespace {

// iOS's placeholder gray and the clear button's gray.
constexpr Color kPlaceholderColor = Color(0xFFC4C4C6u);
constexpr Color kClearButtonColor = Color(0x99999999u);
constexpr Color kActiveBlue = Color(0xFF007AFFu);

// The switch has no default, so a compiler can warn about a new mode left unhandled; the last
// return serves values outside the enumerators.
bool shows(OverlayVisibilityMode mode, bool hasText) {
  switch (mode) {
    case OverlayVisibilityMode::never:
      return false;
    case OverlayVisibilityMode::editing:
      return hasText;
    case OverlayVisibilityMode::notEditing:
      return !hasText;
    case OverlayVisibilityMode::always:
      return true;
  }
  return true;
}

class ClearPainter : public CustomPainter {
 public:
  void paint(Canvas& canvas, Size size) override {
    const Offset c{size.width / 2, size.height / 2};
    const double r = std::min(size.width, size.height) / 2;
    canvas.drawCircle(c, r, Paint(kClearButtonColor));
    Paint cross = Paint::stroke(Color::white(), 1.6);
    cross.strokeCap = StrokeCap::round;
    // For the 19 x 19 clear button r is 9.5 and d is 3.8, so the arms run from 5.7 to 13.3 on both
    // axes, inside the disc.
    const double d = r * 0.4;
    canvas.drawLine({c.dx - d, c.dy - d}, {c.dx + d, c.dy + d}, cross);
    canvas.drawLine({c.dx - d, c.dy + d}, {c.dx + d, c.dy - d}, cross);
  }
  // Each build makes a new painter, but the picture depends only on constants and the size, so
  // there is nothing to compare. A configurable color would need a real comparison here.
  bool shouldRepaint(const CustomPainter&) const override { return false; }
};

class CupertinoTextFieldState : public State<CupertinoTextField> {
 public:
  void initState() override { attach(); }
  void didUpdateWidget(const CupertinoTextField& old) override {
    if (old.args().controller != widget().args().controller ||
        old.args().focusNode != widget().args().focusNode) {
      attach();
    }
    // Done on every update because enabled can change while the node stays the same.
    focusNode_->setCanRequestFocus(widget().args().enabled);
  }

  WidgetRef build(BuildContext& context) override {
    const auto& args = widget().args();
    const bool dark = CupertinoTheme::brightnessOf(context) == Brightness::dark;
    const bool hasText = !controller_->text().empty();
    TextStyle style;
    style.fontSize = 17;
    style.color = dark ? Color::white() : Color::black();
    style = style.merge(args.style);
    // Applied after the merge so that a caller's own color is dimmed too. The whole box is faded
    // to 0.5 further down, so opaque text ends at 0.38 x 0.5 = 0.19.
    if (!args.enabled) style.color = style.color.value_or(Color::black()).withOpacity(0.38);

    WidgetList stack;
    // Starts from the field's merged style, so the placeholder keeps its font size; pushed first,
    // it lies beneath the editable.
    if (args.placeholder && !hasText) {
      TextStyle placeholder = style;
      placeholder.color = kPlaceholderColor;
      placeholder = placeholder.merge(args.placeholderStyle);
      stack.push_back(make<Text>(*args.placeholder, Text::Args{.style = placeholder,
                                                               .textAlign = args.textAlign,
                                                               .overflow = TextOverflow::ellipsis,
                                                               .maxLines = args.maxLines}));
    }
    stack.push_back(make<EditableText>(EditableText::Args{
        .controller = controller_,
        .focusNode = focusNode_,
        .style = style,
        .textAlign = args.textAlign,
        .textDirection = args.textDirection,
        .strutStyle = args.strutStyle,
        .obscureText = args.obscureText,
        .obscuringCharacter = args.obscuringCharacter,
        .readOnly = args.readOnly || !args.enabled,
        .autofocus = args.autofocus && args.enabled,
        .showCursor = args.enabled ? args.showCursor : std::optional<bool>(false),
        .minLines = args.minLines,
        .maxLines = args.maxLines,
        .expands = args.expands,
        .maxLength = args.maxLength,
        .inputFormatters = args.inputFormatters,
        .enableInteractiveSelection = args.enableInteractiveSelection && args.enabled,
        .cursorColor = args.cursorColor.value_or(kActiveBlue),
        .cursorWidth = args.cursorWidth,
        .cursorHeight = args.cursorHeight,
        .cursorRadius = args.cursorRadius,
        .selectionColor = args.selectionColor.value_or(kActiveBlue.withOpacity(0.3)),
        .inputPurpose = args.inputPurpose,
        .onChanged = args.onChanged,
        .onSubmitted = args.onSubmitted,
        .onKeyEvent = args.onKeyEvent,
        .onTap = args.onTap,
    }));
    WidgetList row;
    if (args.prefix && shows(args.prefixMode, hasText)) row.push_back(args.prefix);
    row.push_back(make<Expanded>(
        make<Padding>(args.padding, make<Stack>(Stack::Args{.fit = StackFit::passthrough,
                                                            .clipBehavior = Clip::none,
                                                            .children = std::move(stack)}))));
    if (args.suffix && shows(args.suffixMode, hasText)) row.push_back(args.suffix);
    // The final hasText narrows the mode to a field with something to clear: `always` behaves like
    // `editing` here.
    if (args.enabled && !args.readOnly && shows(args.clearButtonMode, hasText) && hasText) {
      auto onChanged = args.onChanged;
      // Captured by value: the callback then keeps the controller alive and does not depend on
      // this state or on the args reference.
      std::shared_ptr<TextEditingController> controller = controller_;
      row.push_back(make<Padding>(EdgeInsets::fromLTRB(0, 0, 6, 0),
                                  make<CupertinoClearButton>([controller, onChanged] {
                                    // Clearing comes first, so an onChanged handler that reads the
                                    // controller finds it empty, matching the empty string it
                                    // receives.
                                    controller->clear();
                                    if (onChanged) onChanged({});
                                  })));
    }
    auto decoration =
        args.decoration ? args.decoration : CupertinoTextField::defaultDecoration(dark);
    WidgetRef box = make<DecoratedBox>(
        decoration,
        make<Row>(Row::Args{.crossAxisAlignment = args.expands ? CrossAxisAlignment::stretch
                                                               : CrossAxisAlignment::center,
                            .children = std::move(row)}));
    // Wrapped around the whole row, so prefix and suffix widgets are faded and cut off from the
    // pointer as well.
    if (!args.enabled) box = make<IgnorePointer>(make<Opacity>(0.5, box), true);
    // The region listens only while the field has the focus; the editable's context menu is
    // grouped with it under the same focus node.
    return make<TapRegion>(TapRegion::Args{
        .onTapOutside = args.onTapOutside,
        .groupId = focusNode_.get(),
        .enabled = focused_ && args.onTapOutside != nullptr,
        .child = box,
    });
  }

 private:
  void attach() {
    const auto& args = widget().args();
    controller_ = args.controller;
    if (!controller_) controller_ = std::make_shared<TextEditingController>();
    focusNode_ = args.focusNode;
    if (!focusNode_) focusNode_ = std::make_shared<FocusNode>("CupertinoTextField");
    focusNode_->setCanRequestFocus(args.enabled);
    // The placeholder and the overlays follow the text.
    controllerListener_ = ListenerRegistration(controller_.get(), [this] {
      const bool hasText = !controller_->text().empty();
      // Typing "a" into an empty field rebuilds it; going on to "ab" does not, since hasText stays
      // true.
      if (hasText != hasText_) {
        hasText_ = hasText;
        setState();
      }
    });
    // Taken from the current controller, which may already hold text. With a stale false, clearing
    // that text would look like no change and the placeholder would not return.
    hasText_ = !controller_->text().empty();
    focusListener_ = ListenerRegistration(focusNode_.get(), [this] {
      if (focusNode_->hasFocus() != focused_) {
        focused_ = focusNode_->hasFocus();
        setState();
      }
    });
    // A given node may already have the focus, and focused_ decides whether the tap region
    // listens.
    focused_ = focusNode_->hasFocus();
  }

  std::shared_ptr<TextEditingController> controller_;
  std::shared_ptr<FocusNode> focusNode_;
  // Declared after the pointers: members are destroyed in reverse order, so the registrations go
  // while the controller and node are still held.
  ListenerRegistration controllerListener_, focusListener_;
  bool hasText_ = false;
  bool focused_ = false;
};

}  // namespace

// The border line is white or black at alpha 0x33, which is 51/255 or 20 %. Each call makes a new
// object.
std::shared_ptr<const BoxDecoration> CupertinoTextField::defaultDecoration(bool dark) {
  auto d = std::make_shared<BoxDecoration>();
  d->color = dark ? Color::black() : Color::white();
  const Color line = dark ? Color(0x33FFFFFFu) : Color(0x33000000u);
  d->border = std::make_shared<Border>(Border::all(line, 0.5));
  d->borderRadius = BorderRadius::circular(5);
  return d;
}

WidgetRef CupertinoClearButton::build(BuildContext&) const {
  return make<GestureDetector>(GestureDetector::Args{
      .onTap = onPressed_,
      .child = make<CustomPaint>(
          CustomPaint::Args{.painter = std::make_shared<ClearPainter>(), .size = Size{19, 19}}),
  });
}

std::unique_ptr<StateBase> CupertinoTextField::createState() const {
  return std::make_unique<CupertinoTextFieldState>();
}

}  // namespace ui
