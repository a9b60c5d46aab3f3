#pragma once

// The menu a right click opens on text: its actions in a small card at the pointer, in the
// nearest overlay. Picking an action, clicking anywhere else or pressing Escape closes it.

#include <functional>
#include <string>
#include <vector>

#include "toolkit/foundation/geometry.h"
#include "toolkit/widgets/framework.h"
#include "toolkit/widgets/overlay.h"

namespace ui {

struct ContextMenuItem {
  std::string label;
  std::function<void()> onPressed;
  bool enabled = true;
};

class ContextMenuController {
 public:
  ContextMenuController() = default;
  ContextMenuController(const ContextMenuController&) = delete;
  ContextMenuController& operator=(const ContextMenuController&) = delete;
  ~ContextMenuController();

  // Opens the menu at `globalPosition` (kept inside the overlay); false when there is no
  // overlay above `context` or nothing to offer. With `tapRegionGroup`, the menu is a tap
  // region of that group: a press on it counts as inside its owner (see TapRegion).
  bool show(BuildContext& context, Offset globalPosition, std::vector<ContextMenuItem> items,
            const void* tapRegionGroup = nullptr);
  void hide();
  bool isShown() const { return entry_ != nullptr; }

  static constexpr double kItemHeight = 32;
  static constexpr double kWidth = 180;
  static constexpr double kPadding = 4;

 private:
  OverlayEntryRef entry_;
  int keyHandler_ = -1;
};

// The standard entries for text: the ones that do not apply are left out.
std::vector<ContextMenuItem> textContextMenuItems(std::function<void()> cut,
                                                  std::function<void()> copy,
                                                  std::function<void()> paste,
                                                  std::function<void()> selectAll);

}  // namespace ui
