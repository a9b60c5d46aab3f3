/*
 * Encodes calls as MessagePack, passes them to a plugin registry and keeps each reply as printable
 * text. call() sends through sendRaw(), whose callback appends to replies_, while pumpUntil()
 * turns the default main context until that list has grown. A harness must therefore outlive the
 * calls it has sent, since the callback holds its address.
 */
#include "support/channel_harness.h"

#include <sstream>

#include "embedding/src/registry_app_side.h"

namespace ambrel::testing {

std::vector<std::uint8_t> encodeCall(const std::string& method,
                                     const std::function<void(Packer&)>& packArgs) {
  msgpack::sbuffer buffer;
  Packer pk(buffer);
  pk.pack_array(2);
  pk.pack(method);
  if (packArgs) {
    packArgs(pk);
  } else {
    pk.pack_nil();
  }
  return std::vector<std::uint8_t>(buffer.data(), buffer.data() + buffer.size());
}

std::string describe(const std::uint8_t* bytes, std::size_t length) {
  auto handle = msgpack::unpack(reinterpret_cast<const char*>(bytes), length);
  std::ostringstream out;
  out << handle.get();
  return out.str();
}

ChannelHarness::ChannelHarness(GtkWidget* view, GtkWindow* window)
    : registry_(ambrel_plugin_registry_new(view, window)),
      registrar_(ambrel_plugin_registry_get_registrar_for_plugin(registry_, "TestPlugin")) {}

ChannelHarness::~ChannelHarness() {
  ambrel_plugin_registrar_unref(registrar_);
  ambrel_plugin_registry_free(registry_);
  drainMainLoop();
}

void ChannelHarness::sendRaw(const std::string& channel, const std::vector<std::uint8_t>& bytes) {
  registryInvokeFromApp(
      registry_, channel.c_str(), bytes.data(), bytes.size(),
      [](void* self, const std::uint8_t* reply, std::size_t length) {
        static_cast<ChannelHarness*>(self)->replies_.push_back(describe(reply, length));
      },
      this);
}

std::string ChannelHarness::call(const std::string& channel, const std::string& method,
                                 const std::function<void(Packer&)>& packArgs) {
  // Whichever reply comes next ends the wait, so earlier sendRaw() calls should have been answered
  // before this one.
  std::size_t before = replies_.size();
  sendRaw(channel, encodeCall(method, packArgs));
  if (!pumpUntil([&] { return replies_.size() > before; })) return "";
  return replies_.back();
}

void drainMainLoop() {
  // Never blocks, and the cap ends the loop even if a source stays ready for ever.
  for (int i = 0; i < 1000 && g_main_context_iteration(nullptr, FALSE); ++i) {
  }
}

bool pumpUntil(const std::function<bool()>& done) {
  bool expired = false;
  // The timeout also wakes the blocking iteration below when nothing else is due.
  guint watchdog = g_timeout_add_seconds(
      10,
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &expired);
  while (!done() && !expired) g_main_context_iteration(nullptr, TRUE);
  // Left in place, the timer would later write to the dead local `expired`; once fired, it has
  // already removed itself.
  if (!expired) g_source_remove(watchdog);
  return done();
}

}  // namespace ambrel::testing
