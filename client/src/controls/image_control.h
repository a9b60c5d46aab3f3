#pragma once

#include "client/src/widgets/control_widget.h"

namespace zorv {

// "Image": a raster picture or an SVG drawing from a URL, a file, an asset, base64 text, SVG
// markup or bytes, with an optional placeholder that fades into the loaded picture.
class ImageControl : public ControlRenderer {
 public:
  using ControlRenderer::ControlRenderer;

 protected:
  ui::WidgetRef buildControl(ui::BuildContext& context) const override;
};

}  // namespace zorv
