#include "toolkit/platform/headless_platform.h"

#include <cairo.h>

#include <cstring>

#include "toolkit/painting/image.h"

namespace ui {

HeadlessPlatform::HeadlessPlatform(Size viewSize, double pixelRatio) {
  updateMetrics({viewSize, pixelRatio});
  updateFocus(true);
}

void HeadlessPlatform::present(const std::uint8_t* pixels, int width, int height, int stride) {
  ++presentCount_;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_surface_flush(surface);
  unsigned char* dst = cairo_image_surface_get_data(surface);
  int dstStride = cairo_image_surface_get_stride(surface);
  if (dst && pixels) {
    for (int y = 0; y < height; ++y) {
      std::memcpy(dst + y * dstStride, pixels + y * stride, static_cast<std::size_t>(width) * 4);
    }
  }
  cairo_surface_mark_dirty(surface);
  lastFrame_ = Image::fromSurface(surface);
  cairo_surface_destroy(surface);
}

}  // namespace ui
