/*
 * Builds the frame around a page control and connects it to the session. initState registers the
 * listeners and creates the route provider and the router delegate; build then resolves theme,
 * design and direction and wraps them around a Router, which calls back into buildViews for the
 * navigator. Routes flow out through the route listener to the backend, and back presses and
 * removed pages meet in markPopped, which consults the shared ViewStack. Method calls from the
 * session enter through invokeMethod. Timers, downloads and posted callbacks hold weak references
 * because they can outlast the state.
 */
#include "client/src/controls/page_control.h"

#include <fstream>
#include <set>

#include "client/src/routing/deep_linking.h"
#include "client/src/routing/route_information_provider.h"
#include "client/src/routing/router.h"
#include "client/src/services/page_services.h"
#include "client/src/utils/debug_print.h"
#include "client/src/utils/image_sources.h"
#include "client/src/widgets/animation_parsers.h"
#include "client/src/widgets/error_control.h"
#include "client/src/widgets/locales.h"
#include "client/src/widgets/page_context.h"
#include "client/src/widgets/page_media.h"
#include "client/src/widgets/property_readers.h"
#include "client/src/widgets/screens.h"
#include "toolkit/cupertino/theme.h"
#include "toolkit/material/page_transition_builders.h"
#include "toolkit/material/theme.h"
#include "toolkit/painting/image_provider.h"
#include "toolkit/painting/text_fonts.h"
#include "toolkit/rendering/capture.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/binding.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/focus_manager.h"
#include "toolkit/widgets/navigator.h"
#include "toolkit/widgets/stack.h"
#include "toolkit/widgets/text.h"

namespace zorv {

namespace {

// Matches whole labels, so "Shift" and "Shift Left" count as modifiers but a longer name that
// merely starts with "Shift" does not.
bool isModifierLabel(const std::string& label) {
  for (const char* name : {"Shift", "Control", "Alt", "Meta"}) {
    std::string n = name;
    if (label == n || label == n + " Left" || label == n + " Right") return true;
  }
  return false;
}

// These strings are the values of the "state" field in the lifecycle event. A state outside the
// cases reads as "resume".
const char* lifecycleName(ui::AppLifecycle state) {
  switch (state) {
    case ui::AppLifecycle::resumed:
      return "resume";
    case ui::AppLifecycle::inactive:
      return "inactive";
    case ui::AppLifecycle::hidden:
      return "hide";
  }
  return "resume";
}

// A font file fetched with the HTTP client the images use.
class FontDownload : public ui::NetworkImage {
 public:
  using ui::NetworkImage::NetworkImage;
  // Hands out the result of fetch directly, so loadFonts can give the bytes to the font registry
  // instead of painting them.
  ui::Future<ui::ImageBytes> load() const { return fetch(); }
};

// Without a binding the list is empty, and systemLocales has to cope with that.
std::vector<std::string> platformLocaleTags() {
  auto* binding = ui::WidgetsBinding::instance();
  return binding ? binding->platform().settings().locales : std::vector<std::string>{};
}

// Scale for captures that name no "pixel_ratio"; without a binding one logical pixel maps to one
// image pixel.
double devicePixelRatio() {
  auto* binding = ui::WidgetsBinding::instance();
  return binding ? binding->mediaQueryData().devicePixelRatio : 1.0;
}

// The state behind PageControl. It holds what must survive rebuilds: the route provider and
// delegate, the view stack, the navigator and screenshot keys and the listener ids needed for
// unregistering.
class PageControlState : public ui::State<PageControl>, public ui::BindingObserver {
 public:
  // setUpRouting has to run before loadFonts, because a finished font download hands the delegate
  // a new navigator key.
  void initState() override {
    const ControlPtr& page = widget().control();
    debugPrint("Page.initState: " + std::to_string(page->id()));
    std::weak_ptr<bool> alive = alive_;
    invokeListener_ = page->addInvokeMethodListener(
        [this, alive](const std::string& name, const Value& args) -> ui::Future<Value> {
          // A late call still gets an answer, as a failed future, instead of leaving the caller
          // waiting.
          if (alive.expired()) return ui::failedFuture<Value>("The page is gone");
          return invokeMethod(name, args);
        });
    if (auto* binding = ui::WidgetsBinding::instance()) binding->addObserver(this);
    setUpRouting();
    checkKeyboard();
    locales_ = systemLocales(platformLocaleTags());
    loadFonts();
  }

  // Both calls compare against what is already registered or loaded, so repeating them on each
  // update costs little and changes nothing when the properties are the same.
  void didUpdateWidget(const PageControl&) override {
    checkKeyboard();
    loadFonts();
  }

  void dispose() override {
    *alive_ = false;
    // The listener goes before the delegate, since it is registered on the RouteState that the
    // delegate owns.
    routeListener_.reset();
    delegate_.reset();
    provider_.reset();
    services_.dispose();
    widget().control()->removeInvokeMethodListener(invokeListener_);
    if (auto* binding = ui::WidgetsBinding::instance()) {
      binding->removeObserver(this);
      if (keyboardHandler_) binding->focusManager().keyboard().removeHandler(keyboardHandler_);
    }
  }

  // -- BindingObserver --------------------------------------------------------------------
  void didChangePlatformSettings() override {
    std::vector<Locale> locales = systemLocales(platformLocaleTags());
    // The platform reports changes of other settings here too, so the event is sent only when the
    // list differs from the last one. A new order of the same locales counts as a difference.
    if (locales == locales_) return;
    locales_ = std::move(locales);
    widget().control()->triggerEvent("locale_change",
                                     Value::map({{"locales", localeList(locales_)}}));
  }
  void didChangeAppLifecycle(ui::AppLifecycle state) override {
    widget().control()->triggerEventWithoutSubscribers(
        "app_lifecycle_state_change", Value::map({{"state", lifecycleName(state)}}));
  }
  // Works from the inside out: router and media layer, text style, theme, screenshot boundary,
  // direction, and PageContext outermost. Each step wraps the frame made so far, so moving a step
  // changes what it covers.
  ui::WidgetRef build(ui::BuildContext& context) override {
    const ControlPtr& page = widget().control();
    debugPrint("Page.build: " + std::to_string(page->id()));
    auto backend = ZorvBackendScope::of(context, /*listen=*/true);
    services_.sync(backend, page);
    if (auto views = ZorvBackendScope::viewsOf(context)) views->scrollKeys.clear();

    // Only English texts ship with the components, so the configuration changes no text;
    // reading it still shows a malformed one in place.
    parseLocaleConfiguration(page->get("locale_configuration"));

    // An embedded page without its own mode follows the page it sits in.
    std::optional<ThemeMode> mode = getThemeMode(*page);
    // The lookup starts above this page's own PageContext, which is created at the end of build,
    // so it finds an enclosing page and never this one.
    if (!mode) {
      if (const PageContext* enclosing = PageContext::of(context)) mode = enclosing->themeMode();
    }
    const PlatformBrightness brightness =
        backend ? backend->platformBrightness() : PlatformBrightness::light;
    // An explicit mode wins over the platform. With mode light on a dark platform this is false;
    // with no mode, or system, the same platform makes it true.
    const bool dark = mode == ThemeMode::dark || ((!mode || mode == ThemeMode::system) &&
                                                  brightness == PlatformBrightness::dark);
    // Without a "dark_theme" the ordinary theme map is used, but still parsed with dark brightness
    // below.
    Value darkSource =
        page->get("dark_theme").isNull() ? page->get("theme") : page->get("dark_theme");
    ui::ThemeData theme = dark ? parseTheme(darkSource, nullptr, ui::Brightness::dark)
                               : parseTheme(page->get("theme"), nullptr, ui::Brightness::light);
    const PageDesign design = choosePageDesign(*page);

    // The provider and the delegate are the same objects on each build, so a rebuild of the page
    // keeps the current route. PageMedia comes second and so lies above the router in the stack.
    ui::WidgetList layers{ui::make<ui::ThemedPageTransitions>(ui::make<Router>(
                              Router::Args{.provider = provider_, .delegate = delegate_})),
                          ui::make<PageMedia>()};
    ui::WidgetRef frame = ui::make<ui::Stack>(
        ui::Stack::Args{.fit = ui::StackFit::expand, .children = std::move(layers)});
    // The Builder is needed because the theme is wrapped around the frame further down: looked up
    // with the context of build, Theme::of would miss it and find an outer one. The lambda holds
    // its own copy of the frame as it is here, so reassigning the variable does not make it
    // contain itself.
    frame = ui::make<ui::Builder>([frame](ui::BuildContext& ctx) -> ui::WidgetRef {
      const ui::ThemeData& t = ui::Theme::of(ctx);
      return ui::make<ui::DefaultTextStyle>(ui::DefaultTextStyle::Args{
          .style = ui::TextStyle{.color = t.colorScheme.onSurface(), .fontSize = 14},
          .child = frame});
    });
    if (design == PageDesign::cupertino) {
      // The iOS-style theme comes from the same map and brightness as the Material theme in
      // effect, which stays around the content so that Material controls work inside.
      ui::CupertinoThemeData cupertino =
          ui::fixCupertinoTheme(ui::cupertinoThemeFromMaterial(theme), theme);
      // The Cupertino theme has to be derived before this line, because the Material theme is
      // moved away here.
      frame = ui::make<ui::Theme>(std::move(theme), frame);
      frame = ui::make<ui::CupertinoTheme>(std::move(cupertino), frame);
    } else {
      // Theme changes blend over 200 ms in this branch only; the Cupertino branch switches at
      // once.
      ui::ImplicitAnimation themeAnimation{.duration = std::chrono::milliseconds(200)};
      frame = ui::make<ui::AnimatedTheme>(std::move(theme), frame, themeAnimation);
    }
    // The boundary carries the key through which takeScreenshot and takeAnimation find what to
    // capture. It encloses the themed frame, so captures show the theme in effect.
    if (page->get<bool>("enable_screenshots", false)) {
      frame = ui::make<ui::RepaintBoundary>(frame, screenshotKey_);
    }
    // Only right-to-left is set explicitly; otherwise the direction is inherited from the
    // surroundings.
    if (page->get<bool>("rtl", false)) {
      frame = ui::make<ui::Directionality>(ui::TextDirection::rtl, frame);
    }
    // The mode is passed on even when unset, and the brightness is the platform's, not the outcome
    // of the dark decision. Embedded pages read the mode from here.
    return ui::make<PageContext>(mode, brightness, design, frame);
  }

 private:
  // Read from the control at each call rather than cached, so the back handling and the navigator
  // work on the current children.
  std::vector<ControlPtr> currentViews() const { return widget().control()->children("views"); }

  // A top-level page follows the platform's routes, starting at the link the application was
  // opened with, if any; an embedded page keeps its routes to itself.
  void setUpRouting() {
    auto backend = ZorvBackendScope::of(context());
    // A backend with a control id marks an embedded page.
    if (backend && backend->controlId()) {
      provider_ = std::make_shared<ZorvLocalRouteInformationProvider>();
    } else {
      // The captured link comes first and the platform's default route is only the fallback. The
      // router is marked ready once the provider holds that first route.
      std::optional<ui::RouteInformation> initial = ZorvDeepLinkingBootstrap::takeCapturedRoute();
      if (!initial) initial = ui::RouteInformation{.uri = defaultRouteName()};
      provider_ = std::make_shared<ZorvRouteInformationProvider>(*initial);
      ZorvDeepLinkingBootstrap::markRouterReady();
    }
    auto routeState = std::make_unique<RouteState>();
    std::weak_ptr<bool> alive = alive_;
    // The listener needs the raw pointer, so it is registered before the RouteState is moved into
    // the delegate. The move transfers ownership only; the address stays valid.
    routeListener_ = ui::ListenerRegistration(routeState.get(), [this, alive] {
      if (alive.expired()) return;
      // The router sets the first route while it builds: the session hears of it just after.
      // The first route registers the client, once the page size is known too.
      std::string route = delegate_->currentConfiguration();
      // The route is copied when the notification comes, so a change before the posted call runs
      // does not alter what is reported. The second check is needed because the state can be
      // destroyed in between.
      ui::Clock::current().post([this, alive, route] {
        if (alive.expired()) return;
        if (auto backend = ZorvBackendScope::of(context())) backend->onRouteUpdated(route);
      });
    });
    // The navigator builder looks up the backend with its own context and listens to it, so
    // changes there rebuild the views. A false result from systemBack passes the back press on to
    // the navigator.
    delegate_ = std::make_shared<SimpleRouterDelegate>(
        std::move(routeState),
        SimpleRouterDelegate::Args{
            .navigatorBuilder = [this, alive](ui::BuildContext& ctx) -> ui::WidgetRef {
              if (alive.expired()) return nullptr;
              return buildViews(ZorvBackendScope::of(ctx, /*listen=*/true));
            },
            .navigatorKey = navigatorKey_,
            .systemBack = [this, alive] { return !alive.expired() && handleSystemBack(); }});
  }

  static std::string defaultRouteName() {
    auto* binding = ui::WidgetsBinding::instance();
    return binding ? binding->platform().defaultRouteName() : "/";
  }

  // The views as the navigator's pages, keyed by route: pages with unchanged routes keep
  // their state, a new route on top comes in with the theme's transition, a vanished one
  // goes. The first views are simply there.
  ui::WidgetRef buildViews(const std::shared_ptr<ZorvBackend>& backend) {
    debugPrint("Page navigator build: " + std::to_string(widget().control()->id()));
    // True until views have been built once. Those first pages get no transition time and fade
    // mode, while later ones take 300 ms and may open as fullscreen dialogs.
    const bool first = !views_.builtWithViews();
    std::vector<ControlPtr> shown = views_.visibleViews(currentViews());
    std::vector<ui::PageRef> pages;
    for (const ControlPtr& view : shown) {
      // The route serves twice: as the key that matches pages between builds, and as the name that
      // onDidRemovePage gives back to markPopped.
      std::string route = ViewStack::routeOf(*view);
      pages.push_back(std::make_shared<ui::TransitionPage>(ui::TransitionPage::Args{
          .child = ui::make<ControlWidget>(view),
          .transitionDuration = first ? ui::Duration::zero() : std::chrono::milliseconds(300),
          .fade = first,
          .fullscreenDialog = !first && view->get<bool>("fullscreen_dialog", false),
          .name = route,
          .key = ui::valueKey<std::string>(route)}));
    }
    // The navigator gets at least one page. This one has no name, so when the first real view
    // replaces it, the callback below ignores the removal and no "view_pop" is sent.
    if (pages.empty()) {
      pages.push_back(std::make_shared<ui::TransitionPage>(
          ui::TransitionPage::Args{.child = placeholderScreen(backend),
                                   .transitionDuration = ui::Duration::zero(),
                                   .fade = true}));
    }
    std::weak_ptr<bool> alive = alive_;
    auto onDidRemovePage = [this, alive](const ui::PageRef& page) {
      if (!alive.expired() && page && !page->name().empty()) markPopped(page->name());
    };
    // Back reaches the navigator through the router delegate, which asks the page first.
    return ui::make<ui::Navigator>(ui::Navigator::Args{.pages = std::move(pages),
                                                       .onDidRemovePage = onDidRemovePage,
                                                       .handlesSystemBack = false,
                                                       .key = navigatorKey_});
  }

  // With the startup screen enabled, both loading and errors appear on it. With it disabled, an
  // error is still shown once loading has ended, while loading itself leaves a blank screen.
  ui::WidgetRef placeholderScreen(const std::shared_ptr<ZorvBackend>& backend) const {
    if (backend && backend->showAppStartupScreen()) {
      std::string message = backend->isLoading() ? backend->appStartupScreenMessage().value_or("")
                                                 : backend->formatAppErrorMessage(backend->error());
      return ui::make<LoadingPage>(backend->isLoading(), message);
    }
    if (backend && !backend->isLoading() && !backend->error().empty()) {
      return ui::make<LoadingPage>(false, backend->formatAppErrorMessage(backend->error()));
    }
    return ui::make<BlankScreen>();
  }

  // The page's own answer to back: the top view goes here when it may and does not ask
  // first. Otherwise the navigator tries, and the view's guard decides.
  bool handleSystemBack() {
    debugPrint("Page._handleSystemPopRoute");
    std::string route = views_.handleSystemBack(views_.visibleViews(currentViews()));
    // An empty route means that the stack did not take the back press, so it is left unhandled
    // here.
    if (route.empty()) return false;
    markPopped(route);
    return true;
  }

  // Meeting point for views closed by the system's back and pages removed by the navigator. The
  // view stack decides separately whether the page must be rebuilt and whether the session must be
  // told.
  void markPopped(const std::string& route) {
    bool rebuild = false;
    bool report = views_.markPopped(route, rebuild);
    if (rebuild) setState();
    if (report) {
      widget().control()->triggerEventWithoutSubscribers("view_pop",
                                                         Value::map({{"route", route}}));
    }
  }

  void checkKeyboard() {
    auto* binding = ui::WidgetsBinding::instance();
    if (!binding) return;
    bool wanted = widget().control()->get<bool>("on_keyboard_event", false);
    // Id 0 stands for no handler. Comparing the wish with the present state avoids adding a second
    // handler or removing one twice.
    if (wanted == (keyboardHandler_ != 0)) return;
    auto& keyboard = binding->focusManager().keyboard();
    if (!wanted) {
      keyboard.removeHandler(keyboardHandler_);
      keyboardHandler_ = 0;
      return;
    }
    // The handler holds the control weakly, so a registered handler does not keep the page alive.
    std::weak_ptr<Control> weak = widget().control();
    keyboardHandler_ = keyboard.addHandler([weak](const ui::KeyEvent& event) {
      // Releases and bare modifier presses are not reported. Holding Control and pressing another
      // key yields one event, for that other key, with "ctrl" true.
      if (event.phase != ui::KeyPhase::down || isModifierLabel(event.label)) return false;
      if (auto page = weak.lock()) {
        page->triggerEventWithoutSubscribers(
            "keyboard_event",
            Value::map({{"key", event.label},
                        {"shift", (event.modifiers & ui::KeyModifiers::shift) != 0},
                        {"ctrl", (event.modifiers & ui::KeyModifiers::control) != 0},
                        {"alt", (event.modifiers & ui::KeyModifiers::alt) != 0},
                        {"meta", (event.modifiers & ui::KeyModifiers::meta) != 0}}));
      }
      return false;  // the key goes on to the focused control
    });
  }

  // Each branch returns a future, ready at once except for captures. An unknown name fails instead
  // of answering null, so the caller can tell the two apart.
  ui::Future<Value> invokeMethod(const std::string& name, const Value& args) {
    if (name == "get_device_info") return ui::readyFuture(Value(PageControl::deviceInfo()));
    // Accepted and answered with null; the orientations have no effect here.
    if (name == "set_allowed_device_orientations") return ui::readyFuture(Value());
    if (name == "push_route") {
      const Value route = args.isMap() ? args.asMap()->get("route") : Value();
      // A missing or non-text route is ignored, and the call is still answered with null.
      if (const std::string* text = route.ifString()) delegate_->setNewRoutePath(*text);
      return ui::readyFuture(Value());
    }
    if (name == "take_screenshot") return takeScreenshot(args);
    if (name == "take_animation") return takeAnimation(args);
    return ui::failedFuture<Value>("Unknown Page method: " + name);
  }

  ui::Future<Value> takeScreenshot(const Value& args) {
    // Without this property build adds no boundary, so there is nothing to capture and the answer
    // is null.
    if (!widget().control()->get<bool>("enable_screenshots", false))
      return ui::readyFuture(Value());
    // Stands in for arguments that are not a map. It is a named local because the reference below
    // may bind to it.
    const ValueMap empty;
    const ValueMap& a = args.isMap() ? *args.asMap() : empty;
    ui::Duration delay = parseDuration(a.get("delay")).value_or(std::chrono::milliseconds(20));
    // Kept optional so that the device's ratio is read at the moment of capture, after the delay.
    std::optional<double> ratio = parseDouble(a.get("pixel_ratio"));
    ui::Promise<Value> done;
    std::weak_ptr<bool> alive = alive_;
    auto key = screenshotKey_;
    // Finished timers are dropped whenever a new capture starts, so the list does not grow with
    // each screenshot.
    std::erase_if(screenshotTimers_, [](const ui::Timer& t) { return !t.isActive(); });
    screenshotTimers_.push_back(ui::Timer::once(delay, [done, alive, key, ratio] {
      // The boundary may have left the tree during the delay, for example because
      // "enable_screenshots" was switched off. The promise is then completed with null, so the
      // caller does not wait forever.
      ui::RenderObject* boundary = alive.expired() ? nullptr : key->currentRenderObject();
      if (!boundary) {
        done.complete(Value());
        return;
      }
      std::vector<std::uint8_t> png =
          ui::captureToPng(*boundary, ratio.value_or(devicePixelRatio()));
      done.complete(Value(Bytes(std::move(png))));
    }));
    return done.future();
  }

  // The frame captured after each delay in turn, as PNG bytes; the list ends early when the
  // frame is gone.
  ui::Future<Value> takeAnimation(const Value& args) {
    if (!widget().control()->get<bool>("enable_screenshots", false))
      return ui::readyFuture(Value());
    const ValueMap empty;
    const ValueMap& a = args.isMap() ? *args.asMap() : empty;
    // Progress of one animation, shared by the chain of timer callbacks. Separate calls have
    // separate runs, so they do not mix their frames.
    struct Run {
      ui::Promise<Value> done;
      std::vector<ui::Duration> delays;
      std::size_t next = 0;
      std::shared_ptr<ValueList> frames = std::make_shared<ValueList>();
      double ratio = 1.0;
    };
    auto run = std::make_shared<Run>();
    // Anything but a list leaves the delays empty, and captureNext then completes at once with an
    // empty list.
    if (Value delays = a.get("frame_delays_ms"); delays.isList()) {
      for (const Value& d : *delays.asList()) {
        run->delays.push_back(std::chrono::milliseconds(parseInt(d).value_or(0)));
      }
    }
    // Unlike in takeScreenshot, the ratio is fixed before the first frame, so the frames of a run
    // share one scale.
    run->ratio = parseDouble(a.get("pixel_ratio")).value_or(devicePixelRatio());
    captureNext(run);
    return run->done.future();
  }

  // A template because Run is local to takeAnimation and cannot be named here.
  template <class Run>
  void captureNext(const std::shared_ptr<Run>& run) {
    if (run->next >= run->delays.size()) {
      run->done.complete(Value(run->frames));
      return;
    }
    std::weak_ptr<bool> alive = alive_;
    auto key = screenshotKey_;
    std::erase_if(screenshotTimers_, [](const ui::Timer& t) { return !t.isActive(); });
    // Each delay starts after the previous capture. With delays of 100 and 50, the second frame
    // comes 50 ms after the first was taken, so about 150 ms after the call, plus the time spent
    // capturing.
    screenshotTimers_.push_back(ui::Timer::once(run->delays[run->next], [this, run, alive, key] {
      ui::RenderObject* boundary = alive.expired() ? nullptr : key->currentRenderObject();
      if (!boundary) {
        run->done.complete(Value(run->frames));
        return;
      }
      run->frames->push_back(Value(Bytes(ui::captureToPng(*boundary, run->ratio))));
      ++run->next;
      captureNext(run);
    }));
  }

  // Each (family, source) pair loads once for the life of the program; a failure is logged
  // and leaves the other fonts alone.
  void loadFonts() {
    Value fonts = widget().control()->get("fonts");
    if (!fonts.isMap()) return;
    auto backend = ZorvBackendScope::of(context());
    static std::set<std::pair<std::string, std::string>> loaded;
    for (const auto& [family, value] : *fonts.asMap()) {
      if (!value.isString()) continue;
      const std::string& source = value.asString();
      // The pair is recorded before loading starts, so a rebuild during a download does not start
      // another. A failed font is therefore not tried again either.
      if (!loaded.insert({family, source}).second) continue;
      // Without a backend there is no page address or assets directory to resolve against, so the
      // source is taken as a file path.
      AssetSource asset = backend ? getAssetSource(source, backend->pageUri(), backend->assetsDir())
                                  : AssetSource{source, true};
      if (asset.isFile) {
        debugPrint("Load font from file: " + source);
        try {
          ui::fonts::registerFile(family, asset.path);
          debugPrint("Font loaded from file: " + source);
        } catch (const std::exception& e) {
          debugPrint("Error loading font " + family + ": " + e.what());
        }
        continue;
      }
      debugPrint("Load font from URL: " + source);
      std::weak_ptr<bool> alive = alive_;
      // Copies, because the loop variables refer into the font map and the callback can run long
      // after the loop.
      std::string name = family;
      std::string url = asset.path;
      FontDownload(url).load().then([this, alive, name, url,
                                     source](const ui::Future<ui::ImageBytes>& fetched) {
        try {
          if (fetched.hasError()) {
            // Thrown so that a failed download and bytes rejected by the registry end in the same
            // handler below.
            throw std::runtime_error("Failed to load font " + url + ": " + fetched.errorMessage());
          }
          ui::fonts::registerBytes(name, *fetched.get());
          debugPrint("Font loaded from URL: " + source);
        } catch (const std::exception& e) {
          debugPrint("Error loading font " + name + ": " + e.what());
          return;
        }
        // Text laid out before the font came used a fallback: the views start again.
        if (alive.expired()) return;
        // A new key makes the navigator a new one, so its views are created and laid out again
        // with the font. The delegate must have the same key before the rebuild. By this point the
        // font is registered even if the page has gone.
        navigatorKey_ = ui::GlobalKey::create();
        delegate_->setNavigatorKey(navigatorKey_);
        setState();
      });
    }
  }

  Control::InvokeListenerId invokeListener_ = 0;
  // The list last reported to the session, or the one found at start.
  std::vector<Locale> locales_;
  std::shared_ptr<const ui::GlobalKey> navigatorKey_ = ui::GlobalKey::create();
  ViewStack views_;
  PageServices services_;
  std::shared_ptr<RouteInformationProvider> provider_;
  std::shared_ptr<SimpleRouterDelegate> delegate_;
  // Declared after the delegate, so it is also destroyed before it.
  ui::ListenerRegistration routeListener_;
  int keyboardHandler_ = 0;
  std::shared_ptr<const ui::GlobalKey> screenshotKey_ = ui::GlobalKey::create();
  std::vector<ui::Timer> screenshotTimers_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<ui::StateBase> PageControl::createState() const {
  return std::make_unique<PageControlState>();
}

// A missing or unreadable file leaves the release map empty; the result then has the same keys
// with null in the release fields.
MapPtr PageControl::deviceInfo(const std::string& osReleasePath) {
  std::map<std::string, std::string> release;
  std::ifstream in(osReleasePath);
  std::string line;
  while (std::getline(in, line)) {
    // Splitting at the first equals sign keeps later ones in the value.
    auto eq = line.find('=');
    if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
    std::string value = line.substr(eq + 1);
    // Strips one pair of matching quotes, so VERSION_ID="1.2" yields 1.2. The length check keeps a
    // lone quote character from being taken as both ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    release[line.substr(0, eq)] = value;
  }
  std::string machineId;
  // Only the first line is read. If the file cannot be opened or that line is empty, "machine_id"
  // is null.
  if (std::ifstream id("/etc/machine-id"); id) std::getline(id, machineId);
  // An absent key gives null, while a key present with no text gives an empty string.
  auto field = [&](const char* key) -> Value {
    auto it = release.find(key);
    return it == release.end() ? Value() : Value(it->second);
  };
  auto info = std::make_shared<ValueMap>();
  info->set("name", field("NAME"));
  info->set("id", field("ID"));
  info->set("pretty_name", field("PRETTY_NAME"));
  info->set("version", field("VERSION"));
  info->set("id_like", field("ID_LIKE"));
  info->set("version_code_name", field("VERSION_CODENAME"));
  info->set("version_id", field("VERSION_ID"));
  info->set("build_id", field("BUILD_ID"));
  info->set("variant", field("VARIANT"));
  info->set("variant_id", field("VARIANT_ID"));
  info->set("machine_id", machineId.empty() ? Value() : Value(machineId));
  // Queried afresh, since this static method has no access to the list kept by the page state.
  info->set("locales", localeList(systemLocales(platformLocaleTags())));
  return info;
}

}  // namespace zorv
