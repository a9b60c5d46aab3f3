#pragma once

// Pictures on screen. RawImage shows a decoded picture; ImageView loads one from a provider
// (memory, file, network, through the image cache) and shows it when it arrives, the error
// view when it cannot, and lets a frame builder put it in a frame (a fade from a placeholder).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "toolkit/painting/blend_mode.h"
#include "toolkit/painting/box_fit.h"
#include "toolkit/painting/decoration_image.h"
#include "toolkit/painting/image_provider.h"
#include "toolkit/widgets/framework.h"
#include "toolkit/widgets/render_object_widget.h"

namespace ui {

// How a picture fills its box; shared by RawImage and ImageView.
struct ImageLook {
  std::optional<double> width = {};
  std::optional<double> height = {};
  // A tint combined with the picture by colorBlendMode.
  std::optional<Color> color = {};
  BlendMode colorBlendMode = BlendMode::srcIn;
  std::optional<BoxFit> fit = {};
  Alignment alignment = Alignment::center();
  ImageRepeat repeat = ImageRepeat::noRepeat;
  FilterQuality filterQuality = FilterQuality::low;
  double opacity = 1.0;
  bool invertColors = false;
};

class RawImage : public LeafRenderObjectWidget {
 public:
  RawImage(std::shared_ptr<const Image> image, ImageLook look = {}, double scale = 1.0,
           KeyRef key = nullptr)
      : LeafRenderObjectWidget(std::move(key)),
        image_(std::move(image)),
        look_(std::move(look)),
        scale_(scale) {}
  const std::shared_ptr<const Image>& image() const { return image_; }
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 private:
  std::shared_ptr<const Image> image_;
  ImageLook look_;
  double scale_;
};

// The picture that could not be shown: a small frame with a torn corner, in the box the
// picture would have had.
class BrokenImage : public StatelessWidget {
 public:
  BrokenImage(std::optional<double> width = {}, std::optional<double> height = {},
              KeyRef key = nullptr)
      : StatelessWidget(std::move(key)), width_(width), height_(height) {}
  WidgetRef build(BuildContext& context) const override;

 private:
  std::optional<double> width_;
  std::optional<double> height_;
};

class ImageView : public StatefulWidget {
 public:
  // Wraps the picture (or the empty box while it loads). `synchronous`: it was in the cache
  // already when this view was built, so there is nothing to fade in.
  using FrameBuilder =
      std::function<WidgetRef(BuildContext&, WidgetRef child, bool loaded, bool synchronous)>;
  using ErrorBuilder = std::function<WidgetRef(BuildContext&, const std::string& error)>;

  struct Args {
    std::shared_ptr<const ImageProvider> image = {};
    ImageLook look = {};
    // Image pixels per logical pixel (2 for a picture drawn at twice the density).
    double scale = 1.0;
    // Keep showing the old picture while a new provider loads (else the box empties).
    bool gaplessPlayback = false;
    std::optional<std::string> semanticLabel = {};
    bool excludeFromSemantics = false;
    FrameBuilder frameBuilder = {};
    // Unset: BrokenImage.
    ErrorBuilder errorBuilder = {};
    KeyRef key = {};
  };
  explicit ImageView(Args args) : StatefulWidget(args.key), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  std::unique_ptr<StateBase> createState() const override;

 private:
  Args args_;
};

}  // namespace ui
