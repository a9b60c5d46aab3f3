#pragma once

// Routes as URIs: the parts of a route text, the normalised form every route from the
// platform takes, and the parser between the platform's route information and the route text
// the page reports.

#include <optional>
#include <string>

#include "toolkit/platform/route_information.h"

namespace zorv {

// A URI reference split into its parts (scheme ":" "//" authority path "?" query "#"
// fragment). Absent parts are empty optionals, so that "/a?" keeps its empty query.
struct RouteUri {
  std::string scheme = {};
  std::optional<std::string> authority = {};
  std::string path = {};
  std::optional<std::string> query = {};
  std::optional<std::string> fragment = {};

  // Nothing when `text` is not a URI: a bad scheme, a broken percent escape or a port that
  // is not a number. Spaces and control characters are escaped.
  static std::optional<RouteUri> parse(const std::string& text);
  std::string toString() const;
};

// The path ("/" when empty) with the query and fragment when they are not empty; scheme and
// host go, the state stays. A URI that does not parse becomes "/".
ui::RouteInformation normalize(const ui::RouteInformation& info);

class RouteParser {
 public:
  // The route text of `info`: its URI in text form ("/" when it is not a URI).
  std::string parseRouteInformation(const ui::RouteInformation& info) const;
  // `route` as route information (parsed as a URI; "/" when it is not one).
  ui::RouteInformation restoreRouteInformation(const std::string& route) const;
};

}  // namespace zorv
