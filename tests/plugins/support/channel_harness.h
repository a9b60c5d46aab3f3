#pragma once

// Calls a plugin channel the way the app does and reads the reply back as text.

#include <msgpack.hpp>

#include <functional>
#include <string>
#include <vector>

#include "ambrel/plugin_registry.h"

namespace ambrel::testing {

using Packer = msgpack::packer<msgpack::sbuffer>;

std::vector<std::uint8_t> encodeCall(const std::string& method,
                                     const std::function<void(Packer&)>& packArgs);
std::string describe(const std::uint8_t* bytes, std::size_t length);

class ChannelHarness {
 public:
  ChannelHarness(GtkWidget* view, GtkWindow* window);
  ~ChannelHarness();
  AmbrelPluginRegistrar* registrar() const { return registrar_; }

  // Sends raw bytes; the reply text lands in replies() once the main loop has run.
  void sendRaw(const std::string& channel, const std::vector<std::uint8_t>& bytes);
  // Sends [method, args] and runs the main loop until the reply is in; "" when none came.
  std::string call(const std::string& channel, const std::string& method,
                   const std::function<void(Packer&)>& packArgs = nullptr);
  const std::vector<std::string>& replies() const { return replies_; }

 private:
  AmbrelPluginRegistry* registry_;
  AmbrelPluginRegistrar* registrar_;
  std::vector<std::string> replies_;
};

void drainMainLoop();
// Iterates the main loop until `done`; a watchdog ends a wait that would never end.
bool pumpUntil(const std::function<bool()>& done);

}  // namespace ambrel::testing
