/*
 * Runs the start-up: main calls prepareApp and then publishes a failed, developer or normal state
 * to the listeners. Arguments left after "--debug" is removed select developer mode and supply the
 * page URL, PID file and assets directory. With none left, the bundled archive is unpacked,
 * directories and environment are set up, and the Python program is started. prepareApp hands its
 * results over through members such as pageUrl_ and appDir_, so it must complete before
 * startPythonApp uses them.
 */
#include "client/launcher/launcher.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "client/launcher/asset_extractor.h"
#include "client/launcher/pid_file.h"
#include "client/src/routing/deep_linking.h"
#include "client/src/utils/debug_print.h"

namespace zorv {

namespace {
constexpr const char* kAppArchive = "app/app.zip";

// An existing directory counts as success. A throw from here inside prepareApp fails its future,
// which main shows as the failed phase.
void makeDirectory(const std::string& path) {
  if (g_mkdir_with_parents(path.c_str(), 0755) != 0) {
    throw std::runtime_error("Cannot create directory " + path + ": " + g_strerror(errno));
  }
}
}  // namespace

Launcher::Launcher(Platform platform) : platform_(std::move(platform)) {
  state_.showAppBootScreen = platform_.settings.showAppBootScreen;
}

Launcher::~Launcher() {
  *alive_ = false;
}

// The environment is captured on first use and then kept, so the variables added by prepareApp are
// in the same map that the runner receives.
EnvironmentMap& Launcher::environmentVariables() {
  if (!environment_) {
    environment_ = std::make_unique<EnvironmentMap>(platform_.processEnvironment
                                                        ? platform_.processEnvironment()
                                                        : EnvironmentMap::fromProcess());
  }
  return *environment_;
}

int Launcher::addListener(std::function<void()> listener) {
  int id = nextListenerId_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void Launcher::removeListener(int id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void Launcher::setState(LauncherState state) {
  state_ = std::move(state);
  // Iterating over a copy lets a listener add or remove listeners while it runs. One removed
  // during the round is still called in that round.
  auto listeners = listeners_;
  for (auto& [id, listener] : listeners) listener();
}

void Launcher::main(std::vector<std::string> args) {
  // A link the application was opened with may come before the page can route it.
  ZorvDeepLinkingBootstrap::install();
  // The full list is kept for the Python runner, because prepareApp takes "--debug" out of args_.
  entryArgs_ = args;
  args_ = std::move(args);
  // Expires together with the launcher, so the continuation returns before touching a destroyed
  // object.
  std::weak_ptr<bool> alive = alive_;
  prepareApp().then([this, alive](const ui::Future<std::string>& prepared) {
    if (alive.expired()) return;
    LauncherState next;
    next.showAppBootScreen = platform_.settings.showAppBootScreen;
    if (prepared.hasError()) {
      next.phase = LauncherState::Phase::failed;
      next.error = prepared.errorMessage();
      debugPrint("Error starting app: " + next.error);
      setState(std::move(next));
      return;
    }
    next.app.pageUrl = pageUrl_;
    next.app.assetsDir = assetsDir_;
    next.app.showAppStartupScreen = platform_.settings.showAppStartupScreen;
    // Tests what prepareApp left in args_, so "--debug" alone still means normal mode.
    if (!args_.empty()) {
      next.phase = LauncherState::Phase::developer;
      setState(std::move(next));
      return;
    }
    next.phase = LauncherState::Phase::normal;
    // Assigned without telling the listeners: startPythonApp copies this state, adds pythonResult
    // and publishes once, so they don't see the normal phase without its future.
    state_ = next;
    startPythonApp();
  });
}

void Launcher::startPythonApp() {
  // Held in a member so that the runner outlives this call.
  runner_ = std::make_unique<PythonRunner>(
      PythonRunner::Options{appDir_, outLogFilename_, platform_.pid, platform_.exitProcess});
  LauncherState next = state_;
  next.pythonResult = runner_->runPythonApp(entryArgs_, environmentVariables());
  // Captures nothing, so it does not depend on the launcher still existing when the result
  // arrives.
  next.pythonResult.then([](const ui::Future<std::string>& result) {
    // Until the root view shows the error screen, this line is where the failure shows.
    debugPrint("Error running app: " + (result.hasError() ? result.errorMessage() : result.get()));
  });
  setState(std::move(next));
}

ui::Future<std::string> Launcher::prepareApp() {
  // Must be removed before the positional arguments are read: {"--debug", "page", "pid"} has to
  // leave "page" at index 0. Only the first occurrence is taken out.
  if (auto it = std::find(args_.begin(), args_.end(), "--debug"); it != args_.end()) {
    args_.erase(it);
  } else {
    silenceDebugPrint();
  }

  co_await setupDesktop(platform_.settings.hideWindowOnStart);

  if (!args_.empty()) {
    debugPrint("Zorv app is running in Developer mode");
    pageUrl_ = args_[0];
    if (args_.size() > 1) {
      debugPrint("Args contain a path to PID file: " + args_[1]);
      writePidFile(args_[1], platform_.pid);
    }
    if (args_.size() > 2) {
      assetsDir_ = args_[2];
      debugPrint("Args contain a path assets directory: " + assetsDir_);
    }
  } else {
    appDir_ = co_await extractAssetZip();
    // Changes the directory of the whole process, so relative names, such as the socket name
    // below, resolve inside the unpacked application.
    if (g_chdir(appDir_.c_str()) != 0) {
      throw std::runtime_error("Cannot enter " + appDir_ + ": " + g_strerror(errno));
    }
    assetsDir_ = appDir_ + "/assets";

    const auto& dirs = platform_.directories;
    if (dirs.applicationCache.empty()) throw std::runtime_error("No application cache directory");
    if (dirs.documents.empty()) throw std::runtime_error("No documents directory");
    // The program writes its console log into the cache directory before anything else.
    makeDirectory(dirs.applicationCache);
    std::string dataDir = dirs.documents + "/zorv/" + dirs.packageName;
    makeDirectory(dataDir);

    auto& env = environmentVariables();
    env.putIfAbsent("ZORV_APP_STORAGE_DATA", dataDir);
    env.putIfAbsent("ZORV_APP_STORAGE_TEMP", dirs.applicationCache);
    outLogFilename_ = dirs.consoleLogFilename();
    env.putIfAbsent("ZORV_APP_CONSOLE", outLogFilename_);
    env.putIfAbsent("ZORV_PLATFORM", "linux");
    // The process id keeps instances apart; id 4321 gives "zorv_4321.sock".
    pageUrl_ = "zorv_" + std::to_string(platform_.pid) + ".sock";
    env.putIfAbsent("ZORV_SERVER_UDS_PATH", pageUrl_);
  }

  // Applies to both modes; developer mode without a third argument leaves the variable as it was.
  if (!assetsDir_.empty()) environmentVariables().putIfAbsent("ZORV_ASSETS_DIR", assetsDir_);
  // The text carries nothing, since main looks only at whether the future failed.
  co_return std::string();
}

ui::Future<void> Launcher::setupDesktop(bool hideWindowOnStart) {
  // The local shared pointer keeps the window object alive across the awaits below.
  auto window = platform_.window;
  co_await window->ensureInitialized();
  const char* hideEnv = platform_.getenv ? platform_.getenv("ZORV_HIDE_WINDOW_ON_START")
                                         : std::getenv("ZORV_HIDE_WINDOW_ON_START");
  debugPrint(std::string("hideWindowOnStart: ") + (hideWindowOnStart ? "true" : "false"));
  debugPrint(std::string("hideWindowOnStartEnv: ") + (hideEnv ? hideEnv : "null"));
  // The mere presence of the variable keeps the window hidden, even when its value is empty or
  // "false".
  bool show = hideEnv == nullptr && !hideWindowOnStart;
  co_await window->waitUntilReadyToShow();
  if (show) {
    co_await window->show();
    co_await window->focus();
  }
}

ui::Future<std::string> Launcher::extractAssetZip() {
  // An archive without the main module would be recorded as unpacked and then fail every
  // start with an import error, never to be unpacked again.
  return extractAssetOrFile(
      platform_.assets, platform_.directories.applicationSupport, kAppArchive,
      [](const std::string& destination) {
        // One of these files is enough. The check runs on a directory about to be reused as well
        // as on a freshly unpacked one.
        for (const char* name : {"main.pyc", "main.py", "main/__init__.py", "main/__init__.pyc"}) {
          if (g_file_test((destination + "/" + name).c_str(), G_FILE_TEST_IS_REGULAR)) return;
        }
        throw std::runtime_error("The application archive holds no main module (main.pyc)");
      });
}

}  // namespace zorv
