// In place of lib/libapp.so: one editable text on the real window, its text written to the
// file named by AMBREL_E2E_EDIT_OUT after every change, so that a test can type real keys
// into it and read what they did.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <msgpack.hpp>
#include <string>
#include <vector>

#include "embedding/include/ambrel/embedder.h"
#include "toolkit/platform/embedder.h"
#include "toolkit/platform/embedder_platform.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/binding.h"
#include "toolkit/widgets/editable_text.h"

namespace {

// Empty until ambrel_app_main fills it. The holder is static because the platform has to live on
// after that function returns.
std::unique_ptr<ui::EmbedderPlatform>& platformInstance() {
  static std::unique_ptr<ui::EmbedderPlatform> p;
  return p;
}

std::unique_ptr<ui::WidgetsBinding>& bindingInstance() {
  static std::unique_ptr<ui::WidgetsBinding> b;
  return b;
}

// Packs a list of two, the method name and nil in place of arguments. The result of the call is
// not looked at.
void callWindowManager(const std::string& method) {
  msgpack::sbuffer buffer;
  msgpack::packer<msgpack::sbuffer> pk(buffer);
  pk.pack_array(2);
  pk.pack(method);
  pk.pack_nil();
  ui::platform::invokePluginMethod(
      "window_manager", std::vector<std::uint8_t>(buffer.data(), buffer.data() + buffer.size()));
}

// The text goes to a neighbouring .part file that is then renamed over the target, so a reader
// polling the path finds the old text or the new one, not half of it. An empty path turns writing
// off.
void writeAtomically(const std::string& path, const std::string& text) {
  if (path.empty()) return;
  const std::string partial = path + ".part";
  {
    // The inner scope closes the stream and so flushes it before the rename. Otherwise the target
    // could appear with text still missing.
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << text;
  }
  std::rename(partial.c_str(), path.c_str());
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int ambrel_app_main(const AmbrelEmbedderApi* api,
                                                                      int, const char* const*) {
  if (!api) return 1;
  ui::platform::setEmbedderApi(api);
  // The platform must exist first because the binding is built on it. This order also destroys the
  // binding before the platform at exit, since statics go in reverse order of construction.
  platformInstance() = std::make_unique<ui::EmbedderPlatform>(api);
  bindingInstance() = std::make_unique<ui::WidgetsBinding>(*platformInstance());
  const char* out = std::getenv("AMBREL_E2E_EDIT_OUT");
  std::string path = out ? out : "";
  ui::EditableText::Args args;
  args.autofocus = true;
  // The path is captured by value because the callback runs after this function has returned.
  args.onChanged = [path](const std::string& text) { writeAtomically(path, text); };
  bindingInstance()->runApp(ui::make<ui::Align>(
      ui::Alignment::topLeft(),
      ui::make<ui::SizedBox>(400.0, std::nullopt, ui::make<ui::EditableText>(args))));
  callWindowManager("show");
  // Autofocus chooses the widget inside the window, while this call asks for focus on the window
  // itself. Typed keys need both.
  callWindowManager("focus");
  return 0;
}
