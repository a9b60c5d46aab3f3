#pragma once

#include <string>
#include <string_view>

#include "toolkit/foundation/future.h"

namespace zorv {

// Whether `host` (an IP literal or a name, resolved to its first address) is on this machine
// or a private IPv4 network: 127/8, 192.168/16, 172.16/12, 10/8; for IPv6, loopback and
// link-local. A name that cannot be resolved answers false (after the diagnostic "Cannot
// resolve host: " + host): such a peer is treated like a public one.
ui::Future<bool> isPrivateHost(const std::string& host);

// The same test for an address literal; false for text that is no address.
bool isPrivateAddress(std::string_view address);

// The WebSocket endpoint below an address path: one leading and one trailing "/" removed,
// then "ws" appended after a "/" unless nothing remained ("" -> "ws", "/app/" -> "app/ws").
std::string getWebsocketEndpointPath(std::string_view path);

}  // namespace zorv
