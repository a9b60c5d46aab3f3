// How the session keeps the page's and the window's environment properties current (size,
// media metrics, brightness, route, window state) and which events tell the Python program
// about changes. The first connection waits for the first page size and the first route.

#include <string>

#include "client/src/utils/debug_print.h"
#include "client/src/zorv_backend.h"

namespace zorv {

ui::Future<WindowState> ZorvBackend::getWindowState() {
  return options_.windowStateSource->getWindowState();
}

ui::Future<void> ZorvBackend::updatePageSize(ui::Size size, ControlPtr control) {
  auto self = shared_from_this();  // the report finishes even if the owner lets go meanwhile
  debugPrint("Page size updated: " + size.toString());
  pageSize_ = size;
  auto data = Value::map({{"width", size.width}, {"height", size.height}});
  std::int64_t target = control ? control->id() : kPageId;
  updateControl(target, *data.asMap());
  if (pageSizeKnown_.isCompleted()) triggerControlEventById(target, "resize", data);

  std::optional<WindowState> state;
  std::string failure;
  try {
    state = co_await getWindowState();
  } catch (const std::exception& e) {
    failure = e.what();
  }
  if (disposed_) co_return;
  // Without a window manager (a headless run) the page still reports its size and connects.
  if (state) {
    debugPrint("Window state updated: " + state->toString());
    if (ControlPtr window = windowControl()) {
      updateControl(window->id(), *state->toMap());
      window->triggerEvent("event", Value::map({{"type", "resized"}}));
    }
  } else {
    debugPrint("Error reading window state: " + failure);
  }
  pageSizeKnown_.complete();
  notifyListeners();
}

void ZorvBackend::updateMedia(const PageMediaData& media, ControlPtr control) {
  MapPtr map = media.toMap();
  debugPrint("Page media updated: " + Value(map).toString());
  media_ = media;
  std::int64_t target = control ? control->id() : kPageId;
  updateControl(target, ValueMap{{"media", map}});
  if (pageSizeKnown_.isCompleted()) triggerControlEventById(target, "media_change", Value(map));
  notifyListeners();
}

void ZorvBackend::updateBrightness(PlatformBrightness brightness) {
  std::string name(platformBrightnessName(brightness));
  debugPrint("Platform brightness updated: " + name);
  brightness_ = brightness;
  updateControl(kPageId, ValueMap{{"platform_brightness", name}});
  triggerControlEventById(kPageId, "platform_brightness_change", Value(name));
  notifyListeners();
}

void ZorvBackend::onRouteUpdated(const std::string& route) {
  debugPrint("Route changed: " + route);
  if (route_.empty() && isLoading_) {
    std::weak_ptr<ZorvBackend> weak = weak_from_this();
    pageSizeKnown_.future().then([weak, route](const ui::Future<void>&) {
      auto self = weak.lock();
      if (!self || self->disposed_) return;
      debugPrint("Registering web client with route: " + route);
      self->page_->update(ValueMap{{"route", route}, {"platform", "linux"}}, false);
      self->connect();
    });
  } else {
    debugPrint("New page route: " + route);
    updateControl(kPageId, ValueMap{{"route", route}}, /*notify=*/true);
    triggerControlEventById(kPageId, "route_change", Value::map({{"route", route}}));
  }
  route_ = route;
  notifyListeners();
}

void ZorvBackend::onWindowEvent(const std::string& eventName, const WindowState& state) {
  debugPrint("Window event - " + eventName + ": " + state.toString());
  ControlPtr window = windowControl();
  if (!window) return;
  updateControl(window->id(), *state.toMap());
  window->triggerEvent("event", Value::map({{"type", eventName}}));
  notifyListeners();
}

}  // namespace zorv
