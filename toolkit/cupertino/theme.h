#pragma once

#include <memory>
#include <optional>

#include "toolkit/cupertino/colors.h"
#include "toolkit/foundation/color.h"
#include "toolkit/widgets/framework.h"
#include "toolkit/widgets/media_query.h"

namespace ui {

// The iOS-style text theme. The styles themselves land with the text layer's TextStyle;
// until then it carries the colors the styles are derived with.
struct CupertinoTextThemeData {
  std::optional<Color> primaryColor;       // links and actions
  std::optional<Color> navTitleTextColor;  // navigation bar titles
  bool operator==(const CupertinoTextThemeData&) const = default;
};

// Colors of iOS-style components. Unset values resolve, against the brightness in effect, to
// the platform's defaults (system blue, white/black, translucent bar chrome).
struct CupertinoThemeData {
  std::optional<Brightness> brightness;
  std::optional<CupertinoDynamicColor> primaryColor;
  std::optional<CupertinoDynamicColor> primaryContrastingColor;
  CupertinoTextThemeData textTheme;
  std::optional<CupertinoDynamicColor> barBackgroundColor;
  std::optional<CupertinoDynamicColor> scaffoldBackgroundColor;
  // Whether iOS-style components that normally keep their own colors follow this theme too.
  std::optional<bool> applyThemeToAll;

  // Every color resolved for `platformBrightness` (used when `brightness` is unset).
  struct Resolved {
    Brightness brightness;
    Color primaryColor, primaryContrastingColor, barBackgroundColor, scaffoldBackgroundColor;
    Color textPrimaryColor, navTitleTextColor;
    bool applyThemeToAll;
  };
  Resolved resolve(Brightness platformBrightness) const;

  bool operator==(const CupertinoThemeData&) const = default;
};

// Gives its subtree an iOS-style theme.
class CupertinoTheme : public InheritedWidget {
 public:
  CupertinoTheme(CupertinoThemeData data, WidgetRef child, KeyRef key = nullptr)
      : InheritedWidget(std::move(child), std::move(key)), data_(std::move(data)) {}
  const CupertinoThemeData& data() const { return data_; }
  bool updateShouldNotify(const InheritedWidget& old) const override {
    return static_cast<const CupertinoTheme&>(old).data_ != data_;
  }

  // The nearest theme (subscribing `context`), or the default theme when there is none.
  static const CupertinoThemeData& of(BuildContext& context);
  // The nearest theme resolved against the nearest media query's platform brightness.
  static CupertinoThemeData::Resolved resolvedOf(BuildContext& context);
  static Brightness brightnessOf(BuildContext& context);

 private:
  CupertinoThemeData data_;
};

}  // namespace ui
