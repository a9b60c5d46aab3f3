// Channel "window_manager": the application window's visibility, focus, bounds, limits, state
// and decoration. The host realizes the window but never shows it; the app shows it through
// here once it is ready. The window's events go to the app on "window_manager/events" as
// ["onWindowEvent", {"name": ...}].

#include "plugins/window_manager/window_manager_plugin.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "plugins/common/method_channel.h"

namespace {

using namespace ambrel::plugins;

// State shared by the channel's methods and the GTK signal handlers. The method lambdas own it
// through a shared_ptr, while the signal handlers and the timer hold only a raw pointer to it,
// which is why the destructor has to detach them. Methods change the window or store a setting
// here; the handlers turn GTK signals into events for the app, answer calls that wait for the
// first layout, and confirm sizes asked for earlier.
struct WindowManager {
  std::shared_ptr<AmbrelPluginRegistrar> registrar;
  // Calls from waitUntilReadyToShow whose answer is still owed; answerWaiters empties the list.
  std::vector<AmbrelMethodCall*> waitingForReady;
  GtkWidget* watchedView = nullptr;
  gulong allocateHandler = 0;
  // Registered as a weak pointer in watchWindow, so GObject sets it to null when the window goes
  // away.
  GtkWindow* watchedWindow = nullptr;
  std::vector<gulong> windowHandlers;
  // Source id of the pending "moved" timeout, 0 when none is running.
  guint movedTimer = 0;
  int lastX = 0, lastY = 0;
  // False until the first configure event, so that the window's initial placement is not reported
  // as a move.
  bool positionKnown = false;
  // A size asked for that X has not confirmed yet: placement uses it, since the window will
  // have it by the time it is placed.
  std::optional<std::pair<int, int>> pendingSize;

  // What GTK cannot be asked for afterwards, kept as set.
  double minWidth = 0, minHeight = 0, maxWidth = -1, maxHeight = -1, aspectRatio = 0;
  // The first three feed applyFunctions, and movable also gates startDragging. preventClose is
  // read by onDelete when the window is asked to close.
  bool minimizable = true, maximizable = true, movable = true, preventClose = false;
  // Created by the first setBackgroundColor and reloaded by later ones; the reference held here is
  // dropped in the destructor.
  GtkCssProvider* background = nullptr;

  // Everything that carries a raw pointer to this object is detached before its memory goes. If
  // the window is already gone, watchedWindow is null and its handlers went with it, so that block
  // is skipped.
  ~WindowManager() {
    if (watchedView && allocateHandler) g_signal_handler_disconnect(watchedView, allocateHandler);
    if (watchedWindow) {
      for (gulong handler : windowHandlers) g_signal_handler_disconnect(watchedWindow, handler);
      // The weak pointer refers to a member of this object; left registered, the window's end
      // would write into freed memory.
      g_object_remove_weak_pointer(G_OBJECT(watchedWindow),
                                   reinterpret_cast<gpointer*>(&watchedWindow));
    }
    if (movedTimer) g_source_remove(movedTimer);
    if (background) g_object_unref(background);
  }

  // The event carries only its name. The app reads any state that goes with it, such as the
  // bounds, through a separate call.
  void sendEvent(const char* name) {
    msgpack::sbuffer buffer;
    Packer pk(buffer);
    pk.pack_array(2);
    pk.pack("onWindowEvent");
    pk.pack_map(1);
    pk.pack("name");
    pk.pack(name);
    ambrel_plugin_registrar_send_to_app(registrar.get(), "window_manager/events",
                                        reinterpret_cast<const uint8_t*>(buffer.data()),
                                        buffer.size(), nullptr, nullptr);
  }

  // Size to use when placing the window. After a resize from 800x600 to 1000x700, GTK may still
  // report 800x600; centring with that would leave the window off centre once the new size
  // arrives.
  std::pair<int, int> placedSize() {
    if (pendingSize) return *pendingSize;
    int width = 0, height = 0;
    gtk_window_get_size(window(), &width, &height);
    return {width, height};
  }

  // Rebuilds the complete set of hints from the stored limits, because each call to GTK replaces
  // the earlier hints. Setting only the changed limit would drop the others.
  void applyGeometryHints() {
    GdkGeometry hints{};
    int mask = GDK_HINT_MIN_SIZE;
    hints.min_width = static_cast<int>(minWidth);
    hints.min_height = static_cast<int>(minHeight);
    // A negative maximum means no limit on that side. GTK takes both sides together, so the open
    // one gets G_MAXSHORT: a width of 800 with a height of -1 becomes 800x32767.
    if (maxWidth >= 0 || maxHeight >= 0) {
      mask |= GDK_HINT_MAX_SIZE;
      hints.max_width = maxWidth >= 0 ? static_cast<int>(maxWidth) : G_MAXSHORT;
      hints.max_height = maxHeight >= 0 ? static_cast<int>(maxHeight) : G_MAXSHORT;
    }
    if (aspectRatio > 0) {
      mask |= GDK_HINT_ASPECT;
      // Equal lower and upper bounds fix the ratio of width to height exactly.
      hints.min_aspect = hints.max_aspect = aspectRatio;
    }
    gtk_window_set_geometry_hints(window(), nullptr, &hints, static_cast<GdkWindowHints>(mask));
  }

  // Computes the whole mask from the three flags each time, so allowing one function again does
  // not disturb the others. Before the window is realized there is no GdkWindow to apply it to,
  // and the flags are only stored.
  void applyFunctions() {
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window()));
    if (!gdk) return;
    // GDK_FUNC_ALL inverts the meaning of the other bits: ALL together with MAXIMIZE allows
    // everything except maximizing.
    int functions = GDK_FUNC_ALL;
    if (!minimizable) functions |= GDK_FUNC_MINIMIZE;  // with ALL, listed ones are removed
    if (!maximizable) functions |= GDK_FUNC_MAXIMIZE;
    if (!movable) functions |= GDK_FUNC_MOVE;
    gdk_window_set_functions(gdk, static_cast<GdkWMFunction>(functions));
  }

  // Asks the registrar on each call instead of keeping the pointer, and throws when there is no
  // window, so callers can use the result unchecked.
  GtkWindow* window() const {
    GtkWindow* w = ambrel_plugin_registrar_get_window(registrar.get());
    if (!w) throw std::runtime_error("The view has no window");
    return w;
  }

  // Ready once the window exists on the display and the view knows its size, so that the
  // app can draw its first frame before the window appears.
  bool ready() const {
    GtkWindow* w = ambrel_plugin_registrar_get_window(registrar.get());
    GtkWidget* view = ambrel_plugin_registrar_get_view(registrar.get());
    if (!w || !gtk_widget_get_realized(GTK_WIDGET(w))) return false;
    // Without a view there is no layout to wait for, so a realized window is enough.
    if (!view) return true;
    // GTK reports 1x1 for a widget that has not been laid out yet, hence more than 1 rather than
    // more than 0.
    return gtk_widget_get_allocated_width(view) > 1 && gtk_widget_get_allocated_height(view) > 1;
  }

  // Does nothing until ready() holds, so it can be called at any time. The list is taken over and
  // emptied before the first answer, so each call is answered once even if answering leads back
  // here.
  void answerWaiters() {
    if (!ready()) return;
    auto calls = std::move(waitingForReady);
    waitingForReady.clear();
    for (AmbrelMethodCall* call : calls) respondNil(call);
  }
};

// Runs on each layout of the view; the first one with a real size releases the waiting calls.
void onViewAllocated(GtkWidget*, GdkRectangle*, gpointer data) {
  static_cast<WindowManager*>(data)->answerWaiters();
}

// Reads the state GDK last recorded for the window, not what was last requested. A window that is
// not realized has no state and gives false.
bool hasState(GtkWindow* w, GdkWindowState flag) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w));
  return gdk != nullptr && (gdk_window_get_state(gdk) & flag) != 0;
}

// The app hears "close" whether or not the window stays. With preventClose set this is its cue to
// decide for itself, for instance by calling "destroy".
gboolean onDelete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* wm = static_cast<WindowManager*>(data);
  wm->sendEvent("close");
  return wm->preventClose;  // true keeps the window
}

// Returning FALSE, here and in the handlers below, lets GTK go on with its own handling of the
// event.
gboolean onFocusIn(GtkWidget*, GdkEvent*, gpointer data) {
  static_cast<WindowManager*>(data)->sendEvent("focus");
  return FALSE;
}

gboolean onFocusOut(GtkWidget*, GdkEvent*, gpointer data) {
  static_cast<WindowManager*>(data)->sendEvent("blur");
  return FALSE;
}

gboolean onState(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  auto* wm = static_cast<WindowManager*>(data);
  // changed_mask tells which bits flipped and new_window_state their present value. Both are
  // needed: a window that is minimized while maximized must report "minimize" without repeating
  // "maximize". One event may flip several bits and then sends several names.
  auto changed = event->changed_mask;
  auto now = event->new_window_state;
  if (changed & GDK_WINDOW_STATE_MAXIMIZED) {
    wm->sendEvent(now & GDK_WINDOW_STATE_MAXIMIZED ? "maximize" : "unmaximize");
  }
  if (changed & GDK_WINDOW_STATE_ICONIFIED) {
    wm->sendEvent(now & GDK_WINDOW_STATE_ICONIFIED ? "minimize" : "restore");
  }
  if (changed & GDK_WINDOW_STATE_FULLSCREEN) {
    wm->sendEvent(now & GDK_WINDOW_STATE_FULLSCREEN ? "enter-full-screen" : "leave-full-screen");
  }
  return FALSE;
}

// A move reports "move" at once and "moved" once the window has stood still for a moment:
// the app reads the whole window state only for the latter.
gboolean onConfigure(GtkWidget*, GdkEventConfigure* event, gpointer data) {
  auto* wm = static_cast<WindowManager*>(data);
  // Configure events also come for pure resizes, so the position is compared with the last one; a
  // resize that leaves the origin in place sends no "move".
  if (wm->positionKnown && (event->x != wm->lastX || event->y != wm->lastY)) {
    wm->sendEvent("move");
    // Each step restarts the wait, so a drag with steps 50 ms apart sends many "move" events but a
    // single "moved", 200 ms after the last step.
    if (wm->movedTimer) g_source_remove(wm->movedTimer);
    wm->movedTimer = g_timeout_add(
        200,
        [](gpointer data) -> gboolean {
          auto* wm = static_cast<WindowManager*>(data);
          // Cleared because returning G_SOURCE_REMOVE destroys the source; a later g_source_remove
          // must not be given the old id.
          wm->movedTimer = 0;
          wm->sendEvent("moved");
          return G_SOURCE_REMOVE;
        },
        wm);
  }
  // Only an exact match confirms the requested size. An event for an earlier size, still on its
  // way when the resize was asked for, leaves the pending one in place.
  if (wm->pendingSize && wm->pendingSize->first == event->width &&
      wm->pendingSize->second == event->height) {
    wm->pendingSize.reset();
  }
  wm->lastX = event->x;
  wm->lastY = event->y;
  wm->positionKnown = true;
  return FALSE;
}

// Ties the window's signals to wm and records each handler id, which the destructor needs to
// disconnect them.
void watchWindow(WindowManager* wm, GtkWindow* window) {
  wm->watchedWindow = window;
  g_object_add_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&wm->watchedWindow));
  auto connect = [&](const char* signal, GCallback callback) {
    wm->windowHandlers.push_back(g_signal_connect(window, signal, callback, wm));
  };
  connect("delete-event", G_CALLBACK(onDelete));
  connect("focus-in-event", G_CALLBACK(onFocusIn));
  connect("focus-out-event", G_CALLBACK(onFocusOut));
  connect("window-state-event", G_CALLBACK(onState));
  connect("configure-event", G_CALLBACK(onConfigure));
  // The unary plus turns the lambda into a plain function pointer, which the G_CALLBACK cast
  // needs.
  connect("show", G_CALLBACK(+[](GtkWidget*, gpointer data) {
            static_cast<WindowManager*>(data)->sendEvent("show");
          }));
  connect("hide", G_CALLBACK(+[](GtkWidget*, gpointer data) {
            static_cast<WindowManager*>(data)->sendEvent("hide");
          }));
}

// Where the pointer is on the screen, and the work area of the monitor it is on.
bool pointerMonitorArea(GtkWindow* window, GdkRectangle& area) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  int px = 0, py = 0;
  if (pointer) gdk_device_get_position(pointer, nullptr, &px, &py);
  // GDK picks the nearest monitor when the point lies on none. Without a pointer the point stays
  // 0, 0, so an area is still found.
  GdkMonitor* monitor = display ? gdk_display_get_monitor_at_point(display, px, py) : nullptr;
  if (!monitor) return false;
  gdk_monitor_get_workarea(monitor, &area);
  return true;
}

// Matches without regard to case, so "topleft" and "topLeft" are the same edge. An unknown or
// empty name gives nullopt, which startResizing treats as nothing to do.
std::optional<GdkWindowEdge> edgeNamed(const std::string& name) {
  static const std::pair<const char*, GdkWindowEdge> edges[] = {
      {"top", GDK_WINDOW_EDGE_NORTH},           {"left", GDK_WINDOW_EDGE_WEST},
      {"right", GDK_WINDOW_EDGE_EAST},          {"bottom", GDK_WINDOW_EDGE_SOUTH},
      {"topLeft", GDK_WINDOW_EDGE_NORTH_WEST},  {"bottomLeft", GDK_WINDOW_EDGE_SOUTH_WEST},
      {"topRight", GDK_WINDOW_EDGE_NORTH_EAST}, {"bottomRight", GDK_WINDOW_EDGE_SOUTH_EAST},
  };
  for (const auto& [edgeName, edge] : edges) {
    if (g_ascii_strcasecmp(edgeName, name.c_str()) == 0) return edge;
  }
  return std::nullopt;
}

// Starts a window-manager drag (move or resize) from where the pointer is now.
void beginDrag(GtkWindow* w, std::optional<GdkWindowEdge> edge) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(w));
  GdkSeat* seat = gdk_display_get_default_seat(display);
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) throw std::runtime_error("There is no pointer to drag with");
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  // With an edge this is a resize from that edge, without one a move. Both tell the window manager
  // that the primary button is dragging, so the drag ends when that button is released.
  if (edge) {
    gtk_window_begin_resize_drag(w, *edge, GDK_BUTTON_PRIMARY, x, y, GDK_CURRENT_TIME);
  } else {
    gtk_window_begin_move_drag(w, GDK_BUTTON_PRIMARY, x, y, GDK_CURRENT_TIME);
  }
}

// Coordinates and sizes are integers in GTK but are sent as doubles, so the app receives one
// number type for all four.
void packBounds(Packer& pk, int x, int y, int width, int height) {
  pk.pack_map(4);
  pk.pack("x");
  pk.pack(static_cast<double>(x));
  pk.pack("y");
  pk.pack(static_cast<double>(y));
  pk.pack("width");
  pk.pack(static_cast<double>(width));
  pk.pack("height");
  pk.pack(static_cast<double>(height));
}

// For arguments that are required: a missing one throws instead of standing for false.
bool flag(const msgpack::object& args, const char* key = "value") {
  auto value = boolArg(args, key);
  if (!value) throw std::runtime_error(std::string("Needs a boolean \"") + key + "\"");
  return *value;
}

// Also refuses NaN and infinity, since callers convert the result to integers or hand it to GTK.
double number(const msgpack::object& args, const char* key) {
  auto value = numberArg(args, key);
  if (!value || !std::isfinite(*value)) {
    throw std::runtime_error(std::string("Needs a number \"") + key + "\"");
  }
  return *value;
}

// The operations of the window service beyond visibility, bounds and title.
void addStateMethods(MethodTable& methods, const std::shared_ptr<WindowManager>& wm) {
  // Wraps an operation that has no result: the window is looked up first, then f runs, then nil is
  // answered. If the lookup or f throws, the nil answer is not sent. Methods that return a value
  // or must answer before acting are put into the table directly.
  auto simple = [&](const char* name, std::function<void(GtkWindow*, const msgpack::object&)> f) {
    methods[name] = [wm, f](AmbrelMethodCall* call, const msgpack::object& args) {
      f(wm->window(), args);
      respondNil(call);
    };
  };
  simple("setMinimumSize", [wm](GtkWindow*, const msgpack::object& args) {
    wm->minWidth = std::max(0.0, number(args, "width"));
    wm->minHeight = std::max(0.0, number(args, "height"));
    wm->applyGeometryHints();
  });
  // Negative values are kept, unlike for the minimum, because applyGeometryHints reads them as no
  // limit.
  simple("setMaximumSize", [wm](GtkWindow*, const msgpack::object& args) {
    wm->maxWidth = number(args, "width");
    wm->maxHeight = number(args, "height");
    wm->applyGeometryHints();
  });
  // Zero or a negative ratio turns the constraint off.
  simple("setAspectRatio", [wm](GtkWindow*, const msgpack::object& args) {
    wm->aspectRatio = std::max(0.0, number(args, "ratio"));
    wm->applyGeometryHints();
  });
  simple("setOpacity", [](GtkWindow* w, const msgpack::object& args) {
    gtk_widget_set_opacity(GTK_WIDGET(w), std::clamp(number(args, "opacity"), 0.0, 1.0));
  });
  simple("setBackgroundColor", [wm](GtkWindow* w, const msgpack::object& args) {
    // The colour is packed as 0xAARRGGBB, while CSS wants the alpha last and between 0 and 1:
    // 0x80FF0000 becomes rgba(255, 0, 0, 0.502), as 128 / 255 is about 0.502.
    auto argb = static_cast<uint32_t>(number(args, "color"));
    char css[128];
    g_snprintf(css, sizeof css, "window { background-color: rgba(%u, %u, %u, %.3f); }",
               (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, ((argb >> 24) & 0xFF) / 255.0);
    // The provider is attached once. Later colours reload it, which replaces the old rule instead
    // of stacking another provider on the window.
    if (!wm->background) {
      wm->background = gtk_css_provider_new();
      gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(w)),
                                     GTK_STYLE_PROVIDER(wm->background),
                                     GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    }
    gtk_css_provider_load_from_data(wm->background, css, -1, nullptr);
  });
  simple("setBrightness", [](GtkWindow*, const msgpack::object& args) {
    auto brightness = textArg(args, "brightness");
    if (GtkSettings* settings = gtk_settings_get_default()) {
      // Changes a GTK setting shared by the whole process, not just this window. Anything other
      // than "dark", a missing argument included, turns the dark preference off.
      g_object_set(settings, "gtk-application-prefer-dark-theme", brightness == "dark", nullptr);
    }
  });
  simple("setMinimizable", [wm](GtkWindow*, const msgpack::object& args) {
    wm->minimizable = flag(args);
    wm->applyFunctions();
  });
  simple("setMaximizable", [wm](GtkWindow*, const msgpack::object& args) {
    wm->maximizable = flag(args);
    wm->applyFunctions();
  });
  simple("setMovable", [wm](GtkWindow*, const msgpack::object& args) {
    wm->movable = flag(args);
    wm->applyFunctions();
  });
  simple("minimize", [](GtkWindow* w, const msgpack::object&) { gtk_window_iconify(w); });
  // Presenting after deiconifying also raises the window and asks for focus.
  simple("restore", [](GtkWindow* w, const msgpack::object&) {
    gtk_window_deiconify(w);
    gtk_window_present(w);
  });
  simple("maximize", [](GtkWindow* w, const msgpack::object&) { gtk_window_maximize(w); });
  simple("unmaximize", [](GtkWindow* w, const msgpack::object&) { gtk_window_unmaximize(w); });
  simple("setResizable", [](GtkWindow* w, const msgpack::object& args) {
    gtk_window_set_resizable(w, flag(args));
  });
  simple("setFullScreen", [](GtkWindow* w, const msgpack::object& args) {
    if (flag(args)) {
      gtk_window_fullscreen(w);
    } else {
      gtk_window_unfullscreen(w);
    }
  });
  simple("setAlwaysOnTop", [](GtkWindow* w, const msgpack::object& args) {
    gtk_window_set_keep_above(w, flag(args));
  });
  simple("setAlwaysOnBottom", [](GtkWindow* w, const msgpack::object& args) {
    gtk_window_set_keep_below(w, flag(args));
  });
  simple("setPreventClose",
         [wm](GtkWindow*, const msgpack::object& args) { wm->preventClose = flag(args); });
  simple("setSkipTaskbar", [](GtkWindow* w, const msgpack::object& args) {
    gtk_window_set_skip_taskbar_hint(w, flag(args));
  });
  // Missing arguments mean a visible title bar with its buttons. A header bar is a widget of its
  // own, so it is shown or hidden along with the window manager's decoration.
  simple("setTitleBarStyle", [](GtkWindow* w, const msgpack::object& args) {
    bool hidden = boolArg(args, "hidden").value_or(false);
    bool buttons = boolArg(args, "buttons_visible").value_or(true);
    gtk_window_set_decorated(w, !hidden);
    if (GtkWidget* bar = gtk_window_get_titlebar(w); bar && GTK_IS_HEADER_BAR(bar)) {
      gtk_widget_set_visible(bar, !hidden);
      gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(bar), buttons);
    }
  });
  simple("setAsFrameless",
         [](GtkWindow* w, const msgpack::object&) { gtk_window_set_decorated(w, FALSE); });
  simple("setIgnoreMouseEvents", [](GtkWindow* w, const msgpack::object& args) {
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w));
    if (!gdk) return;
    if (flag(args)) {
      // An empty input region lets pointer events fall through to whatever lies behind the window,
      // while a null region below makes the whole window take input again.
      cairo_region_t* nothing = cairo_region_create();
      gdk_window_input_shape_combine_region(gdk, nothing, 0, 0);
      cairo_region_destroy(nothing);
    } else {
      gdk_window_input_shape_combine_region(gdk, nullptr, 0, 0);
    }
  });
  // No badge, shadow switch or taskbar progress on this desktop: accepted, nothing to do.
  simple("setBadgeLabel", [](GtkWindow*, const msgpack::object&) {});
  simple("setHasShadow", [](GtkWindow*, const msgpack::object&) {});
  simple("setProgressBar", [](GtkWindow*, const msgpack::object&) {});
  // Both axes run from -1 (left or top) through 0 (centre) to 1 (right or bottom) and share out
  // the free space. With a work area 1920 wide starting at 0 and a window 800 wide, 1120 is free:
  // -1 gives x = 0, 0 gives 560 and 1 gives 1120.
  simple("setAlignment", [wm](GtkWindow* w, const msgpack::object& args) {
    double ax = numberArg(args, "x").value_or(0), ay = numberArg(args, "y").value_or(0);
    GdkRectangle area{};
    if (!pointerMonitorArea(w, area)) throw std::runtime_error("No monitor to align on");
    auto [width, height] = wm->placedSize();
    gtk_window_move(w, area.x + static_cast<int>((area.width - width) * (ax + 1) / 2),
                    area.y + static_cast<int>((area.height - height) * (ay + 1) / 2));
  });
  simple("center", [wm](GtkWindow* w, const msgpack::object&) {
    GdkRectangle area{};
    if (!pointerMonitorArea(w, area)) throw std::runtime_error("No monitor to centre on");
    auto [width, height] = wm->placedSize();
    // Adding the area's origin keeps the window on the pointer's monitor when that one does not
    // start at 0, 0.
    gtk_window_move(w, area.x + (area.width - width) / 2, area.y + (area.height - height) / 2);
  });
  simple("startDragging", [wm](GtkWindow* w, const msgpack::object&) {
    // A window that is not movable ignores the request, and the call still succeeds.
    if (wm->movable) beginDrag(w, std::nullopt);
  });
  methods["startResizing"] = [wm](AmbrelMethodCall* call, const msgpack::object& args) {
    GtkWindow* w = wm->window();
    auto edge = edgeNamed(textArg(args, "edge").value_or(""));
    // An unknown edge or a window of fixed size makes this a no-op that is still answered with
    // nil.
    if (edge && gtk_window_get_resizable(w)) beginDrag(w, edge);
    respondNil(call);
  };
  // Destroying the widget sends no delete-event, so onDelete is not asked and preventClose does
  // not hold the window back. The answer goes out first, while the window still exists.
  methods["destroy"] = [wm](AmbrelMethodCall* call, const msgpack::object&) {
    GtkWindow* w = wm->window();
    respondNil(call);
    gtk_widget_destroy(GTK_WIDGET(w));
  };
  // This and the two getters below return the stored flags and need no window.
  methods["isMinimizable"] = [wm](AmbrelMethodCall* call, const msgpack::object&) {
    respondValue(call, wm->minimizable);
  };
  methods["isMaximizable"] = [wm](AmbrelMethodCall* call, const msgpack::object&) {
    respondValue(call, wm->maximizable);
  };
  methods["isPreventClose"] = [wm](AmbrelMethodCall* call, const msgpack::object&) {
    respondValue(call, wm->preventClose);
  };
}

}  // namespace

// Creates the shared state, attaches it to the view and the window, then fills one method table
// and serves it. The lambdas' copies of wm keep the state alive after this function returns.
extern "C" void window_manager_plugin_register_with_registrar(AmbrelPluginRegistrar* registrar) {
  auto wm = std::make_shared<WindowManager>();
  wm->registrar = holdRegistrar(registrar);
  if (GtkWidget* view = ambrel_plugin_registrar_get_view(registrar)) {
    wm->watchedView = view;
    // Layout of the view is what makes the window ready, so this signal drives the answers to
    // waitUntilReadyToShow.
    wm->allocateHandler =
        g_signal_connect(view, "size-allocate", G_CALLBACK(onViewAllocated), wm.get());
  }

  // Window signals are connected only here; with no window at registration, no window events are
  // sent.
  if (GtkWindow* window = ambrel_plugin_registrar_get_window(registrar)) {
    watchWindow(wm.get(), window);
  }

  MethodTable methods;
  // Registration has already done the setup, so there is only the answer to give.
  methods["ensureInitialized"] = [](AmbrelMethodCall* call, const msgpack::object&) {
    respondNil(call);
  };
  methods["waitUntilReadyToShow"] = [wm](AmbrelMethodCall* call, const msgpack::object&) {
    wm->window();  // fails the call when there is no window at all
    // Queued before checking, so one path serves both cases: a window that is ready answers at
    // once, otherwise the call waits for a later layout of the view.
    wm->waitingForReady.push_back(call);
    wm->answerWaiters();
  };
  methods["show"] = [wm](AmbrelMethodCall* call, const msgpack::object&) {
    gtk_widget_show(GTK_WIDGET(wm->window()));
    respondNil(call);
  };
  methods["hide"] = [wm](AmbrelMethodCall* call, const msgpack::object&) {
    gtk_widget_hide(GTK_WIDGET(wm->window()));
    respondNil(call);
  };
  methods["focus"] = [wm](AmbrelMethodCall* call, const msgpack::object&) {
    GtkWindow* w = wm->window();
    gtk_window_present(w);
    // Presenting activates the window; grabbing focus then directs the keyboard to the view rather
    // than to another widget in it.
    if (GtkWidget* view = ambrel_plugin_registrar_get_view(wm->registrar.get())) {
      gtk_widget_grab_focus(view);
    }
    respondNil(call);
  };
  // Reports GTK's visible flag, so a minimized window still counts as visible.
  methods["isVisible"] = [wm](AmbrelMethodCall* call, const msgpack::object&) {
    respondValue(call, static_cast<bool>(gtk_widget_get_visible(GTK_WIDGET(wm->window()))));
  };
  methods["isFocused"] = [wm](AmbrelMethodCall* call, const msgpack::object&) {
    respondValue(call, static_cast<bool>(gtk_window_is_active(wm->window())));
  };
  // The state the session reads when it reports window events.
  methods["isMaximized"] = [wm](AmbrelMethodCall* call, const msgpack::object&) {
    respondValue(call, static_cast<bool>(gtk_window_is_maximized(wm->window())));
  };
  methods["isMinimized"] = [wm](AmbrelMethodCall* call, const msgpack::object&) {
    respondValue(call, hasState(wm->window(), GDK_WINDOW_STATE_ICONIFIED));
  };
  methods["isFullScreen"] = [wm](AmbrelMethodCall* call, const msgpack::object&) {
    respondValue(call, hasState(wm->window(), GDK_WINDOW_STATE_FULLSCREEN));
  };
  // Reflects what the window manager has granted: setAlwaysOnTop is only a request, and this stays
  // false until the state change arrives.
  methods["isAlwaysOnTop"] = [wm](AmbrelMethodCall* call, const msgpack::object&) {
    respondValue(call, hasState(wm->window(), GDK_WINDOW_STATE_ABOVE));
  };
  methods["getOpacity"] = [wm](AmbrelMethodCall* call, const msgpack::object&) {
    respondValue(call, gtk_widget_get_opacity(GTK_WIDGET(wm->window())));
  };
  methods["isResizable"] = [wm](AmbrelMethodCall* call, const msgpack::object&) {
    respondValue(call, static_cast<bool>(gtk_window_get_resizable(wm->window())));
  };
  methods["isSkipTaskbar"] = [wm](AmbrelMethodCall* call, const msgpack::object&) {
    respondValue(call, static_cast<bool>(gtk_window_get_skip_taskbar_hint(wm->window())));
  };
  methods["getBounds"] = [wm](AmbrelMethodCall* call, const msgpack::object&) {
    GtkWindow* w = wm->window();
    int x = 0, y = 0, width = 0, height = 0;
    gtk_window_get_position(w, &x, &y);
    gtk_window_get_size(w, &width, &height);
    respondWith(call, [&](Packer& pk) { packBounds(pk, x, y, width, height); });
  };
  methods["setBounds"] = [wm](AmbrelMethodCall* call, const msgpack::object& args) {
    GtkWindow* w = wm->window();
    int x = 0, y = 0, width = 0, height = 0;
    gtk_window_get_position(w, &x, &y);
    gtk_window_get_size(w, &width, &height);
    // A missing coordinate keeps the current one.
    auto nx = numberArg(args, "x");
    auto ny = numberArg(args, "y");
    auto nw = numberArg(args, "width");
    auto nh = numberArg(args, "height");
    // With only x given as 100 and the window at 40, 60, the move goes to 100, 60.
    if (nx || ny)
      gtk_window_move(w, static_cast<int>(nx.value_or(x)), static_cast<int>(ny.value_or(y)));
    if (nw || nh) {
      int newWidth = static_cast<int>(nw.value_or(width));
      int newHeight = static_cast<int>(nh.value_or(height));
      // Checked after truncation to whole pixels, so 0.5 counts as 0 and is refused; GTK requires
      // both sides to be positive.
      if (newWidth < 1 || newHeight < 1) {
        respondError(call, "bad_args", "The window size must be positive");
        return;
      }
      gtk_window_resize(w, newWidth, newHeight);
      // Recorded only for a real change: asking for the current size may bring no configure event,
      // and nothing would then clear the pending size.
      if (newWidth != width || newHeight != height) wm->pendingSize = {newWidth, newHeight};
    }
    respondNil(call);
  };
  methods["setTitle"] = [wm](AmbrelMethodCall* call, const msgpack::object& args) {
    auto title = textArg(args, "title");
    if (!title) {
      respondError(call, "bad_args", "setTitle needs a \"title\"");
      return;
    }
    GtkWindow* w = wm->window();
    gtk_window_set_title(w, title->c_str());
    // A header bar installed as the title bar keeps its own title.
    if (GtkWidget* bar = gtk_window_get_titlebar(w); bar && GTK_IS_HEADER_BAR(bar)) {
      gtk_header_bar_set_title(GTK_HEADER_BAR(bar), title->c_str());
    }
    respondNil(call);
  };
  // Unlike "destroy", this goes through delete-event, so onDelete reports "close" and preventClose
  // can keep the window. It is answered before the window may go.
  methods["close"] = [wm](AmbrelMethodCall* call, const msgpack::object&) {
    GtkWindow* w = wm->window();
    respondNil(call);
    gtk_window_close(w);
  };
  addStateMethods(methods, wm);
  // The table is moved away here, so all methods must have been added before this line.
  serveChannel(registrar, "window_manager", std::move(methods));
}
