// The UI client's entry: the embedding calls `ambrel_app_main` once, on the main thread, with
// its function table and the host's arguments (without the program name).

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "client/kestrum/kestrum_platform.h"
#include "client/launcher/launcher.h"
#include "client/launcher/root_view.h"
#include "client/src/utils/icons.h"
#include "embedding/include/ambrel/embedder.h"
#include "toolkit/foundation/clock.h"
#include "toolkit/platform/embedder.h"
#include "toolkit/platform/embedder_platform.h"
#include "toolkit/widgets/binding.h"

namespace {

// The launcher, the window's platform and its binding live as long as the process: the
// window closing or the program's exit code ends them all.
std::unique_ptr<zorv::Launcher>& launcherInstance() {
  static std::unique_ptr<zorv::Launcher> launcher;
  return launcher;
}
std::unique_ptr<ui::EmbedderPlatform>& platformInstance() {
  static std::unique_ptr<ui::EmbedderPlatform> platform;
  return platform;
}
std::unique_ptr<ui::WidgetsBinding>& bindingInstance() {
  static std::unique_ptr<ui::WidgetsBinding> binding;
  return binding;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int ambrel_app_main(const AmbrelEmbedderApi* api,
                                                                      int argc,
                                                                      const char* const* argv) {
  if (!api) return 1;
  ui::platform::setEmbedderApi(api);
  zorv::Kestrum::setInstance(std::make_unique<zorv::KestrumLinux>());

  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) {
    if (argv && argv[i]) args.emplace_back(argv[i]);
  }

  zorv::Launcher::Platform platform;
  const char* assetsDir = api->assets_dir ? api->assets_dir(api->embedder) : nullptr;
  platform.assets = zorv::AssetStore(assetsDir ? assetsDir : "");
  if (assetsDir) zorv::setIconFontDirectory(std::string(assetsDir) + "/fonts");
  platform.directories = zorv::UserDirectories::forCurrentUser();
  platform.window = std::make_shared<zorv::PluginDesktopWindow>();
  platform.pid = static_cast<long>(getpid());
  platform.settings = zorv::BuildSettings::fromBuild();

  launcherInstance() = std::make_unique<zorv::Launcher>(std::move(platform));
  platformInstance() = std::make_unique<ui::EmbedderPlatform>(api);
  bindingInstance() = std::make_unique<ui::WidgetsBinding>(*platformInstance());
  bindingInstance()->runApp(ui::make<zorv::RootView>(*launcherInstance()));
  ui::Clock::current().post(
      [args = std::move(args)]() mutable { launcherInstance()->main(std::move(args)); });
  return 0;
}
