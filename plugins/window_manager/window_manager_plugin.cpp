// Channel "window_manager": the application window's visibility, focus, bounds and title.
// The host realizes the window but never shows it; the app shows it through here once it
// is ready.

#include "plugins/window_manager/window_manager_plugin.h"

#include <memory>
#include <vector>

#include "plugins/common/method_channel.h"

namespace {

using namespace ambrel::plugins;

struct WindowManager {
  std::shared_ptr<AmbrelPluginRegistrar> registrar;
  std::vector<AmbrelMethodCall*> waitingForReady;
  GtkWidget* watchedView = nullptr;
  gulong allocateHandler = 0;

  ~WindowManager() {
    if (watchedView && allocateHandler) g_signal_handler_disconnect(watchedView, allocateHandler);
  }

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
    if (!view) return true;
    return gtk_widget_get_allocated_width(view) > 1 && gtk_widget_get_allocated_height(view) > 1;
  }

  void answerWaiters() {
    if (!ready()) return;
    auto calls = std::move(waitingForReady);
    waitingForReady.clear();
    for (AmbrelMethodCall* call : calls) respondNil(call);
  }
};

void onViewAllocated(GtkWidget*, GdkRectangle*, gpointer data) {
  static_cast<WindowManager*>(data)->answerWaiters();
}

bool hasState(GtkWindow* w, GdkWindowState flag) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w));
  return gdk != nullptr && (gdk_window_get_state(gdk) & flag) != 0;
}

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

}  // namespace

extern "C" void window_manager_plugin_register_with_registrar(AmbrelPluginRegistrar* registrar) {
  auto wm = std::make_shared<WindowManager>();
  wm->registrar = holdRegistrar(registrar);
  if (GtkWidget* view = ambrel_plugin_registrar_get_view(registrar)) {
    wm->watchedView = view;
    wm->allocateHandler =
        g_signal_connect(view, "size-allocate", G_CALLBACK(onViewAllocated), wm.get());
  }

  MethodTable methods;
  methods["ensureInitialized"] = [](AmbrelMethodCall* call, const msgpack::object&) {
    respondNil(call);
  };
  methods["waitUntilReadyToShow"] = [wm](AmbrelMethodCall* call, const msgpack::object&) {
    wm->window();  // fails the call when there is no window at all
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
    if (GtkWidget* view = ambrel_plugin_registrar_get_view(wm->registrar.get())) {
      gtk_widget_grab_focus(view);
    }
    respondNil(call);
  };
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
    if (nx || ny)
      gtk_window_move(w, static_cast<int>(nx.value_or(x)), static_cast<int>(ny.value_or(y)));
    if (nw || nh) {
      int newWidth = static_cast<int>(nw.value_or(width));
      int newHeight = static_cast<int>(nh.value_or(height));
      if (newWidth < 1 || newHeight < 1) {
        respondError(call, "bad_args", "The window size must be positive");
        return;
      }
      gtk_window_resize(w, newWidth, newHeight);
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
  methods["close"] = [wm](AmbrelMethodCall* call, const msgpack::object&) {
    GtkWindow* w = wm->window();
    respondNil(call);
    gtk_window_close(w);
  };
  serveChannel(registrar, "window_manager", std::move(methods));
}
