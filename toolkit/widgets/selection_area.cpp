/*
 * Lets the user select and copy text across all the paragraphs below a widget, by mouse, keyboard
 * or context menu. Pointer events go through locate and key intents through step or
 * moveVertically; both yield paragraph-and-offset ends that go to select, which stores them,
 * paints them into the paragraphs and reports the change. The list of paragraphs is collected anew
 * for each operation, and stored ends are checked against it before use, because a rebuild may
 * have replaced the render objects. SelectableText wraps a single text in such an area and
 * translates its reports into plain text selections.
 */
#include "toolkit/widgets/selection_area.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "toolkit/rendering/paragraph.h"
#include "toolkit/widgets/actions.h"
#include "toolkit/widgets/binding.h"
#include "toolkit/widgets/context_menu.h"
#include "toolkit/widgets/editing/click_counter.h"
#include "toolkit/widgets/editing/clipboard.h"
#include "toolkit/widgets/editing/text_boundaries.h"
#include "toolkit/widgets/editing/text_editing_intents.h"
#include "toolkit/widgets/editing/text_offsets.h"
#include "toolkit/widgets/focus_scope.h"
#include "toolkit/widgets/pointer_listener.h"
#include "toolkit/widgets/shortcuts.h"
#include "toolkit/widgets/text.h"

namespace ui {

namespace {

// The paragraphs below `root` in layout order. The walk keeps its own stack: the tree below
// an area is as deep as the application makes it.
std::vector<RenderParagraph*> paragraphsBelow(RenderObject* root) {
  std::vector<RenderParagraph*> found;
  if (!root) return found;
  std::vector<RenderObject*> stack{root};
  std::vector<RenderObject*> children;
  while (!stack.empty()) {
    RenderObject* node = stack.back();
    stack.pop_back();
    // A paragraph ends the descent, so nothing nested inside one is listed separately. Those
    // without a size are left out, as later steps ask for their rectangles.
    if (auto* p = dynamic_cast<RenderParagraph*>(node)) {
      if (p->attached() && p->hasSize()) found.push_back(p);
      continue;
    }
    children.clear();
    node->visitChildren([&](RenderObject* child) { children.push_back(child); });
    // Pushed in reverse so that the first child is popped first: children A, B, C go on as C, B, A
    // and come off as A, B, C.
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  return found;
}

// The length is in the unit of TextPosition offsets, which selectedText hands to codePointSlice,
// so it is not a count of bytes.
int lengthOf(const RenderParagraph* p) {
  return p->paragraph().length();
}

// One end of the selection, held by identity: the paragraph's place in the order is looked
// up afresh on every use, since the tree below may have changed in between.
struct End {
  // Not owned, and possibly stale after a rebuild: look it up in a fresh list before dereferencing
  // it.
  RenderParagraph* paragraph = nullptr;
  TextPosition position;
};

}  // namespace

class SelectionAreaState : public State<SelectionArea> {
 public:
  void initState() override { adoptFocusNode(); }

  void didUpdateWidget(const SelectionArea& old) override {
    if (old.args().focusNode != widget().args().focusNode) {
      // The registration was made with a raw pointer to the old node, so it goes before
      // adoptFocusNode replaces what may be the last reference to that node.
      focusListener_.reset();
      adoptFocusNode();
    }
    // The paragraphs below may be new ones after this build: paint the selection into them.
    schedulePaintSelection();
  }

  // Callbacks queued by schedulePaintSelection can still run after this; the cleared flag makes
  // them leave the disposed state alone.
  void dispose() override {
    contextMenu_.hide();
    focusListener_.reset();
    *alive_ = false;
  }

  WidgetRef build(BuildContext&) override {
    const SelectionArea::Args& a = widget().args();
    WidgetRef listener = make<Listener>(Listener::Args{
        .onPointerDown = [this](const PointerEvent& e) { handlePointer(e); },
        .onPointerMove = [this](const PointerEvent& e) { handlePointer(e); },
        .onPointerUp = [this](const PointerEvent& e) { handlePointer(e); },
        .onPointerCancel = [this](const PointerEvent& e) { handlePointer(e); },
        .behavior = HitTestBehavior::translucent,
        .child = a.child,
    });
    WidgetRef focus = make<Focus>(Focus::Args{
        .child = listener,
        .focusNode = focusNode_,
        .autofocus = a.autofocus,
        .debugLabel = "SelectionArea",
    });
    // Shortcuts and Actions sit above the Focus node, so keys pressed while the area has the focus
    // find both on their way up.
    return make<Shortcuts>(defaultTextEditingShortcuts(),
                           std::make_shared<Actions>(actions(), focus));
  }

 private:
  // Makes a node of its own when the widget gives none. Gaining or losing the focus repaints,
  // because the caret is shown only with the focus.
  void adoptFocusNode() {
    focusNode_ = widget().args().focusNode;
    if (!focusNode_) focusNode_ = std::make_shared<FocusNode>("SelectionArea");
    focusListener_ = ListenerRegistration(focusNode_.get(), [this] { paintSelection(); });
  }

  std::vector<RenderParagraph*> paragraphs() const {
    return paragraphsBelow(context().findRenderObject());
  }

  static int indexOf(const std::vector<RenderParagraph*>& list, const RenderParagraph* p) {
    auto it = std::find(list.begin(), list.end(), p);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
  }

  // Both ends still below the area; otherwise the selection is gone with its text.
  bool valid(const std::vector<RenderParagraph*>& list) const {
    return anchor_ && extent_ && indexOf(list, anchor_->paragraph) >= 0 &&
           indexOf(list, extent_->paragraph) >= 0;
  }

  // -- Where a point falls ---------------------------------------------------------------------
  static Rect globalRect(const RenderParagraph* p) {
    return Rect::fromOriginSize(p->localToGlobal(Offset()), p->size());
  }

  static End positionIn(RenderParagraph* p, Offset global) {
    // A point that cannot be mapped into the paragraph counts as its start.
    std::optional<Offset> local = p->globalToLocal(global);
    if (!local) return End{p, TextPosition{0}};
    return End{p, p->paragraph().getPositionForOffset(*local)};
  }

  // Above a paragraph is its start; beside paragraphs that share a band, the nearest of them;
  // below them all, the end of the last.
  static End locate(const std::vector<RenderParagraph*>& list, Offset global) {
    // Needs a non-empty list. With paragraphs at heights 0 to 20 and 30 to 50, a point at 10 falls
    // in the first, one at 25 gives the start of the second, and one at 60 the end of the second.
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Rect r = globalRect(list[i]);
      if (global.dy >= r.bottom) continue;
      if (global.dy < r.top) return End{list[i], TextPosition{0}};
      RenderParagraph* best = list[i];
      double bestDistance = std::numeric_limits<double>::infinity();
      // Starting at i is enough, since each earlier paragraph ends above the point.
      for (std::size_t j = i; j < list.size(); ++j) {
        const Rect band = globalRect(list[j]);
        if (global.dy < band.top || global.dy >= band.bottom) continue;
        // The horizontal distance is zero inside the paragraph. For columns at 0 to 100 and 150 to
        // 250, x = 120 is 20 from the first and 30 from the second, so the first wins; on a tie
        // the earlier one stays.
        const double d = global.dx < band.left    ? band.left - global.dx
                         : global.dx > band.right ? global.dx - band.right
                                                  : 0.0;
        if (d < bestDistance) {
          bestDistance = d;
          best = list[j];
        }
      }
      return positionIn(best, global);
    }
    RenderParagraph* last = list.back();
    return End{last, TextPosition{lengthOf(last), TextAffinity::upstream}};
  }

  // -- The selection ---------------------------------------------------------------------------
  bool before(const std::vector<RenderParagraph*>& list, const End& a, const End& b) const {
    // Orders by paragraph first and by offset only within the same one: offset 9 in paragraph 0
    // comes before offset 2 in paragraph 1. Equal places are not before each other, and affinity
    // is ignored. Both ends must be in the list, as a lookup that fails gives -1.
    const int ia = indexOf(list, a.paragraph);
    const int ib = indexOf(list, b.paragraph);
    return ia != ib ? ia < ib : a.position.offset < b.position.offset;
  }

  // Every new selection passes through here. The application's callback comes last, when the ends
  // are stored and painted.
  void select(End anchor, End extent, SelectionChangedCause cause) {
    anchor_ = anchor;
    extent_ = extent;
    paintSelection();
    report(cause);
  }

  // Takes away highlight and caret without calling onSelectionChanged.
  void clear() {
    anchor_.reset();
    extent_.reset();
    paintSelection();
  }

  void schedulePaintSelection() {
    WidgetsBinding* binding = WidgetsBinding::instance();
    if (!binding || !anchor_) return;
    std::weak_ptr<bool> alive = alive_;
    // Waits for the end of the frame because new paragraphs have no layout during the build. The
    // weak pointer covers a state already destroyed, the flag one that is disposed but still
    // exists.
    binding->addPostFrameCallback([this, alive](Duration) {
      if (!alive.expired() && *alive.lock()) paintSelection();
    });
  }

  void paintSelection() {
    const SelectionArea::Args& a = widget().args();
    std::vector<RenderParagraph*> list = paragraphs();
    const bool has = valid(list);
    int from = -1, to = -1, fromOffset = 0, toOffset = 0;
    if (has) {
      // The extent may lie before the anchor after a backward drag, so a sorted copy is used and
      // the stored ends keep their roles.
      End s = *anchor_, e = *extent_;
      if (before(list, e, s)) std::swap(s, e);
      from = indexOf(list, s.paragraph);
      to = indexOf(list, e.paragraph);
      fromOffset = s.position.offset;
      toOffset = e.position.offset;
    }
    const bool caret = has && a.showCursor && focusNode_->hasFocus();
    // Visits every paragraph, not just the selected ones, so that those which dropped out of the
    // selection lose their highlight and caret.
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
      RenderParagraph* p = list[static_cast<std::size_t>(i)];
      if (has && i >= from && i <= to) {
        // From offset 3 in paragraph 1 to offset 5 in paragraph 3, paragraph 1 gets 3 to its end,
        // paragraph 2 all of its text, and paragraph 3 gets 0 to 5.
        TextRange range{i == from ? fromOffset : 0, i == to ? toOffset : lengthOf(p)};
        p->setSelection(range, a.selectionColor);
      } else {
        p->setSelection(std::nullopt, a.selectionColor);
      }
      // The caret belongs to the moving end, even when that is the earlier one.
      if (caret && p == extent_->paragraph) {
        p->setCaret(RenderParagraph::Caret{extent_->position, a.cursorColor, a.cursorWidth,
                                           a.cursorHeight});
      } else {
        p->setCaret(std::nullopt);
      }
    }
  }

  // Joins paragraphs with a newline: from offset 3 of "Hello" to offset 2 of "World" gives "lo", a
  // line break and "Wo". Empty when nothing valid is selected.
  std::string selectedText(const std::vector<RenderParagraph*>& list) const {
    if (!valid(list)) return {};
    End s = *anchor_, e = *extent_;
    if (before(list, e, s)) std::swap(s, e);
    const int from = indexOf(list, s.paragraph);
    const int to = indexOf(list, e.paragraph);
    std::string text;
    for (int i = from; i <= to; ++i) {
      const RenderParagraph* p = list[static_cast<std::size_t>(i)];
      const std::string& all = p->paragraph().text();
      const int start = i == from ? s.position.offset : 0;
      const int end = i == to ? e.position.offset : lengthOf(p);
      if (i > from) text += '\n';
      text += codePointSlice(all, start, end);
    }
    return text;
  }

  void report(SelectionChangedCause cause) {
    const auto& callback = widget().args().onSelectionChanged;
    std::vector<RenderParagraph*> list = paragraphs();
    if (!valid(list)) return;
    SelectionAreaChange change;
    // The application gets paragraph indexes in layout order instead of render objects.
    change.base = SelectionPoint{indexOf(list, anchor_->paragraph), anchor_->position};
    change.extent = SelectionPoint{indexOf(list, extent_->paragraph), extent_->position};
    // Pointer moves that stay at the same offset give the same ends again and are not reported
    // twice.
    if (lastReported_ && lastReported_->base == change.base &&
        lastReported_->extent == change.extent) {
      return;
    }
    change.selectedText = change.isCollapsed() ? std::string() : selectedText(list);
    change.cause = cause;
    // Stored before the callback runs, so a selection made from inside it is compared with this
    // one.
    lastReported_ = change;
    if (callback) callback(change);
  }

  // -- The mouse -------------------------------------------------------------------------------
  // The word (double click) or paragraph (triple click) around `at`.
  std::pair<End, End> unitAt(const End& at) const {
    const std::string& text = at.paragraph->paragraph().text();
    // Goes by the current click count, where everything but 2 means the whole paragraph. Callers
    // deal with a single click themselves.
    if (clicks_.count() == 2) {
      TextRange w = TextBoundaries(text).wordAt(at.position);
      return {End{at.paragraph, TextPosition{w.start}}, End{at.paragraph, TextPosition{w.end}}};
    }
    return {End{at.paragraph, TextPosition{0}},
            End{at.paragraph, TextPosition{lengthOf(at.paragraph)}}};
  }

  void handlePointer(const PointerEvent& e) {
    const SelectionArea::Args& a = widget().args();
    if (e.change == PointerChange::down) {
      contextMenu_.hide();
      // Tested before the primary button, so a press with both opens the menu and starts no drag.
      if (e.buttons & PointerButtons::secondary) {
        openContextMenu(e);
        return;
      }
      if (!(e.buttons & PointerButtons::primary)) return;
      focusNode_->requestFocus();
      clicks_.press(e.timeStamp, e.position);
      // Set before the check for interactive selection, so the release still reaches onTap when
      // selecting is turned off.
      dragging_ = true;
      moved_ = false;
      if (!a.enableInteractiveSelection) return;
      std::vector<RenderParagraph*> list = paragraphs();
      if (list.empty()) return;
      const End at = locate(list, e.position);
      if (clicks_.count() == 1) {
        // A shift click keeps the old anchor: with the anchor at 3, a click at 10 selects 3 to 10.
        // Without a valid selection it acts as a plain click.
        const bool extend = (e.modifiers & KeyModifiers::shift) && valid(list);
        select(extend ? *anchor_ : at, at, SelectionChangedCause::tap);
        // An empty unit at the anchor, so a drag after a single click pivots on that point by the
        // same code as one after a double click.
        unit_ = {*anchor_, *anchor_};
      } else {
        unit_ = unitAt(at);
        select(
            unit_.first, unit_.second,
            clicks_.count() == 2 ? SelectionChangedCause::doubleTap : SelectionChangedCause::tap);
      }
    } else if (e.change == PointerChange::move && dragging_) {
      if (!a.enableInteractiveSelection) return;
      std::vector<RenderParagraph*> list = paragraphs();
      // Both halves of unit_ lie in the same paragraph, so checking the first is enough.
      if (list.empty() || !valid(list) || indexOf(list, unit_.first.paragraph) < 0) return;
      moved_ = true;
      const End at = locate(list, e.position);
      // Dragging after a double or triple click selects whole words or paragraphs.
      const auto unit = clicks_.count() == 1 ? std::pair<End, End>{at, at} : unitAt(at);
      // The first unit stays selected whichever way the drag goes. In "one two three" with "two"
      // (4 to 7) double-clicked, dragging back to "one" selects from 7 to 0, and dragging on to
      // "three" selects from 4 to 13.
      if (before(list, unit.first, unit_.first)) {
        select(unit_.second, unit.first, SelectionChangedCause::drag);
      } else {
        select(unit_.first, unit.second, SelectionChangedCause::drag);
      }
    } else if (e.isUpLike() && dragging_) {
      dragging_ = false;
      // Only a single click that was not cancelled or dragged counts as a tap. The later releases
      // of a double or triple click stop here.
      if (e.change != PointerChange::up || moved_ || clicks_.count() != 1) return;
      // With showCursor on, the empty selection stays, because it marks where the caret is.
      if (anchor_ && extent_ && anchor_->paragraph == extent_->paragraph &&
          anchor_->position.offset == extent_->position.offset && !a.showCursor) {
        // A click that selected nothing leaves no empty selection behind.
        clear();
      }
      if (a.onTap) a.onTap();
    }
  }

  // With nothing selected under the pointer, a right click takes the word there first.
  void openContextMenu(const PointerEvent& e) {
    const SelectionArea::Args& a = widget().args();
    if (!a.showContextMenu || !a.enableInteractiveSelection) return;
    std::vector<RenderParagraph*> list = paragraphs();
    if (list.empty()) return;
    focusNode_->requestFocus();
    const End at = locate(list, e.position);
    bool inside = false;
    if (valid(list)) {
      End s = *anchor_, x = *extent_;
      if (before(list, x, s)) std::swap(s, x);
      // Both ends count as inside, and an empty selection never does, so a right click on a bare
      // caret still takes the word.
      inside = !before(list, at, s) && !before(list, x, at) && !selectedText(list).empty();
    }
    if (!inside) {
      // unitAt reads the click count, so 2 makes it return the word.
      clicks_.setCount(2);
      const auto word = unitAt(at);
      select(word.first, word.second, SelectionChangedCause::tap);
    }
    std::function<void()> copyItem;
    // Read again after a possible select above; the copy item stays empty if there is still no
    // text.
    if (!selectedText(paragraphs()).empty()) copyItem = [this] { copySelection(); };
    std::function<void()> selectAllItem = [this] { selectAll(SelectionChangedCause::toolbar); };
    contextMenu_.show(context(), e.position, textContextMenuItems({}, copyItem, {}, selectAllItem));
  }

  // -- Keys ------------------------------------------------------------------------------------
  ActionMap actions() {
    ActionMap map;
    auto interactive = [this] { return widget().args().enableInteractiveSelection; };
    // move and moveVertically dereference anchor_ and extent_ without checking them and rely on
    // this condition. It walks the tree afresh on each call, so it notices paragraphs that went
    // away.
    auto hasSelection = [this, interactive] { return interactive() && valid(paragraphs()); };
    map.insert(actionFor<SelectAllTextIntent>(
        [this](const SelectAllTextIntent&) { selectAll(SelectionChangedCause::keyboard); },
        interactive));
    map.insert(actionFor<CopySelectionTextIntent>(
        [this](const CopySelectionTextIntent&) { copySelection(); }, hasSelection));
    map.insert(actionFor<MoveSelectionIntent>([this](const MoveSelectionIntent& i) { move(i); },
                                              hasSelection));
    map.insert(actionFor<MoveSelectionVerticallyIntent>(
        [this](const MoveSelectionVerticallyIntent& i) { moveVertically(i.down, i.extend); },
        hasSelection));
    return map;
  }

  // Leaves the check for interactive selection to its callers: the keyboard action has it as a
  // condition, and the menu does not open without it.
  void selectAll(SelectionChangedCause cause) {
    std::vector<RenderParagraph*> list = paragraphs();
    if (list.empty()) return;
    RenderParagraph* last = list.back();
    select(End{list.front(), TextPosition{0}}, End{last, TextPosition{lengthOf(last)}}, cause);
  }

  void copySelection() {
    std::string text = selectedText(paragraphs());
    // An empty selection leaves the clipboard as it was.
    if (!text.empty()) Clipboard::current().setText(text);
  }

  // One step from `at` by `granularity`; the break between two paragraphs is one step.
  End step(const std::vector<RenderParagraph*>& list, const End& at, bool forward,
           TextGranularity granularity) const {
    // The caller makes sure that the paragraph of at is in the list.
    const int index = indexOf(list, at.paragraph);
    const int offset = at.position.offset;
    const int length = lengthOf(at.paragraph);
    if (granularity == TextGranularity::document) {
      RenderParagraph* last = list.back();
      return forward ? End{last, TextPosition{lengthOf(last)}} : End{list.front(), TextPosition{0}};
    }
    // Stays within the paragraph, even at its edge. Upstream affinity keeps the caret at the end
    // of a wrapped line; the same offset could also mean the start of the next one.
    if (granularity == TextGranularity::line) {
      TextRange line = at.paragraph->paragraph().getLineBoundary(at.position);
      return forward ? End{at.paragraph, TextPosition{line.end, TextAffinity::upstream}}
                     : End{at.paragraph, TextPosition{line.start}};
    }
    // At the end of a paragraph the step goes to offset 0 of the next and no further, also by
    // word. At the end of the last paragraph the position is returned unchanged; going backward
    // mirrors this.
    if (forward && offset >= length) {
      if (index + 1 >= static_cast<int>(list.size())) return at;
      return End{list[static_cast<std::size_t>(index + 1)], TextPosition{0}};
    }
    if (!forward && offset <= 0) {
      if (index <= 0) return at;
      RenderParagraph* previous = list[static_cast<std::size_t>(index - 1)];
      return End{previous, TextPosition{lengthOf(previous)}};
    }
    TextBoundaries b(at.paragraph->paragraph().text());
    int next = 0;
    if (granularity == TextGranularity::word) {
      next = forward ? b.nextWordEnd(offset) : b.previousWordStart(offset);
    } else {
      next = forward ? b.nextGrapheme(offset) : b.previousGrapheme(offset);
    }
    return End{at.paragraph, TextPosition{next}};
  }

  void move(const MoveSelectionIntent& i) {
    std::vector<RenderParagraph*> list = paragraphs();
    bool forward = i.direction == TextMoveDirection::forward;
    // Visual moves follow the arrow on screen, so in right-to-left text the left arrow goes
    // forward through the text.
    if (i.visual && extent_->paragraph->config().textDirection == TextDirection::rtl) {
      forward = !forward;
    }
    const bool collapsed = anchor_->paragraph == extent_->paragraph &&
                           anchor_->position.offset == extent_->position.offset;
    // A plain character move first collapses a selection to its edge without stepping: with 3 to 8
    // selected, backward goes to 3 and forward to 8. Larger units step from the extent instead.
    if (!i.extend && !collapsed && i.granularity == TextGranularity::character) {
      End s = *anchor_, e = *extent_;
      if (before(list, e, s)) std::swap(s, e);
      const End to = forward ? e : s;
      select(to, to, SelectionChangedCause::keyboard);
      return;
    }
    const End to = step(list, *extent_, forward, i.granularity);
    select(i.extend ? *anchor_ : to, to, SelectionChangedCause::keyboard);
  }

  void moveVertically(bool down, bool extend) {
    std::vector<RenderParagraph*> list = paragraphs();
    const Paragraph& text = extent_->paragraph->paragraph();
    const Offset caret = text.getOffsetForCaret(extent_->position);
    const double height = text.getFullHeightForCaret(extent_->position);
    // Aims at the middle of the neighbouring line. With the caret's top at 20 and a height of 20,
    // down looks at 50, inside the line from 40 to 60, and up looks at 10, inside the line from 0
    // to 20.
    const Offset local(caret.dx, down ? caret.dy + height * 1.5 : caret.dy - height / 2);
    const Offset global = extent_->paragraph->localToGlobal(local);
    End to;
    const Rect firstRect = globalRect(list.front());
    if (!down && global.dy < firstRect.top) {
      to = End{list.front(), TextPosition{0}};
    } else {
      // Below the last paragraph this gives the end of its text, so moving down from the last line
      // goes to the end.
      to = locate(list, global);
    }
    select(extend ? *anchor_ : to, to, SelectionChangedCause::keyboard);
  }

  std::shared_ptr<FocusNode> focusNode_;
  // Declared after focusNode_, so it is destroyed first, while the node it listens to is still
  // held.
  ListenerRegistration focusListener_;
  // The anchor stays put while extent_ moves under drags and extending keys. The two are set
  // together and cleared together.
  std::optional<End> anchor_;
  std::optional<End> extent_;
  std::optional<SelectionAreaChange> lastReported_;
  // The word or paragraph a double or triple click selected, which a drag keeps.
  std::pair<End, End> unit_;
  ClickCounter clicks_;
  // True from a primary press until its release or cancel; moves and releases outside that span
  // are ignored.
  bool dragging_ = false;
  bool moved_ = false;
  ContextMenuController contextMenu_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

std::unique_ptr<StateBase> SelectionArea::createState() const {
  return std::make_unique<SelectionAreaState>();
}

WidgetRef SelectableText::build(BuildContext& context) const {
  const Args& a = args_;
  Text::Args text{
      .style = a.style,
      .textAlign = a.textAlign,
      .textDirection = a.textDirection,
      .maxLines = a.maxLines,
      .semanticsLabel = a.semanticsLabel,
  };
  // A span takes precedence over plain data.
  WidgetRef shown = a.span ? WidgetRef(Text::rich(a.span, text)) : make<Text>(a.data, text);
  // The cursor takes its own colour if given, else the text's colour after merging with the
  // surrounding default style, else opaque black.
  const Color cursor = a.cursorColor.value_or(
      DefaultTextStyle::of(context).style.merge(a.style).color.value_or(Color(0xFF000000u)));
  // Copied so that the lambda below owns the callback and does not refer back to this widget.
  auto onSelectionChanged = a.onSelectionChanged;
  WidgetRef area = make<SelectionArea>(SelectionArea::Args{
      .child = shown,
      .focusNode = a.focusNode,
      .autofocus = a.autofocus,
      .enableInteractiveSelection = a.enableInteractiveSelection,
      .selectionColor = a.selectionColor,
      .showCursor = a.showCursor,
      .cursorColor = cursor,
      .cursorWidth = a.cursorWidth,
      .cursorHeight = a.cursorHeight,
      .onTap = a.onTap,
      .onSelectionChanged =
          [onSelectionChanged](const SelectionAreaChange& change) {
            if (!onSelectionChanged) return;
            // Passes on offsets alone and drops the paragraph index. Base and extent keep their
            // order, so a backward selection from 6 to 2 arrives as 6 and 2.
            TextSelection s{change.base.position.offset, change.extent.position.offset,
                            change.extent.position.affinity, !change.isCollapsed()};
            onSelectionChanged(s, change.cause);
          },
  });
  return make<MouseRegion>(MouseRegion::Args{.cursor = "text", .opaque = false, .child = area});
}

}  // namespace ui
