/*
 * Shows a list of actions as an overlay entry near a given point and takes it down again. show()
 * measures and places the menu, inserts the entry and listens for Escape; the entry's builder
 * makes one row per item. A tapped row, a press elsewhere, Escape and the controller's destructor
 * all end in hide(), which undoes both the entry and the key handler. show() starts with hide()
 * too, so a controller has at most one menu open.
 */
#include "toolkit/widgets/context_menu.h"

#include <algorithm>
#include <memory>

#include "toolkit/painting/box_decoration.h"
#include "toolkit/rendering/render_box.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/binding.h"
#include "toolkit/widgets/container.h"
#include "toolkit/widgets/flex.h"
#include "toolkit/widgets/focus_manager.h"
#include "toolkit/widgets/gesture_detector.h"
#include "toolkit/widgets/hardware_keyboard.h"
#include "toolkit/widgets/pointer_listener.h"
#include "toolkit/widgets/stack.h"
#include "toolkit/widgets/tap_region.h"
#include "toolkit/widgets/text.h"

namespace ui {

namespace {

// One row: highlighted under the mouse, grey when it does not apply.
class MenuRow : public StatefulWidget {
 public:
  MenuRow(ContextMenuItem item, std::function<void()> close)
      : item_(std::move(item)), close_(std::move(close)) {}
  const ContextMenuItem& item() const { return item_; }
  const std::function<void()>& close() const { return close_; }
  std::unique_ptr<StateBase> createState() const override;

 private:
  ContextMenuItem item_;
  std::function<void()> close_;
};

// Tracks the mouse for disabled rows as well; build() decides whether the highlight shows.
class MenuRowState : public State<MenuRow> {
 public:
  WidgetRef build(BuildContext&) override {
    const ContextMenuItem& item = widget().item();
    TextStyle style;
    style.fontSize = 14;
    style.color = item.enabled ? Color(0xFF1D1B20u) : Color(0x611D1B20u);
    auto decoration = std::make_shared<BoxDecoration>();
    if (hovered_ && item.enabled) decoration->color = Color(0x141D1B20u);
    WidgetRef row = make<Container>(Container::Args{
        .alignment = AlignmentDirectional::centerStart(),
        .padding = EdgeInsets::symmetric(12, 0),
        .decoration = decoration,
        .height = ContextMenuController::kItemHeight,
        .child = make<Text>(item.label, Text::Args{.style = style, .maxLines = 1}),
    });
    // Copied into the tap callback, which therefore does not go back to the widget once close()
    // has begun to take the menu down.
    auto onPressed = item.onPressed;
    auto close = widget().close();
    return make<MouseRegion>(MouseRegion::Args{
        .onEnter = [this](const PointerEvent&) { hover(true); },
        .onExit = [this](const PointerEvent&) { hover(false); },
        .cursor = item.enabled ? "pointer" : "",
        .child = make<GestureDetector>(GestureDetector::Args{
            .onTap = item.enabled ? GestureTapCallback([onPressed, close] {
              // Closed first: the action may open something of its own.
              close();
              if (onPressed) onPressed();
            })
                                  : GestureTapCallback(),
            .behavior = HitTestBehavior::opaque,
            .child = row,
        }),
    });
  }

 private:
  // Rebuilds only when the value flips, so a repeated enter or exit costs nothing.
  void hover(bool on) {
    if (on == hovered_) return;
    hovered_ = on;
    setState();
  }
  bool hovered_ = false;
};

std::unique_ptr<StateBase> MenuRow::createState() const {
  return std::make_unique<MenuRowState>();
}

}  // namespace

// The overlay entry and the key handler both hold callbacks that capture `this`, so they have to
// go before the controller does.
ContextMenuController::~ContextMenuController() {
  hide();
}

// Returns false, with nothing shown, when there is no overlay, no item, no laid-out box or no
// local position for the point. A menu that was already open is closed even then, because hide()
// runs before these checks.
bool ContextMenuController::show(BuildContext& context, Offset globalPosition,
                                 std::vector<ContextMenuItem> items, const void* tapRegionGroup) {
  hide();
  OverlayState* overlay = Overlay::maybeOf(context);
  if (!overlay || items.empty()) return false;
  auto* box = dynamic_cast<RenderBox*>(overlay->context().findRenderObject());
  if (!box || !box->hasSize()) return false;
  // The menu is positioned inside the overlay, whose origin need not be the window's, so the point
  // is converted first.
  const std::optional<Offset> local = box->globalToLocal(globalPosition);
  if (!local) return false;
  const Size area = box->size();
  // The height has to agree with the fixed row height in MenuRowState and the card's vertical
  // padding below. It is taken here, before `items` is moved into the builder.
  const Size menu(kWidth, items.size() * kItemHeight + 2 * kPadding);
  // Opens down and to the right of the pointer, or the other way where that would leave
  // the overlay.
  double left = local->dx + menu.width > area.width ? local->dx - menu.width : local->dx;
  double top = local->dy + menu.height > area.height ? local->dy - menu.height : local->dy;
  // Flipping can overshoot the near edge: in an area 300 wide, a menu 200 wide opened at 150 would
  // end at 350, so it flips to -50 and is clamped to 0. The inner max keeps the upper bound from
  // going below 0 when the menu is larger than the overlay, since std::clamp needs ordered bounds.
  left = std::clamp(left, 0.0, std::max(0.0, area.width - menu.width));
  top = std::clamp(top, 0.0, std::max(0.0, area.height - menu.height));

  auto close = [this] { hide(); };
  // The builder owns the items and makes fresh rows from them each time it runs, so it must not
  // move them out. Without a tap region group the TapRegion is present but disabled.
  entry_ = OverlayEntry::create(OverlayEntry::Args{
      .builder = [items = std::move(items), left, top, menu, close,
                  tapRegionGroup](BuildContext&) -> WidgetRef {
        WidgetList rows;
        for (const ContextMenuItem& item : items) rows.push_back(make<MenuRow>(item, close));
        auto card = std::make_shared<BoxDecoration>();
        card->color = Color(0xFFF3EDF7u);
        card->borderRadius = BorderRadius::circular(4);
        card->boxShadow = {BoxShadow{Color(0x33000000u), Offset(0, 2), 6, 0}};
        return make<Stack>(Stack::Args{
            .fit = StackFit::expand,
            .children =
                {// A press anywhere else closes the menu (and still reaches what is below).
                 make<Listener>(Listener::Args{
                     .onPointerDown = [close](const PointerEvent&) { close(); },
                     .behavior = HitTestBehavior::translucent,
                 }),
                 make<Positioned>(Positioned::Args{
                     .left = left,
                     .top = top,
                     .width = menu.width,
                     .height = menu.height,
                     .child = make<TapRegion>(TapRegion::Args{
                         .groupId = tapRegionGroup,
                         .enabled = tapRegionGroup != nullptr,
                         .child = make<Container>(Container::Args{
                             .padding = EdgeInsets::symmetric(0, kPadding),
                             .decoration = card,
                             .child = make<Column>(
                                 Column::Args{.crossAxisAlignment = CrossAxisAlignment::stretch,
                                              .children = std::move(rows)}),
                         }),
                     }),
                 })},
        });
      },
  });
  overlay->insert(entry_);
  // Without a binding the menu still opens, just without the Escape key. Only the key-down of
  // Escape is reported as handled; other keys return false.
  if (WidgetsBinding* binding = WidgetsBinding::instance()) {
    keyHandler_ = binding->focusManager().keyboard().addHandler([this](const KeyEvent& e) {
      if (e.phase != KeyPhase::down || e.label != Keys::escape) return false;
      hide();
      return true;
    });
  }
  return true;
}

// Harmless when nothing is open: a negative handler id and a null entry each skip their step.
void ContextMenuController::hide() {
  if (keyHandler_ >= 0) {
    if (WidgetsBinding* binding = WidgetsBinding::instance()) {
      binding->focusManager().keyboard().removeHandler(keyHandler_);
    }
    keyHandler_ = -1;
  }
  if (!entry_) return;
  // entry_ is emptied before remove() runs, so a nested call to hide() finds nothing left to
  // remove.
  OverlayEntryRef entry = std::move(entry_);
  entry_.reset();
  entry->remove();
}

// An empty function leaves its item out, so callers pass just the actions that apply. With all
// four empty the list is empty, and show() then returns false.
std::vector<ContextMenuItem> textContextMenuItems(std::function<void()> cut,
                                                  std::function<void()> copy,
                                                  std::function<void()> paste,
                                                  std::function<void()> selectAll) {
  std::vector<ContextMenuItem> items;
  if (cut) items.push_back({"Cut", std::move(cut)});
  if (copy) items.push_back({"Copy", std::move(copy)});
  if (paste) items.push_back({"Paste", std::move(paste)});
  if (selectAll) items.push_back({"Select all", std::move(selectAll)});
  return items;
}

}  // namespace ui
