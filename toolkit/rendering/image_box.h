#pragma once

// A box showing a decoded picture, fitted, aligned, tiled and tinted as asked. Without a
// picture (still loading) it takes the size it was given, or nothing.

#include <memory>
#include <optional>

#include "toolkit/painting/decoration_image.h"
#include "toolkit/painting/image.h"
#include "toolkit/rendering/render_box.h"

namespace ui {

class RenderImage : public RenderBox {
 public:
  struct Config {
    std::optional<double> width;
    std::optional<double> height;
    // Image pixels per logical pixel.
    double scale = 1.0;
    ImagePaintOptions paint;
    bool operator==(const Config& o) const {
      return width == o.width && height == o.height && scale == o.scale &&
             paint.fit == o.paint.fit && paint.alignment == o.paint.alignment &&
             paint.repeat == o.paint.repeat && paint.opacity == o.paint.opacity &&
             paint.colorFilter == o.paint.colorFilter &&
             paint.filterQuality == o.paint.filterQuality &&
             paint.flipHorizontally == o.paint.flipHorizontally &&
             paint.invertColors == o.paint.invertColors;
    }
  };

  RenderImage();
  RenderImage(std::shared_ptr<const Image> image, Config config);

  const std::shared_ptr<const Image>& image() const { return image_; }
  // A picture of another size lays out again; one of the same size only repaints.
  void setImage(std::shared_ptr<const Image> image);
  const Config& config() const { return config_; }
  void setConfig(const Config& config);

  void paint(PaintingContext& context, Offset offset) override;
  std::string debugName() const override { return "RenderImage"; }

 protected:
  void performLayout() override;
  double computeMinIntrinsicWidth(double height) const override;
  double computeMaxIntrinsicWidth(double height) const override;
  double computeMinIntrinsicHeight(double width) const override;
  double computeMaxIntrinsicHeight(double width) const override;
  bool hitTestSelf(Offset) override { return true; }

 private:
  Size sizeFor(const BoxConstraints& constraints) const;

  std::shared_ptr<const Image> image_;
  Config config_;
};

}  // namespace ui
