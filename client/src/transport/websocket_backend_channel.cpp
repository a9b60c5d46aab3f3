/*
 * Moves messages over a libsoup WebSocket, where each binary frame holds one encoded value, so no
 * reassembly is needed here. connect() first finds out whether the host is private, then open()
 * performs the handshake and attach() connects the signal handlers to the shared State. onFrame()
 * decodes and delivers; onClosed() releases the connection and then calls onDisconnect. The
 * handshake owns a reference to the State, but the signal handlers hold only its bare address, so
 * dropConnection() has to detach them before the State goes away.
 */
#include "client/src/transport/websocket_backend_channel.h"

#include <libsoup/soup.h>

#include <vector>

#include "client/src/transport/msgpack_codec.h"
#include "client/src/transport/network_utils.h"
#include "client/src/utils/debug_print.h"

namespace zorv {

namespace {
// Copies the message, then frees the error, so it suits only errors the caller owns.
std::string takeError(GError* error) {
  std::string text = error ? error->message : "unknown error";
  if (error) g_error_free(error);
  return text;
}
}  // namespace

struct ZorvWebSocketBackendChannel::State : std::enable_shared_from_this<State> {
  std::string wsUrl;
  ChannelDisconnectCallback onDisconnect;
  ChannelMessageCallback onMessage;
  bool alive = true;
  bool closed = false;  // disconnect() was called: a connect still in flight is abandoned
  bool connectStarted = false;
  // Stays false until the host lookup in connect() has answered.
  bool isLocal = false;
  SoupSession* session = nullptr;
  // Covers the handshake only; an open connection is ended by a close frame instead.
  GCancellable* cancellable = g_cancellable_new();
  SoupWebsocketConnection* connection = nullptr;

  ~State() {
    dropConnection();
    if (session) g_object_unref(session);
    g_object_unref(cancellable);
  }

  // Detaching the handlers first means that the close below cannot come back through onClosed().
  // They are matched by their data pointer, which must therefore be the same `this` that attach()
  // passed.
  void dropConnection() {
    if (!connection) return;
    g_signal_handlers_disconnect_by_data(connection, this);
    // A close may be sent only once, so a connection already closing or closed is just released.
    if (soup_websocket_connection_get_state(connection) == SOUP_WEBSOCKET_STATE_OPEN) {
      soup_websocket_connection_close(connection, SOUP_WEBSOCKET_CLOSE_NORMAL, nullptr);
    }
    g_object_unref(connection);
    connection = nullptr;
  }

  void open(ui::Promise<void> promise) {
    SoupMessage* msg = soup_message_new("GET", wsUrl.c_str());
    if (!msg) {
      promise.fail("WebSocket connect error: invalid URL " + wsUrl);
      return;
    }
    // Created once per channel, as connect() lets only one attempt through; the destructor
    // releases it.
    session = soup_session_new();
    struct Pending {
      std::shared_ptr<State> state;
      ui::Promise<void> promise;
    };
    soup_session_websocket_connect_async(
        session, msg, nullptr, nullptr, G_PRIORITY_DEFAULT, cancellable,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
          GError* error = nullptr;
          SoupWebsocketConnection* conn =
              soup_session_websocket_connect_finish(SOUP_SESSION(source), result, &error);
          auto& state = pending->state;
          if (!conn) {
            pending->promise.fail("WebSocket connect error: " + takeError(error));
            return;
          }
          // The handshake can finish before a cancellation takes effect. The peer then already
          // sees an open WebSocket, so it gets a regular close before the reference is dropped.
          if (!state->alive || state->closed) {
            soup_websocket_connection_close(conn, SOUP_WEBSOCKET_CLOSE_NORMAL, nullptr);
            g_object_unref(conn);
            pending->promise.fail("WebSocket connect error: channel was closed");
            return;
          }
          // Must come before complete(), so that whoever waits for the promise finds a connection
          // to send on.
          state->attach(conn);
          pending->promise.complete();
        },
        new Pending{shared_from_this(), promise});
    g_object_unref(msg);
  }

  void attach(SoupWebsocketConnection* conn) {
    // Takes over the reference returned by the handshake; dropConnection() gives it back.
    connection = conn;
    // Images and other binaries easily pass libsoup's default limit of 128 KiB.
    soup_websocket_connection_set_max_incoming_payload_size(conn, 0);
    g_signal_connect(conn, "message", G_CALLBACK(&State::onFrame), this);
    g_signal_connect(conn, "error", G_CALLBACK(&State::onError), this);
    g_signal_connect(conn, "closed", G_CALLBACK(&State::onClosed), this);
  }

  static void onFrame(SoupWebsocketConnection*, gint type, GBytes* frame, gpointer data) {
    // The handler may destroy the channel while it runs; this reference keeps the State valid
    // until the function returns.
    auto self = static_cast<State*>(data)->shared_from_this();
    if (!self->alive) return;
    // Text frames are skipped without closing the connection.
    if (type != SOUP_WEBSOCKET_DATA_BINARY) {
      debugPrint("WebSocket message is not binary; ignored");
      return;
    }
    gsize size = 0;
    const auto* bytes = static_cast<const std::uint8_t*>(g_bytes_get_data(frame, &size));
    // The decoded binaries are views of the frame, which they keep alive.
    std::shared_ptr<const void> owner(g_bytes_ref(frame), [](const void* b) {
      g_bytes_unref(static_cast<GBytes*>(const_cast<void*>(b)));
    });
    std::vector<Value> values;
    try {
      values.push_back(decodeMsgpack(Bytes(owner, bytes, size)));
    } catch (const std::exception& e) {
      // Only this frame is lost. Frame boundaries come from the WebSocket protocol, so a bad value
      // cannot put the following ones out of step.
      debugPrint(std::string("Error decoding message: ") + e.what());
      return;
    }
    deliverMessages(values, self->onMessage, [&] { return self->alive; });
  }

  // Only logs, leaving the disconnect report to onClosed(). The error belongs to the signal's
  // emitter, which is why takeError(), which would free it, is not used.
  static void onError(SoupWebsocketConnection*, GError* error, gpointer data) {
    auto self = static_cast<State*>(data)->shared_from_this();
    if (!self->alive) return;
    debugPrint(std::string("WebSocket stream error: ") + (error ? error->message : "unknown"));
  }

  static void onClosed(SoupWebsocketConnection*, gpointer data) {
    auto self = static_cast<State*>(data)->shared_from_this();
    if (!self->alive) return;
    debugPrint("WebSocket stream closed");
    // Released before the callback, so that send() does nothing from inside onDisconnect and the
    // handlers are already detached if the channel is destroyed there.
    self->dropConnection();
    if (self->onDisconnect) self->onDisconnect();
  }
};

std::string ZorvWebSocketBackendChannel::webSocketUrlFor(const std::string& address) {
  auto schemeEnd = address.find("://");
  std::string scheme = schemeEnd == std::string::npos ? "" : address.substr(0, schemeEnd);
  std::string rest = schemeEnd == std::string::npos ? address : address.substr(schemeEnd + 3);
  auto authorityEnd = rest.find_first_of("/?#");
  std::string authority = rest.substr(0, authorityEnd);
  std::string path;
  if (authorityEnd != std::string::npos && rest[authorityEnd] == '/') {
    path = rest.substr(authorityEnd);
    path = path.substr(0, path.find_first_of("?#"));
  }
  return std::string(scheme == "https" ? "wss" : "ws") + "://" + authority + "/" +
         getWebsocketEndpointPath(path);
}

ZorvWebSocketBackendChannel::ZorvWebSocketBackendChannel(const std::string& address,
                                                         ChannelDisconnectCallback onDisconnect,
                                                         ChannelMessageCallback onMessage)
    : state_(std::make_shared<State>()) {
  state_->wsUrl = webSocketUrlFor(address);
  state_->onDisconnect = std::move(onDisconnect);
  state_->onMessage = std::move(onMessage);
}

ZorvWebSocketBackendChannel::~ZorvWebSocketBackendChannel() {
  // Set before anything else, so that callbacks arriving later return early. As dropConnection()
  // detaches the handlers, destroying the channel does not call onDisconnect.
  state_->alive = false;
  g_cancellable_cancel(state_->cancellable);
  state_->dropConnection();
}

ui::Future<void> ZorvWebSocketBackendChannel::connect() {
  if (state_->connectStarted) return ui::failedFuture<void>("A channel connects only once");
  state_->connectStarted = true;
  debugPrint("Connecting to WebSocket " + state_->wsUrl + "...");

  GError* error = nullptr;
  GUri* uri = g_uri_parse(state_->wsUrl.c_str(), G_URI_FLAGS_NON_DNS, &error);
  if (!uri) return ui::failedFuture<void>("WebSocket connect error: " + takeError(error));
  std::string host = g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
  g_uri_unref(uri);

  ui::Promise<void> promise;
  // The lookup must not keep the State alive; if the channel is gone when the answer comes, the
  // promise fails.
  std::weak_ptr<State> weak = state_;
  isPrivateHost(host).then([weak, promise](const ui::Future<bool>& local) {
    auto state = weak.lock();
    if (!state || !state->alive || state->closed) {
      promise.fail("WebSocket connect error: channel was closed");
      return;
    }
    // The error test comes first because a failed lookup has no value to get; it counts as remote.
    state->isLocal = !local.hasError() && local.get();
    state->open(promise);
  });
  return promise.future();
}

void ZorvWebSocketBackendChannel::send(const Message& message) {
  auto* conn = state_->connection;
  // Anything sent before the handshake is done or once closing has begun is dropped silently.
  if (!conn || soup_websocket_connection_get_state(conn) != SOUP_WEBSOCKET_STATE_OPEN) return;
  auto bytes = encodeMsgpack(message.toList());
  // libsoup copies the payload into its own outgoing frame, so the local buffer may go when this
  // returns.
  soup_websocket_connection_send_binary(conn, bytes.data(), bytes.size());
}

void ZorvWebSocketBackendChannel::disconnect() {
  // A connect still in flight is abandoned.
  state_->closed = true;
  g_cancellable_cancel(state_->cancellable);
  // Closing our side; the peer's close reply ends the stream and reports the disconnect.
  if (auto* conn = state_->connection) {
    // Handlers and connection stay in place here, unlike in dropConnection(), because onClosed()
    // still has to run for onDisconnect to be called.
    if (soup_websocket_connection_get_state(conn) == SOUP_WEBSOCKET_STATE_OPEN) {
      soup_websocket_connection_close(conn, SOUP_WEBSOCKET_CLOSE_NORMAL, nullptr);
    }
  }
}

bool ZorvWebSocketBackendChannel::isLocalConnection() const {
  return state_->isLocal;
}

const std::string& ZorvWebSocketBackendChannel::wsUrl() const {
  return state_->wsUrl;
}

}  // namespace zorv
