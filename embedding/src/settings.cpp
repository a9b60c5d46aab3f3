// Desktop settings the app adapts to: dark preference, 24-hour clock, locales, text scale.

#include <algorithm>
#include <string>
#include <vector>

#include "embedding/src/view_internal.h"

namespace ambrel {

namespace {

constexpr const char* kInterfaceSchema = "org.gnome.desktop.interface";

bool preferDark() {
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings) return false;
  gboolean dark = FALSE;
  gchar* theme = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &dark, "gtk-theme-name", &theme,
               nullptr);
  bool result = dark || (theme && g_str_has_suffix(theme, "-dark"));
  g_free(theme);
  return result;
}

double textScale() {
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings) return 1.0;
  gint dpi = 0;  // 1024 × dots per inch, or -1 for the default
  g_object_get(settings, "gtk-xft-dpi", &dpi, nullptr);
  return dpi > 0 ? dpi / 1024.0 / 96.0 : 1.0;
}

// "en_US.UTF-8" → "en-US"; GLib lists each locale with its less specific variants too.
std::string locales() {
  std::vector<std::string> out;
  for (const gchar* const* name = g_get_language_names(); name && *name; ++name) {
    std::string n(*name);
    if (n == "C" || n == "POSIX" || n.find_first_of(".@") != std::string::npos) continue;
    std::replace(n.begin(), n.end(), '_', '-');
    if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
  }
  std::string joined;
  for (const auto& n : out) joined += (joined.empty() ? "" : ",") + n;
  return joined;
}

void onChanged(gpointer data) {
  sendSettings(static_cast<AmbrelEmbedder*>(data));
}

}  // namespace

void sendSettings(AmbrelEmbedder* e) {
  if (!e->widget || !e->hasCallbacks || !e->callbacks.settings) return;
  bool use24h = false;
  if (e->interfaceSettings) {
    gchar* format = g_settings_get_string(e->interfaceSettings, "clock-format");
    use24h = format && g_strcmp0(format, "24h") == 0;
    g_free(format);
  }
  std::string list = locales();
  e->callbacks.settings(e->callbacks.user_data, preferDark(), use24h, list.c_str(), textScale());
}

void connectSettings(AmbrelEmbedder* e) {
  // The schema is absent outside GNOME; asking GSettings for it then would abort.
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (source) {
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, kInterfaceSchema, TRUE);
    if (schema) {
      if (g_settings_schema_has_key(schema, "clock-format")) {
        e->interfaceSettings = g_settings_new(kInterfaceSchema);
      }
      g_settings_schema_unref(schema);
    }
  }
  if (e->interfaceSettings) {
    e->settingsHandlers.emplace_back(
        e->interfaceSettings,
        g_signal_connect_swapped(e->interfaceSettings, "changed::clock-format",
                                 G_CALLBACK(onChanged), e));
  }
  if (GtkSettings* settings = gtk_settings_get_default()) {
    for (const char* signal : {"notify::gtk-application-prefer-dark-theme",
                               "notify::gtk-theme-name", "notify::gtk-xft-dpi"}) {
      e->settingsHandlers.emplace_back(
          settings, g_signal_connect_swapped(settings, signal, G_CALLBACK(onChanged), e));
    }
  }
}

void disconnectSettings(AmbrelEmbedder* e) {
  for (auto& [object, id] : e->settingsHandlers) g_signal_handler_disconnect(object, id);
  e->settingsHandlers.clear();
  g_clear_object(&e->interfaceSettings);
}

}  // namespace ambrel
