#pragma once

// The look of the icons below: color, opacity, size, the variable axes of icon fonts that
// have them, shadows. Unset fields leave the choice to the theme further up, and in the end to
// the icon's defaults (24 logical pixels, black at full opacity).

#include <optional>
#include <vector>

#include "toolkit/foundation/color.h"
#include "toolkit/painting/box_shadow.h"
#include "toolkit/widgets/framework.h"

namespace ui {

struct IconThemeData {
  std::optional<Color> color;
  // Whether the icon grows with the view's text scale.
  std::optional<bool> applyTextScaling;
  std::optional<double> fill;
  std::optional<double> opacity;
  std::optional<double> size;
  std::optional<double> opticalSize;
  std::optional<double> grade;
  std::optional<double> weight;
  std::optional<std::vector<BoxShadow>> shadows;

  // This record with every field that `over` sets replaced.
  IconThemeData merge(const IconThemeData& over) const;
  // Colors and numbers blend; the rest switches at the midpoint.
  static IconThemeData lerp(const IconThemeData& a, const IconThemeData& b, double t);
  bool operator==(const IconThemeData&) const = default;
};

class IconTheme : public InheritedWidget {
 public:
  IconTheme(IconThemeData data, WidgetRef child, KeyRef key = nullptr)
      : InheritedWidget(std::move(child), std::move(key)), data_(std::move(data)) {}
  // `data` merged onto the ambient icon theme.
  static WidgetRef merge(IconThemeData data, WidgetRef child);

  const IconThemeData& data() const { return data_; }
  bool updateShouldNotify(const InheritedWidget& old) const override {
    return static_cast<const IconTheme&>(old).data_ != data_;
  }
  // The nearest theme (empty without one), subscribing `context`.
  static IconThemeData of(BuildContext& context);

 private:
  IconThemeData data_;
};

}  // namespace ui
