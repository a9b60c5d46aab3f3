/*
 * Tells whether a host is a local or private network address, and builds the path of a WebSocket
 * endpoint. Both checks strip brackets, parse the text as an IP literal and put it through the
 * same range test. Only the one returning a future goes on to resolve a name, completing that
 * future from the resolver's callback.
 */
#include "client/src/transport/network_utils.h"

#include <gio/gio.h>

#include <array>
#include <cstdint>
#include <memory>

#include "client/src/utils/debug_print.h"

namespace zorv {

namespace {

bool isPrivate(GInetAddress* address) {
  if (g_inet_address_get_family(address) == G_SOCKET_FAMILY_IPV6) {
    return g_inet_address_get_is_loopback(address) || g_inet_address_get_is_link_local(address);
  }
  // The bytes come in network order, so the first becomes the highest whatever the machine's
  // endianness, as the masks below expect.
  const guint8* b = g_inet_address_to_bytes(address);
  std::uint32_t ip = (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) |
                     (std::uint32_t(b[2]) << 8) | std::uint32_t(b[3]);
  constexpr std::array<std::pair<std::uint32_t, std::uint32_t>, 4> ranges = {{
      {0x7f000000u, 0xff000000u},  // 127.0.0.0/8
      {0xc0a80000u, 0xffff0000u},  // 192.168.0.0/16
      {0xac100000u, 0xfff00000u},  // 172.16.0.0/12
      {0x0a000000u, 0xff000000u},  // 10.0.0.0/8
  }};
  for (auto [network, mask] : ranges) {
    if ((ip & mask) == network) return true;
  }
  return false;
}

std::string stripBrackets(const std::string& host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    return host.substr(1, host.size() - 2);
  }
  return host;
}

}  // namespace

bool isPrivateAddress(std::string_view text) {
  std::string literal = stripBrackets(std::string(text));
  GInetAddress* address = g_inet_address_new_from_string(literal.c_str());
  // A host name is not a literal, so it yields false without any lookup.
  if (!address) return false;
  bool result = isPrivate(address);
  g_object_unref(address);
  return result;
}

ui::Future<bool> isPrivateHost(const std::string& host) {
  std::string literal = stripBrackets(host);
  if (GInetAddress* address = g_inet_address_new_from_string(literal.c_str())) {
    bool result = isPrivate(address);
    g_object_unref(address);
    return ui::readyFuture(result);
  }

  struct Lookup {
    ui::Promise<bool> promise;
    std::string host;
  };
  // On the heap because the callback runs after this function has returned; the callback takes
  // ownership and deletes it.
  auto* lookup = new Lookup{ui::Promise<bool>(), host};
  auto future = lookup->promise.future();
  GResolver* resolver = g_resolver_get_default();
  g_resolver_lookup_by_name_async(
      resolver, literal.c_str(), nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Lookup> lookup(static_cast<Lookup*>(data));
        GError* error = nullptr;
        GList* addresses = g_resolver_lookup_by_name_finish(G_RESOLVER(source), result, &error);
        // A failed lookup counts as not private, so the future still completes.
        if (!addresses) {
          debugPrint("Cannot resolve host: " + lookup->host);
          if (error) g_error_free(error);
          lookup->promise.complete(false);
          return;
        }
        bool answer = isPrivate(G_INET_ADDRESS(addresses->data));
        g_resolver_free_addresses(addresses);
        lookup->promise.complete(answer);
      },
      lookup);
  // Drops only this function's reference; the pending lookup holds its own.
  g_object_unref(resolver);
  return future;
}

std::string getWebsocketEndpointPath(std::string_view path) {
  // At most one slash goes from each end: "/app/" gives "app/ws", while "" and "/" give "ws".
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);
  std::string out(path);
  if (!out.empty()) out += '/';
  out += "ws";
  return out;
}

}  // namespace zorv
