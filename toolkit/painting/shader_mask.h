#pragma once

#include <functional>

#include "toolkit/painting/blend_mode.h"
#include "toolkit/painting/shader.h"

namespace ui {

class Canvas;
struct Rect;

// Paints `child` into a layer, then draws `shader` over `bounds` with `mode` (dstIn keeps
// the child where the shader is opaque), and composites the result.
void paintShaderMask(Canvas& canvas, const Rect& bounds, const Shader& shader, BlendMode mode,
                     const std::function<void(Canvas&)>& child);

}  // namespace ui
