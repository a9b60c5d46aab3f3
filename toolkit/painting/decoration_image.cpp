/*
 * Fits an image into a rectangle and draws it once or as a grid of tiles. paintImage asks
 * layoutImage for the part of the image to use and for the first destination, then draws that pair
 * directly or lets tileRects shift the destination by whole tile sizes until the rectangle is
 * covered. Canvas state is stacked on the way in, the inversion layer outside the clip, and popped
 * in reverse order at the end.
 */
#include "toolkit/painting/decoration_image.h"

#include <algorithm>
#include <cmath>

#include "toolkit/painting/canvas.h"

namespace ui {

ImagePlacement layoutImage(const Rect& rect, Size imageSize, const ImagePaintOptions& o) {
  // A zero or negative scale counts as 1, which also keeps the next division away from zero.
  const double scale = o.scale > 0 ? o.scale : 1.0;
  const Size inputSize = imageSize / scale;
  const BoxFit fit = o.fit.value_or(BoxFit::scaleDown);
  const FittedSizes fitted = applyBoxFit(fit, inputSize, rect.size());
  // The fit is computed in logical units, so its source size has to go back to image pixels.
  const Size sourceSize = fitted.source * scale;
  const Size destinationSize = fitted.destination;
  const double halfW = (rect.width() - destinationSize.width) / 2;
  const double halfH = (rect.height() - destinationSize.height) / 2;
  const double ax = o.flipHorizontally ? -o.alignment.x : o.alignment.x;
  // Alignment -1 to 1 spans the free space: a destination 50 high in a rect 100 high has halfH 25,
  // so y = -1, 0 and 1 give offsets 0, 25 and 50.
  const Offset pos = rect.topLeft().translate(halfW + ax * halfW, halfH + o.alignment.y * halfH);
  ImagePlacement p;
  p.destination = Rect::fromOriginSize(pos, destinationSize);
  p.source = o.alignment.inscribe(sourceSize, Rect::fromOriginSize({}, imageSize));
  return p;
}

namespace {

std::vector<Rect> tileRects(const Rect& output, const Rect& fundamental, ImageRepeat repeat) {
  int startX = 0, startY = 0, stopX = 0, stopY = 0;
  const double sx = fundamental.width(), sy = fundamental.height();
  // For output 0..100 and a tile at 40..60 the indexes run from -2 to 2, which is five tiles. An
  // axis that does not repeat stays at index 0.
  if ((repeat == ImageRepeat::repeat || repeat == ImageRepeat::repeatX) && sx > 0) {
    startX = int(std::floor((output.left - fundamental.left) / sx));
    stopX = int(std::ceil((output.right - fundamental.right) / sx));
  }
  if ((repeat == ImageRepeat::repeat || repeat == ImageRepeat::repeatY) && sy > 0) {
    startY = int(std::floor((output.top - fundamental.top) / sy));
    stopY = int(std::ceil((output.bottom - fundamental.bottom) / sy));
  }
  std::vector<Rect> rects;
  // A tiny tile over a big area would mean millions of draws; past this, stop.
  constexpr long kMaxTiles = 100000;
  if (long(stopX - startX + 1) * long(stopY - startY + 1) > kMaxTiles) return {fundamental};
  for (int i = startX; i <= stopX; ++i)
    for (int j = startY; j <= stopY; ++j) rects.push_back(fundamental.translate(i * sx, j * sy));
  return rects;
}

ColorFilter invertFilter() {
  // Each color channel becomes 255 minus itself, so 200 turns into 55, while alpha is kept.
  return ColorFilter::matrix({-1, 0,  0,  0, 255,  //
                              0,  -1, 0,  0, 255,  //
                              0,  0,  -1, 0, 255,  //
                              0,  0,  0,  1, 0});
}

}  // namespace

void paintImage(Canvas& canvas, const Rect& rect, const Image& image, const ImagePaintOptions& o) {
  if (rect.isEmpty() || image.width() <= 0 || image.height() <= 0) return;
  const ImagePlacement place = layoutImage(rect, image.size(), o);
  if (place.destination.isEmpty() || place.source.isEmpty()) return;

  Paint paint;
  paint.color = Color(std::clamp(o.opacity, 0.0, 1.0), 0, 0, 0);
  paint.filterQuality = o.filterQuality;
  paint.colorFilter = o.colorFilter;
  bool layered = false;
  if (o.invertColors) {
    // Inversion comes after the color filter, so it gets a layer of its own.
    Paint layer;
    layer.colorFilter = invertFilter();
    canvas.saveLayer(rect, layer);
    layered = true;
  }
  const bool needsSave = o.repeat != ImageRepeat::noRepeat || o.flipHorizontally;
  if (needsSave) canvas.save();
  // The outermost tiles can stick out of the rect, so the clip trims them.
  if (o.repeat != ImageRepeat::noRepeat) canvas.clipRect(rect);
  if (o.flipHorizontally) {
    const double dx = place.destination.center().dx;
    canvas.translate(dx, 0);
    canvas.scale(-1, 1);
    canvas.translate(-dx, 0);
  }
  if (o.repeat == ImageRepeat::noRepeat) {
    canvas.drawImageRect(image, place.source, place.destination, paint);
  } else {
    for (const Rect& tile : tileRects(rect, place.destination, o.repeat))
      canvas.drawImageRect(image, place.source, tile, paint);
  }
  if (needsSave) canvas.restore();
  if (layered) canvas.restore();
}

}  // namespace ui
