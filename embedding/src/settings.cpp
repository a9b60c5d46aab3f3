// Desktop settings the app adapts to: dark preference, 24-hour clock, locales, text scale.

#include <algorithm>
#include <string>
#include <vector>

#include "embedding/src/view_internal.h"

namespace ambrel {

namespace {

constexpr const char* kInterfaceSchema = "org.gnome.desktop.interface";

constexpr const char* kPortalNamespace = "org.freedesktop.appearance";

// Reading a key the schema lacks aborts the process, so string reads here are guarded by this
// check. Null settings, as when the schema is not installed, count as having no keys.
bool hasKey(GSettings* settings, const char* key) {
  if (!settings) return false;
  GSettingsSchema* schema = nullptr;
  g_object_get(settings, "settings-schema", &schema, nullptr);
  bool has = schema && g_settings_schema_has_key(schema, key);
  if (schema) g_settings_schema_unref(schema);
  return has;
}

// The desktop's dark preference: the settings portal's answer (what sandboxed and
// non-GNOME desktops publish), else GNOME's "color-scheme", else a dark GTK theme.
bool preferDark(AmbrelEmbedder* e) {
  // Only 1 and 2 settle the matter; 0 (no preference) and -1 (no answer yet) fall through to the
  // next source.
  if (e->portalColorScheme == 1) return true;
  if (e->portalColorScheme == 2) return false;
  if (hasKey(e->interfaceSettings, "color-scheme")) {
    gchar* scheme = g_settings_get_string(e->interfaceSettings, "color-scheme");
    // "default" expresses no preference, so the GTK theme still gets its say; "prefer-light" is
    // known and returns false at once.
    const bool known = scheme && g_strcmp0(scheme, "default") != 0;
    const bool dark = g_strcmp0(scheme, "prefer-dark") == 0;
    g_free(scheme);
    if (known) return dark;
  }
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings) return false;
  gboolean dark = FALSE;
  gchar* theme = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &dark, "gtk-theme-name", &theme,
               nullptr);
  // Either sign is enough: the explicit flag, or a theme name such as "Adwaita-dark".
  bool result = dark || (theme && g_str_has_suffix(theme, "-dark"));
  g_free(theme);
  return result;
}

// The resolution GTK itself draws text at: the desktop's dpi with GDK_DPI_SCALE applied
// (which "gtk-xft-dpi" alone leaves out, doubling text under GDK_SCALE=2 setups).
double textScale() {
  GdkScreen* screen = gdk_screen_get_default();
  const double dpi = screen ? gdk_screen_get_resolution(screen) : -1;
  // 96 dpi is scale 1, so 120 dpi gives 1.25. GDK reports -1 when no resolution is set, which ends
  // up as 1.
  return dpi > 0 ? dpi / 96.0 : 1.0;
}

std::uint32_t unboxColorScheme(GVariant* value) {
  // Read answers a variant inside a variant; SettingChanged sends one level.
  GVariant* v = g_variant_ref(value);
  // Each round swaps the held reference for one on the inner value. The extra reference taken
  // above lets the loop release what it holds while the caller keeps its own.
  while (g_variant_is_of_type(v, G_VARIANT_TYPE_VARIANT)) {
    GVariant* inner = g_variant_get_variant(v);
    g_variant_unref(v);
    v = inner;
  }
  // A value of another type reads as 0, no preference, since g_variant_get_uint32 must not be
  // called on it.
  std::uint32_t scheme =
      g_variant_is_of_type(v, G_VARIANT_TYPE_UINT32) ? g_variant_get_uint32(v) : 0;
  g_variant_unref(v);
  return scheme;
}

void onPortalSignal(GDBusProxy*, gchar*, gchar* signal, GVariant* parameters, gpointer data) {
  auto* e = static_cast<AmbrelEmbedder*>(data);
  if (g_strcmp0(signal, "SettingChanged") != 0) return;
  const gchar* ns = nullptr;
  const gchar* key = nullptr;
  GVariant* value = nullptr;
  // "&s" borrows both strings from parameters, so they are not freed; "v" hands out a new
  // reference, which is released at the end for unrelated settings too.
  g_variant_get(parameters, "(&s&sv)", &ns, &key, &value);
  if (g_strcmp0(ns, kPortalNamespace) == 0 && g_strcmp0(key, "color-scheme") == 0) {
    // Stored before sending, because preferDark reads this field while sendSettings runs.
    e->portalColorScheme = static_cast<int>(unboxColorScheme(value));
    sendSettings(e);
  }
  g_variant_unref(value);
}

void onPortalRead(GObject* source, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_proxy_call_finish(G_DBUS_PROXY(source), result, &error);
  if (!reply) {
    g_error_free(error);  // no portal, or it does not know the key: the other sources stand
    return;
  }
  // The embedder is first touched after the error return, which is also where a call cancelled by
  // disconnectSettings ends up.
  auto* e = static_cast<AmbrelEmbedder*>(data);
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  e->portalColorScheme = static_cast<int>(unboxColorScheme(value));
  g_variant_unref(value);
  g_variant_unref(reply);
  sendSettings(e);
}

void onPortalProxy(GObject*, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  GDBusProxy* proxy = g_dbus_proxy_new_for_bus_finish(result, &error);
  if (!proxy) {
    g_error_free(error);
    return;
  }
  auto* e = static_cast<AmbrelEmbedder*>(data);
  // The embedder takes over the reference from the finish call; disconnectSettings drops it.
  e->portal = proxy;
  // Listening starts before the first Read, so a change made while that call is under way is still
  // noticed.
  e->settingsHandlers.emplace_back(
      proxy, g_signal_connect(proxy, "g-signal", G_CALLBACK(onPortalSignal), e));
  g_dbus_proxy_call(proxy, "Read", g_variant_new("(ss)", kPortalNamespace, "color-scheme"),
                    G_DBUS_CALL_FLAGS_NO_AUTO_START, 2000, e->portalCancel, onPortalRead, e);
}

// Only a bus that is already there: asking GIO for the session bus otherwise starts one.
bool sessionBusRunning() {
  // The address variable decides first; without it, a "bus" entry in the user's runtime directory,
  // such as /run/user/1000/bus, counts as a running bus.
  if (g_getenv("DBUS_SESSION_BUS_ADDRESS")) return true;
  gchar* path = g_build_filename(g_get_user_runtime_dir(), "bus", nullptr);
  bool exists = g_file_test(path, G_FILE_TEST_EXISTS);
  g_free(path);
  return exists;
}

// "en_US.UTF-8" → "en-US"; GLib lists each locale with its less specific variants too.
std::string locales() {
  std::vector<std::string> out;
  for (const gchar* const* name = g_get_language_names(); name && *name; ++name) {
    std::string n(*name);
    // Names with a codeset or modifier can go because the plain form is listed as well:
    // en_US.UTF-8, en_US, en.UTF-8, en, C becomes "en-US,en".
    if (n == "C" || n == "POSIX" || n.find_first_of(".@") != std::string::npos) continue;
    std::replace(n.begin(), n.end(), '_', '-');
    if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
  }
  std::string joined;
  for (const auto& n : out) joined += (joined.empty() ? "" : ",") + n;
  return joined;
}

// Connected with the swapped form, which passes the embedder first. That lets one handler serve
// signals whose own arguments differ.
void onChanged(gpointer data) {
  sendSettings(static_cast<AmbrelEmbedder*>(data));
}

}  // namespace

void sendSettings(AmbrelEmbedder* e) {
  // Changes can arrive before the app has installed its callbacks or after the view is gone; both
  // are dropped here. Otherwise every value is read afresh and sent together, with no comparison
  // to the last send.
  if (!e->widget || !e->hasCallbacks || !e->callbacks.settings) return;
  bool use24h = false;
  if (hasKey(e->interfaceSettings, "clock-format")) {
    gchar* format = g_settings_get_string(e->interfaceSettings, "clock-format");
    use24h = format && g_strcmp0(format, "24h") == 0;
    g_free(format);
  }
  std::string list = locales();
  e->callbacks.settings(e->callbacks.user_data, preferDark(e), use24h, list.c_str(), textScale());
}

void connectSettings(AmbrelEmbedder* e) {
  // The schema is absent outside GNOME; asking GSettings for it then would abort.
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (source) {
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, kInterfaceSchema, TRUE);
    if (schema) {
      e->interfaceSettings = g_settings_new(kInterfaceSchema);
      g_settings_schema_unref(schema);
    }
  }
  for (const char* key : {"clock-format", "color-scheme"}) {
    // An installed schema may still lack a key, as older ones do "color-scheme".
    if (!hasKey(e->interfaceSettings, key)) continue;
    std::string signal = std::string("changed::") + key;
    e->settingsHandlers.emplace_back(
        e->interfaceSettings,
        g_signal_connect_swapped(e->interfaceSettings, signal.c_str(), G_CALLBACK(onChanged), e));
  }
  if (GdkScreen* screen = gdk_screen_get_default()) {
    e->settingsHandlers.emplace_back(
        screen, g_signal_connect_swapped(screen, "notify::resolution", G_CALLBACK(onChanged), e));
  }
  if (sessionBusRunning()) {
    // Kept so that disconnectSettings can stop the proxy creation and the Read that follows it;
    // both finish later, from the main loop, with the embedder as their data.
    e->portalCancel = g_cancellable_new();
    g_dbus_proxy_new_for_bus(
        G_BUS_TYPE_SESSION,
        static_cast<GDBusProxyFlags>(G_DBUS_PROXY_FLAGS_DO_NOT_LOAD_PROPERTIES |
                                     G_DBUS_PROXY_FLAGS_DO_NOT_AUTO_START),
        nullptr, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
        "org.freedesktop.portal.Settings", e->portalCancel, onPortalProxy, e);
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
  // Handlers go first: the list holds plain pointers without references, so the objects must still
  // be alive here.
  for (auto& [object, id] : e->settingsHandlers) g_signal_handler_disconnect(object, id);
  e->settingsHandlers.clear();
  // Cancelling comes before the references are dropped, so pending portal calls end in their error
  // branch. The clears also null the fields, which makes a second call harmless.
  if (e->portalCancel) g_cancellable_cancel(e->portalCancel);
  g_clear_object(&e->portalCancel);
  g_clear_object(&e->portal);
  g_clear_object(&e->interfaceSettings);
}

}  // namespace ambrel
