/*
 * Builds one page view in two stages: buildControl turns the control's properties into a ViewParts
 * bundle, and ViewFrameState lays the bundle out while keeping what must outlive a rebuild, such
 * as open drawers, measured bar heights and a pending pop question. Its build works from the
 * inside out: content, bars, floating button, drawers, startup screen. Commands arrive through an
 * invoke-method listener on the view control; drawer commands flip a flag and rebuild, while a pop
 * answer completes the question askToPop left waiting. That listener has to follow the widget to a
 * new control and be removed on disposal.
 */
#include "client/src/controls/view_control.h"

#include "client/src/routing/pop_confirmation.h"
#include "client/src/utils/button_parsers.h"
#include "client/src/utils/debug_print.h"
#include "client/src/utils/plugin_method.h"
#include "client/src/widgets/control_builders.h"
#include "client/src/widgets/page_context.h"
#include "client/src/widgets/property_readers.h"
#include "client/src/widgets/screens.h"
#include "client/src/widgets/scrollable_control.h"
#include "toolkit/cupertino/theme.h"
#include "toolkit/material/drawer.h"
#include "toolkit/material/floating_action_button_location.h"
#include "toolkit/material/theme.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/binding.h"
#include "toolkit/widgets/container.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/flex.h"
#include "toolkit/widgets/navigator.h"
#include "toolkit/widgets/pop_scope.h"
#include "toolkit/widgets/stack.h"

namespace zorv {

namespace {

// What the view's properties make, read where a bad value shows the error box in place.
struct ViewParts {
  ui::WidgetRef content = {};
  ui::WidgetRef appbar = {};
  // The bar is an iOS-style navigation bar over the whole page structure, not a Material
  // app bar inside it.
  bool cupertinoAppBar = false;
  ui::WidgetRef floatingButton = {};
  ui::FloatingActionButtonLocation floatingButtonLocation = {};
  ui::WidgetRef bottomBar = {};
  ui::WidgetRef drawer = {};
  ui::WidgetRef endDrawer = {};
  ui::Color background = {};
  ui::BoxDecorationPtr decoration = {};
  ui::BoxDecorationPtr foregroundDecoration = {};
};

// Carries the finished parts to the state. A rebuild of the renderer makes a new ViewFrame while
// the framework may keep the same state object, so the state's build reads control and parts
// through widget() instead of copying them.
class ViewFrame : public ui::StatefulWidget {
 public:
  ViewFrame(ControlPtr control, ViewParts parts)
      : control_(std::move(control)), parts_(std::move(parts)) {}
  const ControlPtr& control() const { return control_; }
  const ViewParts& parts() const { return parts_; }
  std::unique_ptr<ui::StateBase> createState() const override;

 private:
  ControlPtr control_;
  ViewParts parts_;
};

enum class DrawerSide { start, end };

class ViewFrameState : public ui::State<ViewFrame> {
 public:
  void initState() override {
    const ControlPtr& view = widget().control();
    debugPrint("View.initState: " + std::to_string(view->id()));
    listenTo(view);
  }

  void didUpdateWidget(const ViewFrame& old) override {
    debugPrint("View.didUpdateWidget: " + std::to_string(widget().control()->id()));
    // The old listener has to go before the new one is added, because listenTo overwrites the
    // stored id and view that unlisten needs. Unlistening also drops the overlay and dialog
    // listeners; the next build adds them again if the view is on top.
    if (old.control() != widget().control()) {
      unlisten();
      listenTo(widget().control());
    }
  }

  void dispose() override {
    debugPrint("View.dispose: " + std::to_string(widget().control()->id()));
    *alive_ = false;
    unlisten();
    confirmation_.cancel();
  }

  ui::WidgetRef build(ui::BuildContext& context) override {
    const ControlPtr& view = widget().control();
    const ViewParts& parts = widget().parts();
    ControlPtr page = view->parent();

    ui::WidgetList body{ui::make<ui::Positioned>(ui::Positioned::Args{
        .left = 0, .top = 0, .right = 0, .bottom = 0, .child = parts.content})};
    if (page && isTopView(*page, *view)) addPageLayers(*page, body);

    // The bars report their heights as they are laid out, so that the floating button can sit
    // on their edges.
    ui::WidgetList structure;
    const bool materialAppBar = parts.appbar && !parts.cupertinoAppBar;
    // Without a bar no probe writes its height, so a value from an earlier build would linger and
    // shift the floating button. An iOS-style bar counts as zero too, since it is placed outside
    // the area in which the button is positioned.
    if (!materialAppBar) *topBarHeight_ = 0;
    if (!parts.bottomBar) *bottomBarHeight_ = 0;
    if (materialAppBar) structure.push_back(ui::make<ui::HeightProbe>(topBarHeight_, parts.appbar));
    structure.push_back(ui::make<ui::Expanded>(ui::make<ui::Stack>(
        ui::Stack::Args{.clipBehavior = ui::Clip::hardEdge, .children = std::move(body)})));
    if (parts.bottomBar) {
      structure.push_back(ui::make<ui::HeightProbe>(bottomBarHeight_, parts.bottomBar));
    }
    ui::WidgetRef result = ui::make<ui::Column>(ui::Column::Args{
        .crossAxisAlignment = ui::CrossAxisAlignment::stretch, .children = std::move(structure)});
    if (parts.floatingButton) {
      std::function<double()> bottomHeight;
      // The closure shares the height itself, so each call reads the latest measurement rather
      // than a number fixed at build time. Without a bottom bar the function stays empty.
      if (parts.bottomBar) bottomHeight = [h = bottomBarHeight_] { return *h; };
      result = ui::make<ui::Stack>(ui::Stack::Args{
          .fit = ui::StackFit::expand,
          .children = {result, ui::make<ui::FloatingActionButtonPositioner>(
                                   ui::FloatingActionButtonPositioner::Args{
                                       .location = parts.floatingButtonLocation,
                                       .topBarHeight = [h = topBarHeight_] { return *h; },
                                       .bottomBarHeight = std::move(bottomHeight),
                                       .child = parts.floatingButton})}});
    }
    result = ui::make<ui::Container>(
        ui::Container::Args{.color = parts.background, .child = std::move(result)});
    // This bar goes above the whole structure, so the floating button's area begins beneath it.
    // The outer container repeats the background colour to put it behind the bar as well.
    if (parts.appbar && parts.cupertinoAppBar) {
      result = ui::make<ui::Container>(
          ui::Container::Args{.color = parts.background,
                              .child = ui::make<ui::Column>(ui::Column::Args{
                                  .crossAxisAlignment = ui::CrossAxisAlignment::stretch,
                                  .children = {parts.appbar, ui::make<ui::Expanded>(result)}})});
    }

    // List order is paint order: drawers cover the page, and the startup screen covers open
    // drawers too.
    ui::WidgetList layers{result};
    addDrawer(layers, DrawerSide::start, parts.drawer);
    addDrawer(layers, DrawerSide::end, parts.endDrawer);
    // Listening makes this build run again when the backend notifies. With the startup screen
    // enabled, it appears while loading or while an error text is set; if both hold, loading wins
    // and the startup message is shown instead of the error.
    if (auto backend = ZorvBackendScope::of(context, /*listen=*/true);
        backend && backend->showAppStartupScreen() &&
        (backend->isLoading() || !backend->error().empty())) {
      std::string message = backend->isLoading() ? backend->appStartupScreenMessage().value_or("")
                                                 : backend->formatAppErrorMessage(backend->error());
      layers.push_back(ui::make<LoadingPage>(backend->isLoading(), message));
    }
    if (layers.size() > 1) {
      result = ui::make<ui::Stack>(
          ui::Stack::Args{.fit = ui::StackFit::expand, .children = std::move(layers)});
    }

    // Wrapped after the layers are joined, so that the drawers and the startup screen are also
    // under the right-to-left direction.
    if (page && page->get<bool>("rtl", false)) {
      result = ui::make<ui::Directionality>(ui::TextDirection::rtl, result);
    }
    if (parts.decoration) result = ui::make<ui::DecoratedBox>(parts.decoration, result);
    if (parts.foregroundDecoration) {
      result = ui::make<ui::DecoratedBox>(parts.foregroundDecoration, result,
                                          ui::DecorationPosition::foreground);
    }
    std::weak_ptr<bool> alive = alive_;
    // A pop goes through when can_pop is unset or true, or while popAllowed_ marks one as
    // approved. A blocked attempt arrives with didPop false and starts the question.
    return ui::make<ui::PopScope>(
        ui::PopScope::Args{.canPop = popAllowed_ || view->get<bool>("can_pop", true),
                           .onPopInvoked =
                               [this, alive](bool didPop, const std::any&) {
                                 if (!didPop && !alive.expired()) askToPop();
                               },
                           .child = result});
  }

 private:
  // The last entry of "views" is the top one. The comparison is by address, so the view must be
  // the very object the page holds.
  static bool isTopView(const Control& page, const Control& view) {
    std::vector<ControlPtr> views = page.children("views");
    return !views.empty() && views.back().get() == &view;
  }

  // The page's overlay and dialog controls, and the page's reporter, over the content.
  void addPageLayers(const Control& page, ui::WidgetList& body) {
    ControlPtr overlay = page.child("_overlay");
    ControlPtr dialogs = page.child("_dialogs");
    if (!overlay || !dialogs) return;
    for (const ControlPtr& holder : {overlay, dialogs}) {
      // Build runs many times, but a holder gets one listener, remembered by its address until
      // unlisten clears the map.
      if (!listened_.contains(holder.get())) {
        std::weak_ptr<bool> alive = alive_;
        auto id = holder->addListener([this, alive] {
          if (!alive.expired() && mounted()) setState();
        });
        listened_.emplace(holder.get(), Listened{holder, id});
      }
      for (const ControlPtr& child : holder->children("controls")) {
        // The key lets a child keep its widget state when its siblings are added, removed or
        // reordered.
        body.push_back(ui::make<ControlWidget>(child, ui::valueKey<std::int64_t>(child->id())));
      }
    }
  }

  // A drawer slot is always hosted, so that it can slide in and out; the host shows nothing
  // while the drawer is closed.
  void addDrawer(ui::WidgetList& layers, DrawerSide side, const ui::WidgetRef& drawer) {
    if (!drawer) return;
    const bool start = side == DrawerSide::start;
    std::weak_ptr<bool> alive = alive_;
    // The keys tie each host's state to its own side. If the start drawer disappears, the end
    // drawer moves from index 2 to index 1 in the layers and is still matched by its key.
    layers.push_back(ui::make<ui::DrawerHost>(ui::DrawerHost::Args{
        .drawer = drawer,
        .alignment = start ? ui::DrawerAlignment::start : ui::DrawerAlignment::end,
        .open = start ? drawerOpen_ : endDrawerOpen_,
        .onCloseRequested =
            [this, alive, side] {
              if (!alive.expired()) closeDrawer(side);
            },
        .onClosed =
            [this, alive, side] {
              if (!alive.expired()) drawerClosed(side);
            },
        .key = ui::valueKey<std::string>(start ? "drawer" : "end_drawer")}));
  }

  void openDrawer(DrawerSide side) {
    bool& open = side == DrawerSide::start ? drawerOpen_ : endDrawerOpen_;
    if (open) return;
    open = true;
    setState();
  }

  // The drawer slides out; its control hears "dismiss" once it is gone.
  void closeDrawer(DrawerSide side) {
    bool& open = side == DrawerSide::start ? drawerOpen_ : endDrawerOpen_;
    if (!open) return;
    open = false;
    setState();
  }

  // A drawer that closes tells its control, whatever the Python program listens to.
  void drawerClosed(DrawerSide side) {
    if (ControlPtr drawer =
            widget().control()->child(side == DrawerSide::start ? "drawer" : "end_drawer")) {
      drawer->triggerEventWithoutSubscribers("dismiss");
    }
  }

  // A pop was blocked: when the view asks first, the Python program decides.
  void askToPop() {
    ControlPtr view = widget().control();
    if (!view->get<bool>("on_confirm_pop", false)) return;
    debugPrint("Page.onPopInvokedWithResult()");
    std::weak_ptr<bool> alive = alive_;
    std::weak_ptr<Control> weakView = view;
    // The question is registered before "confirm_pop" is sent below, so that an answer cannot
    // arrive with nothing waiting for it. The view is held weakly, so a pending question does not
    // keep it alive.
    confirmation_.ask().then([this, alive, weakView](const ui::Future<bool>& answer) {
      // A failed or negative answer leaves the view in place. The order matters: get() is reached
      // only once hasError() is known to be false.
      if (alive.expired() || answer.hasError() || !answer.get()) return;
      ControlPtr view = weakView.lock();
      ControlPtr page = view ? view->parent() : nullptr;
      if (!page) return;
      std::vector<ControlPtr> views = page->children("views");
      // The view may have been removed while the question was open; then there is nothing left to
      // pop.
      if (std::find(views.begin(), views.end(), view) == views.end()) return;
      if (views.front() == view) {
        // The first view going means the application goes.
        callPluginMethod("window_manager", "close", Value());
        return;
      }
      // The approved pop takes two steps: rebuild with popAllowed_ true, then pop after the frame,
      // when the new PopScope is in place. Popping at once would meet the old, blocking scope and
      // ask again. The flag drops afterwards so that later builds follow "can_pop" again.
      popAllowed_ = true;
      setState();
      if (auto* binding = ui::WidgetsBinding::instance()) {
        binding->addPostFrameCallback([this, alive](ui::Duration) {
          if (alive.expired()) return;
          if (auto* navigator = ui::Navigator::maybeOf(context())) navigator->maybePop(true);
          popAllowed_ = false;
        });
      }
    });
    view->triggerEvent("confirm_pop");
  }

  // An unknown name does nothing and still gets a completed future, so the caller is not left
  // waiting.
  ui::Future<Value> invokeMethod(const std::string& name, const Value& args) {
    if (name == "show_drawer") openDrawer(DrawerSide::start);
    if (name == "close_drawer") closeDrawer(DrawerSide::start);
    if (name == "show_end_drawer") openDrawer(DrawerSide::end);
    if (name == "close_end_drawer") closeDrawer(DrawerSide::end);
    if (name == "confirm_pop") {
      // Only a boolean true agrees to the pop; anything else, such as 1 or the text "true", counts
      // as a refusal.
      Value shouldPop = args.isMap() ? args.asMap()->get("should_pop") : Value();
      confirmation_.answer(shouldPop.isBool() && shouldPop.asBool());
    }
    return ui::readyFuture(Value());
  }

  void listenTo(const ControlPtr& view) {
    std::weak_ptr<bool> alive = alive_;
    invokeListener_ = view->addInvokeMethodListener(
        [this, alive](const std::string& name, const Value& args) -> ui::Future<Value> {
          if (alive.expired()) return ui::readyFuture(Value());
          return invokeMethod(name, args);
        });
    listenedView_ = view;
  }

  void unlisten() {
    if (auto view = listenedView_.lock()) view->removeInvokeMethodListener(invokeListener_);
    listenedView_.reset();
    for (auto& [raw, entry] : listened_) {
      if (auto holder = entry.control.lock()) holder->removeListener(entry.id);
    }
    // An entry left behind would make addPageLayers believe that the holder is still listened to,
    // and its changes would no longer rebuild the view.
    listened_.clear();
  }

  // A lifetime token: callbacks hold it weakly, and since this state is the only strong owner, it
  // expires with the state. They test expired() before touching `this`.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  // The bars' heights as last laid out (0 without the bar), read by the floating button.
  std::shared_ptr<double> topBarHeight_ = std::make_shared<double>(0.0);
  std::shared_ptr<double> bottomBarHeight_ = std::make_shared<double>(0.0);
  std::weak_ptr<Control> listenedView_;
  Control::InvokeListenerId invokeListener_ = 0;
  struct Listened {
    std::weak_ptr<Control> control;
    ui::Listenable::ListenerId id;
  };
  // The page's overlay and dialog holders: their changes rebuild the top view.
  std::map<const Control*, Listened> listened_;
  PopConfirmation confirmation_;
  // Set by an approved confirmation and cleared after the post-frame pop.
  bool popAllowed_ = false;
  // Kept in the state rather than in ViewParts, so a drawer stays open when new properties arrive.
  bool drawerOpen_ = false;
  bool endDrawerOpen_ = false;
};

std::unique_ptr<ui::StateBase> ViewFrame::createState() const {
  return std::make_unique<ViewFrameState>();
}

// A drawer slot: the drawer control's view, whatever renderer its type has.
ui::WidgetRef drawerView(const Control& view, const char* name) {
  ControlPtr drawer = view.child(name);
  return drawer ? ui::make<ControlWidget>(drawer) : nullptr;
}

}  // namespace

ui::WidgetRef ViewControl::buildControl(ui::BuildContext& context) const {
  const Control& view = *control();
  debugPrint("View.build: " + std::to_string(view.id()));
  const ui::ThemeData& theme = ui::Theme::of(context);

  ui::WidgetList children;
  for (const ControlPtr& child : view.children("controls")) {
    children.push_back(ui::make<ControlWidget>(child, ui::valueKey<std::int64_t>(child->id())));
  }
  ui::WidgetRef content = ui::make<ui::Column>(ui::Column::Args{
      .mainAxisAlignment = parseMainAxisAlignment(view.get("vertical_alignment"))
                               .value_or(ui::MainAxisAlignment::start),
      .crossAxisAlignment = parseCrossAxisAlignment(view.get("horizontal_alignment"))
                                .value_or(ui::CrossAxisAlignment::start),
      .spacing = parseDouble(view.get("spacing")).value_or(10.0),
      .children = std::move(children)});
  // The padding goes on before the content is handed to scrollableControl, so it moves with the
  // controls when the view scrolls instead of framing the viewport.
  content = ui::make<ui::Padding>(
      parseEdgeInsets(view.get("padding")).value_or(ui::EdgeInsets::all(10)), content);

  ViewParts parts{.content = scrollableControl(control(), content, ui::Axis::vertical)};
  const PageContext* page = PageContext::of(context);
  const bool cupertino = page && page->design() == PageDesign::cupertino;
  if (auto appbar = view.child("appbar")) {
    appbar->setNotifyParent(true);
    parts.appbar = ui::make<ControlWidget>(appbar);
    // On a Cupertino page any app bar takes the iOS placement; elsewhere only the
    // "CupertinoAppBar" type does.
    parts.cupertinoAppBar = cupertino || appbar->type() == "CupertinoAppBar";
  }
  parts.floatingButton = buildWidget(view, "floating_action_button");
  if (parts.floatingButton) parts.floatingButtonLocation = getFloatingActionButtonLocation(view);
  parts.bottomBar = buildWidget(view, "navigation_bar");
  // "navigation_bar" takes precedence; "bottom_appbar" is read only when that slot yields nothing.
  if (!parts.bottomBar) parts.bottomBar = buildWidget(view, "bottom_appbar");
  parts.drawer = drawerView(view, "drawer");
  parts.endDrawer = drawerView(view, "end_drawer");
  parts.background =
      parseColor(view.get("bgcolor"), &theme)
          .value_or(cupertino ? ui::CupertinoTheme::resolvedOf(context).scaffoldBackgroundColor
                              : theme.scaffoldBackgroundColor);
  parts.decoration = parseBoxDecoration(view.get("decoration"), &theme);
  parts.foregroundDecoration = parseBoxDecoration(view.get("foreground_decoration"), &theme);
  return ui::make<ViewFrame>(control(), std::move(parts));
}

}  // namespace zorv
