/*
 * Turns the retained layer of a repaint boundary into an image, and from there into PNG bytes or
 * raw RGBA; both conversions go through captureToImage and map its null to an empty result.
 */
#include "toolkit/rendering/capture.h"

#include "toolkit/rendering/layer.h"
#include "toolkit/rendering/render_object.h"

namespace ui {

std::shared_ptr<Image> captureToImage(const RenderObject& boundary, double pixelRatio) {
  // The layer is dereferenced next, so both conditions must be settled first.
  if (!boundary.isRepaintBoundary() || boundary.layer() == nullptr) return nullptr;
  return boundary.layer()->toImage(boundary.paintBounds(), pixelRatio);
}

std::vector<std::uint8_t> captureToPng(const RenderObject& boundary, double pixelRatio) {
  auto image = captureToImage(boundary, pixelRatio);
  return image ? image->encodePng() : std::vector<std::uint8_t>();
}

RgbaImage captureToRgba(const RenderObject& boundary, double pixelRatio) {
  auto image = captureToImage(boundary, pixelRatio);
  if (image == nullptr) return {};
  return {image->width(), image->height(), image->toRgba()};
}

}  // namespace ui
