#pragma once

// The app's half of the method channels: what the embedder function table forwards to.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "embedding/include/ambrel/embedder.h"
#include "embedding/include/ambrel/plugin_registry.h"

namespace ambrel {

void registryInvokeFromApp(AmbrelPluginRegistry* registry, const char* channel,
                           const std::uint8_t* call, std::size_t length, AmbrelReplyCallback reply,
                           void* user_data);
void registrySetAppHandler(AmbrelPluginRegistry* registry, const char* channel,
                           AmbrelAppMethodHandler handler, void* user_data);

// [false, code, message] as MessagePack.
std::vector<std::uint8_t> encodeErrorReply(const char* code, const char* message);

}  // namespace ambrel
