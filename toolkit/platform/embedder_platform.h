#pragma once

#include "embedding/include/ambrel/embedder.h"
#include "toolkit/platform/platform.h"

namespace ui {

// The platform of a real window: the GTK view of the embedding, reached through its C
// function table. Frames come from the view's frame clock (request_frame / frame), pixels
// go back through present, and the view's input arrives through the installed callbacks.
class EmbedderPlatform : public Platform {
 public:
  // `api` must outlive this object (the embedding keeps it for the life of the view).
  explicit EmbedderPlatform(const AmbrelEmbedderApi* api);
  ~EmbedderPlatform() override;

  void present(const std::uint8_t* pixels, int width, int height, int stride) override;
  void presentRegion(const std::uint8_t* pixels, int width, int height, int stride,
                     const Rect& damage) override;
  void setCursor(const std::string& name) override;
  void setImeEnabled(bool enabled) override;
  void setImeCursorRect(const Rect& rect) override;
  void setImeSurrounding(const std::string& text, int cursorChars) override;
  void setImeInputPurpose(ImeInputPurpose purpose) override;

  // Translations of the host's structures, public for tests. Host times are on GLib's
  // monotonic time line; `now` and `hostNowUs` are the same instant on both clocks.
  static Duration toToolkitTime(std::uint64_t hostUs, Duration now, std::uint64_t hostNowUs);
  static PointerEvent translatePointer(const AmbrelPointerEvent& event, Duration now,
                                       std::uint64_t hostNowUs);
  static KeyEvent translateKey(const AmbrelKeyEvent& event, Duration now, std::uint64_t hostNowUs);
  static ImePreedit translatePreedit(const char* text, int cursorChars,
                                     const AmbrelPreeditSpan* spans, std::size_t count);
  static std::vector<std::string> splitLocales(const char* locales);

 private:
  static void onMetrics(void* self, int width, int height, double pixelRatio);
  static void onFrame(void* self, std::uint64_t frameTimeUs);
  static void onPointer(void* self, const AmbrelPointerEvent* event);
  static bool onKey(void* self, const AmbrelKeyEvent* event);
  static void onFocus(void* self, bool focused);
  static void onImePreedit(void* self, const char* text, int cursorChars);
  static void onImePreeditStyled(void* self, const char* text, int cursorChars,
                                 const AmbrelPreeditSpan* spans, std::size_t count);
  static void onLifecycle(void* self, AmbrelLifecycle state);
  static void onImeCommit(void* self, const char* text);
  static void onImeDeleteSurrounding(void* self, int offsetChars, int count);
  static void onSettings(void* self, bool preferDark, bool use24h, const char* locales,
                         double textScale);

  const AmbrelEmbedderApi* api_;
  AmbrelViewCallbacks callbacks_{};
  std::string lastCursor_;
  Duration lastFrameTime_{0};
};

}  // namespace ui
