#pragma once

// Shadows, gradients, images, box decorations, blend modes and filters of control properties.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "client/src/models/control.h"
#include "toolkit/material/theme_data.h"
#include "toolkit/painting/blend_mode.h"
#include "toolkit/painting/box_decoration.h"
#include "toolkit/painting/box_fit.h"
#include "toolkit/painting/box_shadow.h"
#include "toolkit/painting/decoration_image.h"
#include "toolkit/painting/filters.h"
#include "toolkit/painting/gradient.h"

namespace zorv {

// {"color", "offset", "blur_style", "blur_radius", "spread_radius"}.
std::optional<ui::BoxShadow> parseBoxShadow(const Value& value, const ui::ThemeData* theme);
// A list of shadow maps, or one map; absent for null.
std::optional<std::vector<ui::BoxShadow>> parseBoxShadows(const Value& value,
                                                          const ui::ThemeData* theme);
std::optional<std::vector<ui::BoxShadow>> getBoxShadows(const Control& c, std::string_view name,
                                                        const ui::ThemeData* theme);

// Every entry must be a color: one that is not throws ParseError.
std::vector<ui::Color> parseColors(const Value& list, const ui::ThemeData* theme);
// Entries that are not numbers are dropped; empty means evenly spaced.
std::vector<double> parseGradientStops(const Value& list);
std::optional<double> parseRotation(const Value& value);
ui::TileMode parseTileMode(const Value& value, ui::TileMode defaultValue = ui::TileMode::clamp);
// {"_type": "linear" | "radial" | "sweep", "colors", "stops", "rotation", ...}; another type is
// no gradient. Colors are required.
std::shared_ptr<const ui::Gradient> parseGradient(const Value& value, const ui::ThemeData* theme);
std::shared_ptr<const ui::Gradient> getGradient(const Control& c, std::string_view name,
                                                const ui::ThemeData* theme);

std::optional<ui::BlendMode> parseBlendMode(const Value& value,
                                            std::optional<ui::BlendMode> defaultValue = {});
std::optional<ui::BlendMode> getBlendMode(const Control& c, std::string_view name,
                                          std::optional<ui::BlendMode> defaultValue = {});
// {"color", "blend_mode"}: only when both parse.
std::optional<ui::ColorFilter> parseColorFilter(const Value& value, const ui::ThemeData* theme);
std::optional<ui::ColorFilter> getColorFilter(const Control& c, std::string_view name,
                                              const ui::ThemeData* theme);
// A sigma, [x] / [x, y], or {"sigma_x", "sigma_y", "tile_mode"}; other kinds blur by 0.
std::shared_ptr<const ui::ImageFilter> parseBlur(const Value& value);
std::shared_ptr<const ui::ImageFilter> getBlur(const Control& c, std::string_view name);

std::optional<ui::BoxFit> parseBoxFit(const Value& value, std::optional<ui::BoxFit> d = {});
ui::ImageRepeat parseImageRepeat(const Value& value);
ui::FilterQuality parseFilterQuality(const Value& value,
                                     ui::FilterQuality defaultValue = ui::FilterQuality::medium);

// Turns an image source ("src": URL, asset path, base64 text or bytes) into an image, or null.
// Image sources belong to the image renderers; bytes are decoded here when no loader is given.
using ImageSourceLoader = std::function<std::shared_ptr<const ui::Image>(const Value& src)>;
std::optional<ui::DecorationImage> parseDecorationImage(const Value& value,
                                                        const ui::ThemeData* theme,
                                                        const ImageSourceLoader& loader = {});
std::optional<ui::DecorationImage> getDecorationImage(const Control& c, std::string_view name,
                                                      const ui::ThemeData* theme,
                                                      const ImageSourceLoader& loader = {});

// A circle drops the border radius; the blend mode needs a color or a gradient.
ui::BoxDecorationPtr boxDecorationFromDetails(
    std::optional<ui::BlendMode> blendMode, std::shared_ptr<const ui::BoxBorder> border,
    std::optional<ui::BorderRadius> borderRadius, std::vector<ui::BoxShadow> shadows,
    std::optional<ui::Color> color, std::shared_ptr<const ui::Gradient> gradient,
    std::optional<ui::DecorationImage> image, ui::BoxShape shape);
ui::BoxDecorationPtr parseBoxDecoration(const Value& value, const ui::ThemeData* theme,
                                        ui::BoxDecorationPtr defaultValue = nullptr,
                                        const ImageSourceLoader& loader = {});
ui::BoxDecorationPtr getBoxDecoration(const Control& c, std::string_view name,
                                      const ui::ThemeData* theme,
                                      const ImageSourceLoader& loader = {});

}  // namespace zorv
