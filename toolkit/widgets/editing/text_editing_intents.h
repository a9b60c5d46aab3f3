#pragma once

// What the keys of a focused editable stand for. The editable carries these out with its
// own actions; an application can rebind keys with a Shortcuts widget around the editable,
// or claim an intent first with an Actions widget.

#include "toolkit/widgets/actions.h"
#include "toolkit/widgets/editing/text_editing_operations.h"
#include "toolkit/widgets/shortcuts.h"

namespace ui {

class DeleteTextIntent : public Intent {
 public:
  DeleteTextIntent(TextMoveDirection direction, TextGranularity granularity)
      : direction(direction), granularity(granularity) {}
  TextMoveDirection direction;
  TextGranularity granularity;
};

class MoveSelectionIntent : public Intent {
 public:
  MoveSelectionIntent(TextMoveDirection direction, TextGranularity granularity, bool extend,
                      bool visual = false)
      : direction(direction), granularity(granularity), extend(extend), visual(visual) {}
  TextMoveDirection direction;
  TextGranularity granularity;
  bool extend;
  // The arrow keys: backward is the screen's left and forward its right, whatever the
  // direction of the text under the caret.
  bool visual;
};

// Page Up and Page Down: a box's height up or down, keeping the caret's horizontal place.
class MoveSelectionByPageIntent : public Intent {
 public:
  MoveSelectionByPageIntent(bool down, bool extend) : down(down), extend(extend) {}
  bool down;
  bool extend;
};

// Up and Down: to the line above or below, keeping the caret's horizontal place. A single
// line goes to its start or end.
class MoveSelectionVerticallyIntent : public Intent {
 public:
  MoveSelectionVerticallyIntent(bool down, bool extend) : down(down), extend(extend) {}
  bool down;
  bool extend;
};

class SelectAllTextIntent : public Intent {};
class CopySelectionTextIntent : public Intent {};
class CutSelectionTextIntent : public Intent {};
class PasteTextIntent : public Intent {};
class UndoTextIntent : public Intent {};
class RedoTextIntent : public Intent {};
// Enter: a single line submits, several lines take a line break.
class SubmitOrNewlineIntent : public Intent {};

// This desktop's keys for text editing (as its own entries have them).
ShortcutMap defaultTextEditingShortcuts();

}  // namespace ui
