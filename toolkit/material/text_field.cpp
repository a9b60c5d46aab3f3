/*
 * Joins an editable text, its decoration and its pointer handling into one field. The state works
 * with a controller and a focus node that come from the widget or, failing that, from itself;
 * attach selects them and listens to both. Their notifications pass through changed, which asks
 * for a rebuild when focus or text differs, and build then reads the current values from the
 * controller and the node. Hover is the only input to the look that is kept here alone. Attach
 * must run before build, since build uses both objects without a check.
 */
#include "toolkit/material/text_field.h"

#include "toolkit/material/theme.h"
#include "toolkit/widgets/editing/text_boundaries.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/pointer_listener.h"

namespace ui {

namespace {

class TextFieldState : public State<TextField> {
 public:
  void initState() override { attach(); }

  void didUpdateWidget(const TextField& old) override {
    // The args are compared rather than controller_ and focusNode_, which may be the state's own
    // objects while the args are null. In that case nothing has changed and the listeners stay as
    // they are.
    if (old.args().controller != widget().args().controller ||
        old.args().focusNode != widget().args().focusNode) {
      attach();
    }
    // Repeated outside attach because `enabled` or `canRequestFocus` can change while the node
    // stays the same. A field disabled while focused also has to give the focus up.
    focusNode_->setCanRequestFocus(widget().args().enabled && widget().args().canRequestFocus);
    if (!widget().args().enabled && focusNode_->hasFocus()) focusNode_->unfocus();
  }

  WidgetRef build(BuildContext& context) override {
    const ThemeData& theme = Theme::of(context);
    const auto& args = widget().args();
    const bool focused = focusNode_->hasFocus();
    // A copy, because the enabled flag and the counter are filled in below and the widget's args
    // must stay untouched. A field without a decoration skips all of this and shows the bare
    // editable.
    std::optional<InputDecoration> decoration = args.decoration;
    if (decoration) {
      decoration->enabled = decoration->enabled && args.enabled;
      // A counter set by the caller wins. The length is in graphemes, so a letter with a combining
      // accent counts once: three such letters with a maxLength of 10 give "3/10".
      if (args.maxLength && !decoration->counter && !decoration->counterText) {
        const int length = TextBoundaries(controller_->text()).graphemeCount();
        decoration->counterText = std::to_string(length) + "/" + std::to_string(*args.maxLength);
      }
    }
    const bool error = decoration && decoration->hasError();
    const InputDecoratorState state{.focused = focused, .enabled = args.enabled, .error = error};

    TextStyle style = theme.textTheme.bodyLarge;
    // Set before the merge so that a color in the caller's style can replace it.
    style.color = InputDecoratorDefaults::inputColor(theme, state);
    style = style.merge(args.style);
    Color cursor = args.cursorColor.value_or(theme.colorScheme.primary());
    // In the error state cursorColor is not consulted, even if it was given.
    if (error) cursor = args.cursorErrorColor.value_or(theme.colorScheme.error());

    WidgetRef editable = make<EditableText>(EditableText::Args{
        .controller = controller_,
        .focusNode = focusNode_,
        .style = style,
        .textAlign = args.textAlign,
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
        .cursorColor = cursor,
        .cursorWidth = args.cursorWidth,
        .cursorHeight = args.cursorHeight,
        .cursorRadius = args.cursorRadius,
        .selectionColor =
            args.selectionColor.value_or(theme.colorScheme.primary().withOpacity(0.4)),
        .inputPurpose = args.inputPurpose,
        .onChanged = args.onChanged,
        .onSubmitted = args.onSubmitted,
        .onSelectionChanged = args.onSelectionChanged,
        .onKeyEvent = args.onKeyEvent,
        .onTap = args.onTap,
    });
    WidgetRef field = editable;
    if (decoration) {
      // The decorator gets the same merged style as the editable, so label and hint match the
      // typed text. Text still being composed by an input method counts as content, even while the
      // controller's text is empty.
      field = make<InputDecorator>(InputDecorator::Args{
          .decoration = *decoration,
          .baseStyle = style,
          .textAlign = args.textAlign,
          .textAlignVertical = args.textAlignVertical,
          .isFocused = focused,
          .isHovering = hovering_,
          .isEmpty = controller_->text().empty() && !controller_->value().isComposing(),
          .expands = args.expands,
          .child = editable,
      });
    }
    // A disabled field gets neither the hover region nor the press listener, and IgnorePointer
    // keeps pointers from its content.
    if (!args.enabled) return withTapRegion(make<IgnorePointer>(field, true), focused);
    return withTapRegion(withPointerHandling(field), focused);
  }

 private:
  WidgetRef withPointerHandling(WidgetRef field) {
    // A press anywhere on the decoration (the padding, the label) focuses the field; presses
    // on the text itself reach the editable as well, which places the caret.
    std::shared_ptr<FocusNode> node = focusNode_;
    return make<MouseRegion>(MouseRegion::Args{
        .onEnter = [this](const PointerEvent&) { setHover(true); },
        .onExit = [this](const PointerEvent&) { setHover(false); },
        .cursor = "text",
        .opaque = false,
        .child = make<Listener>(Listener::Args{.onPointerDown =
                                                   [node](const PointerEvent& e) {
                                                     // Other buttons don't move the focus, and a field
                                                     // that already has it isn't asked again. The
                                                     // callback holds its own reference to the node this
                                                     // build used.
                                                     if (e.buttons & PointerButtons::primary &&
                                                         !node->hasFocus())
                                                       node->requestFocus();
                                                   },
                                               .behavior = HitTestBehavior::translucent,
                                               .child = std::move(field)}),
    });
  }

  // The region listens only while the field has the focus; the editable's context menu is
  // grouped with it under the same focus node.
  WidgetRef withTapRegion(WidgetRef field, bool focused) {
    const auto& onTapOutside = widget().args().onTapOutside;
    return make<TapRegion>(TapRegion::Args{
        .onTapOutside = onTapOutside,
        .groupId = focusNode_.get(),
        .enabled = focused && onTapOutside != nullptr,
        .child = std::move(field),
    });
  }

  // Both objects must be chosen before the listeners are registered on them. Runs again when the
  // widget brings another controller or node.
  void attach() {
    const auto& args = widget().args();
    controller_ = args.controller ? args.controller : ownController();
    focusNode_ = args.focusNode ? args.focusNode : ownFocusNode();
    focusNode_->setCanRequestFocus(args.enabled && args.canRequestFocus);
    // Focus and the text decide the decoration's state (label floating, colors, counter).
    controllerListener_ = ListenerRegistration(controller_.get(), [this] { changed(); });
    focusListener_ = ListenerRegistration(focusNode_.get(), [this] { changed(); });
  }

  // Compares with the values of the last rebuild requested here, so a notification that alters
  // neither, such as a mere caret move, costs no build.
  void changed() {
    const bool focused = focusNode_->hasFocus();
    const std::string& text = controller_->text();
    if (focused == focused_ && text == text_) return;
    focused_ = focused;
    text_ = text;
    setState();
  }

  void setHover(bool hovering) {
    if (hovering_ == hovering) return;
    hovering_ = hovering;
    setState();
  }

  // Created on first need and then kept. If the widget supplies a controller and later drops it,
  // the field returns to this one with the text it held before.
  std::shared_ptr<TextEditingController> ownController() {
    if (!ownController_) ownController_ = std::make_shared<TextEditingController>();
    return ownController_;
  }
  std::shared_ptr<FocusNode> ownFocusNode() {
    if (!ownFocusNode_) ownFocusNode_ = std::make_shared<FocusNode>("TextField");
    return ownFocusNode_;
  }

  std::shared_ptr<TextEditingController> controller_, ownController_;
  std::shared_ptr<FocusNode> focusNode_, ownFocusNode_;
  // Declared after the controllers and nodes, so these are destroyed first, while the objects they
  // were given as raw pointers are still held.
  ListenerRegistration controllerListener_, focusListener_;
  // Only what changed() last saw; build doesn't read it or text_.
  bool focused_ = false;
  bool hovering_ = false;
  std::string text_;
};

}  // namespace

std::unique_ptr<StateBase> TextField::createState() const {
  return std::make_unique<TextFieldState>();
}

}  // namespace ui
