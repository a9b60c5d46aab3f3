/*
 * Builds the table that maps key combinations to editing intents. Each entry pairs an activator
 * with an intent object that says what to do but carries nothing out. Movement keys are added in
 * two passes, plain and with Shift, so that each movement has a matching selecting form; deletion,
 * clipboard, history and Enter keys follow one by one.
 */
#include "toolkit/widgets/editing/text_editing_intents.h"

#include <memory>

#include "toolkit/widgets/hardware_keyboard.h"

namespace ui {

ShortcutMap defaultTextEditingShortcuts() {
  using G = TextGranularity;
  constexpr auto back = TextMoveDirection::backward;
  constexpr auto fwd = TextMoveDirection::forward;
  constexpr std::uint32_t shift = KeyModifiers::shift;
  constexpr std::uint32_t ctrl = KeyModifiers::control;
  ShortcutMap map;
  auto add = [&](const char* label, std::uint32_t modifiers, IntentRef intent) {
    map.push_back({activator<SingleActivator>(label, modifiers), std::move(intent)});
  };
  // The loop value serves twice: as modifier bits for the activator and, through ext, as the
  // intent's extend flag. Ctrl+Left is thus added as ctrl with ext false, then as ctrl | shift
  // with ext true.
  for (std::uint32_t extend : {0u, shift}) {
    const bool ext = extend != 0;
    // The last argument marks the arrows as visual, so Left means the screen's left even in
    // right-to-left text. Home and End below leave it false and follow the text's own order.
    add(Keys::arrowLeft, extend,
        std::make_shared<MoveSelectionIntent>(back, G::character, ext, true));
    add(Keys::arrowRight, extend,
        std::make_shared<MoveSelectionIntent>(fwd, G::character, ext, true));
    add(Keys::arrowLeft, ctrl | extend,
        std::make_shared<MoveSelectionIntent>(back, G::word, ext, true));
    add(Keys::arrowRight, ctrl | extend,
        std::make_shared<MoveSelectionIntent>(fwd, G::word, ext, true));
    add(Keys::home, extend, std::make_shared<MoveSelectionIntent>(back, G::line, ext));
    add(Keys::end, extend, std::make_shared<MoveSelectionIntent>(fwd, G::line, ext));
    add(Keys::home, ctrl | extend, std::make_shared<MoveSelectionIntent>(back, G::document, ext));
    add(Keys::end, ctrl | extend, std::make_shared<MoveSelectionIntent>(fwd, G::document, ext));
    add(Keys::arrowUp, extend, std::make_shared<MoveSelectionVerticallyIntent>(false, ext));
    add(Keys::arrowDown, extend, std::make_shared<MoveSelectionVerticallyIntent>(true, ext));
    add(Keys::pageUp, extend, std::make_shared<MoveSelectionByPageIntent>(false, ext));
    add(Keys::pageDown, extend, std::make_shared<MoveSelectionByPageIntent>(true, ext));
  }
  add(Keys::backspace, 0, std::make_shared<DeleteTextIntent>(back, G::character));
  // Shift+Backspace deletes like plain Backspace, so a Shift still held from typing a capital
  // makes no difference. Shift+Delete has no such twin, because it is bound to cut below.
  add(Keys::backspace, shift, std::make_shared<DeleteTextIntent>(back, G::character));
  add(Keys::deleteKey, 0, std::make_shared<DeleteTextIntent>(fwd, G::character));
  add(Keys::backspace, ctrl, std::make_shared<DeleteTextIntent>(back, G::word));
  add(Keys::deleteKey, ctrl, std::make_shared<DeleteTextIntent>(fwd, G::word));
  // Adding Shift to Ctrl widens the deletion from a word to the rest of the line on that side.
  add(Keys::backspace, ctrl | shift, std::make_shared<DeleteTextIntent>(back, G::line));
  add(Keys::deleteKey, ctrl | shift, std::make_shared<DeleteTextIntent>(fwd, G::line));
  add("A", ctrl, std::make_shared<SelectAllTextIntent>());
  add("C", ctrl, std::make_shared<CopySelectionTextIntent>());
  add("Insert", ctrl, std::make_shared<CopySelectionTextIntent>());
  add("X", ctrl, std::make_shared<CutSelectionTextIntent>());
  add(Keys::deleteKey, shift, std::make_shared<CutSelectionTextIntent>());
  add("V", ctrl, std::make_shared<PasteTextIntent>());
  add("Insert", shift, std::make_shared<PasteTextIntent>());
  add("Z", ctrl, std::make_shared<UndoTextIntent>());
  add("Z", ctrl | shift, std::make_shared<RedoTextIntent>());
  add("Y", ctrl, std::make_shared<RedoTextIntent>());
  // Enter gives the same intent with or without Shift; the choice between submitting and a line
  // break is left to whoever handles it.
  add(Keys::enter, 0, std::make_shared<SubmitOrNewlineIntent>());
  add(Keys::enter, shift, std::make_shared<SubmitOrNewlineIntent>());
  add(Keys::numpadEnter, 0, std::make_shared<SubmitOrNewlineIntent>());
  return map;
}

}  // namespace ui
