#pragma once

// Painting-layer internals shared by the text files; not part of the toolkit's API.

#include <pango/pango.h>

#include "toolkit/foundation/text_direction.h"

namespace ui::detail {

// The shared shaping context for one base direction: unhinted metrics and unrounded glyph
// positions, so that layout is the same at every pixel ratio and never depends on a surface.
PangoContext* pangoContext(TextDirection direction);

// Pango units <-> logical pixels.
inline double fromPango(int v) {
  return static_cast<double>(v) / PANGO_SCALE;
}
inline int toPango(double v) {
  return static_cast<int>(v * PANGO_SCALE + (v < 0 ? -0.5 : 0.5));
}

}  // namespace ui::detail
