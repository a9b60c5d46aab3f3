#pragma once

// The UI client's start-up: decides between developer mode (a Python program started
// elsewhere, addressed on the command line) and normal mode (the bundled program, unpacked
// and started in this process), prepares the window, the directories and the program's
// environment, and publishes what the root view needs as an observable state.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/launcher/asset_store.h"
#include "client/launcher/build_settings.h"
#include "client/launcher/desktop_window.h"
#include "client/launcher/environment_map.h"
#include "client/launcher/python_runner.h"
#include "client/src/services/user_directories.h"
#include "toolkit/foundation/future.h"

namespace zorv {

class ZorvExtension;

// What the application root is given by the launcher.
struct ZorvAppValues {
  std::string pageUrl;
  std::string assetsDir;
  bool showAppStartupScreen = false;
  std::string appStartupScreenMessage = "Getting things ready…";
  std::vector<std::shared_ptr<ZorvExtension>> extensions;
};

struct LauncherState {
  enum class Phase {
    preparing,  // boot or blank screen
    failed,     // "Error starting app" with `error`
    developer,  // the application root connects to a program started elsewhere
    normal,     // the bundled program runs; `pythonResult` completes when it failed
  };
  Phase phase = Phase::preparing;
  std::string error;
  bool showAppBootScreen = false;
  ZorvAppValues app;
  ui::Future<std::string> pythonResult;
};

class Launcher {
 public:
  // Everything the launcher reaches outside itself; tests substitute each part.
  struct Platform {
    AssetStore assets{""};
    UserDirectories directories;
    std::shared_ptr<DesktopWindow> window;
    long pid = 0;
    BuildSettings settings;
    std::function<void(int)> exitProcess;                // empty: end the process for real
    std::function<const char*(const char*)> getenv;      // empty: the process environment
    std::function<EnvironmentMap()> processEnvironment;  // empty: the process environment
  };

  explicit Launcher(Platform platform);
  ~Launcher();
  Launcher(const Launcher&) = delete;
  Launcher& operator=(const Launcher&) = delete;

  // The entry point: starts preparing and publishes each change of state.
  void main(std::vector<std::string> args);

  ui::Future<std::string> prepareApp();
  ui::Future<void> setupDesktop(bool hideWindowOnStart);
  ui::Future<std::string> extractAssetZip();

  const LauncherState& state() const { return state_; }
  // `listener` runs after every change of state; returns an id for removeListener.
  int addListener(std::function<void()> listener);
  void removeListener(int id);

  const std::vector<std::string>& args() const { return args_; }
  EnvironmentMap& environmentVariables();
  const std::string& appDir() const { return appDir_; }
  const std::string& outLogFilename() const { return outLogFilename_; }

 private:
  void setState(LauncherState state);
  void startPythonApp();

  Platform platform_;
  std::vector<std::string> entryArgs_;
  std::vector<std::string> args_;
  std::unique_ptr<EnvironmentMap> environment_;
  std::string pageUrl_;
  std::string assetsDir_;
  std::string appDir_;
  std::string outLogFilename_;
  std::unique_ptr<PythonRunner> runner_;
  LauncherState state_;
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  int nextListenerId_ = 1;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zorv
