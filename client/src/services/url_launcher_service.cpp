/*
 * Turns the service's methods into calls on the host's "url_launcher" plugin channel. Both
 * "launch_url" and the opener installed by init() end in launch(), which settles the mode, fills
 * in defaults and builds the plugin's arguments. The opener that was in place before init() is
 * kept in previousOpener_ and put back by dispose().
 */
#include "client/src/services/url_launcher_service.h"

#include <array>
#include <stdexcept>

#include "client/src/utils/debug_print.h"
#include "client/src/utils/plugin_method.h"

namespace zorv {

namespace {

constexpr const char* kChannel = "url_launcher";

// Serves both directions: parseLaunchMode looks up the name and launchModeName the mode. A new
// LaunchMode needs a row here, or it is sent as "platformDefault".
constexpr std::array<std::pair<LaunchMode, std::string_view>, 5> kModes{{
    {LaunchMode::platformDefault, "platformDefault"},
    {LaunchMode::inAppWebView, "inAppWebView"},
    {LaunchMode::inAppBrowserView, "inAppBrowserView"},
    {LaunchMode::externalApplication, "externalApplication"},
    {LaunchMode::externalNonBrowserApplication, "externalNonBrowserApplication"},
}};

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// A value of another kind counts as missing: "yes" gives the fallback, not true.
bool boolOr(const ValueMap& map, std::string_view key, bool fallback) {
  const Value& v = map.get(key);
  return v.isBool() ? v.asBool() : fallback;
}

const ValueMap& mapArg(const ValueMap& args, std::string_view key) {
  // Static because the function returns a reference, which must outlive the call.
  static const ValueMap kEmpty;
  const Value& v = args.get(key);
  return v.isMap() ? *v.asMap() : kEmpty;
}

// Throws when the argument yields no request, so the callers can use the result unchecked.
UrlRequest requestOf(const ValueMap& args) {
  auto request = parseUrlRequest(args.get("url"));
  if (!request) throw std::runtime_error("UrlLauncher needs a \"url\"");
  return *request;
}

}  // namespace

LaunchMode parseLaunchMode(const Value& value) {
  if (const std::string* name = value.ifString()) {
    for (const auto& [mode, modeName] : kModes) {
      if (sameIgnoringCase(*name, modeName)) return mode;
    }
  }
  return LaunchMode::platformDefault;
}

std::string_view launchModeName(LaunchMode mode) {
  for (const auto& [m, name] : kModes) {
    if (m == mode) return name;
  }
  return "platformDefault";
}

std::string UrlLauncherService::printedArgs(const std::string& method, const ValueMap& args) const {
  // Request headers carry credentials: only their names are printed.
  const Value& config = args.get("web_view_configuration");
  if (!config.isMap() || !config.asMap()->get("headers").isMap()) {
    return MethodService::printedArgs(method, args);
  }
  // Copies are changed at both levels, the configuration and the arguments, so the launch itself
  // still gets the real header values.
  auto shownConfig = std::make_shared<ValueMap>(*config.asMap());
  auto names = std::make_shared<ValueMap>();
  for (const auto& [name, value] : *config.asMap()->get("headers").asMap()) names->set(name, "***");
  shownConfig->set("headers", Value(names));
  ValueMap shown = args;
  shown.set("web_view_configuration", Value(shownConfig));
  return Value(std::make_shared<ValueMap>(shown)).toString();
}

void UrlLauncherService::init() {
  MethodService::init();
  // The opener captures nothing of this service, since launch() is static. A control's click has
  // nobody waiting for the result, so a failure is printed here.
  previousOpener_ = setUrlOpener([](const UrlRequest& request) {
    std::string url = request.url;
    launch(request, LaunchMode::platformDefault).then([url](const ui::Future<Value>& done) {
      if (done.hasError()) debugPrint("Cannot open " + url + ": " + done.errorMessage());
    });
  });
}

void UrlLauncherService::dispose() {
  if (previousOpener_) setUrlOpener(std::move(*previousOpener_));
  // Emptied so that a second dispose() does not install an opener again.
  previousOpener_.reset();
  MethodService::dispose();
}

ui::Future<Value> UrlLauncherService::launch(const UrlRequest& request, LaunchMode mode,
                                             const ValueMap& webViewConfiguration,
                                             const ValueMap& browserConfiguration) {
  // Only platformDefault gives way to "_blank"; a mode that was asked for explicitly stays.
  if (request.target == "_blank" && mode == LaunchMode::platformDefault) {
    mode = LaunchMode::externalApplication;
  }
  auto headers = std::make_shared<ValueMap>();
  if (const Value& given = webViewConfiguration.get("headers"); given.isMap()) {
    for (const auto& [key, value] : *given.asMap()) {
      // Header values that are not text are sent as their printed form, so the plugin gets a map
      // of texts.
      headers->set(key, value.isString() ? value : Value(value.toString()));
    }
  }
  Value args = Value::map({
      {"url", request.url},
      {"mode", std::string(launchModeName(mode))},
      {"enable_javascript", boolOr(webViewConfiguration, "enable_javascript", true)},
      {"enable_dom_storage", boolOr(webViewConfiguration, "enable_dom_storage", true)},
      {"headers", Value(headers)},
      {"show_title", boolOr(browserConfiguration, "show_title", false)},
      {"target", request.target ? Value(*request.target) : Value()},
  });
  ui::Promise<Value> done;
  // Only success or failure is passed on: whatever the plugin returns, a successful launch
  // completes with null.
  callPluginMethod(kChannel, "launch", std::move(args)).then([done](const ui::Future<Value>& r) {
    if (r.hasError()) {
      done.fail(r.error());
    } else {
      done.complete(Value());
    }
  });
  return done.future();
}

ui::Future<Value> UrlLauncherService::call(const std::string& method, const ValueMap& args) {
  if (method == "launch_url") {
    UrlRequest request = requestOf(args);
    // A target carried by the url wins; the window name only fills the gap. A name of "_blank"
    // then also makes launch() pick the external application.
    if (!request.target) {
      if (const Value& name = args.get("web_only_window_name"); name.isString()) {
        request.target = name.asString();
      }
    }
    return launch(request, parseLaunchMode(args.get("mode")),
                  mapArg(args, "web_view_configuration"), mapArg(args, "browser_configuration"));
  }
  if (method == "can_launch_url") {
    return callPluginMethod(kChannel, "canLaunch", Value::map({{"url", requestOf(args).url}}));
  }
  if (method == "close_in_app_web_view") {
    return callPluginMethod(kChannel, "closeWebView", Value());
  }
  if (method == "open_window") return ui::readyFuture(Value());  // in-browser builds only
  // Both names ask the plugin the same question. A missing or unknown mode asks about
  // platformDefault.
  if (method == "supports_launch_mode" || method == "supports_close_for_launch_mode") {
    return callPluginMethod(
        kChannel, "supportsMode",
        Value::map({{"mode", std::string(launchModeName(parseLaunchMode(args.get("mode"))))}}));
  }
  return unknownMethod(method);
}

}  // namespace zorv
