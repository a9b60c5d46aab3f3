/*
 * Keeps the latest presented frame as packed 4-byte pixels in a reused buffer, and builds an image
 * from it only when lastFrame asks. Both present paths write through copyRect, which counts the
 * copied pixels, and they drop the cached image when the buffer may have changed.
 */
#include "toolkit/platform/headless_platform.h"

#include <cairo.h>

#include <cstring>

#include "toolkit/painting/image.h"

namespace ui {

HeadlessPlatform::HeadlessPlatform(Size viewSize, double pixelRatio) {
  // No client can be attached during construction, so these calls only store the starting state.
  updateMetrics({viewSize, pixelRatio});
  updateFocus(true);
}

void HeadlessPlatform::present(const std::uint8_t* pixels, int width, int height, int stride) {
  ++presentCount_;
  width_ = width;
  height_ = height;
  // Size and buffer must be set before copyRect, which derives its row length from width_.
  pixels_.resize(static_cast<std::size_t>(width) * 4 * static_cast<std::size_t>(height));
  if (pixels) copyRect(pixels, stride, 0, 0, width, height);
  lastFrame_.reset();
}

void HeadlessPlatform::copyRect(const std::uint8_t* pixels, int stride, int left, int top,
                                int right, int bottom) {
  // Kept rows have no padding, while source rows lie stride bytes apart. With width 100, left 10
  // and right 30, each row copies 80 bytes at offset 40 of a 400-byte row.
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  const std::size_t span = static_cast<std::size_t>(right - left) * 4;
  for (int y = top; y < bottom; ++y) {
    std::memcpy(pixels_.data() + y * row + left * 4, pixels + y * stride + left * 4, span);
  }
  pixelsCopied_ +=
      static_cast<std::uint64_t>(right - left) * static_cast<std::uint64_t>(bottom - top);
}

void HeadlessPlatform::presentRegion(const std::uint8_t* pixels, int width, int height, int stride,
                                     const Rect& damage) {
  // A partial copy needs an earlier frame of the same size to patch.
  if (presentCount_ == 0 || width != width_ || height != height_ || pixels == nullptr) {
    present(pixels, width, height, stride);
    return;
  }
  ++presentCount_;
  // Clipping keeps copyRect inside both buffers: damage from -5 to 20 copies columns 0 to 20.
  const Rect area = damage.roundOut().intersect(Rect::fromLTWH(0, 0, width, height));
  if (!area.isEmpty()) {
    copyRect(pixels, stride, static_cast<int>(area.left), static_cast<int>(area.top),
             static_cast<int>(area.right), static_cast<int>(area.bottom));
    // Empty damage still counts as a present but leaves the cached image valid.
    lastFrame_.reset();
  }
}

std::shared_ptr<Image> HeadlessPlatform::lastFrame() const {
  if (lastFrame_ || presentCount_ == 0) return lastFrame_;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
  cairo_surface_flush(surface);
  unsigned char* dst = cairo_image_surface_get_data(surface);
  // Cairo chooses its own stride, so rows are copied one by one.
  const int dstStride = cairo_image_surface_get_stride(surface);
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  if (dst) {
    for (int y = 0; y < height_; ++y)
      std::memcpy(dst + y * dstStride, pixels_.data() + y * row, row);
  }
  // Cairo must be told that its pixels were written directly.
  cairo_surface_mark_dirty(surface);
  lastFrame_ = Image::fromSurface(surface);
  cairo_surface_destroy(surface);
  return lastFrame_;
}

}  // namespace ui
