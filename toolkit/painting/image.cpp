/*
 * Turns encoded bytes into images that hold either cairo pixels or a librsvg document drawn on
 * demand. Decoding looks at the content first: an SVG keeps its parsed handle and a size, while
 * other formats pass through a GdkPixbuf loader, are turned upright and copied into premultiplied
 * ARGB32. Code that reads pixels asks for the raster form, which an SVG renders at a given ratio
 * and keeps until another ratio is wanted. Both decoding paths hold the declared size against one
 * pixel limit.
 */
#include "toolkit/painting/image.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string_view>

namespace ui {

namespace {

// Beyond this many pixels an image is refused rather than allocated: a small file can
// declare a huge canvas.
constexpr double kMaxPixels = 128.0 * 1024 * 1024;

// Only the first 4096 bytes are searched, so a document whose root tag comes later goes to the
// pixbuf loader instead. Requiring "<" as the first visible character keeps a binary file that
// merely contains the tag text from being taken for SVG.
bool looksLikeSvg(std::span<const std::uint8_t> bytes) {
  const std::size_t n = std::min<std::size_t>(bytes.size(), 4096);
  const std::string_view head(reinterpret_cast<const char*>(bytes.data()), n);
  std::size_t i = 0;
  // Skip a byte-order mark and white space.
  if (head.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
  while (i < head.size() && std::isspace(static_cast<unsigned char>(head[i]))) ++i;
  if (head.substr(i, 1) != "<") return false;
  return head.find("<svg") != std::string_view::npos;
}

// Consumes `err`: the message is copied before the error is freed, so the caller must not touch it
// afterwards.
std::string takeError(GError* err, const char* fallback) {
  std::string msg = err && err->message ? err->message : fallback;
  if (err) g_error_free(err);
  return msg;
}

// The caller owns the result and must check its status, since a failed allocation comes back as an
// error surface rather than null.
cairo_surface_t* surfaceFromPixbuf(GdkPixbuf* pb) {
  const int w = gdk_pixbuf_get_width(pb), h = gdk_pixbuf_get_height(pb);
  const int channels = gdk_pixbuf_get_n_channels(pb);
  const bool alpha = gdk_pixbuf_get_has_alpha(pb);
  const int srcStride = gdk_pixbuf_get_rowstride(pb);
  const guchar* src = gdk_pixbuf_read_pixels(pb);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return s;
  std::uint8_t* dst = cairo_image_surface_get_data(s);
  const int dstStride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y) {
    const guchar* in = src + std::ptrdiff_t(y) * srcStride;
    auto* out = reinterpret_cast<std::uint32_t*>(dst + std::ptrdiff_t(y) * dstStride);
    for (int x = 0; x < w; ++x, in += channels) {
      const unsigned a = alpha ? in[3] : 255;
      // Cairo expects color already multiplied by alpha; adding 127 rounds to nearest, so c = 200
      // with a = 128 gives (25600 + 127) / 255 = 100. ARGB32 is a native-endian word, hence the
      // shifts below instead of byte writes.
      auto pm = [a](unsigned c) { return (c * a + 127) / 255; };
      out[x] = (a << 24) | (pm(in[0]) << 16) | (pm(in[1]) << 8) | pm(in[2]);
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

struct DecodeSize {
  bool tooBig = false;
  std::optional<int> width;
  std::optional<int> height;
};

// Runs during the loader's write or close, once the picture's size is known but before its pixels
// are allocated, so it can still refuse or shrink.
void onSizePrepared(GdkPixbufLoader* loader, gint width, gint height, gpointer data) {
  auto* size = static_cast<DecodeSize*>(data);
  // The declared size counts even when a small target was asked for. This callback cannot return
  // an error, so it sets a flag for decode() and shrinks the result to one pixel.
  if (double(width) * double(height) > kMaxPixels) {
    size->tooBig = true;
    gdk_pixbuf_loader_set_size(loader, 1, 1);
    return;
  }
  if (!size->width && !size->height) return;
  // A lone side scales the other: a 4000 by 3000 picture with width 400 gets height 3000 * (400 /
  // 4000) = 300. With both given, proportions may change. The clamps then rule out enlarging.
  double w = size->width ? *size->width : width * (double(*size->height) / height);
  double h = size->height ? *size->height : height * (double(*size->width) / width);
  w = std::clamp(w, 1.0, double(width));
  h = std::clamp(h, 1.0, double(height));
  if (int(w) != width || int(h) != height) {
    gdk_pixbuf_loader_set_size(loader, std::max(1, int(std::lround(w))),
                               std::max(1, int(std::lround(h))));
  }
}

}  // namespace

struct Image::SvgState {
  RsvgHandle* handle = nullptr;
  ~SvgState() {
    if (handle) g_object_unref(handle);
  }
};

Image::~Image() {
  if (surface_) cairo_surface_destroy(surface_);
  if (svgCache_) cairo_surface_destroy(svgCache_);
}

ImageDecodeResult Image::decode(std::span<const std::uint8_t> bytes) {
  return decode(bytes, std::nullopt, std::nullopt);
}

ImageDecodeResult Image::decode(std::span<const std::uint8_t> bytes, std::optional<int> targetWidth,
                                std::optional<int> targetHeight) {
  if (bytes.empty()) return ImageDecodeResult::failure("Image data is empty");
  if (looksLikeSvg(bytes)) return decodeSvg(bytes);
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  DecodeSize size{false, targetWidth, targetHeight};
  // Zero or negative means not given; otherwise the clamp in the callback would turn it into a
  // one-pixel side.
  if (size.width && *size.width <= 0) size.width.reset();
  if (size.height && *size.height <= 0) size.height.reset();
  // `size` lives in this stack frame, which is enough because the loader is written, closed and
  // released before the function returns.
  g_signal_connect(loader, "size-prepared", G_CALLBACK(onSizePrepared), &size);
  GError* err = nullptr;
  const bool wrote = gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), &err);
  GError* closeErr = nullptr;
  // Needed even after a failed write, as a loader must be closed before its last reference goes. A
  // truncated picture may only be reported here.
  const bool closed = gdk_pixbuf_loader_close(loader, &closeErr);
  if (!wrote || !closed) {
    std::string msg = takeError(err ? err : closeErr, "unknown error");
    if (err && closeErr) g_error_free(closeErr);
    g_object_unref(loader);
    return ImageDecodeResult::failure("Could not decode image: " + msg);
  }
  if (size.tooBig) {
    g_object_unref(loader);
    return ImageDecodeResult::failure("Could not decode image: it is too large");
  }
  // The first frame of an animation; still images have just the one.
  GdkPixbuf* pb = gdk_pixbuf_loader_get_pixbuf(loader);
  if (!pb) {
    g_object_unref(loader);
    return ImageDecodeResult::failure("Could not decode image: no picture in the data");
  }
  // Camera photos record their rotation instead of rotating their pixels.
  GdkPixbuf* oriented = gdk_pixbuf_apply_embedded_orientation(pb);
  // The pixbuf belongs to the loader, so its pixels are copied before the loader is released.
  cairo_surface_t* s = surfaceFromPixbuf(oriented ? oriented : pb);
  if (oriented) g_object_unref(oriented);
  g_object_unref(loader);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return ImageDecodeResult::failure("Could not decode image: out of memory");
  }
  std::shared_ptr<Image> img(new Image());
  // Read from the surface because a quarter turn swaps the sides.
  img->width_ = cairo_image_surface_get_width(s);
  img->height_ = cairo_image_surface_get_height(s);
  img->surface_ = s;
  return img;
}

ImageDecodeResult Image::decodeSvg(std::span<const std::uint8_t> bytes) {
  GError* err = nullptr;
  RsvgHandle* h = rsvg_handle_new_from_data(bytes.data(), bytes.size(), &err);
  if (!h)
    return ImageDecodeResult::failure("Could not decode SVG: " +
                                      takeError(err, "invalid document"));
  // Must come before the size query: it converts physical units, so a document 1in wide measures
  // 96 pixels.
  rsvg_handle_set_dpi(h, 96);
  double w = 0, hh = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(h, &w, &hh) || w <= 0 || hh <= 0) {
    // No absolute size: fall back to the view box, then to a conventional icon size.
    gboolean hasW, hasH, hasViewBox;
    RsvgLength lw, lh;
    RsvgRectangle vb;
    rsvg_handle_get_intrinsic_dimensions(h, &hasW, &lw, &hasH, &lh, &hasViewBox, &vb);
    if (hasViewBox && vb.width > 0 && vb.height > 0) {
      w = vb.width;
      hh = vb.height;
    } else {
      w = hh = 100;
    }
  }
  if (w * hh > kMaxPixels) {
    g_object_unref(h);
    return ImageDecodeResult::failure("Could not decode SVG: it is too large");
  }
  std::shared_ptr<Image> img(new Image());
  // The small subtraction stops rounding noise from adding a pixel: 24.0000001 stays 24, while
  // 24.2 becomes 25.
  img->width_ = std::max(1, int(std::ceil(w - 1e-6)));
  img->height_ = std::max(1, int(std::ceil(hh - 1e-6)));
  img->svg_ = std::make_unique<SvgState>();
  img->svg_->handle = h;
  return img;
}

ImageDecodeResult Image::rasterizeSvg(std::span<const std::uint8_t> bytes, Size size,
                                      double pixelRatio) {
  auto r = decodeSvg(bytes);
  if (!r) return r;
  // A side of 24 at ratio 1.5 becomes 36 pixels. The limit is tested again below because decodeSvg
  // only checked the document's own size.
  const int w = std::max(1, int(std::lround(size.width * pixelRatio)));
  const int h = std::max(1, int(std::lround(size.height * pixelRatio)));
  if (double(w) * h > kMaxPixels)
    return ImageDecodeResult::failure("Could not render SVG: it is too large");
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  r.image()->renderSvg(cr, Rect::fromLTWH(0, 0, w, h));
  cairo_destroy(cr);
  // fromSurface takes its own reference, so the one from creation is dropped right after.
  auto img = fromSurface(s);
  cairo_surface_destroy(s);
  return img;
}

std::shared_ptr<Image> Image::fromSurface(cairo_surface_t* surface) {
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
  std::shared_ptr<Image> img(new Image());
  img->surface_ = cairo_surface_reference(surface);
  img->width_ = cairo_image_surface_get_width(surface);
  img->height_ = cairo_image_surface_get_height(surface);
  return img;
}

std::shared_ptr<Image> Image::fromRgba(int width, int height, std::span<const std::uint8_t> rgba) {
  if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * height * 4) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  std::uint8_t* dst = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < height; ++y) {
    auto* out = reinterpret_cast<std::uint32_t*>(dst + std::ptrdiff_t(y) * stride);
    const std::uint8_t* in = rgba.data() + std::size_t(y) * width * 4;
    for (int x = 0; x < width; ++x, in += 4) {
      const unsigned a = in[3];
      auto pm = [a](unsigned c) { return (c * a + 127) / 255; };
      out[x] = (a << 24) | (pm(in[0]) << 16) | (pm(in[1]) << 8) | pm(in[2]);
    }
  }
  cairo_surface_mark_dirty(s);
  auto img = fromSurface(s);
  cairo_surface_destroy(s);
  return img;
}

// The pointer is borrowed. For an SVG it lasts only until a call with a different ratio replaces
// the cached surface, so a caller keeping it longer needs its own reference. Rasters ignore the
// ratio.
cairo_surface_t* Image::surface(double pixelRatio) const {
  if (surface_) return surface_;
  if (!svg_) return nullptr;
  pixelRatio = std::clamp(pixelRatio, 0.01, 16.0);
  if (svgCache_ && svgCacheRatio_ == pixelRatio) return svgCache_;
  if (svgCache_) cairo_surface_destroy(svgCache_);
  const int w = std::max(1, int(std::lround(width_ * pixelRatio)));
  const int h = std::max(1, int(std::lround(height_ * pixelRatio)));
  svgCache_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  svgCacheRatio_ = pixelRatio;
  cairo_t* cr = cairo_create(svgCache_);
  renderSvg(cr, Rect::fromLTWH(0, 0, w, h));
  cairo_destroy(cr);
  cairo_surface_flush(svgCache_);
  return svgCache_;
}

void Image::renderSvg(cairo_t* cr, const Rect& dst) const {
  if (!svg_ || dst.isEmpty()) return;
  RsvgRectangle viewport{dst.left, dst.top, dst.width(), dst.height()};
  cairo_save(cr);
  GError* err = nullptr;
  // A document that fails half way leaves what it drew; the error is not fatal to painting.
  if (!rsvg_handle_render_document(svg_->handle, cr, &viewport, &err) && err) g_error_free(err);
  cairo_restore(cr);
}

std::vector<std::uint8_t> Image::toRgba(bool premultiplied) const {
  cairo_surface_t* s = surface();
  std::vector<std::uint8_t> out;
  if (!s) return out;
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const std::uint8_t* data = cairo_image_surface_get_data(s);
  out.reserve(std::size_t(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t px = row[x];
      const unsigned a = px >> 24;
      auto un = [a, premultiplied](unsigned c) {
        if (premultiplied) return c;
        // Undoes the premultiplication with rounding: c = 100 at a = 128 gives (25500 + 64) / 128
        // = 199, so a trip through a surface can shift a color slightly. Zero alpha would divide
        // by zero.
        return a == 0 ? 0u : std::min(255u, (c * 255 + a / 2) / a);
      };
      out.push_back(std::uint8_t(un((px >> 16) & 0xFF)));
      out.push_back(std::uint8_t(un((px >> 8) & 0xFF)));
      out.push_back(std::uint8_t(un(px & 0xFF)));
      out.push_back(std::uint8_t(a));
    }
  }
  return out;
}

std::vector<std::uint8_t> Image::encodePng() const {
  std::vector<std::uint8_t> out;
  cairo_surface_t* s = surface();
  if (!s) return out;
  // Cairo hands over the file in pieces. The lambda captures nothing so that it converts to a C
  // callback; the vector travels through the closure pointer.
  cairo_surface_write_to_png_stream(
      s,
      [](void* closure, const unsigned char* data, unsigned int length) {
        auto* v = static_cast<std::vector<std::uint8_t>*>(closure);
        v->insert(v->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
      },
      &out);
  return out;
}

}  // namespace ui
