/*
 * Chooses the transport for an address and turns batches of decoded values into message callbacks.
 * The factory passes the callbacks on to the channel it builds, and opening the connection with
 * connect() stays a separate step for the caller.
 */
#include "client/src/transport/backend_channel.h"

#include "client/src/transport/javascript_backend_channel.h"
#include "client/src/transport/mock_backend_channel.h"
#include "client/src/transport/socket_backend_channel.h"
#include "client/src/transport/websocket_backend_channel.h"
#include "client/src/utils/debug_print.h"

namespace zorv {

std::unique_ptr<ZorvBackendChannel> createBackendChannel(const std::string& address,
                                                         bool inBrowser,
                                                         ChannelDisconnectCallback onDisconnect,
                                                         ChannelMessageCallback onMessage) {
  // The flag wins over the address, and this channel takes neither callback.
  if (inBrowser) return std::make_unique<ZorvJavaScriptBackendChannel>();
  if (address.starts_with("http://") || address.starts_with("https://")) {
    return std::make_unique<ZorvWebSocketBackendChannel>(address, std::move(onDisconnect),
                                                         std::move(onMessage));
  }
  if (address == "mock") return std::make_unique<ZorvMockBackendChannel>(std::move(onMessage));
  return std::make_unique<ZorvSocketBackendChannel>(address, std::move(onDisconnect),
                                                    std::move(onMessage));
}

bool deliverMessages(std::vector<Value>& values, const ChannelMessageCallback& onMessage,
                     const std::function<bool()>& alive) {
  for (auto& value : values) {
    // Asked again before each value: if the first of three callbacks destroys the channel, the
    // other two values are not delivered.
    if (!alive()) return false;
    try {
      // The value is given up here, so callers must not rely on the vector's contents afterwards.
      Message message = Message::fromList(std::move(value));
      if (onMessage) onMessage(std::move(message));
    } catch (const std::exception& e) {
      debugPrint(std::string("Error handling message: ") + e.what());
    } catch (...) {
      debugPrint("Error handling message: unknown error");
    }
  }
  // Catches a channel destroyed by the last callback, which the check inside the loop cannot see.
  return alive();
}

}  // namespace zorv
