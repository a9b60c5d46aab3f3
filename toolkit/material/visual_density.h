#pragma once

#include <map>
#include <optional>
#include <string_view>

#include "toolkit/foundation/geometry.h"

namespace ui {

enum class TargetPlatform { android, fuchsia, iOS, linux, macOS, windows };

// How tightly components pack: 0 is the standard size; each step of -1 takes 4 logical pixels
// off a component's height (vertical) or width (horizontal). Range -4..4.
struct VisualDensity {
  double horizontal = 0.0;
  double vertical = 0.0;

  static constexpr VisualDensity standard() { return {0.0, 0.0}; }
  static constexpr VisualDensity comfortable() { return {-1.0, -1.0}; }
  static constexpr VisualDensity compact() { return {-2.0, -2.0}; }
  // Compact where a mouse is the usual pointer (desktops), standard on touch platforms.
  static VisualDensity defaultDensityForPlatform(TargetPlatform platform);
  static VisualDensity adaptivePlatformDensity();

  // How much a component's minimum size grows (or shrinks) at this density.
  Offset baseSizeAdjustment() const { return {horizontal * 4.0, vertical * 4.0}; }

  static VisualDensity lerp(const VisualDensity& a, const VisualDensity& b, double t) {
    return {a.horizontal + (b.horizontal - a.horizontal) * t,
            a.vertical + (b.vertical - a.vertical) * t};
  }
  bool operator==(const VisualDensity&) const = default;
};

// The platform the app presents itself as; this shell runs on Linux.
TargetPlatform defaultTargetPlatform();

// Route transitions: the look a pushed page enters with.
enum class PageTransition {
  fadeUpwards,
  openUpwards,
  cupertino,
  zoom,
  none,
  predictive,
  fadeForwards
};

// One transition per platform; a platform without an entry uses its own default.
struct PageTransitionsTheme {
  std::map<TargetPlatform, PageTransition> builders;

  // android fade-upwards, iOS cupertino, desktops zoom.
  static PageTransition platformDefault(TargetPlatform platform);
  PageTransition builderFor(TargetPlatform platform) const;
  bool operator==(const PageTransitionsTheme&) const = default;
};

}  // namespace ui
