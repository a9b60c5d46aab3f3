/*
 * Shows an image that a provider may deliver at once or later, with a drawn placeholder for
 * failures. ImageViewState resolves the provider, keeps either the decoded image or the error, and
 * builds from whichever is set. RawImage hands the image and its look to the render object, and
 * BrokenImage paints the fallback. A serial number and a liveness flag keep late results from
 * reaching a state that has moved on or been disposed.
 */
#include "toolkit/widgets/image_view.h"

#include "toolkit/painting/canvas.h"
#include "toolkit/painting/path.h"
#include "toolkit/rendering/custom_paint.h"
#include "toolkit/rendering/image_box.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/effects.h"

namespace ui {

namespace {

RenderImage::Config configFor(const ImageLook& look, double scale) {
  RenderImage::Config c;
  c.width = look.width;
  c.height = look.height;
  // A scale of zero or less falls back to 1.
  c.scale = scale > 0 ? scale : 1.0;
  c.paint.fit = look.fit;
  c.paint.alignment = look.alignment;
  c.paint.repeat = look.repeat;
  c.paint.filterQuality = look.filterQuality;
  c.paint.opacity = look.opacity;
  c.paint.invertColors = look.invertColors;
  if (look.color) c.paint.colorFilter = ColorFilter::mode(*look.color, look.colorBlendMode);
  return c;
}

class BrokenImagePainter : public CustomPainter {
 public:
  void paint(Canvas& canvas, Size size) override {
    // The drawing is laid out on a 24-unit grid that shrinks with the box but does not grow past
    // 24. A box of 100 by 12 gives side 12 and u 0.5, with the picture starting at x = 44.
    const double side = std::min({size.width, size.height, 24.0});
    // Below 4 pixels nothing is drawn.
    if (side < 4) return;
    const Offset o((size.width - side) / 2, (size.height - side) / 2);
    const double u = side / 24;
    Paint line = Paint::stroke(Color(0xFF9E9E9Eu), 1.5 * u);
    // A picture frame whose lower right corner is torn off, and a mountain inside it.
    Path frame;
    frame.moveTo(o.dx + 3 * u, o.dy + 3 * u);
    frame.lineTo(o.dx + 21 * u, o.dy + 3 * u);
    frame.lineTo(o.dx + 21 * u, o.dy + 13 * u);
    frame.lineTo(o.dx + 17 * u, o.dy + 17 * u);
    frame.lineTo(o.dx + 13 * u, o.dy + 15 * u);
    frame.lineTo(o.dx + 9 * u, o.dy + 21 * u);
    frame.lineTo(o.dx + 3 * u, o.dy + 21 * u);
    frame.close();
    canvas.drawPath(frame, line);
    Path hill;
    hill.moveTo(o.dx + 6 * u, o.dy + 17 * u);
    hill.lineTo(o.dx + 10 * u, o.dy + 11 * u);
    hill.lineTo(o.dx + 13 * u, o.dy + 14 * u);
    canvas.drawPath(hill, line);
  }
  // The painter has no fields, so a new instance would draw the same picture.
  bool shouldRepaint(const CustomPainter&) const override { return false; }
};

}  // namespace

std::unique_ptr<RenderObject> RawImage::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderImage>(image_, configFor(look_, scale_));
}

void RawImage::updateRenderObject(BuildContext&, RenderObject& ro) const {
  auto& box = static_cast<RenderImage&>(ro);
  box.setConfig(configFor(look_, scale_));
  box.setImage(image_);
}

WidgetRef BrokenImage::build(BuildContext&) const {
  // The dimensions default separately: a width of 100 with no height gives 100 by 24.
  return make<SizedBox>(width_.value_or(24.0), height_.value_or(24.0),
                        make<CustomPaint>(CustomPaint::Args{
                            .painter = std::make_shared<BrokenImagePainter>(),
                            .child = SizedBox::expand(),
                        }));
}

class ImageViewState : public State<ImageView> {
 public:
  void initState() override { load(); }

  void didUpdateWidget(const ImageView& old) override {
    const auto& before = old.args().image;
    const auto& now = widget().args().image;
    // Providers are compared by key, so a new provider object for the same image does not load it
    // again. A changed scale or look needs no load either, since build reads them afresh.
    if ((before ? before->key() : std::string()) == (now ? now->key() : std::string())) return;
    // With gapless playback the old image stays up until the new result arrives; without it the
    // view is empty meanwhile.
    if (!widget().args().gaplessPlayback) image_.reset();
    error_.reset();
    load();
  }

  // The state object may outlive its disposal, so the flag is cleared here rather than relying on
  // the pointer expiring.
  void dispose() override { *alive_ = false; }

  WidgetRef build(BuildContext& context) override {
    const ImageView::Args& a = widget().args();
    // An error and an image are not held together; with neither, the load is pending or there is
    // no provider, and RawImage gets a null image.
    if (error_) {
      if (a.errorBuilder) return a.errorBuilder(context, *error_);
      return make<BrokenImage>(a.look.width, a.look.height);
    }
    WidgetRef shown = make<RawImage>(image_, a.look, a.scale);
    if (a.frameBuilder) return a.frameBuilder(context, shown, image_ != nullptr, synchronous_);
    return shown;
  }

 private:
  void load() {
    const auto& provider = widget().args().image;
    // Raised before the provider is checked, so that switching to no provider also voids a load
    // under way. If load 1 is pending when load 2 starts, the first result finds 1 against 2 and
    // is dropped.
    const std::uint64_t serial = ++serial_;
    synchronous_ = false;
    if (!provider) {
      image_.reset();
      return;
    }
    Future<ImageDecodeResult> future = provider->resolve();
    if (future.isReady()) {
      // In the cache already: shown in this very build, without a frame of emptiness.
      synchronous_ = true;
      take(future.get());
      return;
    }
    std::weak_ptr<bool> alive = alive_;
    future.then([this, alive, serial](const Future<ImageDecodeResult>& done) {
      if (alive.expired() || !*alive.lock() || serial != serial_) return;
      // A failed future is turned into a failed result, so that take handles both kinds of failure
      // alike.
      take(done.hasError() ? ImageDecodeResult::failure(done.errorMessage()) : done.get());
      // This result arrives outside a build and has to ask for one, unlike the ready case above.
      setState();
    });
  }

  // A failure clears the image too, including one kept up by gapless playback. Rebuilding is left
  // to the caller.
  void take(const ImageDecodeResult& result) {
    if (result.ok()) {
      image_ = result.image();
      error_.reset();
    } else {
      image_.reset();
      error_ = result.error();
    }
  }

  std::shared_ptr<const Image> image_;
  std::optional<std::string> error_;
  bool synchronous_ = false;
  std::uint64_t serial_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

std::unique_ptr<StateBase> ImageView::createState() const {
  return std::make_unique<ImageViewState>();
}

}  // namespace ui
