/*
 * Computes which part of a source box is shown and at what size, for each fitting mode. Comparing
 * the aspect ratios of the two boxes tells which dimension limits the scale.
 */
#include "toolkit/painting/box_fit.h"

namespace ui {

FittedSizes applyBoxFit(BoxFit fit, Size in, Size out) {
  // Guards the divisions below; an empty box on either side yields default sizes.
  if (in.height <= 0 || in.width <= 0 || out.height <= 0 || out.width <= 0) return {};
  Size source = in, destination = out;
  switch (fit) {
    case BoxFit::fill:
      break;
    case BoxFit::contain:
      // A 200 by 100 source in a 100 by 100 box is relatively wider, so width limits it and the
      // result is 100 by 50.
      destination = out.width / out.height > in.width / in.height
                        ? Size(in.width * out.height / in.height, out.height)
                        : Size(out.width, in.height * out.width / in.width);
      break;
    case BoxFit::cover:
      // Crops the source instead: the same 200 by 100 source gives a 100 by 100 part.
      source = out.width / out.height > in.width / in.height
                   ? Size(in.width, in.width * out.height / out.width)
                   : Size(in.height * out.width / out.height, in.height);
      break;
    case BoxFit::fitWidth:
      if (out.width / out.height > in.width / in.height) {
        source = Size(in.width, in.width * out.height / out.width);
      } else {
        destination = Size(out.width, in.height * out.width / in.width);
      }
      break;
    case BoxFit::fitHeight:
      if (out.width / out.height > in.width / in.height) {
        destination = Size(in.width * out.height / in.height, out.height);
      } else {
        source = Size(in.height * out.width / out.height, in.height);
      }
      break;
    case BoxFit::none:
      source = Size(std::min(in.width, out.width), std::min(in.height, out.height));
      destination = source;
      break;
    case BoxFit::scaleDown:
      destination = in;
      if (destination.height > out.height) {
        destination = Size(out.height * in.width / in.height, out.height);
      }
      // Both checks may apply: 400 by 100 into 100 by 50 becomes 200 by 50, then 100 by 25.
      if (destination.width > out.width) {
        destination = Size(out.width, out.width * in.height / in.width);
      }
      break;
  }
  return {source, destination};
}

}  // namespace ui
