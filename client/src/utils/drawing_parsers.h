#pragma once

// The paint of canvas drawing and of text foregrounds and backgrounds.

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "client/src/models/control.h"
#include "toolkit/material/theme_data.h"
#include "toolkit/painting/paint.h"
#include "toolkit/painting/shader.h"

namespace zorv {

// {"color", "blend_mode", "anti_alias", "blur_image", "gradient", "stroke_miter_limit",
// "stroke_width", "stroke_cap", "stroke_join", "style"}.
std::optional<ui::Paint> parsePaint(const Value& value, const ui::ThemeData* theme,
                                    std::optional<ui::Paint> defaultValue = {});
std::optional<ui::Paint> getPaint(const Control& c, std::string_view name,
                                  const ui::ThemeData* theme,
                                  std::optional<ui::Paint> defaultValue = {});
// A gradient in canvas coordinates: "linear" needs "begin" and "end", "radial" and "sweep" a
// "center" (offsets); a missing one throws ParseError. Another type gives null.
std::shared_ptr<const ui::Shader> parsePaintGradient(const Value& value,
                                                     const ui::ThemeData* theme);
// The paint map's "stroke_dash_pattern", numbers only.
std::optional<std::vector<double>> parsePaintStrokeDashPattern(const Value& paint);
std::optional<std::vector<double>> getPaintStrokeDashPattern(const Control& c,
                                                             std::string_view name);
// "fill" unless "stroke".
ui::PaintingStyle parsePaintingStyle(const Value& value);

}  // namespace zorv
