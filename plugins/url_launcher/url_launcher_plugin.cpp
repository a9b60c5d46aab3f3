// Channel "url_launcher": opens URLs with the desktop's default handler. There is no in-app
// web view on this desktop: the in-app modes open the desktop's browser too, and only for
// web addresses, and closing an in-app view is not offered.

#include "plugins/url_launcher/url_launcher_plugin.h"

#include <gio/gio.h>

#include "plugins/common/method_channel.h"

namespace {

using namespace ambrel::plugins;

// The handler for the URL's scheme, or nullptr. Only URLs with a scheme are launched: a
// bare path would otherwise be taken as a local file to open.
GAppInfo* handlerFor(const std::string& url) {
  gchar* scheme = g_uri_parse_scheme(url.c_str());
  if (!scheme) return nullptr;
  GAppInfo* info = g_app_info_get_default_for_uri_scheme(scheme);
  if (!info && g_ascii_strcasecmp(scheme, "file") == 0) {
    // file: URLs are opened by content type, not by a scheme handler.
    GFile* file = g_file_new_for_uri(url.c_str());
    info = g_file_query_default_handler(file, nullptr, nullptr);
    g_object_unref(file);
  }
  g_free(scheme);
  return info;
}

void canLaunch(AmbrelMethodCall* call, const msgpack::object& args) {
  auto url = textArg(args, "url");
  if (!url) {
    respondError(call, "bad_args", "canLaunch needs a \"url\"");
    return;
  }
  GAppInfo* info = handlerFor(*url);
  respondValue(call, info != nullptr);
  if (info) g_object_unref(info);
}

void launch(AmbrelMethodCall* call, const msgpack::object& args) {
  auto url = textArg(args, "url");
  if (!url) {
    respondError(call, "bad_args", "launch needs a \"url\"");
    return;
  }
  gchar* scheme = g_uri_parse_scheme(url->c_str());
  if (!scheme) {
    respondError(call, "bad_args", "Not a URL: " + *url);
    return;
  }
  std::string mode = textArg(args, "mode").value_or("platformDefault");
  bool web = g_ascii_strcasecmp(scheme, "http") == 0 || g_ascii_strcasecmp(scheme, "https") == 0;
  g_free(scheme);
  if ((mode == "inAppWebView" || mode == "inAppBrowserView") && !web) {
    respondError(call, "bad_args", "Only http and https URLs open in an in-app view: " + *url);
    return;
  }
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(url->c_str(), nullptr, &error)) {
    std::string message = error ? error->message : "unknown error";
    g_clear_error(&error);
    respondError(call, "launch_failed", "Could not open " + *url + ": " + message);
    return;
  }
  respondValue(call, true);
}

// Which launch modes this desktop carries out as asked: its default handler, which is an
// external application. The in-app modes are only approximated by the browser.
void supportsMode(AmbrelMethodCall* call, const msgpack::object& args) {
  std::string mode = textArg(args, "mode").value_or("platformDefault");
  respondValue(call, mode == "platformDefault" || mode == "externalApplication");
}

}  // namespace

extern "C" void url_launcher_plugin_register_with_registrar(AmbrelPluginRegistrar* registrar) {
  serveChannel(registrar, "url_launcher",
               {{"canLaunch", canLaunch}, {"launch", launch}, {"supportsMode", supportsMode}});
}
