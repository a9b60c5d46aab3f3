#pragma once

// What a scrolling viewport needs from the scroll position that drives it: the offset to
// paint at, and a way to tell the position how big the viewport and its content are.

#include "toolkit/foundation/change_notifier.h"
#include "toolkit/rendering/axis.h"

namespace ui {

class RenderObject;

// Listeners hear every change of pixels(); the viewport lays out or repaints on them.
class ViewportOffset : public ChangeNotifier {
 public:
  virtual double pixels() const = 0;
  // Both return true when the position accepted the dimensions without moving; false when it
  // moved (clamped into the new range), and the viewport must lay out again.
  virtual bool applyViewportDimension(double viewportDimension) = 0;
  virtual bool applyContentDimensions(double minScrollExtent, double maxScrollExtent) = 0;
  // The viewport placed its content from an estimate and found it off by `correction`:
  // the position moves by that much so the content stays where the user sees it.
  virtual void correctBy(double correction) = 0;
};

// An offset that never moves by itself (tests, non-interactive viewports).
class FixedViewportOffset : public ViewportOffset {
 public:
  explicit FixedViewportOffset(double pixels = 0) : pixels_(pixels) {}
  double pixels() const override { return pixels_; }
  void setPixels(double pixels) {
    if (pixels == pixels_) return;
    pixels_ = pixels;
    notifyListeners();
  }
  bool applyViewportDimension(double viewportDimension) override {
    viewportDimension_ = viewportDimension;
    return true;
  }
  bool applyContentDimensions(double minScrollExtent, double maxScrollExtent) override {
    minScrollExtent_ = minScrollExtent;
    maxScrollExtent_ = maxScrollExtent;
    return true;
  }
  void correctBy(double correction) override { pixels_ += correction; }
  double viewportDimension() const { return viewportDimension_; }
  double minScrollExtent() const { return minScrollExtent_; }
  double maxScrollExtent() const { return maxScrollExtent_; }

 private:
  double pixels_;
  double viewportDimension_ = 0;
  double minScrollExtent_ = 0;
  double maxScrollExtent_ = 0;
};

// A render object that scrolls its content: ensure-visible asks it where to scroll.
class RenderAbstractViewport {
 public:
  virtual ~RenderAbstractViewport() = default;
  virtual Axis scrollAxis() const = 0;
  // The scroll offset that shows `target` (a descendant) with its leading edge at
  // `alignment` of the free space: 0 at the leading edge, 1 at the trailing edge.
  virtual double getOffsetToReveal(const RenderObject& target, double alignment) const = 0;
  // The extent of `target` along the scroll axis.
  virtual double revealExtent(const RenderObject& target) const = 0;
  virtual double viewportExtent() const = 0;
  // The nearest viewport at or above `object`, or null.
  static RenderAbstractViewport* of(const RenderObject* object);
};

}  // namespace ui
