/*
 * Listens on a Unix socket path and passes what clients send to the callbacks, driven by the GLib
 * main loop. Each incoming connection is reported and then read by a chain of asynchronous reads:
 * onRead delivers a chunk and requests the next one until the stream ends or fails, and then
 * reports the close. Connections hold the callbacks through a shared object, so reads can continue
 * after the server has stopped listening.
 */
#include "client/launcher/output_server.h"

#include <gio/gio.h>
#include <gio/gunixsocketaddress.h>
#include <glib/gstdio.h>

#include <stdexcept>
#include <vector>

namespace zorv {

// What the callbacks of pending reads reach; it outlives the server object when a read is
// still in flight.
struct OutputServer::Shared {
  // Each callback may be empty and is tested before its call. They can still run after the server
  // is closed, so whatever they capture must last as long as the connections.
  Callbacks callbacks;
};

namespace {

// The state of one connection, handed from read to read. `connection` is a counted reference
// released in onRead, and the buffer must stay in place while a read is pending.
struct Reader {
  std::shared_ptr<OutputServer::Shared> shared;
  GSocketConnection* connection;
  std::vector<char> buffer = std::vector<char>(4096);
};

void readNext(std::unique_ptr<Reader> reader);

void onRead(GObject* source, GAsyncResult* result, gpointer data) {
  // Takes back the ownership that readNext released to GLib, so the reader is freed on every path
  // that doesn't start another read.
  std::unique_ptr<Reader> reader(static_cast<Reader*>(data));
  GError* error = nullptr;
  gssize n = g_input_stream_read_finish(G_INPUT_STREAM(source), result, &error);
  // Zero means end of stream and a negative count means an error; both fall through to the same
  // closing steps.
  if (n > 0) {
    if (reader->shared->callbacks.received) {
      // The view is valid only during the call, as the buffer is reused. Chunks follow the reads,
      // not lines, so a line may arrive in pieces.
      reader->shared->callbacks.received(
          std::string_view(reader->buffer.data(), static_cast<std::size_t>(n)));
    }
    readNext(std::move(reader));
    return;
  }
  if (error) g_error_free(error);
  g_io_stream_close(G_IO_STREAM(reader->connection), nullptr, nullptr);
  g_object_unref(reader->connection);
  if (reader->shared->callbacks.closed) reader->shared->callbacks.closed();
}

void readNext(std::unique_ptr<Reader> reader) {
  GInputStream* input = g_io_stream_get_input_stream(G_IO_STREAM(reader->connection));
  // Fetched before the call because the evaluation order of arguments is unspecified:
  // reader.release() could run first and leave `reader` null.
  char* buffer = reader->buffer.data();
  gsize size = reader->buffer.size();
  g_input_stream_read_async(input, buffer, size, G_PRIORITY_DEFAULT, nullptr, onRead,
                            reader.release());
}

gboolean onIncoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer data) {
  auto* shared = static_cast<std::shared_ptr<OutputServer::Shared>*>(data);
  std::string address;
  int port = 0;
  if (GSocketAddress* remote = g_socket_connection_get_remote_address(connection, nullptr)) {
    if (G_IS_UNIX_SOCKET_ADDRESS(remote)) {
      address = g_unix_socket_address_get_path(G_UNIX_SOCKET_ADDRESS(remote));
    } else if (G_IS_INET_SOCKET_ADDRESS(remote)) {
      gchar* text = g_inet_address_to_string(
          g_inet_socket_address_get_address(G_INET_SOCKET_ADDRESS(remote)));
      address = text;
      g_free(text);
      port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(remote));
    }
    g_object_unref(remote);
  }
  // Reported before the first read starts, so `connected` precedes any `received` of the same
  // connection.
  if ((*shared)->callbacks.connected) (*shared)->callbacks.connected(address, port);
  auto reader = std::make_unique<Reader>();
  reader->shared = *shared;
  // The signal only lends the connection, so a reference is needed to keep it past this handler.
  reader->connection = G_SOCKET_CONNECTION(g_object_ref(connection));
  readNext(std::move(reader));
  return TRUE;
}

void deleteShared(gpointer data, GClosure*) {
  delete static_cast<std::shared_ptr<OutputServer::Shared>*>(data);
}

}  // namespace

OutputServer::OutputServer(std::string path, std::shared_ptr<Shared> shared,
                           GSocketService* service)
    : path_(std::move(path)), shared_(std::move(shared)), service_(service) {}

std::unique_ptr<OutputServer> OutputServer::listen(const std::string& path, Callbacks callbacks) {
  // A socket file left by an earlier run would make binding to the path fail.
  if (g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) g_unlink(path.c_str());
  GSocketService* service = g_socket_service_new();
  GSocketAddress* address = g_unix_socket_address_new(path.c_str());
  GError* error = nullptr;
  gboolean ok =
      g_socket_listener_add_address(G_SOCKET_LISTENER(service), address, G_SOCKET_TYPE_STREAM,
                                    G_SOCKET_PROTOCOL_DEFAULT, nullptr, nullptr, &error);
  g_object_unref(address);
  if (!ok) {
    std::string message = "Cannot listen on " + path + ": " + error->message;
    g_error_free(error);
    g_object_unref(service);
    throw std::runtime_error(message);
  }
  auto shared = std::make_shared<Shared>(Shared{std::move(callbacks)});
  // The handler gets its own heap-allocated shared pointer, which deleteShared frees when the
  // signal connection goes away.
  g_signal_connect_data(service, "incoming", G_CALLBACK(onIncoming),
                        new std::shared_ptr<Shared>(shared), deleteShared, GConnectFlags(0));
  g_socket_service_start(service);
  return std::unique_ptr<OutputServer>(new OutputServer(path, std::move(shared), service));
}

// Ends listening and removes the socket file, but leaves accepted connections reading. A second
// call does nothing, so the destructor may follow an explicit close.
void OutputServer::close() {
  if (!service_) return;
  g_socket_service_stop(service_);
  g_socket_listener_close(G_SOCKET_LISTENER(service_));
  g_object_unref(service_);
  service_ = nullptr;
  g_unlink(path_.c_str());
}

OutputServer::~OutputServer() {
  close();
}

}  // namespace zorv
