/*
 * Draws into an in-memory cairo image and reads it back as straight colors for comparison. The
 * constructor builds surface, context and canvas in that order, each on top of the one before.
 * Both readers flush the surface first, so that pending drawing is in the pixels, and colorNear
 * then compares colors in 8-bit steps.
 */
#include "support/test_surface.h"

#include <cstdlib>

namespace ui::testing {

TestSurface::TestSurface(int width, int height, Color background)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
  // A new ARGB32 surface is already fully transparent, so a transparent background needs no
  // painting.
  if (background.a > 0) {
    cairo_set_source_rgba(cr_, background.r, background.g, background.b, background.a);
    cairo_paint(cr_);
  }
  canvas_ = std::make_unique<Canvas>(cr_);
}

TestSurface::~TestSurface() {
  // The canvas draws through cr_, so it goes first.
  canvas_.reset();
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

Color TestSurface::pixel(int x, int y) {
  cairo_surface_flush(surface_);
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::transparent();
  const auto* row = reinterpret_cast<const std::uint32_t*>(
      cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_));
  const std::uint32_t px = row[x];
  const double a = (px >> 24) / 255.0;
  if (a == 0) return Color::transparent();
  // Cairo stores premultiplied channels, so each is divided by alpha: 128 at alpha 128 gives 1.0.
  // The zero-alpha return above prevents a division by zero.
  auto ch = [a](std::uint32_t v) { return std::min(1.0, (v & 0xFF) / 255.0 / a); };
  return Color(a, ch(px >> 16), ch(px >> 8), ch(px));
}

void TestSurface::writePng(const std::string& path) {
  cairo_surface_flush(surface_);
  cairo_surface_write_to_png(surface_, path.c_str());
}

::testing::AssertionResult colorNear(const Color& actual, const Color& expected, int tolerance) {
  const int d[4] = {actual.alpha8() - expected.alpha8(), actual.red8() - expected.red8(),
                    actual.green8() - expected.green8(), actual.blue8() - expected.blue8()};
  // Color channels of an (almost) transparent pixel carry no information.
  const bool transparent = actual.alpha8() <= tolerance && expected.alpha8() <= tolerance;
  for (int i = 0; i < 4; ++i) {
    if (std::abs(d[i]) > tolerance && !(transparent && i > 0)) {
      return ::testing::AssertionFailure()
             << "got " << actual << ", want " << expected << " (within " << tolerance << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace ui::testing
