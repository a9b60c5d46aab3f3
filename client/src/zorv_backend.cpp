/*
 * Runs one client session: it connects a channel, registers the page, applies what the peer sends
 * to the control tree and sends events and method results back. A session starts in create(), and
 * connect() opens the channel and then registers; the reply to that ends the loading phase. While
 * isLoading_ is set, ordinary messages wait in sendQueue_ and go out after registration. A lost or
 * failed connection leads through onDisconnect() to a scheduled new connect(), until the reconnect
 * timeout, if there is one, has passed. Callbacks hold the session weakly, so a pending one does
 * not keep it alive.
 */
#include "client/src/zorv_backend.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>
#include <utility>

#include "client/src/app_error_message.h"
#include "client/src/session_store.h"
#include "client/src/utils/debug_print.h"

namespace zorv {

namespace {

constexpr std::int64_t kDefaultReconnectIntervalMs = 200;
constexpr const char* kGaveUpMessage = "Error connecting to a Zorv service in a timely manner.";
// Longest wait for a method handler that a request may ask for; keeps the clock arithmetic
// far from overflow whatever the peer sends.
constexpr std::int64_t kMaxInvokeTimeoutSeconds = 365LL * 24 * 3600;

// Writes by length, so a zero byte inside the text does not cut it short, and flushes so that the
// line shows at once even when stdout is a pipe.
void printToStdout(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

std::string lower(std::string text) {
  // The cast matters: std::tolower is undefined for negative values, which a plain char can hold
  // for bytes above 127.
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::string_view targetPlatformName(TargetPlatform platform) {
  switch (platform) {
    case TargetPlatform::android:
      return "android";
    case TargetPlatform::fuchsia:
      return "fuchsia";
    case TargetPlatform::iOS:
      return "iOS";
    case TargetPlatform::linux:
      return "linux";
    case TargetPlatform::macOS:
      return "macOS";
    case TargetPlatform::windows:
      return "windows";
  }
  // Reached just for a value outside the enumerators; gives the same platform that onPageUpdated()
  // falls back to.
  return "linux";
}

std::string_view platformBrightnessName(PlatformBrightness brightness) {
  return brightness == PlatformBrightness::dark ? "dark" : "light";
}

std::shared_ptr<ZorvBackend> ZorvBackend::create(ZorvBackendOptions options) {
  // Not make_shared: the constructor is private so that every session is shared (controls
  // and callbacks hold it weakly).
  std::shared_ptr<ZorvBackend> backend(new ZorvBackend(std::move(options)));
  // Has to follow the construction of the shared pointer: init() calls shared_from_this(), which
  // throws as long as no shared pointer owns the object.
  backend->init();
  return backend;
}

ZorvBackend::ZorvBackend(ZorvBackendOptions options)
    : options_(std::move(options)), pageUri_(PageUri::parse(options_.pageUrl)) {
  std::weak_ptr<ZorvBackend> none;
  // Tells a parent that was never given from one that has since been destroyed. An expired weak
  // pointer still has its own place in the ownership order, while an empty one compares equal to
  // `none`; expired() would be true for both.
  hasParent_ = options_.parent.owner_before(none) || none.owner_before(options_.parent);
  // The defaults are filled in once here, so the later code calls these options without testing
  // them.
  if (!options_.channelFactory) options_.channelFactory = createBackendChannel;
  if (!options_.windowStateSource) {
    options_.windowStateSource = std::make_shared<PluginWindowStateSource>();
  }
  if (!options_.printOutput) options_.printOutput = printToStdout;
  breakpoints_ =
      ValueMap{{"xs", 0}, {"sm", 576}, {"md", 768}, {"lg", 992}, {"xl", 1200}, {"xxl", 1400}};
}

void ZorvBackend::init() {
  ValueMap pageMap{
      {"_c", "Page"},     {"_i", kPageId},
      {"pwa", false},     {"web", false},
      {"debug", false},   {"wasm", false},
      {"test", false},    {"multi_view", multiView_},
      {"pyodide", false}, {"window", Value::map({{"_c", "Window"}, {"_i", kWindowId}})},
  };
  page_ = Control::fromMap(pageMap, shared_from_this());
  std::weak_ptr<ZorvBackend> weak = weak_from_this();
  // The page's listener holds the session weakly, because the session owns the page and a strong
  // capture would make a cycle that is never freed.
  pageListener_ = page_->addListener([weak] {
    if (auto self = weak.lock()) self->onPageUpdated();
  });
  // The page was filled before the listener existed, so the platform is worked out once by hand.
  onPageUpdated();

  if (options_.errorsHandler) {
    errorsHandlerListener_ = options_.errorsHandler->addListener([weak] {
      if (auto self = weak.lock()) self->onErrorsHandlerChanged();
    });
  }
}

ZorvBackend::~ZorvBackend() {
  // The handler is shared with the embedding application and may outlive the session, so the
  // listener is taken back here.
  if (options_.errorsHandler && errorsHandlerListener_) {
    options_.errorsHandler->removeListener(errorsHandlerListener_);
  }
}

// Without a control id the error becomes an event of this session's own page, which is sent just
// when the page subscribed to it. An embedded session hands it to the control that hosts it in the
// parent session, with no look at a subscription; if the parent is gone, nothing happens.
void ZorvBackend::onErrorsHandlerChanged() {
  Value error = options_.errorsHandler->error() ? Value(*options_.errorsHandler->error()) : Value();
  if (!options_.controlId) {
    triggerControlEvent(*page_, "error", error);
  } else if (auto parent = options_.parent.lock()) {
    parent->triggerControlEventById(*options_.controlId, "error", error);
  }
}

void ZorvBackend::onPageUpdated() {
  // Stays the answer when "platform" is missing, not a string or unknown. Names are compared
  // without case, so "IOS" finds iOS.
  TargetPlatform platform = TargetPlatform::linux;
  const Value& value = page_->properties().get("platform");
  if (const std::string* name = value.ifString()) {
    std::string wanted = lower(*name);
    for (auto candidate : {TargetPlatform::android, TargetPlatform::fuchsia, TargetPlatform::iOS,
                           TargetPlatform::linux, TargetPlatform::macOS, TargetPlatform::windows}) {
      if (lower(std::string(targetPlatformName(candidate))) == wanted) platform = candidate;
    }
  }
  debugPrint("Page updated: " + std::string(targetPlatformName(platform)) + " " +
             std::string(targetPlatformName(platform_)));
  // Listeners hear of a changed platform and not of each page update.
  if (platform != platform_) {
    platform_ = platform;
    notifyListeners();
  }
}

std::int64_t ZorvBackend::nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(ui::Clock::current().now()).count();
}

ui::Future<void> ZorvBackend::connect() {
  debugPrint("Connecting to Zorv backend " + pageUri_.text + "...");
  ui::Promise<void> done;
  std::weak_ptr<ZorvBackend> weak = weak_from_this();
  // Numbers the attempt so that callbacks of an earlier channel are ignored. If the first channel
  // reports its disconnect after the second attempt has begun, its 1 no longer equals attempt_,
  // which is 2, and no extra reconnect is scheduled.
  std::uint64_t attempt = ++attempt_;
  try {
    channel_ = options_.channelFactory(
        pageUri_.text, options_.forcePyodide.value_or(false),
        [weak, attempt] {
          auto self = weak.lock();
          if (self && self->attempt_ == attempt) self->onDisconnect();
        },
        [weak, attempt](Message message) {
          auto self = weak.lock();
          if (self && self->attempt_ == attempt) self->onMessage(std::move(message));
        });
    channel_->connect().then([weak, attempt, done](const ui::Future<void>& connected) {
      auto self = weak.lock();
      if (self && self->attempt_ == attempt && !self->disposed_) {
        if (connected.hasError()) {
          self->connectFailed(connected.errorMessage());
        } else {
          try {
            self->registerClient();
          } catch (const std::exception& e) {
            self->connectFailed(e.what());
          }
        }
      }
      // Completes after a failure as well: the future says that the attempt is over, not that it
      // succeeded. The failure itself goes through connectFailed().
      done.complete();
    });
  } catch (const std::exception& e) {
    connectFailed(e.what());
    done.complete();
  }
  return done.future();
}

void ZorvBackend::connectFailed(const std::string& error) {
  debugPrint("Error connecting to Zorv backend: " + error);
  // Set before onDisconnect(), which passes this text to the errors handler if it gives up. If it
  // schedules another attempt instead, reconnect() replaces the text.
  error_ = error;
  onDisconnect();
}

void ZorvBackend::registerClient() {
  debugPrint("Registering web client: " + page_->toString());
  const ValueMap& props = page_->properties();
  auto page = std::make_shared<ValueMap>();
  for (const char* key : {"route", "pwa", "web", "debug", "wasm", "test", "multi_view", "pyodide",
                          "platform_brightness", "width", "height", "platform"}) {
    page->set(key, props.get(key));
  }
  ControlPtr window = windowControl();
  page->set("window", window ? Value(window->toMap()) : Value());
  page->set("media", props.get("media"));

  RegisterClientRequestBody body;
  body.pageName = pageNameFromPath(pageUri_.path);
  body.page = std::move(page);
  // Must bypass the queue: the queue is emptied by the reply to this very message, so a queued
  // registration would wait for itself.
  send(Message(MessageAction::registerClient, body.toMap()), /*unbuffered=*/true);
}

void ZorvBackend::onMessage(Message message) {
  // The dispatch boundary: a message that cannot be handled is dropped here, with what it
  // changed before failing; the next message is handled as usual.
  try {
    handleMessage(message);
  } catch (const std::exception& e) {
    debugPrint("Error handling message " + toString(message.action()) + ": " + e.what());
  }
}

void ZorvBackend::handleMessage(Message& message) {
  if (debugPrintEnabled()) debugPrint("Received message: " + message.toString());
  const ValueMap& body = *message.body();
  // A received message is ours alone: its page or patch moves into the tree uncopied.
  ValueMap* owned = message.ownedBody();
  switch (message.action()) {
    case MessageAction::registerClient:
      onClientRegistered(owned ? RegisterClientResponseBody::fromJson(std::move(*owned))
                               : RegisterClientResponseBody::fromJson(body));
      break;
    case MessageAction::patchControl:
      onPatchControl(owned ? PatchControlRequestBody::fromJson(std::move(*owned))
                           : PatchControlRequestBody::fromJson(body));
      break;
    case MessageAction::invokeControlMethod:
      onInvokeMethod(InvokeMethodRequestBody::fromJson(body));
      break;
    case MessageAction::sessionCrashed:
      onSessionCrashed(SessionCrashedBody::fromJson(body));
      break;
    case MessageAction::pythonOutput:
      onPythonOutput(PythonOutputBody::fromJson(body));
      break;
    // The client sends these two kinds itself; one that arrives is ignored.
    case MessageAction::controlEvent:
    case MessageAction::updateControl:
      break;
  }
}

void ZorvBackend::onClientRegistered(const RegisterClientResponseBody& reply) {
  if (reply.succeeded()) {
    // An embedded session, which has a control id, leaves the stored session id alone.
    if (!options_.controlId) SessionStore::setSessionId(reply.sessionId);
    // Has to be cleared before the queue is sent below, or send() would put each message back into
    // the queue.
    isLoading_ = false;
    reconnectDelayMs_ = 0;
    error_.clear();
    // A count of 1 means that nobody else sees the patch, so its values can be moved into the
    // page; a shared one is copied.
    if (reply.pagePatch.use_count() == 1) {
      page_->update(std::move(*reply.pagePatch), true);
    } else {
      page_->update(*reply.pagePatch, true);
    }
    debugPrint("Send queue: " + std::to_string(sendQueue_.size()));
    // The queue is moved to a local first, so the loop does not walk a container that send() can
    // append to. The messages keep the order in which they were queued.
    auto queued = std::move(sendQueue_);
    sendQueue_.clear();
    for (const auto& message : queued) send(message);
  } else {
    // A refused registration ends loading too and shows its error; the queued messages are not
    // sent here.
    isLoading_ = false;
    error_ = *reply.error;
  }
  reconnectDelayMs_ = 0;
  notifyListeners();
}

void ZorvBackend::onPatchControl(const PatchControlRequestBody& body) {
  if (ControlPtr control = index_.get(body.id)) {
    // A patch list the body alone holds (fresh or taken over) may give its values away.
    if (body.patch.use_count() == 1) {
      control->applyPatch(std::move(*body.patch), shared_from_this(), true);
    } else {
      control->applyPatch(*body.patch, shared_from_this(), true);
    }
  }
}

void ZorvBackend::onInvokeMethod(const InvokeMethodRequestBody& request) {
  std::weak_ptr<ZorvBackend> weak = weak_from_this();
  // Copies the request, since the answer may come long after this function has returned; the
  // control id and call id let the peer match it to its call. If the session is gone by then, the
  // answer is dropped.
  auto reply = [weak, request](Value result, std::optional<std::string> error) {
    auto self = weak.lock();
    if (!self) return;
    InvokeMethodResponseBody body;
    body.controlId = request.controlId;
    body.callId = request.callId;
    body.result = std::move(result);
    body.error = std::move(error);
    self->send(Message(MessageAction::invokeControlMethod, body.toMap()));
  };
  ControlPtr control = index_.get(request.controlId);
  if (!control) {
    reply(Value(), "Calling " + request.name +
                       " method of inexistent control: " + std::to_string(request.controlId));
    return;
  }
  // A negative timeout becomes 0 and a huge one is cut to 31,536,000 seconds, a year.
  std::int64_t seconds = std::clamp<std::int64_t>(request.timeout, 0, kMaxInvokeTimeoutSeconds);
  control->invokeMethod(request.name, request.args, std::chrono::seconds(seconds))
      .then([reply](const ui::Future<Value>& done) {
        if (done.hasError()) {
          reply(Value(), done.errorMessage());
        } else {
          reply(done.get(), std::nullopt);
        }
      });
}

void ZorvBackend::onPythonOutput(const PythonOutputBody& output) {
  // Output of an embedded session belongs to its host control. It is not printed here even when
  // the parent has gone, hence the return outside the inner test.
  if (options_.controlId && hasParent_) {
    if (auto parent = options_.parent.lock()) {
      parent->triggerControlEventById(
          *options_.controlId, "python_output",
          Value::map({{"text", output.text}, {"is_stderr", output.isStderr}}));
    }
    return;
  }
  std::string text = output.text;
  // Removes one newline, since the default printer adds its own; "a\n\n" keeps its blank line.
  if (!text.empty() && text.back() == '\n') text.pop_back();
  if (output.isStderr) text = "[stderr] " + text;
  options_.printOutput(text);
}

void ZorvBackend::onSessionCrashed(const SessionCrashedBody& body) {
  error_ = body.message;
  notifyListeners();
}

void ZorvBackend::send(const Message& message, bool unbuffered) {
  if (unbuffered || !isLoading_) {
    debugPrint("_send: " + toString(message.action()) + " " + Value(message.body()).toString());
    if (channel_) channel_->send(message);
  } else {
    sendQueue_.push_back(message);
  }
}

void ZorvBackend::onDisconnect() {
  if (disposed_) return;
  std::int64_t now = nowMs();
  // A delay of 0 marks the first failure since the last registration reply. The timeout is
  // measured from this moment across all attempts that follow, not for each one.
  if (reconnectDelayMs_ == 0) reconnectStartMs_ = now;
  bool local = channel_ ? channel_->isLocalConnection() : true;
  std::int64_t delay;
  // With an interval of 500 ms, a remote host is asked again after 500, 1000, 2000 ms and so on, a
  // local one after 500 ms each time.
  if (reconnectDelayMs_ != 0 && !local) {
    // No upper bound: a public host that stays away is asked ever more rarely.
    delay = reconnectDelayMs_ > std::numeric_limits<std::int64_t>::max() / 2
                ? reconnectDelayMs_
                : reconnectDelayMs_ * 2;
  } else if (options_.reconnectIntervalMs) {
    delay = *options_.reconnectIntervalMs;
  } else {
    delay = channel_ ? channel_->defaultReconnectIntervalMs() : kDefaultReconnectIntervalMs;
  }
  // Checked just when a connection fails, so giving up can come later than the limit. With a
  // timeout of 3000 ms, an interval of 500 and a remote host that fails at once, the failures fall
  // at 0, 500, 1500 and 3500 ms, and the last one ends the attempts.
  if (options_.reconnectTimeoutMs && now - reconnectStartMs_ >= *options_.reconnectTimeoutMs) {
    if (options_.errorsHandler) {
      options_.errorsHandler->setError(error_.empty() ? std::string(kGaveUpMessage) : error_);
    }
    return;
  }
  reconnect(pageUri_.scheme.empty() ? std::string() : std::string("Loading..."), delay);
  debugPrint("Reconnect in " + std::to_string(delay) + " milliseconds");
  std::weak_ptr<ZorvBackend> weak = weak_from_this();
  ui::Clock::current().schedule(std::chrono::milliseconds(std::max<std::int64_t>(delay, 0)),
                                [weak] {
                                  auto self = weak.lock();
                                  // dispose() does not cancel the scheduled call, so the call
                                  // itself checks whether the session is still in use.
                                  if (self && !self->disposed_) self->connect();
                                });
}

void ZorvBackend::reconnect(const std::string& text, std::int64_t delayMs) {
  // From here on send() queues ordinary messages until the next registration reply.
  isLoading_ = true;
  error_ = text;
  reconnectDelayMs_ = delayMs;
  notifyListeners();
}

// Changes the local control first and, with `python` set, tells the peer the same properties. An
// unknown id does neither.
void ZorvBackend::updateControl(std::int64_t id, const ValueMap& props, bool notify, bool python) {
  ControlPtr control = index_.get(id);
  if (!control) return;
  control->update(props, notify);
  if (python) {
    UpdateControlBody body;
    body.id = id;
    body.props = std::make_shared<ValueMap>(props);
    send(Message(MessageAction::updateControl, body.toMap()));
  }
}

void ZorvBackend::triggerControlEvent(const Control& control, const std::string& name,
                                      const Value& data) {
  debugPrint(control.type() + "(" + std::to_string(control.id()) + ").on_" + name + "(" +
             data.toString() + ")");
  const Value& subscribed = control.properties().get("on_" + name);
  // The subscription must be the boolean true; a missing property or another type sends nothing.
  if (subscribed.isBool() && subscribed.asBool()) triggerControlEventById(control.id(), name, data);
}

void ZorvBackend::triggerControlEventById(std::int64_t id, const std::string& name,
                                          const Value& data) {
  ControlEventBody body;
  body.target = id;
  body.name = name;
  body.data = data;
  send(Message(MessageAction::controlEvent, body.toMap()));
}

std::string ZorvBackend::formatAppErrorMessage(const std::string& error) const {
  return zorv::formatAppErrorMessage(error, options_.appErrorMessage);
}

ControlPtr ZorvBackend::windowControl() const {
  const Value& window = page_->properties().get("window");
  return window.isControl() ? window.asControl() : nullptr;
}

void ZorvBackend::dispose() {
  if (disposed_) return;
  debugPrint("Disposing Zorv backend.");
  // Set before the channel is closed, so that a disconnect callback it triggers returns early
  // instead of scheduling a new connection. It also makes a second dispose() do nothing.
  disposed_ = true;
  page_->removeListener(pageListener_);
  page_->dispose();
  if (channel_) channel_->disconnect();
  ui::ChangeNotifier::dispose();
}

}  // namespace zorv
