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
  width_ = width;
  height_ = height;
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  pixels_.resize(row * static_cast<std::size_t>(height));
  if (pixels) {
    for (int y = 0; y < height; ++y)
      std::memcpy(pixels_.data() + y * row, pixels + y * stride, row);
  }
  lastFrame_.reset();
}

std::shared_ptr<Image> HeadlessPlatform::lastFrame() const {
  if (lastFrame_ || presentCount_ == 0) return lastFrame_;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
  cairo_surface_flush(surface);
  unsigned char* dst = cairo_image_surface_get_data(surface);
  const int dstStride = cairo_image_surface_get_stride(surface);
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  if (dst) {
    for (int y = 0; y < height_; ++y)
      std::memcpy(dst + y * dstStride, pixels_.data() + y * row, row);
  }
  cairo_surface_mark_dirty(surface);
  lastFrame_ = Image::fromSurface(surface);
  cairo_surface_destroy(surface);
  return lastFrame_;
}

}  // namespace ui
