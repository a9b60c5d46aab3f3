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

// One line of 4-channel pixels with `pad` extra pixels on each side.
struct Line {
  std::vector<float> px;  // (n + 2*pad) * 4
  int n = 0;
  int pad = 0;
  float* at(int i) { return &px[(i + pad) * 4]; }
};

void loadLine(Line& line, const std::uint8_t* base, int n, std::ptrdiff_t stride, int pad,
              TileMode mode) {
  line.n = n;
  line.pad = pad;
  line.px.assign(std::size_t(n + 2 * pad) * 4, 0.f);
  for (int i = -pad; i < n + pad; ++i) {
    const int src = tileIndex(i, n, mode);
    if (src < 0) continue;
    const std::uint8_t* p = base + src * stride;
    float* d = line.at(i);
    d[0] = p[0];
    d[1] = p[1];
    d[2] = p[2];
    d[3] = p[3];
  }
}

void gaussianKernel(double sigma, std::vector<float>& k) {
  const int r = std::max(1, int(std::ceil(sigma * 3)));
  k.assign(2 * r + 1, 0.f);
  double sum = 0;
  for (int i = -r; i <= r; ++i) sum += k[i + r] = float(std::exp(-(i * i) / (2 * sigma * sigma)));
  for (auto& v : k) v = float(v / sum);
}

// Three box passes whose combined variance matches sigma^2 (the sizes follow the usual
// "boxes for Gaussian" construction: some boxes of size w, the rest of size w + 2).
std::vector<int> boxSizes(double sigma) {
  const double wIdeal = std::sqrt(12 * sigma * sigma / 3 + 1);
  int wl = int(std::floor(wIdeal));
  if (wl % 2 == 0) --wl;
  const int wu = wl + 2;
  const double mIdeal = (12 * sigma * sigma - 3 * wl * wl - 4 * 3 * wl - 3 * 3) / (-4 * wl - 4);
  const int m = int(std::lround(mIdeal));
  std::vector<int> sizes;
  for (int i = 0; i < 3; ++i) sizes.push_back(i < m ? wl : wu);
  return sizes;
}

// Blurs one line in place (the padded values are treated as the outside).
void blurLine(Line& line, double sigma, std::vector<float>& tmp, std::vector<float>& kernel) {
  const int total = line.n + 2 * line.pad;
  if (sigma <= 4.0) {
    gaussianKernel(sigma, kernel);
    const int r = int(kernel.size() / 2);
    tmp.assign(std::size_t(total) * 4, 0.f);
    for (int i = 0; i < total; ++i) {
      float acc[4] = {0, 0, 0, 0};
      for (int k = -r; k <= r; ++k) {
        const int j = std::clamp(i + k, 0, total - 1);
        const float* s = &line.px[j * 4];
        const float w = kernel[k + r];
        acc[0] += s[0] * w;
        acc[1] += s[1] * w;
        acc[2] += s[2] * w;
        acc[3] += s[3] * w;
      }
      std::copy(acc, acc + 4, &tmp[i * 4]);
    }
    line.px.swap(tmp);
    return;
  }
  for (int w : boxSizes(sigma)) {
    const int r = (w - 1) / 2;
    tmp.assign(std::size_t(total) * 4, 0.f);
    double acc[4] = {0, 0, 0, 0};
    auto get = [&](int j, int c) -> double {
      return j < 0 || j >= total ? 0.0 : line.px[j * 4 + c];
    };
    for (int c = 0; c < 4; ++c)
      for (int j = -r; j <= r; ++j) acc[c] += get(j, c);
    for (int i = 0; i < total; ++i) {
      for (int c = 0; c < 4; ++c) {
        tmp[i * 4 + c] = float(acc[c] / w);
        acc[c] += get(i + r + 1, c) - get(i - r, c);
      }
    }
    line.px.swap(tmp);
  }
}

void storeLine(Line& line, std::uint8_t* base, std::ptrdiff_t stride) {
  for (int i = 0; i < line.n; ++i) {
    const float* s = line.at(i);
    std::uint8_t* p = base + i * stride;
    // Premultiplied channels must not exceed alpha after rounding.
    const float a = std::clamp(s[3] + 0.5f, 0.f, 255.f);
    for (int c = 0; c < 4; ++c) {
      const float limit = c == 3 ? 255.f : a;
      p[c] = std::uint8_t(std::clamp(s[c] + 0.5f, 0.f, std::floor(limit)));
    }
  }
}

void blurAxis(std::uint8_t* data, int width, int height, int stride, double sigma, bool horizontal,
              TileMode mode) {
  if (sigma <= 0.05) return;
  const int pad = blurExtent(sigma) + 1;
  Line line;
  std::vector<float> tmp, kernel;
  const int lines = horizontal ? height : width;
  const int n = horizontal ? width : height;
  const std::ptrdiff_t step = horizontal ? 4 : stride;
  for (int l = 0; l < lines; ++l) {
    std::uint8_t* base = horizontal ? data + std::ptrdiff_t(l) * stride : data + l * 4;
    loadLine(line, base, n, step, pad, mode);
    blurLine(line, sigma, tmp, kernel);
    storeLine(line, base, step);
  }
}

}  // namespace

int blurExtent(double sigma) { return sigma <= 0 ? 0 : int(std::ceil(sigma * 3)); }

void gaussianBlur(cairo_surface_t* surface, double sigmaX, double sigmaY, TileMode tileMode) {
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return;
  if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) return;
  cairo_surface_flush(surface);
  std::uint8_t* data = cairo_image_surface_get_data(surface);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  if (!data || w <= 0 || h <= 0) return;
  blurAxis(data, w, h, stride, sigmaX, true, tileMode);
  blurAxis(data, w, h, stride, sigmaY, false, tileMode);
  cairo_surface_mark_dirty(surface);
}

}  // namespace ui
