/*
 * Moves messages over a GIO stream connection, TCP or Unix-domain, with its working data in a
 * State shared by the channel object and its pending callbacks. connect() picks a target and
 * connectTo() opens it; from then on readNext() and onRead() alternate, feeding bytes to the
 * deserializer and handing decoded values to onMessage. send() queues encoded messages, which
 * writeNext() puts on the stream one at a time. A failed read or end of stream goes through
 * lost(), which tears the socket down before reporting it. A channel connects once, so
 * reconnecting takes a new object.
 */
#include "client/src/transport/socket_backend_channel.h"

#include <gio/gio.h>
#include <gio/gunixsocketaddress.h>
#include <sys/un.h>

#include <array>
#include <deque>
#include <vector>

#include "client/src/transport/msgpack_codec.h"
#include "client/src/transport/network_utils.h"
#include "client/src/transport/streaming_msgpack_deserializer.h"
#include "client/src/utils/debug_print.h"

namespace zorv {

namespace {
// Upper bound of one read, not of a message: a value of 150000 bytes needs at least three reads
// (65536 + 65536 + 18928) and is put together by the deserializer.
constexpr std::size_t kReadSize = 64 * 1024;
constexpr int kLocalIntervalMs = 200;
constexpr int kRemoteIntervalMs = 500;

// Takes ownership of the error: the text is copied out before the error is freed, so the caller
// must not touch it afterwards. Null gives "unknown error".
std::string takeError(GError* error) {
  std::string text = error ? error->message : "unknown error";
  if (error) g_error_free(error);
  return text;
}
}  // namespace

// Shared with the GIO operations in flight, which each hold a strong reference until their
// callback ran; `alive` turns false when the channel object goes away.
struct ZorvSocketBackendChannel::State : std::enable_shared_from_this<State> {
  std::string address;
  ChannelDisconnectCallback onDisconnect;
  ChannelMessageCallback onMessage;
  bool alive = true;
  bool closed = false;  // disconnect() was called: a connect still in flight is abandoned
  bool connectStarted = false;
  bool isLocal = true;
  int intervalMs = kLocalIntervalMs;

  // Shared by the connect, the reads and the writes. It is not reset after a cancel, which is one
  // reason why a State serves a single connection.
  GCancellable* cancellable = g_cancellable_new();
  GSocketConnection* connection = nullptr;
  StreamingMsgpackDeserializer deserializer;
  // One buffer is enough because the next read starts only after addChunk() has copied the bytes
  // of the previous one.
  std::unique_ptr<std::array<std::uint8_t, kReadSize>> readBuffer =
      std::make_unique<std::array<std::uint8_t, kReadSize>>();
  // While `writing` is true, the front element is the buffer GIO is reading from. Appending to a
  // deque leaves existing elements where they are, so send() can add messages during a write.
  std::deque<std::vector<std::uint8_t>> writeQueue;
  bool writing = false;

  // Runs only once no GIO operation is pending, since each of them owns a reference.
  ~State() {
    destroySocket();
    g_object_unref(cancellable);
  }

  // A heap reference to this state for a GIO callback's user data.
  gpointer ref() { return new std::shared_ptr<State>(shared_from_this()); }
  // Counterpart of ref(), to be called exactly once per callback: the holder frees the heap
  // reference, and the returned copy keeps the state alive until the callback ends, even if the
  // channel is destroyed meanwhile.
  static std::shared_ptr<State> unref(gpointer data) {
    std::unique_ptr<std::shared_ptr<State>> holder(static_cast<std::shared_ptr<State>*>(data));
    return *holder;
  }

  // Does nothing without a connection, so repeated calls are harmless, but a connect still in
  // flight is not cancelled here. Clearing `connection` is also the sign by which late callbacks
  // know to stop.
  void destroySocket() {
    if (!connection) return;
    g_cancellable_cancel(cancellable);
    g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
    g_object_unref(connection);
    connection = nullptr;
    writeQueue.clear();
    writing = false;
  }

  void connectTo(GSocketConnectable* target, ui::Promise<void> promise, bool tcp) {
    struct Pending {
      std::shared_ptr<State> state;
      ui::Promise<void> promise;
      bool tcp;
    };
    GSocketClient* client = g_socket_client_new();
    if (!tcp) g_socket_client_set_family(client, G_SOCKET_FAMILY_UNIX);
    g_socket_client_connect_async(
        client, target, cancellable,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
          GError* error = nullptr;
          GSocketConnection* conn =
              g_socket_client_connect_finish(G_SOCKET_CLIENT(source), result, &error);
          auto& state = pending->state;
          // A failed attempt is told through the promise alone; onDisconnect is kept for
          // connections that had been established.
          if (!conn) {
            pending->promise.fail(takeError(error));
            return;
          }
          // The connect can succeed just before the cancellation takes effect, so success alone
          // does not mean that the channel still wants the connection.
          if (!state->alive || state->closed) {
            g_object_unref(conn);
            pending->promise.fail("Channel was closed while connecting");
            return;
          }
          state->connection = conn;
          if (pending->tcp) {
            std::string remote = "?";
            if (GSocketAddress* addr = g_socket_connection_get_remote_address(conn, nullptr)) {
              if (G_IS_INET_SOCKET_ADDRESS(addr)) {
                auto* inet = G_INET_SOCKET_ADDRESS(addr);
                gchar* ip = g_inet_address_to_string(g_inet_socket_address_get_address(inet));
                remote =
                    std::string(ip) + ":" + std::to_string(g_inet_socket_address_get_port(inet));
                g_free(ip);
              }
              g_object_unref(addr);
            }
            debugPrint("Connected to: " + remote);
          } else {
            debugPrint("Connected to: " + state->address);
          }
          // This only starts the read; its callback comes from the main loop, so complete() has
          // been called before the first message is delivered.
          state->readNext();
          pending->promise.complete();
        },
        new Pending{shared_from_this(), promise, tcp});
    g_object_unref(client);
  }

  void readNext() {
    if (!connection) return;
    GInputStream* in = g_io_stream_get_input_stream(G_IO_STREAM(connection));
    g_input_stream_read_async(in, readBuffer->data(), readBuffer->size(), G_PRIORITY_DEFAULT,
                              cancellable, &State::onRead, ref());
  }

  static void onRead(GObject* source, GAsyncResult* result, gpointer data) {
    auto state = unref(data);
    GError* error = nullptr;
    gssize n = g_input_stream_read_finish(G_INPUT_STREAM(source), result, &error);
    // After a teardown the cancelled read still ends up here. Its error has to be freed, but it
    // must not be reported as a lost connection.
    if (!state->alive || !state->connection) {
      if (error) g_error_free(error);
      return;
    }
    if (n < 0) {
      debugPrint("Error: " + takeError(error));
      state->lost();
      return;
    }
    // Zero bytes mean that the peer ended the stream in an orderly way, not that there is nothing
    // to read yet.
    if (n == 0) {
      debugPrint("Server disconnected.");
      state->lost();
      return;
    }
    debugPrint("Received packet: " + std::to_string(n));
    state->deserializer.addChunk(std::span(state->readBuffer->data(), static_cast<std::size_t>(n)));
    std::vector<Value> values;
    try {
      values = state->deserializer.decodeMessages();
    } catch (StreamFormatError& e) {
      // The values decoded before the fault are still delivered below, and reading goes on:
      // malformed data does not end the connection.
      values = std::move(e.decoded);
      debugPrint(std::string("Error decoding message: ") + e.what());
    }
    // A message handler may destroy the channel, hence the `alive` test passed along. A false
    // result ends the read loop.
    if (!deliverMessages(values, state->onMessage, [&] { return state->alive; })) return;
    state->readNext();
  }

  // The socket goes first, so that send() is already a no-op inside the callback. The callback may
  // drop the channel, so the caller must hold a reference to the state, as onRead() does.
  void lost() {
    destroySocket();
    if (onDisconnect) onDisconnect();
  }

  void write(std::vector<std::uint8_t> bytes) {
    writeQueue.push_back(std::move(bytes));
    if (!writing) writeNext();
  }

  // An output stream accepts one pending operation at a time. If B and C are sent while A is being
  // written, they wait in the queue; A's callback pops A and starts B, then B's starts C.
  void writeNext() {
    if (!connection || writeQueue.empty()) {
      writing = false;
      return;
    }
    writing = true;
    GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(connection));
    const auto& bytes = writeQueue.front();
    g_output_stream_write_all_async(
        out, bytes.data(), bytes.size(), G_PRIORITY_DEFAULT, cancellable,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto state = unref(data);
          GError* error = nullptr;
          bool ok =
              g_output_stream_write_all_finish(G_OUTPUT_STREAM(source), result, nullptr, &error);
          if (!state->alive || !state->connection) {
            if (error) g_error_free(error);
            return;
          }
          if (!ok) {
            // The read side sees the same failure and reports the disconnect.
            debugPrint("Error: " + takeError(error));
            state->writeQueue.clear();
            state->writing = false;
            return;
          }
          state->writeQueue.pop_front();
          state->writeNext();
        },
        ref());
  }
};

ZorvSocketBackendChannel::ZorvSocketBackendChannel(std::string address,
                                                   ChannelDisconnectCallback onDisconnect,
                                                   ChannelMessageCallback onMessage)
    : state_(std::make_shared<State>()) {
  state_->address = std::move(address);
  state_->onDisconnect = std::move(onDisconnect);
  state_->onMessage = std::move(onMessage);
}

ZorvSocketBackendChannel::~ZorvSocketBackendChannel() {
  // The callbacks stay: one of them may be running right now (the session dropping its channel
  // from inside onDisconnect). `alive` keeps them from being called again.
  state_->alive = false;
  state_->destroySocket();
  // destroySocket() returns early when there is no connection yet, so a connect in flight has to
  // be cancelled separately.
  g_cancellable_cancel(state_->cancellable);
}

ui::Future<void> ZorvSocketBackendChannel::connect() {
  if (state_->connectStarted) {
    return ui::failedFuture<void>("A channel connects only once");
  }
  state_->connectStarted = true;
  // disconnect() may come before connect(); the attempt then fails without opening anything.
  if (state_->closed) return ui::failedFuture<void>("Channel was closed while connecting");
  const std::string& address = state_->address;
  debugPrint("Connecting to Socket " + address + "...");
  ui::Promise<void> promise;

  if (address.starts_with("tcp://")) {
    // Until the host is known to be private, the attempt counts as remote: that is also what
    // an unresolvable host keeps.
    state_->isLocal = false;
    state_->intervalMs = kRemoteIntervalMs;
    GError* error = nullptr;
    GUri* uri = g_uri_parse(address.c_str(), G_URI_FLAGS_NON_DNS, &error);
    if (!uri) return ui::failedFuture<void>("Invalid address " + address + ": " + takeError(error));
    std::string host = g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
    int port = g_uri_get_port(uri);
    g_uri_unref(uri);
    if (host.empty() || port <= 0) {
      return ui::failedFuture<void>("Invalid address " + address + ": host and port expected");
    }
    std::weak_ptr<State> weak = state_;
    isPrivateHost(host).then([weak, promise, host, port](const ui::Future<bool>& local) {
      auto state = weak.lock();
      // The cancellable does not reach the host lookup, so a channel closed or destroyed during it
      // is noticed only here.
      if (!state || !state->alive || state->closed) {
        promise.fail("Channel was closed while connecting");
        return;
      }
      state->isLocal = !local.hasError() && local.get();
      state->intervalMs = state->isLocal ? kLocalIntervalMs : kRemoteIntervalMs;
      // The target carries the original host name, which GIO resolves itself when connecting; the
      // lookup above only decides local or remote.
      GSocketConnectable* target = g_network_address_new(host.c_str(), static_cast<guint16>(port));
      state->connectTo(target, promise, true);
      g_object_unref(target);
    });
    return promise.future();
  }

  state_->isLocal = true;
  state_->intervalMs = kLocalIntervalMs;
  // The path needs room for its terminating null byte: with the 108-byte array of Linux, 107
  // characters pass and 108 are refused.
  if (address.size() >= sizeof(sockaddr_un::sun_path)) {
    return ui::failedFuture<void>("Socket path is too long: " + address);
  }
  GSocketAddress* target = g_unix_socket_address_new(address.c_str());
  state_->connectTo(G_SOCKET_CONNECTABLE(target), promise, false);
  g_object_unref(target);
  return promise.future();
}

void ZorvSocketBackendChannel::send(const Message& message) {
  // Messages sent before the connection stands or after it is gone are dropped, not kept for
  // later.
  if (!state_->connection) return;
  state_->write(encodeMsgpack(message.toList()));
}

void ZorvSocketBackendChannel::disconnect() {
  // Also ends a connect still in flight: the connection it would open is closed at once.
  state_->closed = true;
  g_cancellable_cancel(state_->cancellable);
  // With `connection` cleared, the cancelled read returns from onRead() without reaching lost(),
  // so a disconnect asked for here does not call onDisconnect.
  state_->destroySocket();
}

bool ZorvSocketBackendChannel::isLocalConnection() const {
  return state_->isLocal;
}

int ZorvSocketBackendChannel::defaultReconnectIntervalMs() const {
  return state_->intervalMs;
}

const std::string& ZorvSocketBackendChannel::address() const {
  return state_->address;
}

}  // namespace zorv
