/*
 * Chooses per-platform defaults for component density and page transitions, using plain switches
 * on the target platform and one map lookup.
 */
#include "toolkit/material/visual_density.h"

namespace ui {

TargetPlatform defaultTargetPlatform() {
  return TargetPlatform::linux;
}

VisualDensity VisualDensity::defaultDensityForPlatform(TargetPlatform platform) {
  switch (platform) {
    case TargetPlatform::linux:
    case TargetPlatform::macOS:
    case TargetPlatform::windows:
      return compact();
    case TargetPlatform::android:
    case TargetPlatform::fuchsia:
    case TargetPlatform::iOS:
      return standard();
  }
  // Reached only by a value outside the enumerators. With no default label, compilers can warn
  // when a new platform is left out of the switch.
  return standard();
}

VisualDensity VisualDensity::adaptivePlatformDensity() {
  return defaultDensityForPlatform(defaultTargetPlatform());
}

PageTransition PageTransitionsTheme::platformDefault(TargetPlatform platform) {
  switch (platform) {
    case TargetPlatform::android:
      return PageTransition::fadeUpwards;
    case TargetPlatform::iOS:
      return PageTransition::cupertino;
    default:
      return PageTransition::zoom;
  }
}

// An entry wins even if it is PageTransition::none; only a missing key falls back.
PageTransition PageTransitionsTheme::builderFor(TargetPlatform platform) const {
  auto it = builders.find(platform);
  return it != builders.end() ? it->second : platformDefault(platform);
}

}  // namespace ui
