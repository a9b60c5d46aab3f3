#pragma once

// The host side of one view: the state behind the opaque AmbrelEmbedder handle that the
// app receives with its function table.

#include <gtk/gtk.h>

#include <cstdint>
#include <set>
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
  std::set<guint> imConsumedKeys;
  std::set<guint> keysDown;

  std::uint32_t extraButtons = 0;  // back and forward: GDK's state has no bits for them
  double pinchRotation = 0;

  GSettings* interfaceSettings = nullptr;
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

}  // namespace ambrel
