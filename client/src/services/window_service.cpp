/*
 * Keeps the native window in step with the properties of its control and reports window events to
 * the session. start() fetches the window's state, registers the listeners and completes ready_,
 * which the updates wait for. Updates are chained through chain_ so that they run one after
 * another, and each sends the plugin only what differs from applied_ or, for some properties, from
 * state_. Window events refresh state_ from the session before they are reported, except where the
 * cached state is used. Placement asked for while the window is hidden waits for the "show" event.
 */
#include "client/src/services/window_service.h"

#include <cctype>

#include "client/src/utils/color_parsers.h"
#include "client/src/utils/debug_print.h"
#include "client/src/utils/geometry_parsers.h"
#include "client/src/utils/plugin_method.h"
#include "client/src/zorv_backend.h"

namespace zorv {

namespace {

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Null and values of another kind count as false, so an unset property needs no separate test.
bool isTrue(const Value& v) {
  return v.isBool() && v.asBool();
}

std::string printedArgs(std::initializer_list<Value> args) {
  std::string text;
  for (const Value& v : args) {
    if (!text.empty()) text += ", ";
    text += v.toString();
  }
  return text;
}

// A property applied by one plugin method with one argument.
struct Setter {
  // The name of the control's property, also used as its key in applied_.
  const char* property;
  // The name shown in the debug output.
  const char* printed;
  const char* method;  // null: remembered, nothing applied
  // The key under which the value goes into the plugin's argument map.
  const char* argument;
};

// The number in a table's name is the step of its first row in applyProperties: four rows here
// make steps 7 to 10. Rows are applied in table order, so moving one changes the order of the
// plugin calls.
constexpr Setter kSettersFrom7[] = {
    {"opacity", "setOpacity", "setOpacity", "opacity"},
    {"aspect_ratio", "setAspectRatio", "setAspectRatio", "ratio"},
    {"brightness", "setBrightness", "setBrightness", "brightness"},
    {"minimizable", "setMinimizable", "setMinimizable", "value"},
};
constexpr Setter kSettersFrom15[] = {
    {"badge_label", "setBadgeLabel", "setBadgeLabel", "label"},
    {"icon", nullptr, nullptr, nullptr},
    {"shadow", "setHasShadow", "setHasShadow", "value"},
    {"resizable", "setResizable", "setResizable", "value"},
    {"movable", "setMovable", "setMovable", "value"},
};
constexpr Setter kSettersFrom29[] = {
    {"skip_task_bar", "setSkipTaskbar", "setSkipTaskbar", "value"},
    {"ignore_mouse_events", "setIgnoreMouseEvents", "setIgnoreMouseEvents", "value"},
};

}  // namespace

// Null when the control's backend is not a ZorvBackend, so callers test the result.
std::shared_ptr<ZorvBackend> WindowService::backend() const {
  return std::dynamic_pointer_cast<ZorvBackend>(control()->backend());
}

void WindowService::init() {
  debugPrint("WindowService(" + std::to_string(control()->id()) + ").init");
  // Not waited for: start() prints its own failures, and updates asked for meanwhile wait on
  // ready_.
  start();
}

ui::Future<void> WindowService::start() {
  // Holds the service alive while the coroutine is suspended, when the caller may already have let
  // go of it. The other coroutines here do the same.
  auto keep = self();
  try {
    auto session = backend();
    if (!session) throw std::runtime_error("The window control has no session");
    WindowState state = co_await session->getWindowState();
    // dispose() may have run during the wait. It found nothing attached then, so listeners added
    // now would not be removed by it.
    if (disposed_) co_return;
    state_ = state;
    haveState_ = true;
    // Keeps a repeated start from registering the listeners twice.
    if (!attached_) {
      // The listeners hold the service weakly, so being registered does not keep it alive.
      std::weak_ptr<WindowService> weak = keep;
      events_ = subscribePluginEvents(kEventsChannel,
                                      [weak](const std::string& method, const Value& args) {
                                        auto service = weak.lock();
                                        if (!service || method != "onWindowEvent" || !args.isMap())
                                          return;
                                        const Value& name = args.asMap()->get("name");
                                        if (name.isString())
                                          service->onWindowManagerEvent(name.asString());
                                      });
      methods_ = control()->addInvokeMethodListener(
          [weak](const std::string& name, const Value& args) -> ui::Future<Value> {
            auto service = weak.lock();
            if (!service) return ui::failedFuture<Value>("The window service is gone");
            return service->invokeMethod(name, args);
          });
      if (auto page = control()->directParent()) {
        page_ = page;
        pageListener_ = page->addListener([weak] {
          if (auto service = weak.lock()) service->onPageChanged();
        });
      }
      // Set once all the listeners are in place, as dispose() uses it to decide whether there is
      // anything to undo.
      attached_ = true;
    }
    // Lets updates that were queued before the state was known go on; the one scheduled next
    // brings in the properties as they stand now.
    ready_.complete();
    scheduleUpdate();
  } catch (const std::exception& e) {
    debugPrint(std::string("Error initializing window state: ") + e.what());
  }
}

void WindowService::update() {
  scheduleUpdate();
}

void WindowService::dispose() {
  // Set before the test below, so that a start() still waiting for the state sees it and stops.
  disposed_ = true;
  if (!attached_) return;
  unsubscribePluginEvents(events_);
  control()->removeInvokeMethodListener(methods_);
  if (auto page = page_.lock()) page->removeListener(pageListener_);
  attached_ = false;
}

void WindowService::onPageChanged() {
  auto page = page_.lock();
  if (!page) return;
  Value title = page->get("title");
  // The title belongs to the page, not to the window control, so a page change matters here only
  // when the title differs from the one last applied.
  if (!title.isNull() && !(title == applied("title"))) scheduleUpdate();
}

void WindowService::scheduleUpdate() {
  // The new run receives the old end of the chain and becomes the new end, so two updates never
  // send their calls interleaved.
  chain_ = runUpdate(chain_);
}

// The future is taken by value because a coroutine outlives the call, and chain_ is overwritten as
// soon as this one first suspends.
ui::Future<void> WindowService::runUpdate(ui::Future<void> previous) {
  auto keep = self();
  try {
    co_await previous;
  } catch (...) {
    // A failed update does not hold up the next one.
  }
  auto ready = ready_.future();
  co_await ready;
  // The service may have been disposed of while this run stood in the queue.
  if (disposed_) co_return;
  try {
    // A failure ends the run at that step. The failed property and those after it are not recorded
    // in applied_, so the next update tries them again.
    co_await applyProperties();
  } catch (const std::exception& e) {
    debugPrint(std::string("Error updating window: ") + e.what());
  }
}

const Value& WindowService::applied(const std::string& key) const {
  // Static so that the returned reference stays valid. A property never applied thus reads as
  // null.
  static const Value kNothing;
  auto it = applied_.find(key);
  return it == applied_.end() ? kNothing : it->second;
}

bool WindowService::changed(const std::string& key, const Value& value) const {
  // Null is not a change, so taking a property away leaves the window as it is. With opacity 0.5
  // applied, null gives false, 0.5 gives false and 0.8 gives true.
  if (value.isNull()) return false;
  auto it = applied_.find(key);
  return it == applied_.end() || !(it->second == value);
}

ui::Future<Value> WindowService::operation(const std::string& printed, const std::string& method,
                                           Value args, const char* channel) {
  debugPrint(printed);
  return callPluginMethod(channel, method, std::move(args));
}

// Goes through the properties in a fixed order, waiting for each plugin call before the next. A
// value enters applied_ only after its call has succeeded, or when there was nothing to send.
// Steps that also look at state_ skip calls for what the window already does.
ui::Future<void> WindowService::applyProperties() {
  auto keep = self();
  const Control& c = *control();
  auto page = page_.lock();
  Value title = page ? page->get("title") : Value();
  // Reads a property when its step comes, so a value that changed during an earlier wait is the
  // one applied.
  auto prop = [&](const char* name) { return c.get(name); };
  // This is what the control asks for, not what the window is doing; step 20 compares the two.
  bool fullScreen = isTrue(prop("full_screen"));

  // 1. Title.
  if (changed("title", title)) {
    {
      auto pending = operation("setTitle(" + title.toString() + ")", "setTitle",
                               Value::map({{"title", title.toString()}}));
      co_await pending;
    }
    applied_["title"] = title;
  }
  // 2. Background colour.
  if (Value v = prop("bgcolor"); changed("bgcolor", v)) {
    auto color = parseColor(v);
    // A colour that cannot be parsed sends nothing but is still recorded, so it is not tried again
    // on every update.
    if (color) {
      {
        auto pending =
            operation("setBackgroundColor(" + v.toString() + ")", "setBackgroundColor",
                      Value::map({{"color", static_cast<std::int64_t>(color->toARGB32())}}));
        co_await pending;
      }
    }
    applied_["bgcolor"] = v;
  }
  // 3. Size, left alone in full screen.
  {
    Value w = prop("width"), h = prop("height");
    // A change of one dimension sends both that are set. With height unset and width going from
    // 800 to 900, the plugin gets the width 900 and no height.
    if (changed("width", w) || changed("height", h)) {
      if (!fullScreen) {
        auto args = std::make_shared<ValueMap>();
        if (w.isNumber()) args->set("width", w.asDouble());
        if (h.isNumber()) args->set("height", h.asDouble());
        args->set("animate", true);
        {
          auto pending =
              operation("setWindowSize(" + printedArgs({w, h}) + ")", "setBounds", Value(args));
          co_await pending;
        }
      }
      // Recorded in full screen as well, so the same size is not sent by a later update when full
      // screen has ended.
      if (!w.isNull()) applied_["width"] = w;
      if (!h.isNull()) applied_["height"] = h;
    }
  }
  // 4, 5. Size limits.
  {
    Value w = prop("min_width"), h = prop("min_height");
    if (changed("min_width", w) || changed("min_height", h)) {
      // The plugin takes both limits at once, so the missing one is filled in: min_width 400 alone
      // is sent as 400 and 0.
      double mw = w.isNumber() ? w.asDouble() : 0, mh = h.isNumber() ? h.asDouble() : 0;
      {
        auto pending = operation("setMinimumSize(" + printedArgs({mw, mh}) + ")", "setMinimumSize",
                                 Value::map({{"width", mw}, {"height", mh}}));
        co_await pending;
      }
      if (!w.isNull()) applied_["min_width"] = w;
      if (!h.isNull()) applied_["min_height"] = h;
    }
    w = prop("max_width"), h = prop("max_height");
    if (changed("max_width", w) || changed("max_height", h)) {
      // A missing maximum is filled in with -1, not with 0 as for the minimum.
      double mw = w.isNumber() ? w.asDouble() : -1, mh = h.isNumber() ? h.asDouble() : -1;
      {
        auto pending = operation("setMaximumSize(" + printedArgs({mw, mh}) + ")", "setMaximumSize",
                                 Value::map({{"width", mw}, {"height", mh}}));
        co_await pending;
      }
      if (!w.isNull()) applied_["max_width"] = w;
      if (!h.isNull()) applied_["max_height"] = h;
    }
  }
  // 6. Position, left alone in full screen.
  {
    Value top = prop("top"), left = prop("left");
    if (changed("top", top) || changed("left", left)) {
      if (!fullScreen) {
        auto args = std::make_shared<ValueMap>();
        // Uses the same plugin method as the size; the keys left out here are the ones for width
        // and height.
        if (left.isNumber()) args->set("x", left.asDouble());
        if (top.isNumber()) args->set("y", top.asDouble());
        args->set("animate", true);
        {
          auto pending = operation("setWindowPosition(" + printedArgs({left, top}) + ")",
                                   "setBounds", Value(args));
          co_await pending;
        }
      }
      if (!top.isNull()) applied_["top"] = top;
      if (!left.isNull()) applied_["left"] = left;
    }
  }
  // 7 to 10. Plain setters.
  for (const Setter& s : kSettersFrom7) {
    Value v = prop(s.property);
    if (!changed(s.property, v)) continue;
    {
      auto pending = operation(std::string(s.printed) + "(" + v.toString() + ")", s.method,
                               Value::map({{s.argument, v}}));
      co_await pending;
    }
    applied_[s.property] = v;
  }
  // 11. Minimized; nothing is a change too (remembered, nothing applied).
  if (Value v = prop("minimized"); !(v == applied("minimized"))) {
    // Compared with the window's actual state, so a window the user has already minimized gets no
    // second call. Restoring is left out when the control also asks for maximized, which step 13
    // handles.
    if (isTrue(v) && !state_.minimized) {
      {
        auto pending = operation("minimize()", "minimize");
        co_await pending;
      }
    } else if (v.isBool() && !v.asBool() && state_.minimized && !isTrue(prop("maximized"))) {
      {
        auto pending = operation("restore()", "restore");
        co_await pending;
      }
    }
    applied_["minimized"] = v;
  }
  // 12. Maximizable.
  if (Value v = prop("maximizable"); changed("maximizable", v)) {
    {
      auto pending = operation("setMaximizable(" + v.toString() + ")", "setMaximizable",
                               Value::map({{"value", v}}));
      co_await pending;
    }
    applied_["maximizable"] = v;
  }
  // 13. Maximized; nothing is a change too.
  if (Value v = prop("maximized"); !(v == applied("maximized"))) {
    // state_ is not changed here; the new value arrives with the state fetched for a window event.
    if (isTrue(v) && !state_.maximized) {
      {
        auto pending = operation("maximize()", "maximize");
        co_await pending;
      }
    } else if (v.isBool() && !v.asBool() && state_.maximized) {
      {
        auto pending = operation("unmaximize()", "unmaximize");
        co_await pending;
      }
    }
    applied_["maximized"] = v;
  }
  // 14. Alignment, deferred while the window is hidden.
  if (Value v = prop("alignment"); changed("alignment", v)) {
    if (auto alignment = parseAlignment(v)) {
      if (state_.visible) {
        {
          auto pending =
              operation("setAlignment(" + v.toString() + ", animate: true)", "setAlignment",
                        Value::map({{"x", alignment->x}, {"y", alignment->y}, {"animate", true}}));
          co_await pending;
        }
      } else {
        // Kept for applyDeferredPlacement, which runs on the "show" event. A later alignment
        // replaces one still waiting.
        pendingAlignment_ = alignment;
      }
    }
    // Recorded even when deferred, or the next update would queue the same alignment again.
    applied_["alignment"] = v;
  }
  // 15 to 19.
  for (const Setter& s : kSettersFrom15) {
    Value v = prop(s.property);
    if (!changed(s.property, v)) continue;
    // The icon is an asset the desktop takes from the application's own files here.
    if (s.method) {
      {
        auto pending = operation(std::string(s.printed) + "(" + v.toString() + ")", s.method,
                                 Value::map({{s.argument, v}}));
        co_await pending;
      }
      // Noted at once, since a "close" or "hide" report takes the cached state without asking for
      // a fresh one.
      if (std::string_view(s.property) == "resizable") state_.resizable = isTrue(v);
    }
    applied_[s.property] = v;
  }
  // 20, 21. Only when the window's actual state differs.
  if (Value v = prop("full_screen"); changed("full_screen", v)) {
    // If the window is already in full screen and the property turns true, nothing is sent and the
    // value is just recorded.
    if (v.isBool() && v.asBool() != state_.fullScreen) {
      {
        auto pending = operation("setFullScreen(" + v.toString() + ")", "setFullScreen",
                                 Value::map({{"value", v}}));
        co_await pending;
      }
    }
    applied_["full_screen"] = v;
  }
  if (Value v = prop("always_on_top"); changed("always_on_top", v)) {
    if (v.isBool() && v.asBool() != state_.alwaysOnTop) {
      {
        auto pending = operation("setAlwaysOnTop(" + v.toString() + ")", "setAlwaysOnTop",
                                 Value::map({{"value", v}}));
        co_await pending;
      }
    }
    applied_["always_on_top"] = v;
  }
  // 22, 23.
  if (Value v = prop("always_on_bottom"); changed("always_on_bottom", v)) {
    {
      auto pending = operation("setAlwaysOnBottom(" + v.toString() + ")", "setAlwaysOnBottom",
                               Value::map({{"value", v}}));
      co_await pending;
    }
    applied_["always_on_bottom"] = v;
  }
  if (Value v = prop("prevent_close"); changed("prevent_close", v)) {
    {
      auto pending = operation("setPreventClose(" + v.toString() + ")", "setPreventClose",
                               Value::map({{"value", v}}));
      co_await pending;
    }
    // onWindowManagerEvent reads this on "close" to tell whether the window is really going away.
    state_.preventClose = isTrue(v);
    applied_["prevent_close"] = v;
  }
  // 24. Title bar style.
  {
    Value hidden = prop("title_bar_hidden"), buttonsHidden = prop("title_bar_buttons_hidden");
    // The button setting has no effect of its own until title_bar_hidden is set, because one
    // plugin call carries both.
    if (changed("title_bar_hidden", hidden) ||
        (!hidden.isNull() && changed("title_bar_buttons_hidden", buttonsHidden))) {
      bool buttons = !isTrue(buttonsHidden);
      {
        auto pending =
            operation("setTitleBarStyle(" + std::string(isTrue(hidden) ? "hidden" : "normal") +
                          ", windowButtonVisibility: " + (buttons ? "true" : "false") + ")",
                      "setTitleBarStyle",
                      Value::map({{"hidden", isTrue(hidden)}, {"buttons_visible", buttons}}));
        co_await pending;
      }
      applied_["title_bar_hidden"] = hidden;
      // Unset buttons are recorded as false, matching the visible buttons just sent. Step 27 reads
      // both entries to bring the style back.
      applied_["title_bar_buttons_hidden"] = buttonsHidden.isNull() ? Value(false) : buttonsHidden;
    }
  }
  // 25. Visibility.
  if (Value v = prop("visible"); changed("visible", v)) {
    if (isTrue(v) && !state_.visible) {
      {
        auto pending = operation("show()", "show");
        co_await pending;
      }
    } else if (v.isBool() && !v.asBool() && state_.visible) {
      {
        auto pending = operation("hide()", "hide");
        co_await pending;
      }
      // Set without waiting for the "hide" event, so an alignment or centring asked for from now
      // on is deferred. Showing is different: the "show" event sets the flag and then places the
      // window.
      state_.visible = false;
    }
    applied_["visible"] = v;
  }
  // 26. Focus: only asking for it has an effect here.
  if (Value v = prop("focused"); changed("focused", v)) {
    // A minimized or already focused window gets no call, yet the value is recorded. To ask for
    // focus again the property has to leave true first: true, false, true asks twice.
    if (isTrue(v) && !state_.focused && !state_.minimized) {
      auto pending = operation("focus()", "focus");
      co_await pending;
    }
    applied_["focused"] = v;
  }
  // 27. Frameless, or back to the last title bar style.
  if (Value v = prop("frameless"); changed("frameless", v)) {
    if (isTrue(v)) {
      {
        auto pending = operation("setAsFrameless()", "setAsFrameless");
        co_await pending;
      }
    } else {
      // Taken from applied_, not from the control, so it is the style last sent. With none sent
      // both read as null, which gives a normal title bar with its buttons.
      bool hidden = isTrue(applied("title_bar_hidden"));
      bool buttons = !isTrue(applied("title_bar_buttons_hidden"));
      {
        auto pending = operation(
            "setTitleBarStyle(" + std::string(hidden ? "hidden" : "normal") + ")",
            "setTitleBarStyle", Value::map({{"hidden", hidden}, {"buttons_visible", buttons}}));
        co_await pending;
      }
    }
    applied_["frameless"] = v;
  }
  // 28. Taskbar progress; nothing clears it.
  if (Value v = prop("progress_bar"); !(v == applied("progress_bar"))) {
    // Here null does count as a change: going from 0.4 to null sends -1. When the property was
    // never set, null equals the null from applied() and nothing is sent.
    double progress = v.isNumber() ? v.asDouble() : -1;
    {
      auto pending = operation("setProgressBar(" + Value(progress).toString() + ")",
                               "setProgressBar", Value::map({{"progress", progress}}));
      co_await pending;
    }
    applied_["progress_bar"] = v;
  }
  // 29, 30.
  for (const Setter& s : kSettersFrom29) {
    Value v = prop(s.property);
    if (!changed(s.property, v)) continue;
    {
      auto pending = operation(std::string(s.printed) + "(" + v.toString() + ")", s.method,
                               Value::map({{s.argument, v}}));
      co_await pending;
    }
    applied_[s.property] = v;
  }
}

ui::Future<void> WindowService::applyDeferredPlacement() {
  auto keep = self();
  // A second "show" that arrives while the first is still placing the window leaves the work to
  // that one.
  if (applyingDeferred_) co_return;
  applyingDeferred_ = true;
  try {
    if (pendingAlignment_) {
      ui::Alignment a = *pendingAlignment_;
      // Cleared before the wait, so an alignment queued meanwhile is not wiped out, and a failed
      // one is not repeated on the next "show".
      pendingAlignment_.reset();
      {
        auto pending =
            operation("setAlignment(" + printedArgs({a.x, a.y}) + ", animate: false)",
                      "setAlignment", Value::map({{"x", a.x}, {"y", a.y}, {"animate", false}}));
        co_await pending;
      }
    }
    // Comes after the alignment, so if both are waiting the window ends up centred.
    if (pendingCenter_) {
      pendingCenter_ = false;
      {
        auto pending = operation("center()", "center");
        co_await pending;
      }
    }
  } catch (const std::exception& e) {
    debugPrint(std::string("Error applying deferred window placement: ") + e.what());
  }
  // Also reached after a failure caught above, so that a later "show" can place the window again.
  applyingDeferred_ = false;
}

WindowState WindowService::stateFromCache() const {
  // The defaults of a state nobody read yet: hidden, 0 × 0 at 0, 0, opaque, and every
  // capability on.
  return haveState_ ? state_ : WindowState{};
}

void WindowService::report(const std::string& name, const WindowState& state) {
  // Without a session the event is dropped.
  if (auto session = backend()) session->onWindowEvent(name, state);
}

void WindowService::onWindowManagerEvent(const std::string& name) {
  if (disposed_) return;
  // These names are not reported and cause no state query; names such as "moved" go on to
  // handleEvent.
  if (name == "resize" || name == "resized" || name == "move") return;
  if (name == "close") {
    // With preventClose the window stays, so later events keep fetching a fresh state. Otherwise
    // they are answered from the cache from here on.
    destroying_ = !state_.preventClose;
    WindowState state = stateFromCache();
    // Changed in the reported copy only.
    if (!state_.preventClose) state.focused = false;
    report("close", state);
    return;
  }
  if (name == "hide") {
    // Changed in the cache itself, because center() and the alignment step look at it to decide
    // whether to wait.
    state_.visible = false;
    state_.focused = false;
    WindowState state = stateFromCache();
    state.visible = false;
    state.focused = false;
    report("hide", state);
    return;
  }
  if (destroying_) {
    // A window on its way out is not asked for its state any more.
    report(name, stateFromCache());
    return;
  }
  // Not waited for, as handleEvent catches and prints its own failures.
  handleEvent(name);
}

// The name is taken by value because it is still needed after the waits, when the caller's string
// may be gone.
ui::Future<void> WindowService::handleEvent(std::string name) {
  auto keep = self();
  try {
    if (name == "show") {
      // The flag comes first, so a center() during the wait below acts directly instead of being
      // deferred. The placement is finished before the state is read, so the report holds the
      // final position.
      state_.visible = true;
      co_await applyDeferredPlacement();
    }
    auto session = backend();
    if (!session) co_return;
    WindowState state = co_await session->getWindowState();
    // The service may have been disposed of while the session was answering.
    if (disposed_) co_return;
    // Settings the window manager does not report stay as the service applied them.
    state.preventClose = state_.preventClose;
    state_ = state;
    haveState_ = true;
    report(name, state);
  } catch (const std::exception& e) {
    debugPrint("Error handling window event " + name + ": " + e.what());
  }
}

ui::Future<Value> WindowService::center() {
  auto keep = self();
  try {
    // Waits for the updates queued so far, so that a new size is in place before the window is
    // centred by it.
    co_await chain_;
  } catch (...) {
  }
  if (state_.visible) {
    auto centring = operation("center()", "center");
    co_return co_await centring;
  }
  // The later request wins over an alignment still waiting. The caller gets null at once, before
  // the window has been centred.
  pendingAlignment_.reset();
  pendingCenter_ = true;
  co_return Value();
}

ui::Future<Value> WindowService::invokeMethod(const std::string& name, const Value& args) {
  if (name == "wait_until_ready_to_show") {
    return operation("waitUntilReadyToShow()", "waitUntilReadyToShow");
  }
  if (name == "to_front") {
    // Goes to a channel of its own. The caller is answered without waiting, so a failure is only
    // printed.
    operation("windowToFront()", "activate", Value(), "window_to_front")
        .then([](const ui::Future<Value>& done) {
          if (done.hasError())
            debugPrint("Error bringing the window to the front: " + done.errorMessage());
        });
    return ui::readyFuture(Value());
  }
  if (name == "center") return center();
  if (name == "close") return operation("close()", "close");
  if (name == "destroy") {
    // Set before the call, so events that arrive during the destruction are already reported from
    // the cache.
    destroying_ = true;
    return operation("destroy()", "destroy");
  }
  if (name == "start_dragging") return operation("startDragging()", "startDragging");
  if (name == "start_resizing") {
    static const char* kEdges[] = {"top",     "left",       "right",    "bottom",
                                   "topLeft", "bottomLeft", "topRight", "bottomRight"};
    Value edge = args.isMap() ? args.asMap()->get("edge") : Value();
    if (edge.isString()) {
      // Case is ignored in the comparison, but the spelling from the list is sent: "TOPLEFT"
      // becomes "topLeft".
      std::string given = lower(edge.asString());
      for (const char* candidate : kEdges) {
        if (lower(candidate) == given) {
          return operation(std::string("startResizing(") + candidate + ")", "startResizing",
                           Value::map({{"edge", candidate}}));
        }
      }
    }
    // A missing or unknown edge is answered with null and starts nothing; it is not an error.
    return ui::readyFuture(Value());
  }
  // The error travels in the future, so it reaches the caller the same way as a failed plugin
  // call.
  return ui::failedFuture<Value>("Unknown method Window." + name);
}

}  // namespace zorv
