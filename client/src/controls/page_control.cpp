#include "client/src/controls/page_control.h"

#include <fstream>

#include "client/src/services/page_services.h"
#include "client/src/utils/debug_print.h"
#include "client/src/widgets/animation_parsers.h"
#include "client/src/widgets/error_control.h"
#include "client/src/widgets/page_media.h"
#include "client/src/widgets/property_readers.h"
#include "client/src/widgets/screens.h"
#include "toolkit/material/theme.h"
#include "toolkit/rendering/capture.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/binding.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/focus_manager.h"
#include "toolkit/widgets/stack.h"
#include "toolkit/widgets/text.h"

namespace zorv {

namespace {

bool isModifierLabel(const std::string& label) {
  for (const char* name : {"Shift", "Control", "Alt", "Meta"}) {
    std::string n = name;
    if (label == n || label == n + " Left" || label == n + " Right") return true;
  }
  return false;
}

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

class PageControlState : public ui::State<PageControl>, public ui::BindingObserver {
 public:
  void initState() override {
    const ControlPtr& page = widget().control();
    debugPrint("Page.initState: " + std::to_string(page->id()));
    std::weak_ptr<bool> alive = alive_;
    invokeListener_ = page->addInvokeMethodListener(
        [this, alive](const std::string& name, const Value& args) -> ui::Future<Value> {
          if (alive.expired()) return ui::failedFuture<Value>("The page is gone");
          return invokeMethod(name, args);
        });
    if (auto* binding = ui::WidgetsBinding::instance()) binding->addObserver(this);
    // The first route starts the session: it registers once the page size is known too.
    ui::Clock::current().post([this, alive] {
      if (alive.expired()) return;
      if (auto backend = ZorvBackendScope::of(context())) backend->onRouteUpdated(route_);
    });
    checkKeyboard();
  }

  void didUpdateWidget(const PageControl&) override { checkKeyboard(); }

  void dispose() override {
    *alive_ = false;
    services_.dispose();
    endConfirmation();
    widget().control()->removeInvokeMethodListener(invokeListener_);
    if (auto* binding = ui::WidgetsBinding::instance()) {
      binding->removeObserver(this);
      if (keyboardHandler_) binding->focusManager().keyboard().removeHandler(keyboardHandler_);
    }
  }

  // -- BindingObserver --------------------------------------------------------------------
  void didChangeAppLifecycle(ui::AppLifecycle state) override {
    widget().control()->triggerEventWithoutSubscribers(
        "app_lifecycle_state_change", Value::map({{"state", lifecycleName(state)}}));
  }
  bool didRequestSystemBack() override {
    debugPrint("Page._handleSystemPopRoute");
    std::vector<ControlPtr> views = views_.visibleViews(currentViews());
    std::string route = views_.handleSystemBack(views);
    if (route.empty()) {
      // What the navigator would do with its top page: pop it unless the view guards it.
      if (views.size() <= 1) return false;
      const ControlPtr& top = views.back();
      if (top->get<bool>("can_pop", true)) {
        route = ViewStack::routeOf(*top);
      } else {
        if (top->get<bool>("on_confirm_pop", false)) confirmPop(top);
        return true;
      }
    }
    markPopped(route);
    return true;
  }

  ui::WidgetRef build(ui::BuildContext& context) override {
    const ControlPtr& page = widget().control();
    debugPrint("Page.build: " + std::to_string(page->id()));
    auto backend = ZorvBackendScope::of(context, /*listen=*/true);
    services_.sync(backend, page);
    if (auto views = ZorvBackendScope::viewsOf(context)) views->scrollKeys.clear();

    std::string mode = lowerCase(page->get<std::string>("theme_mode", ""));
    bool platformDark = backend && backend->platformBrightness() == PlatformBrightness::dark;
    bool dark = mode == "dark" || ((mode == "system" || mode.empty()) && platformDark);
    Value darkSource =
        page->get("dark_theme").isNull() ? page->get("theme") : page->get("dark_theme");
    ui::ThemeData theme = dark ? parseTheme(darkSource, nullptr, ui::Brightness::dark)
                               : parseTheme(page->get("theme"), nullptr, ui::Brightness::light);
    ui::ImplicitAnimation themeAnimation{.duration = std::chrono::milliseconds(200)};

    ui::WidgetList layers{buildViews(backend), ui::make<PageMedia>()};
    ui::WidgetRef frame = ui::make<ui::Stack>(
        ui::Stack::Args{.fit = ui::StackFit::expand, .children = std::move(layers)});
    frame = ui::make<ui::Builder>([frame](ui::BuildContext& ctx) -> ui::WidgetRef {
      const ui::ThemeData& t = ui::Theme::of(ctx);
      return ui::make<ui::DefaultTextStyle>(ui::DefaultTextStyle::Args{
          .style = ui::TextStyle{.color = t.colorScheme.onSurface(), .fontSize = 14},
          .child = frame});
    });
    frame = ui::make<ui::AnimatedTheme>(theme, frame, themeAnimation);
    if (page->get<bool>("enable_screenshots", false)) {
      frame = ui::make<ui::RepaintBoundary>(frame, screenshotKey_);
    }
    if (page->get<bool>("rtl", false)) {
      frame = ui::make<ui::Directionality>(ui::TextDirection::rtl, frame);
    }
    return frame;
  }

 private:
  std::vector<ControlPtr> currentViews() const { return widget().control()->children("views"); }

  ui::WidgetRef buildViews(const std::shared_ptr<ZorvBackend>& backend) {
    std::vector<ControlPtr> shown = views_.visibleViews(currentViews());
    if (!shown.empty()) {
      // Without a navigator the top view is what shows; the views below keep their place in
      // the stack and come back when it is popped.
      const ControlPtr& top = shown.back();
      return ui::make<ControlWidget>(top, ui::valueKey<std::string>(ViewStack::routeOf(*top)));
    }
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

  void markPopped(const std::string& route) {
    bool rebuild = false;
    bool report = views_.markPopped(route, rebuild);
    if (rebuild) setState();
    if (report) {
      widget().control()->triggerEventWithoutSubscribers("view_pop",
                                                         Value::map({{"route", route}}));
    }
  }

  // Asks the Python program whether the guarded view may go, and waits for its answer (the
  // view's "confirm_pop" method) at most kConfirmTimeout; a newer attempt aborts this one.
  void confirmPop(const ControlPtr& view) {
    debugPrint("Page.onPopInvokedWithResult()");
    endConfirmation();
    confirming_ = view;
    std::weak_ptr<bool> alive = alive_;
    std::weak_ptr<Control> weakView = view;
    confirmListener_ = view->addInvokeMethodListener(
        [this, alive, weakView](const std::string& name, const Value& args) -> ui::Future<Value> {
          if (alive.expired() || name != "confirm_pop") return ui::readyFuture(Value());
          Value shouldPop = args.isMap() ? args.asMap()->get("should_pop") : Value();
          bool pop = shouldPop.isBool() && shouldPop.asBool();
          auto view = weakView.lock();
          endConfirmation();
          if (pop && view) {
            std::string route = ViewStack::routeOf(*view);
            for (const auto& current : currentViews()) {
              if (current == view) markPopped(route);
            }
          }
          return ui::readyFuture(Value());
        });
    confirmTimer_ = ui::Timer::once(kConfirmTimeout, [this, alive] {
      if (!alive.expired()) endConfirmation();
    });
    view->triggerEvent("confirm_pop");
  }

  void endConfirmation() {
    confirmTimer_.cancel();
    if (auto view = confirming_.lock(); view && confirmListener_) {
      view->removeInvokeMethodListener(confirmListener_);
    }
    confirmListener_ = 0;
    confirming_.reset();
  }

  void checkKeyboard() {
    auto* binding = ui::WidgetsBinding::instance();
    if (!binding) return;
    bool wanted = widget().control()->get<bool>("on_keyboard_event", false);
    if (wanted == (keyboardHandler_ != 0)) return;
    auto& keyboard = binding->focusManager().keyboard();
    if (!wanted) {
      keyboard.removeHandler(keyboardHandler_);
      keyboardHandler_ = 0;
      return;
    }
    std::weak_ptr<Control> weak = widget().control();
    keyboardHandler_ = keyboard.addHandler([weak](const ui::KeyEvent& event) {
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

  ui::Future<Value> invokeMethod(const std::string& name, const Value& args) {
    if (name == "get_device_info") return ui::readyFuture(Value(PageControl::deviceInfo()));
    if (name == "set_allowed_device_orientations") return ui::readyFuture(Value());
    if (name == "push_route") {
      const Value route = args.isMap() ? args.asMap()->get("route") : Value();
      if (const std::string* text = route.ifString(); text && *text != route_) {
        route_ = *text;
        if (auto backend = ZorvBackendScope::of(context())) backend->onRouteUpdated(route_);
      }
      return ui::readyFuture(Value());
    }
    if (name == "take_screenshot") return takeScreenshot(args);
    return ui::failedFuture<Value>("Unknown Page method: " + name);
  }

  ui::Future<Value> takeScreenshot(const Value& args) {
    if (!widget().control()->get<bool>("enable_screenshots", false))
      return ui::readyFuture(Value());
    const ValueMap empty;
    const ValueMap& a = args.isMap() ? *args.asMap() : empty;
    ui::Duration delay = parseDuration(a.get("delay")).value_or(std::chrono::milliseconds(20));
    std::optional<double> ratio = parseDouble(a.get("pixel_ratio"));
    ui::Promise<Value> done;
    std::weak_ptr<bool> alive = alive_;
    auto key = screenshotKey_;
    screenshotTimers_.push_back(ui::Timer::once(delay, [done, alive, key, ratio] {
      ui::RenderObject* boundary = alive.expired() ? nullptr : key->currentRenderObject();
      if (!boundary) {
        done.complete(Value());
        return;
      }
      double pixelRatio =
          ratio.value_or(ui::WidgetsBinding::instance()
                             ? ui::WidgetsBinding::instance()->mediaQueryData().devicePixelRatio
                             : 1.0);
      std::vector<std::uint8_t> png = ui::captureToPng(*boundary, pixelRatio);
      done.complete(Value(Bytes(std::move(png))));
    }));
    return done.future();
  }

  static constexpr ui::Duration kConfirmTimeout = std::chrono::seconds(300);

  Control::InvokeListenerId invokeListener_ = 0;
  std::weak_ptr<Control> confirming_;
  Control::InvokeListenerId confirmListener_ = 0;
  ui::Timer confirmTimer_;
  ViewStack views_;
  PageServices services_;
  std::string route_ = "/";
  int keyboardHandler_ = 0;
  std::shared_ptr<const ui::GlobalKey> screenshotKey_ = ui::GlobalKey::create();
  std::vector<ui::Timer> screenshotTimers_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<ui::StateBase> PageControl::createState() const {
  return std::make_unique<PageControlState>();
}

MapPtr PageControl::deviceInfo(const std::string& osReleasePath) {
  std::map<std::string, std::string> release;
  std::ifstream in(osReleasePath);
  std::string line;
  while (std::getline(in, line)) {
    auto eq = line.find('=');
    if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
    std::string value = line.substr(eq + 1);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    release[line.substr(0, eq)] = value;
  }
  std::string machineId;
  if (std::ifstream id("/etc/machine-id"); id) std::getline(id, machineId);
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
  info->set("locales",
            Value::list({Value::map({{"language_code", "en"}, {"country_code", "US"}})}));
  return info;
}

}  // namespace zorv
