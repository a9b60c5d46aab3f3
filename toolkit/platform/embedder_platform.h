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
  void setCursor(const std::string& name) override;
  void setImeEnabled(bool enabled) override;
  void setImeCursorRect(const Rect& rect) override;
  void setImeSurrounding(const std::string& text, int cursorChars) override;

  // Translations of the host's structures, public for tests.
  static PointerEvent translatePointer(const AmbrelPointerEvent& event, Duration now);
  static KeyEvent translateKey(const AmbrelKeyEvent& event, Duration now);
  static std::vector<std::string> splitLocales(const char* locales);

 private:
  static void onMetrics(void* self, int width, int height, double pixelRatio);
  static void onFrame(void* self, std::uint64_t frameTimeUs);
  static void onPointer(void* self, const AmbrelPointerEvent* event);
  static bool onKey(void* self, const AmbrelKeyEvent* event);
  static void onFocus(void* self, bool focused);
  static void onImePreedit(void* self, const char* text, int cursorChars);
  static void onImeCommit(void* self, const char* text);
  static void onImeDeleteSurrounding(void* self, int offsetChars, int count);
  static void onSettings(void* self, bool preferDark, bool use24h, const char* locales,
                         double textScale);

  const AmbrelEmbedderApi* api_;
  AmbrelViewCallbacks callbacks_{};
  std::string lastCursor_;
};

}  // namespace ui
