#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "toolkit/foundation/geometry.h"

using cairo_surface_t = struct _cairo_surface;
using cairo_t = struct _cairo;

namespace ui {

class ImageDecodeResult;

// A decoded image: raster pixels (premultiplied ARGB32 cairo surface) or an SVG document
// that is drawn as vectors, so it stays sharp at any scale.
class Image {
 public:
  ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // PNG, JPEG, GIF (its first frame), WebP, BMP, ICO, and SVG (detected by content).
  static ImageDecodeResult decode(std::span<const std::uint8_t> bytes);
  // A raster decoded straight to a smaller size (pixels; one side alone keeps the picture's
  // proportions), so that a big photo shown small never holds its full pixels. Never larger
  // than the picture; SVG ignores the size.
  static ImageDecodeResult decode(std::span<const std::uint8_t> bytes,
                                  std::optional<int> targetWidth, std::optional<int> targetHeight);
  static ImageDecodeResult decodeSvg(std::span<const std::uint8_t> bytes);
  // An SVG rendered to pixels now, at `size` logical pixels times `pixelRatio`.
  static ImageDecodeResult rasterizeSvg(std::span<const std::uint8_t> bytes, Size size,
                                        double pixelRatio = 1.0);
  // Wraps pixels: `surface` must be an ARGB32 image surface; this takes a reference.
  static std::shared_ptr<Image> fromSurface(cairo_surface_t* surface);
  // Straight RGBA8 pixels, row by row.
  static std::shared_ptr<Image> fromRgba(int width, int height, std::span<const std::uint8_t> rgba);

  // Pixel size for rasters; the document's intrinsic size for SVG (rounded up).
  int width() const { return width_; }
  int height() const { return height_; }
  Size size() const { return {double(width_), double(height_)}; }
  bool isVector() const { return svg_ != nullptr; }

  // A raster form: the pixels themselves, or the SVG rendered at its intrinsic size times
  // `pixelRatio` (cached per ratio).
  cairo_surface_t* surface(double pixelRatio = 1.0) const;
  // Draws the SVG document so that its viewport fills `dst` in the current user space.
  void renderSvg(cairo_t* cr, const Rect& dst) const;

  // RGBA8 of the raster form, rows from the top (for capture and tests); straight alpha
  // unless `premultiplied`.
  std::vector<std::uint8_t> toRgba(bool premultiplied = false) const;
  // PNG bytes of the raster form.
  std::vector<std::uint8_t> encodePng() const;

 private:
  Image() = default;
  struct SvgState;
  int width_ = 0;
  int height_ = 0;
  cairo_surface_t* surface_ = nullptr;
  std::unique_ptr<SvgState> svg_;
  mutable cairo_surface_t* svgCache_ = nullptr;
  mutable double svgCacheRatio_ = 0;
};

// Either an image or the reason it could not be decoded, ready to show in place.
class ImageDecodeResult {
 public:
  ImageDecodeResult(std::shared_ptr<Image> image) : image_(std::move(image)) {}  // NOLINT
  static ImageDecodeResult failure(std::string message) {
    ImageDecodeResult r(nullptr);
    r.error_ = std::move(message);
    return r;
  }
  bool ok() const { return image_ != nullptr; }
  explicit operator bool() const { return ok(); }
  const std::shared_ptr<Image>& image() const { return image_; }
  const std::string& error() const { return error_; }

 private:
  std::shared_ptr<Image> image_;
  std::string error_;
};

}  // namespace ui
