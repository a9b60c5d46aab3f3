/*
 * Plays the embedder for client code in tests by passing the client's channel calls and handler
 * registrations on to a real plugin registry. The constructor builds the window, then the registry
 * with its plugins, and installs the function table last, when there is something behind it. The
 * table's functions find the registry through one global pointer, so only one host may exist at a
 * time. runUntil() and drain() alternate between the manual clock and the GLib loop, because work
 * on one side can queue work on the other.
 */
#include "support/plugin_host.h"

#include "embedding/src/registry_app_side.h"
#include "plugins/clipboard/clipboard_plugin.h"
#include "plugins/url_launcher/url_launcher_plugin.h"
#include "plugins/window_manager/window_manager_plugin.h"
#include "plugins/window_to_front/window_to_front_plugin.h"
#include "toolkit/platform/embedder.h"

namespace zorv::testing {

namespace {

// The table's functions have no parameter to carry the registry: `userData` belongs to the caller
// and is passed through.
AmbrelPluginRegistry* g_registry = nullptr;

void invokeMethod(AmbrelEmbedder*, const char* channel, const std::uint8_t* call,
                  std::size_t length, AmbrelReplyCallback reply, void* userData) {
  ambrel::registryInvokeFromApp(g_registry, channel, call, length, reply, userData);
}

void setMethodHandler(AmbrelEmbedder*, const char* channel, AmbrelAppMethodHandler handler,
                      void* userData) {
  ambrel::registrySetAppHandler(g_registry, channel, handler, userData);
}

}  // namespace

bool PluginHost::available() {
  // Also initialises GTK, which must happen before a PluginHost is built. Without a display it
  // returns false, where gtk_init() would end the process.
  return gtk_init_check(nullptr, nullptr);
}

PluginHost::PluginHost(ui::ManualClock& testClock) : clock(testClock) {
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window_), 400, 300);
  view_ = gtk_drawing_area_new();
  gtk_widget_show(view_);
  gtk_container_add(GTK_CONTAINER(window_), view_);
  // Creates the native window without showing it, so plugins have a window to act on while it is
  // still hidden.
  gtk_widget_realize(window_);
  registry_ = ambrel_plugin_registry_new(view_, GTK_WINDOW(window_));
  g_registry = registry_;
  struct Plugin {
    const char* name;
    void (*registerWith)(AmbrelPluginRegistrar*);
  };
  for (const Plugin& p :
       {Plugin{"ClipboardPlugin", clipboard_plugin_register_with_registrar},
        Plugin{"UrlLauncherPlugin", url_launcher_plugin_register_with_registrar},
        Plugin{"WindowManagerPlugin", window_manager_plugin_register_with_registrar},
        Plugin{"WindowToFrontPlugin", window_to_front_plugin_register_with_registrar}}) {
    AmbrelPluginRegistrar* r = ambrel_plugin_registry_get_registrar_for_plugin(registry_, p.name);
    p.registerWith(r);
    ambrel_plugin_registrar_unref(r);
  }
  registrar_ = ambrel_plugin_registry_get_registrar_for_plugin(registry_, "TestPlugin");
  api_.struct_size = sizeof(api_);
  api_.abi_version = AMBREL_EMBEDDER_ABI_VERSION;
  api_.invoke_method = invokeMethod;
  api_.set_method_handler = setMethodHandler;
  ui::platform::setEmbedderApi(&api_);
}

PluginHost::~PluginHost() {
  // Lets outstanding calls finish while the table and the registry still exist.
  drain();
  ui::platform::setEmbedderApi(nullptr);
  ambrel_plugin_registrar_unref(registrar_);
  ambrel_plugin_registry_free(registry_);
  g_registry = nullptr;
  if (window_) gtk_widget_destroy(window_);
  // Handles what destroying the window left behind; the limit keeps a source that is always ready
  // from hanging the test.
  for (int i = 0; i < 1000 && g_main_context_iteration(nullptr, FALSE); ++i) {
  }
}

bool PluginHost::runUntil(const std::function<bool()>& done, int seconds) {
  bool expired = false;
  guint guard = g_timeout_add_seconds(
      seconds,
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &expired);
  // Wakes the loop now and then for conditions that are no GLib event (a file written by
  // another process).
  guint ticker = g_timeout_add(
      20, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  while (!expired) {
    clock.flush();
    if (done()) break;
    // Blocks until some source is ready. The ticker makes that happen about every 20 ms, so `done`
    // is checked again even when nothing else occurs.
    g_main_context_iteration(nullptr, TRUE);
  }
  g_source_remove(ticker);
  // An expired guard has removed itself, and its id must not be removed twice. Otherwise it has to
  // go now, as it points at the local `expired`.
  if (!expired) g_source_remove(guard);
  // Asks once more, so a condition met in the last round still counts. `done` must therefore bear
  // being called again after it was true.
  return done();
}

void PluginHost::drain() {
  for (int round = 0; round < 100; ++round) {
    clock.flush();
    bool any = false;
    while (g_main_context_iteration(nullptr, FALSE)) any = true;
    if (!any) {
      // A quiet GLib loop is not enough: this flush may queue new events, so the method returns
      // only if none are pending and otherwise starts another round.
      clock.flush();
      if (!g_main_context_pending(nullptr)) return;
    }
  }
}

}  // namespace zorv::testing
