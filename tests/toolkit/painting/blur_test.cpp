/*
 * Checks gaussianBlur on raw cairo image surfaces by reading pixels back from memory. A hard alpha
 * step is blurred along one axis and compared with the exact Gaussian integral, then the tile
 * modes are told apart at the corner of an opaque image. The last test checks that blurred pixels
 * are still valid premultiplied colors. Each test owns its surfaces and destroys them itself.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>

#include "toolkit/painting/blur.h"

namespace ui {
namespace {

// The flush must come before the data pointer is used, so that pending drawing has reached memory.
// ARGB32 keeps alpha in the top byte of a native 32-bit word, which is byte 3 on a little-endian
// machine.
int alphaAt(cairo_surface_t* s, int x, int y) {
  cairo_surface_flush(s);
  const unsigned char* row =
      cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
  return cairo_image_surface_get_format(s) == CAIRO_FORMAT_A8 ? row[x] : row[x * 4 + 3];
}

// Left (or top) half opaque, the rest clear.
cairo_surface_t* stepEdge(cairo_format_t format, int w, int h, bool vertical) {
  cairo_surface_t* s = cairo_image_surface_create(format, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgba(cr, 0.2, 0.4, 0.6, 1);
  if (vertical) {
    cairo_rectangle(cr, 0, 0, w, h / 2);
  } else {
    cairo_rectangle(cr, 0, 0, w / 2, h);
  }
  cairo_fill(cr);
  // Only the drawing context ends here. The caller receives the surface and must destroy it.
  cairo_destroy(cr);
  return s;
}

TEST(GaussianBlur, StepEdgeFollowsTheGaussianProfile) {
  for (cairo_format_t format : {CAIRO_FORMAT_A8, CAIRO_FORMAT_ARGB32}) {
    for (bool vertical : {false, true}) {
      for (double sigma : {1.0, 3.0, 8.0, 20.0}) {
        const int w = vertical ? 3 : 240, h = vertical ? 240 : 3;
        cairo_surface_t* s = stepEdge(format, w, h, vertical);
        // Blur across the edge only: a step from 255 to 0 at 120.
        gaussianBlur(s, vertical ? 0 : sigma, vertical ? sigma : 0, TileMode::clamp);
        // Three sigmas either side is at most 60 pixels, so even sigma 20 samples stay within
        // 60..180 of the 240.
        for (int d = -int(3 * sigma); d <= int(3 * sigma); ++d) {
          const double center = d + 0.5;  // pixel center relative to the edge
          // The blurred step is the Gaussian's tail beyond this pixel. For sigma 1 and d = 0 the
          // center is 0.5 and the value is about 79; d = -1 gives about 176.
          const double want = 255 * 0.5 * std::erfc(center / (sigma * std::sqrt(2.0)));
          const int got = vertical ? alphaAt(s, 1, 120 + d) : alphaAt(s, 120 + d, 1);
          EXPECT_NEAR(got, want, 5) << "sigma " << sigma << " d " << d << " vertical " << vertical;
        }
        cairo_surface_destroy(s);
      }
    }
  }
}

TEST(GaussianBlur, TileModesDecideWhatLiesBeyondTheEdges) {
  for (TileMode mode : {TileMode::clamp, TileMode::decal, TileMode::mirror}) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    gaussianBlur(s, 4, 4, mode);
    // An opaque image stays opaque at its border unless the outside counts as clear.
    const int corner = alphaAt(s, 0, 0);
    // At a corner roughly half the kernel hangs outside along each axis, so with a clear outside
    // only a little over a quarter of 255 remains.
    if (mode == TileMode::decal) {
      EXPECT_LT(corner, 100);
    } else {
      EXPECT_EQ(corner, 255);
    }
    EXPECT_EQ(alphaAt(s, 20, 20), 255);
    cairo_surface_destroy(s);
  }
}

TEST(GaussianBlur, PremultipliedColorsNeverExceedAlpha) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 30, 30);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgba(cr, 1, 0.5, 0.9, 0.7);
  // The end angle 7 is more than two pi, so the arc closes into a full disc.
  cairo_arc(cr, 15, 15, 6, 0, 7);
  cairo_fill(cr);
  cairo_destroy(cr);
  gaussianBlur(s, 2.5, 2.5);
  cairo_surface_flush(s);
  for (int y = 0; y < 30; ++y) {
    // Reading whole 32-bit words makes the shifts below independent of byte order.
    const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                             y * cairo_image_surface_get_stride(s));
    for (int x = 0; x < 30; ++x) {
      const unsigned a = row[x] >> 24;
      // Red was drawn at full strength, so it equals alpha before the blur and even a rounding
      // error of one would show.
      EXPECT_LE((row[x] >> 16) & 0xFF, a);
      EXPECT_LE((row[x] >> 8) & 0xFF, a);
      EXPECT_LE(row[x] & 0xFF, a);
    }
  }
  cairo_surface_destroy(s);
}

}  // namespace
}  // namespace ui
