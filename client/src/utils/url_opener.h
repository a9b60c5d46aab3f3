#pragma once

// The one place where the client opens an address for a control ("url" of boxes, buttons,
// spans and tiles). By default the address goes to the host's URL launcher plugin; the URL
// launcher service takes over with `setUrlOpener` once it is bound, so that every control
// follows the service's rules.

#include <functional>
#include <optional>
#include <string>

#include "client/src/protocol/value.h"

namespace zorv {

struct UrlRequest {
  std::string url;
  // "_blank" asks for an external application; any other text names a window.
  std::optional<std::string> target;

  bool operator==(const UrlRequest&) const = default;
};

// A control's "url" value: a text, or a map with "url" (text) and "target" (text or null).
// Anything else, and an empty address, means no address.
std::optional<UrlRequest> parseUrlRequest(const Value& value);

using UrlOpener = std::function<void(const UrlRequest&)>;

// Hands the request to the current opener. Failures are printed, never thrown.
void openUrl(const UrlRequest& request);

// Replaces the opener (an empty function restores the default); returns the previous one.
UrlOpener setUrlOpener(UrlOpener opener);

}  // namespace zorv
