#pragma once

#include "toolkit/painting/filters.h"

using cairo_surface_t = struct _cairo_surface;

namespace ui {

// Gaussian blur of a premultiplied ARGB32 (or A8) image surface in place, sigma in pixels per axis.
// Three box passes per axis approximate the Gaussian; pixels beyond the edges are read per
// `tileMode` (decal: transparent).
void gaussianBlur(cairo_surface_t* surface, double sigmaX, double sigmaY,
                  TileMode tileMode = TileMode::decal);

// How far a blur of `sigma` visibly spreads (3 sigma, rounded up).
int blurExtent(double sigma);

}  // namespace ui
