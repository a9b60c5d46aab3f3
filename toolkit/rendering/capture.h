#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "toolkit/painting/image.h"

namespace ui {

class RenderObject;

// Pixels of a captured subtree: straight (not premultiplied) RGBA, row by row.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// Renders what repaint boundary `boundary` painted in its last frame at `pixelRatio`
// (2 gives twice the pixels along each axis). Null when it is not a repaint boundary or has
// not been painted yet.
std::shared_ptr<Image> captureToImage(const RenderObject& boundary, double pixelRatio = 1.0);
// The same as PNG bytes (empty when there is nothing to capture).
std::vector<std::uint8_t> captureToPng(const RenderObject& boundary, double pixelRatio = 1.0);
RgbaImage captureToRgba(const RenderObject& boundary, double pixelRatio = 1.0);

}  // namespace ui
