#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolkit/platform/platform.h"

namespace ui {

class Image;

// A platform with no window: a fixed view size and pixel ratio, the presented frames kept as
// an image, and input injected by the caller (tests, tools that render to PNG).
class HeadlessPlatform : public Platform {
 public:
  explicit HeadlessPlatform(Size viewSize = {800, 600}, double pixelRatio = 1.0);

  void setView(Size size, double pixelRatio = 1.0) { updateMetrics({size, pixelRatio}); }
  void setSettings(const PlatformSettings& settings) { updateSettings(settings); }
  void setFocused(bool focused) { updateFocus(focused); }
  void setLifecycle(AppLifecycle state) { updateLifecycle(state); }

  // Input as the host would deliver it.
  void sendPointer(const PointerEvent& event) { deliverPointer(event); }
  bool sendKey(const KeyEvent& event) { return deliverKey(event); }
  void sendImePreedit(const std::string& text, int cursor) {
    deliverImePreedit(ImePreedit{text, cursor, {}});
  }
  void sendImePreedit(const ImePreedit& preedit) { deliverImePreedit(preedit); }
  void sendImeCommit(const std::string& text) { deliverImeCommit(text); }
  void sendImeDeleteSurrounding(int offset, int count) {
    deliverImeDeleteSurrounding(offset, count);
  }
  void sendSystemBack() { deliverSystemBack(); }
  void sendSystemForward() { deliverSystemForward(); }
  void sendPushRouteInformation(const RouteInformation& info) { deliverPushRouteInformation(info); }
  void setDefaultRoute(std::string name) { setDefaultRouteName(std::move(name)); }

  void present(const std::uint8_t* pixels, int width, int height, int stride) override;
  void presentRegion(const std::uint8_t* pixels, int width, int height, int stride,
                     const Rect& damage) override;
  // Pixels copied by the presents so far (the whole frame, or the damage only).
  std::uint64_t pixelsCopied() const { return pixelsCopied_; }
  // The last presented frame (physical pixels), null before the first one.
  std::shared_ptr<Image> lastFrame() const;
  std::uint64_t presentCount() const { return presentCount_; }
  const Rect& imeCursorRect() const { return imeCursorRect_; }

 private:
  // Copies the rectangle [left, right) x [top, bottom) of `pixels` into the kept frame.
  void copyRect(const std::uint8_t* pixels, int stride, int left, int top, int right, int bottom);
  // Frames are kept as raw pixels (one copy per frame, into a reused buffer); the image is
  // made when somebody looks.
  std::vector<std::uint8_t> pixels_;
  int width_ = 0, height_ = 0;
  mutable std::shared_ptr<Image> lastFrame_;
  std::uint64_t presentCount_ = 0;
  std::uint64_t pixelsCopied_ = 0;
};

}  // namespace ui
