// Channel "window_to_front": raises and focuses the application window.

#include "plugins/window_to_front/window_to_front_plugin.h"

#include "plugins/common/method_channel.h"

// Serves one method, activate, which presents the registrar's window and replies with nil, or
// replies with a no_window error if the registrar has no window.
extern "C" void window_to_front_plugin_register_with_registrar(AmbrelPluginRegistrar* registrar) {
  using namespace ambrel::plugins;
  auto held = holdRegistrar(registrar);
  auto activate = [held](AmbrelMethodCall* call, const msgpack::object&) {
    // Looked up on each call, so no window pointer is kept between calls.
    GtkWindow* window = ambrel_plugin_registrar_get_window(held.get());
    if (!window) {
      respondError(call, "no_window", "There is no window to bring to the front");
      return;
    }
    gtk_window_present(window);
    respondNil(call);
  };
  serveChannel(registrar, "window_to_front", {{"activate", activate}});
}
