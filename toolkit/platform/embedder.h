#pragma once

// Access to the host's function table (embedding/include/ambrel/embedder.h). The app's entry
// stores it once; the GTK-backed platform and the plugin channels read it. In headless tests
// it stays unset.

#include <cstdint>
#include <string>
#include <vector>

#include "embedding/include/ambrel/embedder.h"
#include "toolkit/foundation/future.h"

namespace ui::platform {

void setEmbedderApi(const AmbrelEmbedderApi* api);
const AmbrelEmbedderApi* embedderApi();  // nullptr when there is no host (tests, tools)

// Sends MessagePack call bytes ([method, args]) on a plugin's method channel and completes
// with the reply bytes ([true, result] or [false, code, message]). Fails when there is no
// host.
Future<std::vector<std::uint8_t>> invokePluginMethod(const std::string& channel,
                                                     const std::vector<std::uint8_t>& call);

}  // namespace ui::platform
