#pragma once

// The host side for client code under test: a real GTK window with a view, the plugin
// registry of the embedding with the desktop plugins registered, and the embedder function
// table pointing at it, so that the client's plugin calls and plugin events travel the way
// they do in the application. Needs an X display (Xvfb).

#include <gtk/gtk.h>

#include <functional>

#include "ambrel/plugin_registry.h"
#include "embedding/include/ambrel/embedder.h"
#include "toolkit/foundation/clock.h"

namespace zorv::testing {

class PluginHost {
 public:
  // False when there is no display to open.
  static bool available();

  // Runs `clock` (the current toolkit clock) along with the GLib loop.
  explicit PluginHost(ui::ManualClock& clock);
  ~PluginHost();
  PluginHost(const PluginHost&) = delete;
  PluginHost& operator=(const PluginHost&) = delete;

  GtkWindow* window() const { return GTK_WINDOW(window_); }
  AmbrelPluginRegistry* registry() const { return registry_; }
  // A registrar for a test's own stand-in channel.
  AmbrelPluginRegistrar* registrar() const { return registrar_; }

  // Runs the GLib loop and the toolkit clock until `done`; false after 10 s without it.
  bool runUntil(const std::function<bool()>& done, int seconds = 10);
  // Runs both until nothing is pending.
  void drain();

  ui::ManualClock& clock;

 private:
  GtkWidget* window_ = nullptr;
  GtkWidget* view_ = nullptr;
  AmbrelPluginRegistry* registry_ = nullptr;
  AmbrelPluginRegistrar* registrar_ = nullptr;
  AmbrelEmbedderApi api_{};
};

}  // namespace zorv::testing
