/*
 * Connects the native plugins to one view's plugin registry. For each plugin the code obtains a
 * registrar under the plugin's name and passes it to that plugin's register function, which
 * installs its method handlers. The references obtained here are dropped together at the end, once
 * every registration is done.
 */
#include "host/register_plugins.h"

#include "plugins/clipboard/clipboard_plugin.h"
#include "plugins/file_chooser/file_chooser_plugin.h"
#include "plugins/kestrum_linux/kestrum_linux_plugin.h"
#include "plugins/screen_retriever/screen_retriever_plugin.h"
#include "plugins/url_launcher/url_launcher_plugin.h"
#include "plugins/window_manager/window_manager_plugin.h"
#include "plugins/window_to_front/window_to_front_plugin.h"

// The order of the calls is part of the contract stated in the header, so a new plugin belongs
// after the existing ones.
void register_plugins(AmbrelPluginRegistry* registry) {
  AmbrelPluginRegistrar* clipboard =
      ambrel_plugin_registry_get_registrar_for_plugin(registry, "ClipboardPlugin");
  clipboard_plugin_register_with_registrar(clipboard);
  AmbrelPluginRegistrar* screen =
      ambrel_plugin_registry_get_registrar_for_plugin(registry, "ScreenRetrieverPlugin");
  screen_retriever_plugin_register_with_registrar(screen);
  AmbrelPluginRegistrar* kestrum =
      ambrel_plugin_registry_get_registrar_for_plugin(registry, "KestrumLinuxPlugin");
  kestrum_linux_plugin_register_with_registrar(kestrum);
  AmbrelPluginRegistrar* urls =
      ambrel_plugin_registry_get_registrar_for_plugin(registry, "UrlLauncherPlugin");
  url_launcher_plugin_register_with_registrar(urls);
  AmbrelPluginRegistrar* windows =
      ambrel_plugin_registry_get_registrar_for_plugin(registry, "WindowManagerPlugin");
  window_manager_plugin_register_with_registrar(windows);
  AmbrelPluginRegistrar* front =
      ambrel_plugin_registry_get_registrar_for_plugin(registry, "WindowToFrontPlugin");
  window_to_front_plugin_register_with_registrar(front);
  // After the six of the desktop shell: the file chooser of the file picker service.
  AmbrelPluginRegistrar* files =
      ambrel_plugin_registry_get_registrar_for_plugin(registry, "FileChooserPlugin");
  file_chooser_plugin_register_with_registrar(files);

  // These releases give up only this function's own references. A plugin that needs its registrar
  // later has to take one itself, as the file chooser does with holdRegistrar.
  ambrel_plugin_registrar_unref(clipboard);
  ambrel_plugin_registrar_unref(screen);
  ambrel_plugin_registrar_unref(kestrum);
  ambrel_plugin_registrar_unref(urls);
  ambrel_plugin_registrar_unref(windows);
  ambrel_plugin_registrar_unref(front);
  ambrel_plugin_registrar_unref(files);
}
