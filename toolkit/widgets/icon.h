#pragma once

// An icon: one glyph of an icon font, drawn in a square of its size.

#include <optional>
#include <string>
#include <vector>

#include "toolkit/foundation/color.h"
#include "toolkit/foundation/text_direction.h"
#include "toolkit/painting/blend_mode.h"
#include "toolkit/painting/box_shadow.h"
#include "toolkit/widgets/framework.h"

namespace ui {

// Which glyph of which font. Icon fonts name their glyphs by ligatures: shaping the text
// `glyph` in `fontFamily` gives the one glyph (a code point's own text works as well).
struct IconData {
  std::string glyph;
  std::string fontFamily;
  // Mirrored in right-to-left text (arrows that point "forward").
  bool matchTextDirection = false;
  bool operator==(const IconData&) const = default;
};

class Icon : public StatelessWidget {
 public:
  struct Args {
    // Nothing: an empty square of the icon's size.
    std::optional<IconData> icon = {};
    // Unset fields come from the ambient IconTheme.
    std::optional<double> size = {};
    std::optional<double> fill = {};
    std::optional<double> weight = {};
    std::optional<double> grade = {};
    std::optional<double> opticalSize = {};
    std::optional<Color> color = {};
    std::optional<std::vector<BoxShadow>> shadows = {};
    std::optional<std::string> semanticLabel = {};
    std::optional<TextDirection> textDirection = {};
    std::optional<bool> applyTextScaling = {};
    BlendMode blendMode = BlendMode::srcOver;
    KeyRef key = {};
  };
  explicit Icon(Args args) : StatelessWidget(args.key), args_(std::move(args)) {}
  Icon(IconData icon, std::optional<double> size = {}, std::optional<Color> color = {})
      : Icon(Args{.icon = std::move(icon), .size = size, .color = color}) {}
  const Args& args() const { return args_; }
  WidgetRef build(BuildContext& context) const override;

  static constexpr double kDefaultSize = 24.0;

 private:
  Args args_;
};

}  // namespace ui
