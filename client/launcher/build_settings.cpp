/*
 * Turns the setting texts compiled in here into the booleans of BuildSettings.
 */
#include "client/launcher/build_settings.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace zorv {

namespace {
constexpr std::string_view kHideWindowOnStart = "None";
constexpr std::string_view kShowAppBootScreen = "False";
constexpr std::string_view kShowAppStartupScreen = "False";
}  // namespace

bool parseBuildSetting(std::string_view text) {
  std::string lower(text);
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower == "true";
}

BuildSettings BuildSettings::fromBuild() {
  // Initialised by position, so the order must follow the fields of BuildSettings.
  return BuildSettings{parseBuildSetting(kHideWindowOnStart), parseBuildSetting(kShowAppBootScreen),
                       parseBuildSetting(kShowAppStartupScreen)};
}

}  // namespace zorv
