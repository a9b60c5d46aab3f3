#pragma once

#include <memory>
#include <optional>

#include "toolkit/foundation/geometry.h"
#include "toolkit/painting/alignment.h"
#include "toolkit/painting/box_fit.h"
#include "toolkit/painting/image.h"
#include "toolkit/painting/paint.h"

namespace ui {

class Canvas;

enum class ImageRepeat { noRepeat, repeat, repeatX, repeatY };

// Everything that decides how an image fills a rect.
struct ImagePaintOptions {
  std::optional<BoxFit> fit;  // unset: scaleDown, or fill when centerSlice is set
  Alignment alignment = Alignment::center();
  ImageRepeat repeat = ImageRepeat::noRepeat;
  // Image pixels per logical pixel (an @2x asset has scale 2).
  double scale = 1.0;
  double opacity = 1.0;
  std::optional<ColorFilter> colorFilter;
  FilterQuality filterQuality = FilterQuality::low;
  bool flipHorizontally = false;
  bool invertColors = false;
};

// Where the image lands for `rect`: the first tile's destination in canvas coordinates
// and the part of the image drawn into it.
struct ImagePlacement {
  Rect destination;
  Rect source;
};
ImagePlacement layoutImage(const Rect& rect, Size imageSize, const ImagePaintOptions& o);

void paintImage(Canvas& canvas, const Rect& rect, const Image& image,
                const ImagePaintOptions& options = {});

// An image as part of a box decoration.
struct DecorationImage {
  std::shared_ptr<const Image> image;
  ImagePaintOptions options;
  bool operator==(const DecorationImage& o) const {
    return image == o.image && options.fit == o.options.fit &&
           options.alignment == o.options.alignment && options.repeat == o.options.repeat &&
           options.scale == o.options.scale && options.opacity == o.options.opacity;
  }
};

}  // namespace ui
