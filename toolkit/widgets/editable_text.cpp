/*
 * Keeps one text value in a controller and turns keys, intents, mouse presses, clipboard text and
 * input method events into new values for it. Most user changes pass through edit, which ends a
 * running composition, and then applyEdit, which formats, stores, records for undo and reports;
 * preedit text and undo or redo write to the controller directly. The controller's listener then
 * restarts the caret blink and rebuilds, which hands the new value to the render box. That box
 * writes its address back into the state, which asks it for caret positions and hit tests once it
 * has been laid out.
 */
#include "toolkit/widgets/editable_text.h"

#include <glib.h>

#include <cmath>

#include "toolkit/rendering/editable.h"
#include "toolkit/widgets/actions.h"
#include "toolkit/widgets/binding.h"
#include "toolkit/widgets/context_menu.h"
#include "toolkit/widgets/editing/click_counter.h"
#include "toolkit/widgets/editing/clipboard.h"
#include "toolkit/widgets/editing/text_boundaries.h"
#include "toolkit/widgets/editing/text_editing_history.h"
#include "toolkit/widgets/editing/text_editing_intents.h"
#include "toolkit/widgets/editing/text_offsets.h"
#include "toolkit/widgets/focus_scope.h"
#include "toolkit/widgets/media_query.h"
#include "toolkit/widgets/render_object_widget.h"
#include "toolkit/widgets/shortcuts.h"
#include "toolkit/widgets/text.h"

namespace ui {

namespace {

// The box itself; the state keeps a pointer to it for geometry (clicks, vertical moves, the
// input method's caret rectangle).
class EditableBox : public LeafRenderObjectWidget {
 public:
  // slot points at the state's own render pointer, which apply fills and unmounting clears, so the
  // state can reach the box without owning it.
  struct Args {
    RenderEditable::Config config;
    TextEditingValue value;
    bool showCursor = false;
    bool cursorVisible = true;
    RenderEditable** slot = nullptr;
    std::function<void(const PointerEvent&)> onPointer;
  };
  explicit EditableBox(Args args) : args_(std::move(args)) {}

  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override {
    auto box = std::make_unique<RenderEditable>(args_.config);
    apply(*box);
    return box;
  }
  void updateRenderObject(BuildContext&, RenderObject& ro) const override {
    auto& box = static_cast<RenderEditable&>(ro);
    box.setConfig(args_.config);
    apply(box);
  }
  void didUnmountRenderObject(RenderObject& ro) const override {
    // Cleared only while the slot still names this object: a newer box may already have written
    // its own address there, and that one must stay.
    if (args_.slot && *args_.slot == &ro) *args_.slot = nullptr;
  }

 private:
  // Runs on creation and on each update. The text goes in first because the selection and
  // composing offsets that follow count into it.
  void apply(RenderEditable& box) const {
    const TextEditingValue& v = args_.value;
    box.setText(v.text);
    const TextSelection& s = v.selection;
    if (s.isValid()) {
      box.setSelection(s.asRange(), s.extent());
    } else {
      box.setSelection({}, {});
    }
    box.setComposing(v.composing);
    // An invalid selection has no extent to draw a caret at, so the caret stays off even when the
    // widget asks for it.
    box.setShowCursor(args_.showCursor && s.isValid());
    box.setCursorVisible(args_.cursorVisible);
    box.onPointer = args_.onPointer;
    if (args_.slot) *args_.slot = &box;
  }
  Args args_;
};

// Decides which keys insert text in handleKey; the rest are left to the shortcuts. Shift is not
// among the refused modifiers, since it takes part in ordinary typing. Key repeats pass too,
// because only the release phase is turned away.
bool isTypedCharacter(const KeyEvent& e) {
  if (e.phase == KeyPhase::up || e.character.empty()) return false;
  if (e.modifiers & (KeyModifiers::control | KeyModifiers::alt | KeyModifiers::meta)) return false;
  // The check has to come before g_utf8_get_char, whose result is undefined on malformed UTF-8.
  // The control test then keeps characters such as the ones Enter, Tab or Backspace may carry from
  // being inserted as text.
  if (!isValidUtf8(e.character)) return false;
  return !g_unichar_iscntrl(g_utf8_get_char(e.character.c_str()));
}

// A single line takes no line breaks: pasted ones become spaces.
std::string oneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The pair \r\n counts as one break: the \r is dropped here and the \n becomes the space, so
    // "a\r\nb" gives "a b". A lone \r gives one space as well, and "\n\n" gives two.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out.push_back(text[i] == '\n' || text[i] == '\r' ? ' ' : text[i]);
  }
  return out;
}

}  // namespace

class EditableTextState : public State<EditableText>, public TextInputClient {
 public:
  void initState() override {
    adoptController();
    adoptFocusNode();
  }

  void didUpdateWidget(const EditableText& old) override {
    if (old.args().controller != widget().args().controller) {
      // The listener goes first, while controller_ still keeps the old controller alive;
      // adoptController may release the last reference to it, and the registration was made on a
      // bare pointer. The focus node below follows the same order.
      controllerListener_.reset();
      adoptController();
    }
    if (old.args().focusNode != widget().args().focusNode) {
      focusListener_.reset();
      adoptFocusNode();
    }
    // The new arguments may change read-only, obscuring or the line count, and the input method's
    // settings depend on them.
    if (focused_) updateInputMethod();
  }

  void dispose() override {
    // The menu's items capture this state, so the menu closes before anything else is torn down.
    // Clearing alive_ at the end makes pending frame callbacks and clipboard replies return
    // without touching the state.
    contextMenu_.hide();
    detachInputMethod();
    controllerListener_.reset();
    focusListener_.reset();
    blink_.cancel();
    *alive_ = false;
  }

  WidgetRef build(BuildContext& context) override {
    const EditableText::Args& a = widget().args();
    RenderEditable::Config config;
    config.style = DefaultTextStyle::of(context).style.merge(a.style);
    config.textAlign = a.textAlign;
    config.textDirection = a.textDirection.value_or(Directionality::of(context));
    config.textScaleFactor = a.textScaleFactor;
    config.strut = a.strutStyle;
    config.obscureText = a.obscureText;
    config.obscuringCharacter = a.obscuringCharacter;
    config.minLines = a.minLines;
    config.maxLines = a.maxLines;
    config.expands = a.expands;
    config.cursorColor = a.cursorColor;
    config.cursorWidth = a.cursorWidth;
    config.cursorHeight = a.cursorHeight;
    config.cursorRadius = a.cursorRadius;
    config.selectionColor = a.selectionColor;

    WidgetRef box = make<EditableBox>(EditableBox::Args{
        .config = config,
        .value = controller_->value(),
        .showCursor = focused_ && a.showCursor.value_or(!a.readOnly),
        .cursorVisible = cursorVisible_,
        .slot = &render_,
        .onPointer = [this](const PointerEvent& e) { handlePointer(e); },
    });
    WidgetRef focus = make<Focus>(Focus::Args{
        .child = box,
        .focusNode = focusNode_,
        .autofocus = a.autofocus,
        .onKeyEvent = [this](FocusNode& node, const KeyEvent& e) { return handleKey(node, e); },
        .debugLabel = "EditableText",
    });
    // The focus node lies inside the shortcuts, so handleKey gets a key first and only what it
    // ignores goes on to become an intent.
    return make<Shortcuts>(defaultTextEditingShortcuts(),
                           std::make_shared<Actions>(actions(), focus));
  }

  // -- The input method -------------------------------------------------------------------
  void onImePreedit(const ImePreedit& preedit) override {
    // Preedit text is provisional, so it is set on the controller without formatters, undo record
    // or onChanged. Only the selection is reported.
    if (widget().args().readOnly) return;
    cause_ = SelectionChangedCause::keyboard;
    const TextEditingValue& v = controller_->value();
    // Taken at the first preedit only, so later ones do not overwrite it. With "ab" in the field,
    // preedits "x" and "xy" and then a commit of "z", undo gets the single step from "ab" to
    // "abz".
    if (!v.isComposing()) beforeComposing_ = v;
    TextEditingValue next = editing::setComposingText(v, preedit.text, preedit.cursorChars);
    if (!next.isComposing()) {
      // The composition was cancelled: back to where it began, and not a step to undo.
      beforeComposing_.reset();
    }
    controller_->setValue(next);
    userChangedSelection();
  }

  void onImeCommit(const std::string& text) override {
    if (widget().args().readOnly) return;
    cause_ = SelectionChangedCause::keyboard;
    const bool composed = beforeComposing_.has_value();
    // Undo has to return to the value from before the composition, while the commit is worked out
    // on the current value, which still holds the preedit text. The two therefore travel
    // separately into applyEdit.
    TextEditingValue before = composed ? *beforeComposing_ : controller_->value();
    beforeComposing_.reset();
    std::string insert = multiline() ? text : oneLine(text);
    TextEditingValue next = editing::commitText(controller_->value(), insert);
    // One character at a time is typing (the input method commits every key it takes).
    const bool typing = !composed && codePointCount(insert) <= 2;
    // Up to two code points count as typing, which lets a letter with one combining mark through.
    // Text that was composed is recorded as its own kind of step however short it is.
    applyEdit(before, next, typing ? TextEditKind::typing : TextEditKind::other);
  }

  void onImeDeleteSurrounding(int offsetChars, int count) override {
    if (widget().args().readOnly) return;
    const TextEditingValue& v = controller_->value();
    applyEdit(v, editing::deleteSurrounding(v, offsetChars, count), TextEditKind::other);
  }

 private:
  // An unset maxLines means no limit, so it counts as multi-line; only exactly 1 makes a single
  // line.
  bool multiline() const { return !widget().args().maxLines || *widget().args().maxLines != 1; }

  void adoptController() {
    controller_ = widget().args().controller;
    if (!controller_) controller_ = std::make_shared<TextEditingController>();
    controllerListener_ = ListenerRegistration(controller_.get(), [this] { valueChanged(); });
  }

  void adoptFocusNode() {
    focusNode_ = widget().args().focusNode;
    if (!focusNode_) focusNode_ = std::make_shared<FocusNode>("EditableText");
    focusListener_ = ListenerRegistration(focusNode_.get(), [this] { focusChanged(); });
    focused_ = focusNode_->hasPrimaryFocus();
  }

  // -- Focus, caret blink and the platform -------------------------------------------------
  void focusChanged() {
    const bool now = focusNode_->hasPrimaryFocus();
    // The node can notify without a change of primary focus. Going on would attach the input
    // method and restart the blink again for nothing.
    if (now == focused_) return;
    focused_ = now;
    if (focused_) {
      // A value that never had a caret gets one at its end. This comes before attaching, because
      // the caret report to the input method is skipped while the selection is invalid.
      if (!controller_->selection().isValid()) {
        controller_->setSelection(TextSelection::collapsed(controller_->value().length()));
      }
      attachInputMethod();
      restartBlink();
    } else {
      // The composition is closed while this state is still the input client, so the composed text
      // stays in the field as a finished edit before the client is dropped.
      finishComposing();
      detachInputMethod();
      blink_.cancel();
    }
    setState();
  }

  // Called on each value change, so the caret stays solid during typing and starts blinking again
  // from the shown phase. The flag is pushed straight to the render box to avoid a rebuild for
  // each blink, and also kept here because build passes it on.
  void restartBlink() {
    cursorVisible_ = true;
    if (render_) render_->setCursorVisible(true);
    if (!focused_) return;
    const Duration started = Clock::current().now();
    blink_ = Timer::periodic(EditableText::kCursorBlinkHalfPeriod, [this, started] {
      // With half periods of 500 ms and a timeout of 10 s, the twentieth tick is the one that
      // stops. The nineteen toggles before it leave the caret hidden, so it has to be shown
      // explicitly before the timer ends.
      if (Clock::current().now() - started >= EditableText::kCursorBlinkTimeout) {
        cursorVisible_ = true;
        if (render_) render_->setCursorVisible(true);
        blink_.cancel();
        return;
      }
      cursorVisible_ = !cursorVisible_;
      if (render_) render_->setCursorVisible(cursorVisible_);
    });
  }

  void attachInputMethod() {
    WidgetsBinding* binding = WidgetsBinding::instance();
    if (!binding) return;
    binding->setTextInputClient(this);
    attachedTo_ = binding;
    updateInputMethod();
  }

  void detachInputMethod() {
    // The stored pointer is compared before it is used: if another binding is current, or none,
    // the old one may no longer exist.
    if (!attachedTo_ || WidgetsBinding::instance() != attachedTo_) return;
    // Another field may have taken over as client already. Disabling the input method then would
    // switch it off for that field.
    if (attachedTo_->textInputClient() == this) {
      attachedTo_->setTextInputClient(nullptr);
      attachedTo_->platform().setImeEnabled(false);
    }
    attachedTo_ = nullptr;
  }

  // The order matters: an explicit purpose wins, and obscuring comes before the line count, so an
  // obscured field of several lines still reports a password.
  static ImeInputPurpose purposeFor(const EditableText::Args& a) {
    if (a.inputPurpose) return *a.inputPurpose;
    if (a.obscureText) return ImeInputPurpose::password;
    if (!a.maxLines || *a.maxLines != 1) return ImeInputPurpose::multiline;
    return ImeInputPurpose::normal;
  }

  // Tells the input method what it edits and where the caret is, after the frame has laid
  // the text out.
  void updateInputMethod() {
    if (!attachedTo_) return;
    Platform& platform = attachedTo_->platform();
    const EditableText::Args& a = widget().args();
    platform.setImeEnabled(!a.readOnly);
    platform.setImeInputPurpose(purposeFor(a));
    // Several changes in one frame share one report. The callback reads the value when it runs, so
    // it sends the latest state and not the one that scheduled it.
    if (reportScheduled_) return;
    reportScheduled_ = true;
    std::weak_ptr<bool> alive = alive_;
    attachedTo_->addPostFrameCallback([this, alive](Duration) {
      if (alive.expired() || !*alive.lock()) return;
      // Reset before the early returns below; otherwise a frame without a usable box or selection
      // would block later reports.
      reportScheduled_ = false;
      if (!attachedTo_ || !render_ || !render_->attached()) return;
      const TextEditingValue& v = controller_->value();
      if (!v.selection.isValid()) return;
      Rect caret = render_->caretRect(v.selection.extent());
      Offset origin = render_->localToGlobal(caret.topLeft());
      Platform& p = attachedTo_->platform();
      p.setImeCursorRect(Rect::fromLTWH(origin.dx, origin.dy, caret.width(), caret.height()));
      // Obscured text is withheld from the input method, which still gets the caret rectangle.
      if (!widget().args().obscureText) p.setImeSurrounding(v.text, v.selection.extentOffset);
    });
    // A post-frame callback needs a frame to follow, and a call from here may come when nothing
    // else has asked for one.
    attachedTo_->scheduleFrame();
  }

  void finishComposing() {
    if (!controller_->value().isComposing()) return;
    // What was being composed stays as it is shown.
    TextEditingValue before = beforeComposing_.value_or(controller_->value());
    beforeComposing_.reset();
    TextEditingValue done = controller_->value();
    done.composing = TextRange{};
    // If "ab" was in the field and "xy" is being composed at its end, this records one step from
    // "ab" to "abxy". The text itself does not change here, so the formatters are not run.
    applyEdit(before, done, TextEditKind::other);
  }

  // -- Edits -----------------------------------------------------------------------------------
  void valueChanged() {
    // Runs for changes made by the program as well as by the user; reporting to the widget's
    // callbacks is therefore left to the edit paths.
    restartBlink();
    setState();
    if (focused_) updateInputMethod();
  }

  void userChangedSelection() {
    const TextSelection& s = controller_->selection();
    // One action can arrive here more than once, for instance when a composition ends before a
    // key's edit, and an unchanged selection is not reported again. The new one is stored before
    // the callback, so an edit made inside it compares against the right value.
    if (s == lastReportedSelection_) return;
    lastReportedSelection_ = s;
    if (widget().args().onSelectionChanged) widget().args().onSelectionChanged(s, cause_);
  }

  TextInputFormatters formatters() const {
    TextInputFormatters all = widget().args().inputFormatters;
    if (widget().args().maxLength) {
      all.push_back(std::make_shared<LengthLimitingTextInputFormatter>(*widget().args().maxLength));
    }
    return all;
  }

  // A user edit from `before` to `next`: formatted, refused when read-only, recorded for
  // undo and reported.
  void applyEdit(TextEditingValue before, TextEditingValue next, TextEditKind kind) {
    // A copy, because setValue below replaces the controller's value. It is what formatters and
    // onChanged compare with, while `before` serves only undo and may be older, as after a
    // composition.
    const TextEditingValue current = controller_->value();
    if (next.text != current.text) {
      // Only a change of text is refused, so caret moves and selection still work in a read-only
      // field.
      if (widget().args().readOnly) return;
      next = applyFormatters(formatters(), current, std::move(next));
    }
    // Any edit or move forgets the remembered column; vertical moves put it back after their own
    // call to edit.
    verticalX_.reset();
    controller_->setValue(std::move(next));
    const TextEditingValue& now = controller_->value();
    // A selection change in the middle of a composition is not recorded, since the composition
    // becomes one step when it ends.
    if (now.text != current.text || !now.isComposing()) history_.record(before, now, kind);
    if (now.text != current.text && widget().args().onChanged) widget().args().onChanged(now.text);
    userChangedSelection();
  }

  void edit(TextEditingValue next, TextEditKind kind) {
    // `next` was worked out before this, and stays usable because finishing drops the composing
    // range but leaves the text, and so its offsets, alone. The current value is read again
    // afterwards to be the start of the undo step.
    finishComposingIfMoved(next);
    applyEdit(controller_->value(), std::move(next), kind);
  }

  // Keys that edit while the input method composes end its composition first.
  void finishComposingIfMoved(const TextEditingValue&) {
    if (controller_->value().isComposing()) finishComposing();
  }

  // Line and visual moves need a laid-out box; without one those functions stay unset. They hold
  // the bare render pointer, so a context is built for each operation and not kept.
  TextEditingContext editingContext() const {
    TextEditingContext c;
    c.obscured = widget().args().obscureText;
    if (render_ && render_->hasSize()) {
      RenderEditable* r = render_;
      c.lineAt = [r](TextPosition p) { return r->lineAt(p); };
      c.rightToLeft = r->config().textDirection == TextDirection::rtl;
      c.moveVisually = [r](TextPosition p, bool right) {
        return r->paragraph().moveVisually(p, right);
      };
    }
    return c;
  }

  // -- Keys and intents --------------------------------------------------------------------------
  KeyEventResult handleKey(FocusNode& node, const KeyEvent& e) {
    // The key reaches the shortcuts after this, and what they do is the keyboard's doing.
    cause_ = SelectionChangedCause::keyboard;
    // The widget's handler comes first, so it can take a key, even a typed character, away from
    // the field.
    if (widget().args().onKeyEvent) {
      KeyEventResult r = widget().args().onKeyEvent(node, e);
      if (r != KeyEventResult::ignored) return r;
    }
    if (!isTypedCharacter(e)) return KeyEventResult::ignored;
    // Ignored and not handled, so that something further up can still use the key.
    if (widget().args().readOnly) return KeyEventResult::ignored;
    finishComposingIfMoved(controller_->value());
    const TextEditingValue& v = controller_->value();
    applyEdit(v, editing::insertText(v, e.character), TextEditKind::typing);
    return KeyEventResult::handled;
  }

  ActionMap actions() {
    ActionMap map;
    // The conditions read the widget when they are asked, not when the map is built, so they
    // follow its current arguments.
    auto editable = [this] { return !widget().args().readOnly; };
    auto canCopy = [this] {
      return widget().args().enableInteractiveSelection && !widget().args().obscureText;
    };
    map.insert(actionFor<DeleteTextIntent>(
        [this](const DeleteTextIntent& i) {
          const TextEditingValue& v = controller_->value();
          TextEditingValue next = i.direction == TextMoveDirection::backward
                                      ? editing::deleteBackward(v, i.granularity, editingContext())
                                      : editing::deleteForward(v, i.granularity, editingContext());
          edit(std::move(next), TextEditKind::deleting);
        },
        editable));
    // Moves carry no condition, unlike deleting, pasting or undoing: they leave the text alone and
    // so also serve a read-only field.
    map.insert(actionFor<MoveSelectionIntent>([this](const MoveSelectionIntent& i) {
      const TextEditingValue& v = controller_->value();
      edit(i.visual
               ? editing::moveSelectionVisually(v, i.direction == TextMoveDirection::forward,
                                                i.granularity, i.extend, editingContext())
               : editing::moveSelection(v, i.direction, i.granularity, i.extend, editingContext()),
           TextEditKind::other);
    }));
    map.insert(actionFor<MoveSelectionVerticallyIntent>(
        [this](const MoveSelectionVerticallyIntent& i) { moveVertically(i.down, i.extend); }));
    map.insert(actionFor<MoveSelectionByPageIntent>(
        [this](const MoveSelectionByPageIntent& i) { moveByPage(i.down, i.extend); }));
    map.insert(actionFor<SelectAllTextIntent>([this](const SelectAllTextIntent&) {
      edit(editing::selectAll(controller_->value()), TextEditKind::other);
    }));
    map.insert(actionFor<CopySelectionTextIntent>(
        [this](const CopySelectionTextIntent&) { copy(); }, canCopy));
    map.insert(actionFor<CutSelectionTextIntent>(
        [this](const CutSelectionTextIntent&) { cut(); },
        [this, editable, canCopy] { return editable() && canCopy(); }));
    map.insert(actionFor<PasteTextIntent>([this](const PasteTextIntent&) { paste(); }, editable));
    map.insert(actionFor<UndoTextIntent>(
        [this](const UndoTextIntent&) { restore(history_.undo()); }, editable));
    map.insert(actionFor<RedoTextIntent>(
        [this](const RedoTextIntent&) { restore(history_.redo()); }, editable));
    map.insert(actionFor<SubmitOrNewlineIntent>([this](const SubmitOrNewlineIntent&) {
      if (multiline()) {
        if (widget().args().readOnly) return;
        edit(editing::insertText(controller_->value(), "\n"), TextEditKind::typing);
      } else {
        // The composition ends first, so what is submitted is a settled value with no composing
        // range left in it.
        finishComposing();
        if (widget().args().onSubmitted) widget().args().onSubmitted(controller_->text());
      }
    }));
    return map;
  }

  void moveVertically(bool down, bool extend) {
    const TextEditingValue& v = controller_->value();
    // With one line, or before layout, there is no line to move to: up goes to the start of the
    // text and down to its end.
    if (!multiline() || !render_ || !render_->hasSize()) {
      edit(
          editing::moveSelection(v, down ? TextMoveDirection::forward : TextMoveDirection::backward,
                                 TextGranularity::document, extend),
          TextEditKind::other);
      return;
    }
    TextSelection s = v.selection.isValid() ? v.selection : TextSelection::collapsed(v.length());
    // Successive moves keep the column where they started, across short lines.
    const double x = verticalX_.value_or(render_->caretRect(s.extent()).left);
    auto target =
        down ? render_->positionBelow(s.extent(), x) : render_->positionAbove(s.extent(), x);
    // Past the last line the caret goes to the end of the text, and above the first to offset 0.
    TextPosition to = target ? *target : TextPosition{down ? v.length() : 0};
    edit(editing::moveTo(v, to, extend), TextEditKind::other);
    // Set after edit, which has just cleared it in applyEdit.
    verticalX_ = x;
  }

  // A box's height at a time, so the line under the caret moves out of view and the next
  // page's comes in; a single line goes to its start or end.
  void moveByPage(bool down, bool extend) {
    const TextEditingValue& v = controller_->value();
    if (!multiline() || !render_ || !render_->hasSize()) {
      moveVertically(down, extend);
      return;
    }
    TextSelection s = v.selection.isValid() ? v.selection : TextSelection::collapsed(v.length());
    const Rect caret = render_->caretRect(s.extent());
    const double x = verticalX_.value_or(caret.left);
    const double page = render_->size().height;
    // Measured from the middle of the caret: with the caret centred at y = 50 in a box 200 high,
    // page down aims at 250 and page up at -150.
    const double y = caret.center().dy + (down ? page : -page);
    TextPosition to = render_->positionForPoint(Offset(x, y));
    edit(editing::moveTo(v, to, extend), TextEditKind::other);
    verticalX_ = x;
  }

  void cut() {
    // Nothing is removed unless something was copied, so an empty selection leaves the text as it
    // is. Inserting an empty string over the selection deletes it.
    if (copy()) edit(editing::insertText(controller_->value(), ""), TextEditKind::other);
  }

  // Obscuring is not checked here: the copy and cut actions and the menu each rule it out before
  // calling.
  bool copy() {
    const TextEditingValue& v = controller_->value();
    if (!v.selection.isValid() || v.selection.isCollapsed()) return false;
    Clipboard::current().setText(std::string(v.selectedText()));
    return true;
  }

  void paste() {
    std::weak_ptr<bool> alive = alive_;
    Clipboard::current().getText().then([this, alive](const Future<std::optional<std::string>>& f) {
      // The clipboard answers later, when the state may be gone or disposed. For the same reason
      // read-only is checked on arrival, and the text goes in at the selection of that moment.
      if (alive.expired() || !*alive.lock() || f.hasError()) return;
      const std::optional<std::string>& text = f.get();
      if (!text || widget().args().readOnly) return;
      std::string insert = multiline() ? *text : oneLine(*text);
      edit(editing::insertText(controller_->value(), insert), TextEditKind::other);
    });
  }

  // Undo and redo set the value directly, because applyEdit would record the restored value as a
  // new step and run the formatters on it. An empty optional means there is nothing to restore.
  void restore(std::optional<TextEditingValue> value) {
    if (!value) return;
    const std::string before = controller_->text();
    controller_->setValue(*value);
    if (controller_->text() != before && widget().args().onChanged) {
      widget().args().onChanged(controller_->text());
    }
    userChangedSelection();
  }

  // -- Mouse -----------------------------------------------------------------------------------
  void handlePointer(const PointerEvent& e) {
    if (!render_) return;
    const EditableText::Args& a = widget().args();
    if (e.change == PointerChange::down) {
      contextMenu_.hide();
      if (e.buttons & PointerButtons::secondary) {
        openContextMenu(e);
        return;
      }
      if (!(e.buttons & PointerButtons::primary)) return;
      focusNode_->requestFocus();
      const int clicks = clicks_.press(e.timeStamp, e.position);
      cause_ = clicks == 2 ? SelectionChangedCause::doubleTap : SelectionChangedCause::tap;
      dragging_ = true;
      moved_ = false;
      const TextPosition p = render_->positionForPoint(e.localPosition);
      const TextEditingValue& v = controller_->value();
      // With interactive selection off, a double or triple click only places the caret, like a
      // single one.
      if (clicks_.count() == 1 || !a.enableInteractiveSelection) {
        const bool extend = (e.modifiers & KeyModifiers::shift) && a.enableInteractiveSelection;
        anchor_ = TextRange{p.offset, p.offset};
        edit(editing::moveTo(v, p, extend), TextEditKind::other);
        if (extend && controller_->selection().isValid()) {
          // After a shift click the drag anchor is the fixed end of the selection, not the click
          // point, so dragging on keeps extending from there.
          anchor_ =
              TextRange{controller_->selection().baseOffset, controller_->selection().baseOffset};
        }
      } else {
        anchor_ = unitAt(p);
        TextEditingValue next = v;
        next.selection = TextSelection::range(anchor_.start, anchor_.end);
        edit(std::move(next), TextEditKind::other);
      }
    } else if (e.change == PointerChange::move && dragging_) {
      // Returns before moved_ is set, so with selection off a press that slides and is released
      // still counts as a tap.
      if (!a.enableInteractiveSelection) return;
      moved_ = true;
      cause_ = SelectionChangedCause::drag;
      const TextPosition p = render_->positionForPoint(e.localPosition);
      // Dragging after a double or triple click selects whole words or lines.
      TextRange unit = clicks_.count() == 1 ? TextRange{p.offset, p.offset} : unitAt(p);
      TextEditingValue next = controller_->value();
      // The far edge of the anchor stays fixed. In "hello world", a double click on "world"
      // anchors 6 to 11; dragging back onto "hello" (0 to 5) selects from 11 to 0, so both words
      // stay whole. Dragging forward selects from 6 to the end of the unit.
      if (unit.start < anchor_.start) {
        next.selection = TextSelection{anchor_.end, unit.start, TextAffinity::downstream, true};
      } else {
        next.selection = TextSelection{anchor_.start, unit.end, TextAffinity::downstream, true};
      }
      if (next.selection.isCollapsed()) next.selection.isDirectional = false;
      edit(std::move(next), TextEditKind::other);
    } else if (e.isUpLike() && dragging_) {
      dragging_ = false;
      // Other endings of a press stop the drag without a tap, as do drags and multiple clicks.
      if (e.change == PointerChange::up && !moved_ && clicks_.count() == 1 && a.onTap) a.onTap();
    }
  }

  // A right click outside the selection first moves the caret there, as on this desktop.
  void openContextMenu(const PointerEvent& e) {
    const EditableText::Args& a = widget().args();
    if (!a.showContextMenu || !a.enableInteractiveSelection) return;
    focusNode_->requestFocus();
    const TextPosition p = render_->positionForPoint(e.localPosition);
    const TextSelection& s = controller_->selection();
    // Both edges count as inside: with 2 to 5 selected, a click at 2 or 5 keeps the selection, and
    // one at 6 moves the caret there.
    if (!s.isValid() || p.offset < s.start() || p.offset > s.end()) {
      cause_ = SelectionChangedCause::tap;
      edit(editing::moveTo(controller_->value(), p, false), TextEditKind::other);
    }
    const TextEditingValue& v = controller_->value();
    const bool selected = v.selection.isValid() && !v.selection.isCollapsed() && !a.obscureText;
    const bool editable = !a.readOnly;
    // A function left empty marks an entry that does not apply, and textContextMenuItems omits it.
    std::function<void()> cutItem, copyItem, pasteItem, selectAllItem;
    if (selected && editable) {
      cutItem = [this] {
        cause_ = SelectionChangedCause::toolbar;
        cut();
      };
    }
    // Copying leaves the selection alone, so this item sets no cause, unlike the others.
    if (selected) copyItem = [this] { copy(); };
    if (editable) {
      pasteItem = [this] {
        cause_ = SelectionChangedCause::toolbar;
        paste();
      };
    }
    // Left out for an empty text and when everything is selected already, such as 0 to 3 in a text
    // of length 3.
    if (v.length() > 0 && !(v.selection.start() == 0 && v.selection.end() == v.length())) {
      selectAllItem = [this] {
        cause_ = SelectionChangedCause::toolbar;
        edit(editing::selectAll(controller_->value()), TextEditKind::other);
      };
    }
    // Grouped with the field's own tap region (a field groups its regions by its focus node),
    // so that picking from the menu is not a tap outside the field.
    contextMenu_.show(context(), e.position,
                      textContextMenuItems(cutItem, copyItem, pasteItem, selectAllItem),
                      focusNode_.get());
  }

  // The word (double click) or line (triple click) at `p`; the whole text when obscured.
  TextRange unitAt(TextPosition p) const {
    const TextEditingValue& v = controller_->value();
    // Word or line edges inside obscured text would show where its words are.
    if (widget().args().obscureText) return {0, v.length()};
    TextBoundaries b(v.text);
    return clicks_.count() == 2 ? b.wordAt(p) : b.lineAt(p.offset);
  }

  std::shared_ptr<TextEditingController> controller_;
  std::shared_ptr<FocusNode> focusNode_;
  // Declared after the controller and focus node, so the registrations are destroyed before the
  // objects they listen to.
  ListenerRegistration controllerListener_;
  ListenerRegistration focusListener_;
  TextEditingHistory history_;
  // Not owned, and null until a box is built and again after it unmounts, so users check it first.
  RenderEditable* render_ = nullptr;
  WidgetsBinding* attachedTo_ = nullptr;
  bool focused_ = false;
  bool cursorVisible_ = true;
  bool reportScheduled_ = false;
  Timer blink_;
  // Set only during a composition: the value that undo returns to once the composition has been
  // committed.
  std::optional<TextEditingValue> beforeComposing_;
  std::optional<double> verticalX_;
  TextSelection lastReportedSelection_;
  SelectionChangedCause cause_ = SelectionChangedCause::keyboard;
  ContextMenuController contextMenu_;
  ClickCounter clicks_;
  bool dragging_ = false;
  bool moved_ = false;
  // The range a drag grows from: a single point after a click, or the word or line picked by a
  // multiple click.
  TextRange anchor_{0, 0};
  // Callbacks hold this weakly: it expires with the state, and turns false earlier, at dispose.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

std::unique_ptr<StateBase> EditableText::createState() const {
  return std::make_unique<EditableTextState>();
}

}  // namespace ui
