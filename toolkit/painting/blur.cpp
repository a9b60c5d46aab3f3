#include "toolkit/painting/blur.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ui {

namespace {

// Reads index `i` of a line of `n` pixels per the tile mode; -1 means transparent.
int tileIndex(int i, int n, TileMode mode) {
  if (i >= 0 && i < n) return i;
  switch (mode) {
    case TileMode::clamp:
      return std::clamp(i, 0, n - 1);
    case TileMode::repeated: {
      const int m = i % n;
      return m < 0 ? m + n : m;
    }
    case TileMode::mirror: {
      const int period = 2 * n;
      int m = i % period;
      if (m < 0) m += period;
      return m < n ? m : period - 1 - m;
    }
    case TileMode::decal:
      return -1;
  }
  return -1;
}

// Three box passes whose combined variance matches sigma^2 (the usual "boxes for a
// Gaussian" construction: some boxes of width w, the rest of width w + 2).
std::vector<int> boxWidths(double sigma) {
  const double wIdeal = std::sqrt(12 * sigma * sigma / 3 + 1);
  int wl = int(std::floor(wIdeal));
  if (wl % 2 == 0) --wl;
  const int wu = wl + 2;
  const double mIdeal = (12 * sigma * sigma - 3 * wl * wl - 12 * wl - 9) / (-4 * wl - 4);
  const int m = int(std::lround(mIdeal));
  std::vector<int> widths;
  for (int i = 0; i < 3; ++i) widths.push_back(i < m ? wl : wu);
  return widths;
}

// One axis of a blur over lines of C interleaved 8-bit channels, computed in floats.
struct AxisPlan {
  std::vector<float> kernel;  // for small sigmas
  std::vector<int> widths;    // box widths, for the rest
  int pad = 0;                // how far outside the line the passes read

  explicit AxisPlan(double sigma) {
    if (sigma < 2.0) {
      // Box passes approximate small Gaussians poorly: use the kernel itself.
      const int r = std::max(1, int(std::ceil(sigma * 3)));
      double sum = 0;
      std::vector<double> k(2 * r + 1);
      for (int i = -r; i <= r; ++i) sum += k[i + r] = std::exp(-(i * i) / (2 * sigma * sigma));
      for (double v : k) kernel.push_back(float(v / sum));
      pad = r + 1;
    } else {
      widths = boxWidths(sigma);
      for (int w : widths) pad += (w - 1) / 2 + 1;
    }
  }
};

template <int C>
void blurLines(std::uint8_t* data, int n, int lines, std::ptrdiff_t pixelStep,
               std::ptrdiff_t lineStep, const AxisPlan& plan, TileMode mode) {
  const int pad = plan.pad;
  const int total = n + 2 * pad;
  std::vector<float> a(std::size_t(total) * C), b(std::size_t(total) * C);
  std::vector<int> source(total);
  for (int i = 0; i < total; ++i) source[i] = tileIndex(i - pad, n, mode);
  for (int line = 0; line < lines; ++line) {
    std::uint8_t* base = data + line * lineStep;
    for (int i = 0; i < total; ++i) {
      const int src = source[i];
      if (src < 0) {
        for (int c = 0; c < C; ++c) a[i * C + c] = 0.f;
        continue;
      }
      const std::uint8_t* p = base + src * pixelStep;
      for (int c = 0; c < C; ++c) a[i * C + c] = float(p[c]);
    }
    if (!plan.kernel.empty()) {
      const int r = int(plan.kernel.size() / 2);
      std::fill(b.begin(), b.end(), 0.f);
      for (int k = -r; k <= r; ++k) {
        const float w = plan.kernel[k + r];
        const float* src = a.data() + (r + k) * C;
        float* dst = b.data() + r * C;
        const int count = (total - 2 * r) * C;
        for (int j = 0; j < count; ++j) dst[j] += src[j] * w;
      }
      a.swap(b);
    } else {
      // Each pass leaves its first and last r entries stale; the padding absorbs them.
      for (int w : plan.widths) {
        const int r = (w - 1) / 2;
        const float inv = 1.f / float(w);
        float sum[C] = {};
        for (int j = 0; j < w; ++j)
          for (int c = 0; c < C; ++c) sum[c] += a[j * C + c];
        for (int i = r; i < total - r - 1; ++i) {
          for (int c = 0; c < C; ++c) {
            b[i * C + c] = sum[c] * inv;
            sum[c] += a[(i + r + 1) * C + c] - a[(i - r) * C + c];
          }
        }
        for (int c = 0; c < C; ++c) b[(total - r - 1) * C + c] = sum[c] * inv;
        a.swap(b);
      }
    }
    for (int i = 0; i < n; ++i)
      for (int c = 0; c < C; ++c)
        base[i * pixelStep + c] = std::uint8_t(std::clamp(a[(i + pad) * C + c] + 0.5f, 0.f, 255.f));
  }
}

// The vertical axis, a block of columns at a time: each step works on whole rows of the
// block, which keeps memory access sequential (a column at a time strides through memory).
template <int C>
void blurColumns(std::uint8_t* data, int width, int height, std::ptrdiff_t stride,
                 const AxisPlan& plan, TileMode mode) {
  constexpr int kBlock = 128;
  const int pad = plan.pad;
  const int total = height + 2 * pad;
  std::vector<int> source(total);
  for (int i = 0; i < total; ++i) source[i] = tileIndex(i - pad, height, mode);
  for (int x0 = 0; x0 < width; x0 += kBlock) {
    const int bw = std::min(kBlock, width - x0);
    const int len = bw * C;  // floats per row of the block
    std::vector<float> a(std::size_t(total) * len), b(std::size_t(total) * len);
    for (int i = 0; i < total; ++i) {
      float* row = &a[std::size_t(i) * len];
      if (source[i] < 0) {
        std::fill(row, row + len, 0.f);
        continue;
      }
      const std::uint8_t* src = data + source[i] * stride + x0 * C;
      for (int j = 0; j < len; ++j) row[j] = float(src[j]);
    }
    if (!plan.kernel.empty()) {
      const int r = int(plan.kernel.size() / 2);
      std::fill(b.begin(), b.end(), 0.f);
      for (int i = r; i < total - r; ++i) {
        float* out = &b[std::size_t(i) * len];
        for (int k = -r; k <= r; ++k) {
          const float w = plan.kernel[k + r];
          const float* in = &a[std::size_t(i + k) * len];
          for (int j = 0; j < len; ++j) out[j] += in[j] * w;
        }
      }
      a.swap(b);
    } else {
      std::vector<float> sum(len);
      for (int w : plan.widths) {
        const int r = (w - 1) / 2;
        const float inv = 1.f / float(w);
        std::fill(sum.begin(), sum.end(), 0.f);
        for (int k = 0; k < w; ++k) {
          const float* in = &a[std::size_t(k) * len];
          for (int j = 0; j < len; ++j) sum[j] += in[j];
        }
        for (int i = r; i < total - r; ++i) {
          float* out = &b[std::size_t(i) * len];
          for (int j = 0; j < len; ++j) out[j] = sum[j] * inv;
          if (i + r + 1 < total) {
            const float* add = &a[std::size_t(i + r + 1) * len];
            const float* sub = &a[std::size_t(i - r) * len];
            for (int j = 0; j < len; ++j) sum[j] += add[j] - sub[j];
          }
        }
        a.swap(b);
      }
    }
    for (int y = 0; y < height; ++y) {
      const float* row = &a[std::size_t(y + pad) * len];
      std::uint8_t* dst = data + y * stride + x0 * C;
      for (int j = 0; j < len; ++j) dst[j] = std::uint8_t(std::clamp(row[j] + 0.5f, 0.f, 255.f));
    }
  }
}

void blurPlane(std::uint8_t* data, int width, int height, int stride, int channels, double sigmaX,
               double sigmaY, TileMode mode) {
  if (sigmaX > 0.05) {
    const AxisPlan plan(sigmaX);
    if (channels == 4) {
      blurLines<4>(data, width, height, 4, stride, plan, mode);
    } else {
      blurLines<1>(data, width, height, 1, stride, plan, mode);
    }
  }
  if (sigmaY > 0.05) {
    const AxisPlan plan(sigmaY);
    if (channels == 4) {
      blurColumns<4>(data, width, height, stride, plan, mode);
    } else {
      blurColumns<1>(data, width, height, stride, plan, mode);
    }
  }
}

}  // namespace

int blurExtent(double sigma) {
  return sigma <= 0 ? 0 : int(std::ceil(sigma * 3));
}

void gaussianBlur(cairo_surface_t* surface, double sigmaX, double sigmaY, TileMode tileMode) {
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return;
  const cairo_format_t format = cairo_image_surface_get_format(surface);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_A8) return;
  cairo_surface_flush(surface);
  std::uint8_t* data = cairo_image_surface_get_data(surface);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  if (!data || w <= 0 || h <= 0) return;
  const int channels = format == CAIRO_FORMAT_A8 ? 1 : 4;
  // Beyond a few hundred pixels a blur is a flat wash: cap the work and the padding.
  constexpr double kMaxSigma = 250;
  sigmaX = std::isfinite(sigmaX) ? std::min(sigmaX, kMaxSigma) : 0;
  sigmaY = std::isfinite(sigmaY) ? std::min(sigmaY, kMaxSigma) : 0;
  blurPlane(data, w, h, stride, channels, sigmaX, sigmaY, tileMode);
  if (channels == 4) {
    // Rounding may leave a color a step above its alpha: premultiplied pixels forbid that.
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
      for (int x = 0; x < w; ++x) {
        const std::uint32_t px = row[x], a = px >> 24;
        const std::uint32_t r = std::min((px >> 16) & 0xFF, a), g = std::min((px >> 8) & 0xFF, a),
                            b = std::min(px & 0xFF, a);
        row[x] = (a << 24) | (r << 16) | (g << 8) | b;
      }
    }
  }
  cairo_surface_mark_dirty(surface);
}

}  // namespace ui
