#pragma once

// The host side of one view: the state behind the opaque AmbrelEmbedder handle that the
// app receives with its function table.

#include <gtk/gtk.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ambrel/embedder.h"
#include "ambrel/embedding.h"

struct AmbrelEmbedder {
  GtkWidget* widget = nullptr;  // NULL once the view is destroyed; the app may still call in
  AmbrelProject* project = nullptr;
  AmbrelPluginRegistry* registry = nullptr;
  AmbrelEmbedderApi api{};
  AmbrelViewCallbacks callbacks{};
  bool hasCallbacks = false;

  std::vector<std::string> arguments;
  std::string assetsDir;
  std::string executablePath;
  std::string loadError;  // shown in place of frames when the UI library could not start
  guint startSource = 0;
  bool appStarted = false;

  cairo_surface_t* frame = nullptr;
  bool frameRequested = false;
  guint tickId = 0;
  guint frameTimeout = 0;

  int sentWidth = -1;
  int sentHeight = -1;
  double sentRatio = 0;

  GtkIMContext* im = nullptr;
  bool imeEnabled = false;
  std::string surrounding;
  int surroundingCursor = 0;
  // Keys whose down the app saw, by hardware code, with what that down reported: their
  // repeats and up say the same, and only they get an up.
  struct HeldKey {
    guint keyval;
    std::string label;
  };
  std::map<guint, HeldKey> keysDown;

  // The mouse as the app knows it: added (inside the view), the buttons it holds, where it
  // was last.
  bool pointerAdded = false;
  std::uint32_t heldButtons = 0;
  double pointerX = 0, pointerY = 0;
  bool scrollActive = false;  // a trackpad scroll has started and not ended
  double pinchRotation = 0;

  // Maps the X server's millisecond event times onto g_get_monotonic_time(): the smallest
  // delivery delay seen so far is taken as none.
  bool haveTimeOffset = false;
  std::int64_t timeOffsetUs = 0;

  int sentLifecycle = -1;
  GtkWidget* toplevel = nullptr;
  std::vector<gulong> toplevelHandlers;

  bool drawing = false;  // inside the view's draw handler

  GSettings* interfaceSettings = nullptr;
  // The desktop portal's "color-scheme": -1 unknown, 0 no preference, 1 dark, 2 light.
  int portalColorScheme = -1;
  GDBusProxy* portal = nullptr;
  GCancellable* portalCancel = nullptr;
  std::vector<std::pair<gpointer, gulong>> settingsHandlers;
};

namespace ambrel {

void fillEmbedderApi(AmbrelEmbedder* e);
void sendMetrics(AmbrelEmbedder* e, bool force);
void sendSettings(AmbrelEmbedder* e);
void connectSettings(AmbrelEmbedder* e);
void disconnectSettings(AmbrelEmbedder* e);
void cancelFrameRequest(AmbrelEmbedder* e);
void scheduleFrame(AmbrelEmbedder* e);
void connectInput(AmbrelEmbedder* e);
void connectInputMethod(AmbrelEmbedder* e);
// Ends a press the view can no longer follow (grab broken, view hidden) with a cancel.
void cancelPointer(AmbrelEmbedder* e);
void sendLifecycle(AmbrelEmbedder* e);
void connectLifecycle(AmbrelEmbedder* e);
void disconnectLifecycle(AmbrelEmbedder* e);
std::uint64_t eventTimeUs(AmbrelEmbedder* e, guint32 timeMs);
// Puts `im` (a new reference is taken) in place of the view's input method.
void replaceInputMethod(AmbrelEmbedder* e, GtkIMContext* im);

}  // namespace ambrel
