/*
 * Declares a session that is held by shared pointer, together with the options it is made from.
 * The owner calls create() and reports size, media, brightness, route and window events through
 * the public methods, while views read the accessors and listen through ChangeNotifier. Incoming
 * messages enter at onMessage(), and the private handlers each take one kind of message body;
 * outgoing messages go through send(), with sendQueue_ as the store for those that have to wait.
 * Both directions work on the same page_ and index_, and attempt_ separates the current channel
 * from earlier ones.
 */
#pragma once

// The client's session with one Python program: owns the page control and the id index,
// connects through a backend channel, registers, applies the patches, updates and method
// calls that arrive, sends the user's events and write-backs, and reconnects when the
// connection is lost. Views observe it (loading state, error text, platform, media).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/src/models/control.h"
#include "client/src/models/control_backend.h"
#include "client/src/models/weak_value_map.h"
#include "client/src/page_uri.h"
#include "client/src/protocol/message.h"
#include "client/src/protocol/message_bodies.h"
#include "client/src/transport/backend_channel.h"
#include "client/src/window_state.h"
#include "client/src/zorv_app_errors_handler.h"
#include "client/src/zorv_extension.h"
#include "toolkit/foundation/change_notifier.h"
#include "toolkit/foundation/future.h"
#include "toolkit/foundation/geometry.h"

namespace zorv {

enum class TargetPlatform { android, fuchsia, iOS, linux, macOS, windows };
std::string_view targetPlatformName(TargetPlatform platform);

enum class PlatformBrightness { light, dark };
std::string_view platformBrightnessName(PlatformBrightness brightness);

using ChannelFactory = std::function<std::unique_ptr<ZorvBackendChannel>(
    const std::string& address, bool inBrowser, ChannelDisconnectCallback onDisconnect,
    ChannelMessageCallback onMessage)>;

// Needed because ZorvBackendOptions refers to the session before the class is defined; a weak_ptr
// may name an incomplete type.
class ZorvBackend;

// An empty optional means the owner made no choice, which stays distinct from false, 0 or an empty
// text. Code that reads such a field has to supply the default itself, as showAppStartupScreen()
// does with value_or(false).
struct ZorvBackendOptions {
  std::string pageUrl;
  std::string assetsDir;
  std::optional<bool> showAppStartupScreen;
  std::optional<std::string> appStartupScreenMessage;
  std::optional<std::string> appErrorMessage;
  std::optional<std::int64_t> controlId;  // the embedding control, for a nested application
  std::shared_ptr<ZorvAppErrorsHandler> errorsHandler;
  std::vector<std::shared_ptr<ZorvExtension>> extensions;
  Value args;
  std::optional<bool> forcePyodide;
  // Weak, so a nested session does not keep the enclosing one alive; lock it and test for null at
  // each use.
  std::weak_ptr<ZorvBackend> parent;  // the enclosing session of a nested application
  std::optional<std::int64_t> reconnectIntervalMs;
  std::optional<std::int64_t> reconnectTimeoutMs;

  // Seams: empty means the real thing (the transport's channels, the window-manager plugin,
  // the process's standard output).
  ChannelFactory channelFactory;
  std::shared_ptr<WindowStateSource> windowStateSource;
  std::function<void(const std::string& line)> printOutput;
};

// Inheriting enable_shared_from_this lets the session give callbacks a pointer to itself, which
// works only while a shared_ptr owns it. That is why construction is private and goes through
// create().
class ZorvBackend : public ControlBackend,
                    public ui::ChangeNotifier,
                    public std::enable_shared_from_this<ZorvBackend> {
 public:
  static constexpr std::int64_t kPageId = 1;
  static constexpr std::int64_t kWindowId = 2;

  static std::shared_ptr<ZorvBackend> create(ZorvBackendOptions options);
  ~ZorvBackend() override;
  ZorvBackend(const ZorvBackend&) = delete;
  ZorvBackend& operator=(const ZorvBackend&) = delete;

  // Opens a channel and registers. Started by the first route report, not by the owner.
  ui::Future<void> connect();
  void dispose();
  bool isDisposed() const { return disposed_; }

  // ControlBackend.
  WeakValueMap& controlIndex() override { return index_; }
  // Default arguments of a virtual method are taken from the static type of the caller's pointer,
  // so a call through ControlBackend uses the defaults written there. Keep the two declarations in
  // step.
  void updateControl(std::int64_t id, const ValueMap& props, bool notify = false,
                     bool python = true) override;
  void triggerControlEvent(const Control& control, const std::string& name,
                           const Value& data = Value()) override;
  void triggerControlEventById(std::int64_t id, const std::string& name,
                               const Value& data = Value()) override;

  std::string formatAppErrorMessage(const std::string& error) const;

  // Page environment reporting.
  ui::Future<void> updatePageSize(ui::Size size, ControlPtr control = nullptr);
  void updateMedia(const PageMediaData& media, ControlPtr control = nullptr);
  void updateBrightness(PlatformBrightness brightness);
  void onRouteUpdated(const std::string& route);
  void onWindowEvent(const std::string& eventName, const WindowState& state);
  ui::Future<WindowState> getWindowState();
  // Reports the first completion of the promise and stays true afterwards, so it says nothing
  // about later resizes. Code that has to wait uses pageSizeKnown() instead.
  bool isPageSizeKnown() const { return pageSizeKnown_.isCompleted(); }
  ui::Future<void> pageSizeKnown() const { return pageSizeKnown_.future(); }

  // Observable state.
  bool isLoading() const { return isLoading_; }
  const std::string& error() const { return error_; }
  bool showAppStartupScreen() const { return options_.showAppStartupScreen.value_or(false); }
  const std::optional<std::string>& appStartupScreenMessage() const {
    return options_.appStartupScreenMessage;
  }
  TargetPlatform platform() const { return platform_; }
  PlatformBrightness platformBrightness() const { return brightness_; }
  const PageMediaData& media() const { return media_; }
  ui::Size pageSize() const { return pageSize_; }
  const ValueMap& pageBreakpoints() const { return breakpoints_; }
  const std::string& route() const { return route_; }
  bool multiView() const { return multiView_; }
  // The order matters: ServiceBinding asks these extensions front to back and takes the first
  // service it is given.
  const std::vector<std::shared_ptr<ZorvExtension>>& extensions() const {
    return options_.extensions;
  }
  const ControlPtr& page() const { return page_; }
  const PageUri& pageUri() const { return pageUri_; }
  const std::string& assetsDir() const { return options_.assetsDir; }
  std::optional<std::int64_t> controlId() const { return options_.controlId; }
  std::size_t queuedMessageCount() const { return sendQueue_.size(); }
  std::int64_t reconnectDelayMs() const { return reconnectDelayMs_; }

 private:
  explicit ZorvBackend(ZorvBackendOptions options);
  // Kept apart from the constructor because shared_from_this() throws until a shared_ptr owns the
  // object; work that needs such a pointer belongs here.
  void init();

  void registerClient();
  void onMessage(Message message);
  void handleMessage(Message& message);
  void onClientRegistered(const RegisterClientResponseBody& reply);
  void onPatchControl(const PatchControlRequestBody& body);
  void onInvokeMethod(const InvokeMethodRequestBody& request);
  void onPythonOutput(const PythonOutputBody& output);
  void onSessionCrashed(const SessionCrashedBody& body);
  // The message comes in by const reference, so keeping it in sendQueue_ takes a copy and the
  // caller's object stays untouched.
  void send(const Message& message, bool unbuffered = false);
  void onDisconnect();
  void connectFailed(const std::string& error);
  void reconnect(const std::string& text, std::int64_t delayMs);
  void onPageUpdated();
  void onErrorsHandlerChanged();
  ControlPtr windowControl() const;
  static std::int64_t nowMs();

  ZorvBackendOptions options_;
  PageUri pageUri_;
  // An expired weak_ptr locks to null just like one that was never set, so options_.parent alone
  // cannot tell a nested session whose parent has gone from a top-level one.
  bool hasParent_ = false;
  bool disposed_ = false;
  ControlPtr page_;
  WeakValueMap index_;
  std::int64_t reconnectStartMs_ = 0;
  std::int64_t reconnectDelayMs_ = 0;
  std::unique_ptr<ZorvBackendChannel> channel_;
  std::uint64_t attempt_ = 0;  // channels of earlier attempts are no longer heard
  std::vector<Message> sendQueue_;
  std::string route_;
  // Starts true, so a view that is built before anything has arrived already finds the loading
  // state.
  bool isLoading_ = true;
  ui::Promise<void> pageSizeKnown_;
  std::string error_;
  ui::Size pageSize_;
  ValueMap breakpoints_;
  PlatformBrightness brightness_ = PlatformBrightness::light;
  PageMediaData media_;
  TargetPlatform platform_ = TargetPlatform::linux;
  bool multiView_ = false;
  // Zero stands for no registered listener, the same convention the service classes use for their
  // listener ids.
  ui::Listenable::ListenerId pageListener_ = 0;
  ui::Listenable::ListenerId errorsHandlerListener_ = 0;
};

}  // namespace zorv
