/*
 * Turns a control's type name into a widget or a service through static tables. For widgets there
 * are two steps: typeTable() gives the renderer name for a type, and builtRenderers() gives the
 * function that builds that renderer. The constructor joins the two once into byType_, so
 * createWidget(), rendererName() and hasRenderer() each need a single look-up. Services skip the
 * middle name and go straight from type to factory in builtServices(). Adding a renderer therefore
 * means an entry in builtRenderers() whose key is spelled exactly like the second column of
 * typeTable().
 */
#include "client/src/zorv_core_extension.h"

#include "client/src/controls/adaptive_button_control.h"
#include "client/src/controls/adaptive_text_field_control.h"
#include "client/src/controls/autofill_group_control.h"
#include "client/src/controls/column_control.h"
#include "client/src/controls/container_control.h"
#include "client/src/controls/cupertino_button_control.h"
#include "client/src/controls/cupertino_text_field_control.h"
#include "client/src/controls/floating_action_button_control.h"
#include "client/src/controls/icon_button_control.h"
#include "client/src/controls/icon_control.h"
#include "client/src/controls/image_control.h"
#include "client/src/controls/page_control.h"
#include "client/src/controls/responsive_row_control.h"
#include "client/src/controls/row_control.h"
#include "client/src/controls/stack_control.h"
#include "client/src/controls/text_control.h"
#include "client/src/controls/text_field_control.h"
#include "client/src/controls/view_control.h"
#include "client/src/services/clipboard_service.h"
#include "client/src/services/file_picker_service.h"
#include "client/src/services/shared_preferences_service.h"
#include "client/src/services/storage_paths.h"
#include "client/src/services/url_launcher_service.h"
#include "client/src/services/window_service.h"

namespace zorv {

namespace {

// Gives every renderer class the one function signature that Factory requires, so that plain
// function pointers can sit in a table. The arguments change places on the way: a factory takes
// the key first, while the renderer is made with the control first.
template <class R>
ui::WidgetRef make(ui::KeyRef key, const std::shared_ptr<Control>& control) {
  return ui::make<R>(control, std::move(key));
}

// The renderers built so far. A type whose renderer is not here shows the "Unknown control"
// box, never a stand-in.
const std::unordered_map<std::string_view, ZorvCoreExtension::Factory>& builtRenderers() {
  // Built on the first call and kept until the program ends, with initialization that is
  // thread-safe by the language. The string_view keys own no text; they may be used here because
  // they point at string literals, and a key made from a temporary string would dangle. A key that
  // matches no renderer name in typeTable() raises no error: the type concerned just ends up
  // without a factory.
  static const std::unordered_map<std::string_view, ZorvCoreExtension::Factory> renderers{
      {"AdaptiveButtonControl", &make<AdaptiveButtonControl>},
      {"AdaptiveTextFieldControl", &make<AdaptiveTextFieldControl>},
      {"AutofillGroupControl", &make<AutofillGroupControl>},
      {"ColumnControl", &make<ColumnControl>},
      {"ContainerControl", &make<ContainerControl>},
      {"CupertinoButtonControl", &make<CupertinoButtonControl>},
      {"CupertinoTextFieldControl", &make<CupertinoTextFieldControl>},
      {"FloatingActionButtonControl", &make<FloatingActionButtonControl>},
      {"IconButtonControl", &make<IconButtonControl>},
      {"IconControl", &make<IconControl>},
      {"ImageControl", &make<ImageControl>},
      {"PageControl", &make<PageControl>},
      {"ResponsiveRowControl", &make<ResponsiveRowControl>},
      {"RowControl", &make<RowControl>},
      {"StackControl", &make<StackControl>},
      {"TextControl", &make<TextControl>},
      {"TextFieldControl", &make<TextFieldControl>},
      {"ViewControl", &make<ViewControl>},
  };
  return renderers;
}

// Creating the object with make_shared matters beyond allocation: MethodService::init() calls
// weak_from_this(), which yields a usable pointer only for an object that a shared_ptr already
// owns. Nothing is started here; ServiceBinding calls init() afterwards.
template <class S>
std::shared_ptr<ZorvService> makeService(const std::shared_ptr<Control>& control) {
  return std::make_shared<S>(control);
}

using ServiceFactory = std::shared_ptr<ZorvService> (*)(const std::shared_ptr<Control>&);

// The services built so far, by control type name.
const std::unordered_map<std::string_view, ServiceFactory>& builtServices() {
  // The keys are control type names themselves, not renderer names. These types have no row in
  // typeTable(), so for "Clipboard" createService() returns a service while createWidget() returns
  // null and rendererName() is empty.
  static const std::unordered_map<std::string_view, ServiceFactory> services{
      {"Clipboard", &makeService<ClipboardService>},
      {"FilePicker", &makeService<FilePickerService>},
      {"SharedPreferences", &makeService<SharedPreferencesService>},
      {"StoragePaths", &makeService<StoragePaths>},
      {"UrlLauncher", &makeService<UrlLauncherService>},
      {"Window", &makeService<WindowService>},
  };
  return services;
}

}  // namespace

// A vector of pairs rather than a map, because callers are promised the table order and a hash map
// would lose it.
const std::vector<std::pair<std::string_view, std::string_view>>& ZorvCoreExtension::typeTable() {
  // Several types may share one renderer: "Button", "FilledButton" and "TextButton" all lead to
  // "AdaptiveButtonControl", so that renderer has to look at the control's type if it is to tell
  // them apart. A row may also name a renderer that builtRenderers() lacks, as "Card" does with
  // "CardControl"; the type then counts as known but cannot be drawn. Keep the type names unique,
  // since only the first row for a name takes effect.
  static const std::vector<std::pair<std::string_view, std::string_view>> table{
      {"AdaptiveAlertDialog", "AdaptiveAlertDialogControl"},
      {"AlertDialog", "AdaptiveAlertDialogControl"},
      {"AdaptiveButton", "AdaptiveButtonControl"},
      {"Button", "AdaptiveButtonControl"},
      {"FilledButton", "AdaptiveButtonControl"},
      {"FilledTonalButton", "AdaptiveButtonControl"},
      {"OutlinedButton", "AdaptiveButtonControl"},
      {"TextButton", "AdaptiveButtonControl"},
      {"AdaptiveCheckbox", "AdaptiveCheckboxControl"},
      {"Checkbox", "AdaptiveCheckboxControl"},
      {"AdaptiveRadio", "AdaptiveRadioControl"},
      {"Radio", "AdaptiveRadioControl"},
      {"AdaptiveSlider", "AdaptiveSliderControl"},
      {"Slider", "AdaptiveSliderControl"},
      {"AdaptiveSwitch", "AdaptiveSwitchControl"},
      {"Switch", "AdaptiveSwitchControl"},
      {"AdaptiveTextField", "AdaptiveTextFieldControl"},
      {"TextField", "AdaptiveTextFieldControl"},
      {"AnimatedSwitcher", "AnimatedSwitcherControl"},
      {"AppBar", "AppBarControl"},
      {"AutoComplete", "AutoCompleteControl"},
      {"AutofillGroup", "AutofillGroupControl"},
      {"Banner", "BannerControl"},
      {"BottomAppBar", "BottomAppBarControl"},
      {"BottomSheet", "BottomSheetControl"},
      {"Canvas", "CanvasControl"},
      {"Card", "CardControl"},
      {"Chip", "ChipControl"},
      {"CircleAvatar", "CircleAvatarControl"},
      {"Column", "ColumnControl"},
      {"Container", "ContainerControl"},
      {"ContextMenu", "ContextMenuControl"},
      {"CupertinoActionSheet", "CupertinoActionSheetControl"},
      {"CupertinoActionSheetAction", "CupertinoActionSheetActionControl"},
      {"CupertinoActivityIndicator", "CupertinoActivityIndicatorControl"},
      {"CupertinoAlertDialog", "CupertinoAlertDialogControl"},
      {"CupertinoAppBar", "CupertinoAppBarControl"},
      {"CupertinoBottomSheet", "CupertinoBottomSheetControl"},
      {"CupertinoButton", "CupertinoButtonControl"},
      {"CupertinoFilledButton", "CupertinoButtonControl"},
      {"CupertinoTintedButton", "CupertinoButtonControl"},
      {"CupertinoCheckbox", "CupertinoCheckboxControl"},
      {"CupertinoContextMenu", "CupertinoContextMenuControl"},
      {"CupertinoContextMenuAction", "CupertinoContextMenuActionControl"},
      {"CupertinoDatePicker", "CupertinoDatePickerControl"},
      {"CupertinoDialogAction", "CupertinoDialogActionControl"},
      {"CupertinoListTile", "CupertinoListTileControl"},
      {"CupertinoNavigationBar", "CupertinoNavigationBarControl"},
      {"CupertinoPicker", "CupertinoPickerControl"},
      {"CupertinoRadio", "CupertinoRadioControl"},
      {"CupertinoSegmentedButton", "CupertinoSegmentedButtonControl"},
      {"CupertinoSlider", "CupertinoSliderControl"},
      {"CupertinoSlidingSegmentedButton", "CupertinoSlidingSegmentedButtonControl"},
      {"CupertinoSwitch", "CupertinoSwitchControl"},
      {"CupertinoTextField", "CupertinoTextFieldControl"},
      {"CupertinoTimerPicker", "CupertinoTimerPickerControl"},
      {"DataTable", "DataTableControl"},
      {"DatePicker", "DatePickerControl"},
      {"DateRangePicker", "DateRangePickerControl"},
      {"Dismissible", "DismissibleControl"},
      {"Divider", "DividerControl"},
      {"DragTarget", "DragTargetControl"},
      {"Draggable", "DraggableControl"},
      {"Dropdown", "DropdownControl"},
      {"DropdownM2", "DropdownM2Control"},
      {"ExpansionPanelList", "ExpansionPanelListControl"},
      {"ExpansionTile", "ExpansionTileControl"},
      {"ZorvApp", "ZorvAppControl"},
      {"FloatingActionButton", "FloatingActionButtonControl"},
      {"GestureDetector", "GestureDetectorControl"},
      {"GridView", "GridViewControl"},
      {"Hero", "HeroControl"},
      {"Icon", "IconControl"},
      {"IconButton", "IconButtonControl"},
      {"FilledIconButton", "IconButtonControl"},
      {"FilledTonalIconButton", "IconButtonControl"},
      {"OutlinedIconButton", "IconButtonControl"},
      {"Image", "ImageControl"},
      {"InteractiveViewer", "InteractiveViewerControl"},
      {"KeyboardListener", "KeyboardListenerControl"},
      {"ListTile", "ListTileControl"},
      {"ListView", "ListViewControl"},
      {"Markdown", "MarkdownControl"},
      {"MenuBar", "MenuBarControl"},
      {"MenuItemButton", "MenuItemButtonControl"},
      {"MergeSemantics", "MergeSemanticsControl"},
      {"NavigationBar", "NavigationBarControl"},
      {"NavigationBarDestination", "NavigationBarDestinationControl"},
      {"NavigationDrawer", "NavigationDrawerControl"},
      {"NavigationRail", "NavigationRailControl"},
      {"Page", "PageControl"},
      {"Pagelet", "PageletControl"},
      {"PageView", "PageViewControl"},
      {"Placeholder", "PlaceholderControl"},
      {"PopupMenuButton", "PopupMenuButtonControl"},
      {"ProgressBar", "ProgressBarControl"},
      {"ProgressRing", "ProgressRingControl"},
      {"RadioGroup", "RadioGroupControl"},
      {"RangeSlider", "RangeSliderControl"},
      {"ReorderableDragHandle", "ReorderableDragHandleControl"},
      {"ReorderableListView", "ReorderableListViewControl"},
      {"ResponsiveRow", "ResponsiveRowControl"},
      {"RotatedBox", "RotatedBoxControl"},
      {"Row", "RowControl"},
      {"SafeArea", "SafeAreaControl"},
      {"Screenshot", "ScreenshotControl"},
      {"SearchBar", "SearchBarControl"},
      {"SegmentedButton", "SegmentedButtonControl"},
      {"SelectionArea", "SelectionAreaControl"},
      {"Semantics", "SemanticsControl"},
      {"ShaderMask", "ShaderMaskControl"},
      {"Shimmer", "ShimmerControl"},
      {"SnackBar", "SnackBarControl"},
      {"Stack", "StackControl"},
      {"SubmenuButton", "SubmenuButtonControl"},
      {"Tab", "TabControl"},
      {"TabBar", "TabBarControl"},
      {"TabBarView", "TabBarViewControl"},
      {"Tabs", "TabsControl"},
      {"Text", "TextControl"},
      {"TimePicker", "TimePickerControl"},
      {"TransparentPointer", "TransparentPointerControl"},
      {"VerticalDivider", "VerticalDividerControl"},
      {"View", "ViewControl"},
      {"WindowDragArea", "WindowDragAreaControl"},
  };
  return table;
}

// Created on first use and shared by all sessions, so it must hold no state that belongs to one of
// them. The reference is not const because createWidget() and createService() are not const
// methods.
ZorvCoreExtension& ZorvCoreExtension::instance() {
  static ZorvCoreExtension extension;
  return extension;
}

// Runs once, from instance(). Both tables are read here and not consulted again for widgets, so
// byType_ stays as it is for the rest of the program.
ZorvCoreExtension::ZorvCoreExtension() {
  const auto& built = builtRenderers();
  for (const auto& [type, renderer] : typeTable()) {
    auto it = built.find(renderer);
    // A missing renderer is stored as a null factory instead of being left out, which keeps its
    // name available to rendererName(). "Button" finds "AdaptiveButtonControl" and gets its
    // function; "Card" finds nothing for "CardControl" and gets null. The type is copied into a
    // std::string, while the renderer stays a view of the literal in the table. emplace() ignores
    // a type that is already present.
    byType_.emplace(std::string(type), Entry{renderer, it == built.end() ? nullptr : it->second});
  }
}

ui::WidgetRef ZorvCoreExtension::createWidget(ui::KeyRef key,
                                              const std::shared_ptr<Control>& control) {
  auto it = byType_.find(control->type());
  // Null covers two cases: a type that is not in the table, and a known type without a factory. A
  // caller that needs to tell them apart can ask rendererName(), which is empty only in the first
  // case. The end test has to come first, because the iterator may not be dereferenced there.
  if (it == byType_.end() || !it->second.factory) return nullptr;
  return it->second.factory(std::move(key), control);
}

// Each call makes a new service and nothing is cached, so the caller owns the result and has to
// run its init() and dispose(). Null means the type has no built-in service, which ServiceBinding
// turns into an exception.
std::shared_ptr<ZorvService> ZorvCoreExtension::createService(
    const std::shared_ptr<Control>& control) {
  const auto& services = builtServices();
  auto it = services.find(control->type());
  return it == services.end() ? nullptr : it->second(control);
}

// The temporary std::string is needed because this map's default hash accepts only its own key
// type. The returned view does not depend on that temporary; it points at a literal from
// typeTable() and stays valid.
std::string_view ZorvCoreExtension::rendererName(std::string_view type) const {
  auto it = byType_.find(std::string(type));
  return it == byType_.end() ? std::string_view() : it->second.renderer;
}

// Stricter than a test for a known name: "Card" has a renderer name but gives false here, and a
// name outside the table gives false as well.
bool ZorvCoreExtension::hasRenderer(std::string_view type) const {
  auto it = byType_.find(std::string(type));
  return it != byType_.end() && it->second.factory;
}

}  // namespace zorv
