/*
 * Reads an address value into a request and hands requests to one process-wide opener, which can
 * be swapped at run time. While that opener is empty, the request goes to the launcher plugin,
 * whose errors are only printed.
 */
#include "client/src/utils/url_opener.h"

#include <utility>

#include "client/src/utils/debug_print.h"
#include "client/src/utils/plugin_method.h"

namespace zorv {
namespace {

// Built on first use and returned by reference, so that setUrlOpener can replace the stored
// function itself.
UrlOpener& currentOpener() {
  static UrlOpener opener;
  return opener;
}

void openWithPlugin(const UrlRequest& request) {
  Value args = Value::map({{"url", Value(request.url)}});
  if (request.target) args.asMap()->set("target", Value(*request.target));
  // The callback keeps its own copy, since the reply may arrive after `request` is gone.
  std::string url = request.url;
  callPluginMethod("url_launcher", "launch", std::move(args))
      .then([url](const ui::Future<Value>& reply) {
        if (reply.hasError()) debugPrint("Cannot open " + url + ": " + reply.errorMessage());
      });
}

}  // namespace

std::optional<UrlRequest> parseUrlRequest(const Value& value) {
  if (const auto* text = value.ifString()) {
    if (text->empty()) return std::nullopt;
    return UrlRequest{*text, std::nullopt};
  }
  if (value.isMap()) {
    const Value& url = value.asMap()->get("url");
    if (!url.isString() || url.asString().empty()) return std::nullopt;
    const Value& target = value.asMap()->get("target");
    // A target that is not text is dropped, but the address is still used.
    return UrlRequest{url.asString(), target.isString()
                                          ? std::optional<std::string>(target.asString())
                                          : std::nullopt};
  }
  return std::nullopt;
}

void openUrl(const UrlRequest& request) {
  if (auto& opener = currentOpener()) {
    opener(request);
  } else {
    openWithPlugin(request);
  }
}

UrlOpener setUrlOpener(UrlOpener opener) {
  return std::exchange(currentOpener(), std::move(opener));
}

}  // namespace zorv
