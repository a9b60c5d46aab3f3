#pragma once

// The Material surface: a piece of material with a shape, a color, an elevation that casts a
// shadow, an optional outline and an optional clip of its content. Ink (splashes and
// highlights) is painted by the ink responses inside it, clipped to their own shapes.

#include <memory>
#include <optional>

#include "toolkit/foundation/color.h"
#include "toolkit/material/theme_types.h"
#include "toolkit/painting/border_radius.h"
#include "toolkit/rendering/clip.h"
#include "toolkit/widgets/framework.h"

namespace ui {

enum class MaterialType {
  canvas,        // a rectangle in the theme's surface color
  card,          // a rounded rectangle (radius 12) in the surface color
  circle,        // a circle
  button,        // a rounded rectangle (radius 2)
  transparency,  // no fill and no shadow: only a place for ink
};

class Material : public StatelessWidget {
 public:
  struct Args {
    MaterialType type = MaterialType::canvas;
    double elevation = 0;
    // Unset: the theme's surface color (transparent for a transparency).
    std::optional<Color> color = {};
    // Unset: the theme's shadow color.
    std::optional<Color> shadowColor = {};
    // Takes precedence over `borderRadius` and the type's own shape.
    ShapeBorderPtr shape = {};
    std::optional<BorderRadius> borderRadius = {};
    Clip clipBehavior = Clip::none;
    // The outline is drawn over the content (true) or under it.
    bool borderOnForeground = true;
    WidgetRef child = {};
    KeyRef key = {};
  };
  explicit Material(Args args) : StatelessWidget(args.key), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  WidgetRef build(BuildContext& context) const override;

  // The shape a material of these args takes.
  static ShapeBorderPtr effectiveShape(const Args& args);

 private:
  Args args_;
};

}  // namespace ui
