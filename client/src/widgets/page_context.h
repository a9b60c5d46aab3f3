#pragma once

// What a page tells the views below it: its theme mode, the platform's brightness and its
// design (Material, or iOS-style for an adaptive page on an Apple platform). Views that read
// it rebuild when any of the three changes; an embedded page falls back to the enclosing
// page's theme mode.

#include <optional>

#include "client/src/models/control.h"
#include "client/src/utils/theme_parsers.h"
#include "client/src/zorv_backend.h"
#include "toolkit/widgets/framework.h"

namespace zorv {

enum class PageDesign { material, cupertino };

class PageContext : public ui::InheritedWidget {
 public:
  PageContext(std::optional<ThemeMode> themeMode, PlatformBrightness brightness, PageDesign design,
              ui::WidgetRef child)
      : ui::InheritedWidget(std::move(child), nullptr),
        themeMode_(themeMode),
        brightness_(brightness),
        design_(design) {}

  std::optional<ThemeMode> themeMode() const { return themeMode_; }
  PlatformBrightness platformBrightness() const { return brightness_; }
  PageDesign design() const { return design_; }

  bool updateShouldNotify(const ui::InheritedWidget& old) const override {
    const auto& o = static_cast<const PageContext&>(old);
    return o.themeMode_ != themeMode_ || o.brightness_ != brightness_ || o.design_ != design_;
  }

  // The nearest page's context, subscribing `context`; null outside a page.
  static const PageContext* of(ui::BuildContext& context) {
    return context.dependOnInheritedWidgetOfExactType<PageContext>();
  }

 private:
  std::optional<ThemeMode> themeMode_;
  PlatformBrightness brightness_;
  PageDesign design_;
};

// iOS-style exactly when the page is adaptive (itself or through its parents) and its
// "platform" names iOS or macOS, in any case.
PageDesign choosePageDesign(const Control& page);

}  // namespace zorv
