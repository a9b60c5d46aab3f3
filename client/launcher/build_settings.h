#pragma once

// Settings baked into the build as texts; this build ships them all switched off.

#include <string_view>

namespace zorv {

// "true" / "false" in any case; anything else (including "None") reads as false.
bool parseBuildSetting(std::string_view text);

struct BuildSettings {
  bool hideWindowOnStart = false;
  bool showAppBootScreen = false;
  bool showAppStartupScreen = false;

  static BuildSettings fromBuild();
};

}  // namespace zorv
