#pragma once

// The seam between the toolkit and whatever shows its frames: a GTK view reached through the
// embedder's function table, or a headless surface in tests. The toolkit talks to one
// Platform; the platform talks back to one PlatformClient (the widgets binding).

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "toolkit/foundation/geometry.h"
#include "toolkit/platform/input_events.h"
#include "toolkit/platform/route_information.h"

namespace ui {

struct ViewMetrics {
  Size size;  // logical pixels
  double pixelRatio = 1.0;
  bool operator==(const ViewMetrics&) const = default;
};

struct PlatformSettings {
  bool preferDark = false;
  bool use24HourFormat = false;
  std::vector<std::string> locales;  // "en-US", first is preferred
  double textScale = 1.0;
  bool operator==(const PlatformSettings&) const = default;
};

// resumed: shown and focused; inactive: shown, another window has the focus; hidden: the
// window is minimized, withdrawn or on no visible workspace.
enum class AppLifecycle { resumed, inactive, hidden };

// Receives what the platform reports. Every call happens on the UI event loop.
class PlatformClient {
 public:
  virtual ~PlatformClient() = default;
  virtual void onMetricsChanged() {}
  virtual void onPointerEvent(const PointerEvent& event) { (void)event; }
  // True when the key was handled.
  virtual bool onKeyEvent(const KeyEvent& event) {
    (void)event;
    return false;
  }
  virtual void onFocusChanged(bool focused) { (void)focused; }
  virtual void onImePreedit(const ImePreedit& preedit) { (void)preedit; }
  virtual void onImeCommit(const std::string& text) { (void)text; }
  virtual void onImeDeleteSurrounding(int offsetChars, int count) {
    (void)offsetChars;
    (void)count;
  }
  virtual void onSettingsChanged() {}
  // The user asked to go back (Alt+Left, the mouse's back button) or forward (Alt+Right,
  // the forward button). Keys come here only when the key handler left them unhandled.
  virtual void onSystemBack() {}
  virtual void onSystemForward() {}
  virtual void onLifecycleChanged(AppLifecycle state) { (void)state; }
  // The platform sends the application to a route: a link it was opened with or asked to
  // follow while it runs.
  virtual void onPushRouteInformation(const RouteInformation& info) { (void)info; }
};

class Platform {
 public:
  Platform() = default;
  virtual ~Platform() = default;
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  void setClient(PlatformClient* client) { client_ = client; }
  PlatformClient* client() const { return client_; }

  // -- What the platform reports ----------------------------------------------------------
  const ViewMetrics& metrics() const { return metrics_; }
  const PlatformSettings& settings() const { return settings_; }
  bool focused() const { return focused_; }
  AppLifecycle lifecycle() const { return lifecycle_; }
  // The route the application starts at when no link says otherwise. A desktop window has
  // no address of its own, so it is the root.
  const std::string& defaultRouteName() const { return defaultRouteName_; }
  // The route the application last said it shows (what a platform with an address bar or a
  // history would display); empty before the first report.
  const RouteInformation& reportedRouteInformation() const { return reportedRoute_; }

  // -- What the toolkit asks of it --------------------------------------------------------
  // Shows one frame: cairo ARGB32 (premultiplied, native endian) in physical pixels.
  virtual void present(const std::uint8_t* pixels, int width, int height, int stride) = 0;
  // Shows a frame of which only `damage` (physical pixels, whole numbers, inside the frame)
  // differs from the frame presented before, which had the same size. A platform that keeps
  // the last frame copies just that part; by default the whole frame is shown.
  virtual void presentRegion(const std::uint8_t* pixels, int width, int height, int stride,
                             const Rect& damage) {
    (void)damage;
    present(pixels, width, height, stride);
  }
  // CSS cursor names ("default", "pointer", "text", "grab", "none", ...).
  virtual void setCursor(const std::string& name) { cursor_ = name; }
  const std::string& cursor() const { return cursor_; }
  virtual void setImeEnabled(bool enabled) { imeEnabled_ = enabled; }
  bool imeEnabled() const { return imeEnabled_; }
  virtual void setImeCursorRect(const Rect& rect) { imeCursorRect_ = rect; }
  virtual void setImeSurrounding(const std::string& text, int cursorChars) {
    (void)text;
    (void)cursorChars;
  }
  virtual void setImeInputPurpose(ImeInputPurpose purpose) { imePurpose_ = purpose; }
  ImeInputPurpose imeInputPurpose() const { return imePurpose_; }
  // The application now shows `info`. Nothing on this desktop shows it further.
  virtual void routeInformationUpdated(const RouteInformation& info) { reportedRoute_ = info; }

 protected:
  // Implementations call these when the host reports a change; each tells the client.
  void updateMetrics(const ViewMetrics& metrics);
  void updateSettings(const PlatformSettings& settings);
  void updateFocus(bool focused);
  void updateLifecycle(AppLifecycle state);
  void deliverPointer(const PointerEvent& event);
  bool deliverKey(const KeyEvent& event);
  void deliverImePreedit(const ImePreedit& preedit);
  void deliverImeCommit(const std::string& text);
  void deliverImeDeleteSurrounding(int offsetChars, int count);
  void deliverSystemBack();
  void deliverSystemForward();
  void deliverPushRouteInformation(const RouteInformation& info);
  void setDefaultRouteName(std::string name) { defaultRouteName_ = std::move(name); }

  Rect imeCursorRect_;

 private:
  PlatformClient* client_ = nullptr;
  ViewMetrics metrics_;
  PlatformSettings settings_;
  bool focused_ = false;
  bool imeEnabled_ = false;
  ImeInputPurpose imePurpose_ = ImeInputPurpose::normal;
  AppLifecycle lifecycle_ = AppLifecycle::resumed;
  std::map<std::int64_t, std::uint32_t> heldButtons_;  // by device, to see new presses
  std::string cursor_ = "default";
  std::string defaultRouteName_ = "/";
  RouteInformation reportedRoute_;
};

}  // namespace ui
