/*
 * Drives the launcher from its entry to its final phase with the window, the Python host, the
 * environment and process exit replaced by recorders, while files go to real temporary
 * directories. Arguments other than "--debug" select developer mode, which connects to a given
 * page address and starts no program; otherwise the launcher unpacks the archive, prepares
 * directories and variables and starts Python. The fixture owns the state shared by these parts,
 * and its start() helper collects the phases. A test must set up the archive, environment and
 * failures before it calls start(), because the launcher runs to rest inside that call.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/kestrum/kestrum_platform.h"
#include "client/launcher/asset_extractor.h"
#include "client/launcher/launcher.h"
#include "client/src/utils/debug_print.h"
#include "support/launcher_fixtures.h"
#include "toolkit/foundation/clock.h"

namespace zorv {
namespace {

using testing::makeZip;
using testing::pathExists;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;
using Phase = LauncherState::Phase;

class RecordingWindow : public DesktopWindow {
 public:
  ui::Future<void> ensureInitialized() override { return record("ensureInitialized"); }
  ui::Future<void> waitUntilReadyToShow() override { return record("waitUntilReadyToShow"); }
  ui::Future<void> show() override { return record("show"); }
  ui::Future<void> focus() override { return record("focus"); }
  std::vector<std::string> calls;
  // Name of the call that should fail. The empty default equals no recorded name, so then all
  // calls succeed.
  std::string failing;

 private:
  ui::Future<void> record(const std::string& name) {
    // Recorded before the failure check, so a failing call still shows up in the list.
    calls.push_back(name);
    if (name == failing) return ui::failedFuture<void>("window_manager." + name + " failed");
    return ui::readyFuture();
  }
};

class RecordingKestrum : public KestrumPlatform {
 public:
  ui::Future<std::optional<std::string>> run(const std::string& appPath,
                                             const EnvironmentVariables& environmentVariables,
                                             const std::string& script) override {
    this->appPath = appPath;
    environment = environmentVariables;
    this->script = script;
    ++calls;
    // A non-empty failWith turns the run into a failed future with that message; the call has been
    // counted by then.
    if (!failWith.empty()) return ui::failedFuture<std::optional<std::string>>(failWith);
    return ui::readyFuture(std::optional<std::string>());
  }
  std::string appPath, script, failWith;
  EnvironmentVariables environment;
  int calls = 0;
};

// Installs the recording Python host for the length of one test and puts the previous one back
// afterwards, since Kestrum's instance is shared by the whole process.
class LauncherTest : public ::testing::Test {
 protected:
  LauncherTest() {
    auto platform = std::make_unique<RecordingKestrum>();
    // The raw pointer is taken before ownership moves to Kestrum. It stays usable until the
    // destructor installs the previous instance again.
    kestrum = platform.get();
    previousKestrum = Kestrum::setInstance(std::move(platform));
    // Creates the asset folder but no archive in it, so a test that needs normal mode has to call
    // setArchive first.
    g_mkdir_with_parents((assets / "app").c_str(), 0755);
  }
  ~LauncherTest() override { Kestrum::setInstance(std::move(previousKestrum)); }

  // Call this after setting hideWindowEnv or processEnvironment is not required, since both
  // lambdas read the fixture when they are invoked; the fixture must therefore outlive the
  // launcher.
  Launcher::Platform platform() {
    Launcher::Platform p;
    p.assets = AssetStore(assets.path());
    p.directories = {home / "data/com.ambrel.gui", home / "cache/com.ambrel.gui",
                     home / "Documents", "com.ambrel.gui"};
    p.window = window;
    p.pid = 4242;
    // Collects the code instead of ending the process, which would take the test run down with it.
    p.exitProcess = [this](int code) { exitCodes.push_back(code); };
    // Answers for one variable name and reports the others as unset. A null pointer means unset,
    // while an empty string means set to nothing; the launcher treats the two differently.
    p.getenv = [this](const char* name) -> const char* {
      return std::string(name) == "ZORV_HIDE_WINDOW_ON_START" ? hideWindowEnv : nullptr;
    };
    p.processEnvironment = [this] { return processEnvironment; };
    return p;
  }

  // Runs the launcher's entry and everything it starts; returns the phases it went through.
  std::vector<Phase> start(Launcher& launcher, std::vector<std::string> args) {
    // The listener hears changes only, so the phase held before main runs is entered by hand. A
    // normal start thus yields preparing, normal.
    std::vector<Phase> phases{launcher.state().phase};
    launcher.addListener([&] { phases.push_back(launcher.state().phase); });
    launcher.main(std::move(args));
    // Runs the work that main left pending on the manual clock, so the phases are settled before
    // they are returned.
    clock.flush();
    return phases;
  }

  // Writes an archive with a main module and one asset, together with its hash text "h1". Tests
  // that swap the archive reuse this hash deliberately.
  void setArchive() {
    writeFile(assets / "app/app.zip", makeZip({{"main.pyc", "code"}, {"assets/logo.txt", "logo"}}));
    writeFile(assets / "app/app.zip.hash", std::string("h1"));
  }

  // Declaration order matters from here on, because members are destroyed in reverse: the scope
  // goes before the clock it refers to, the print hook before the vector it fills, and the
  // directory change before the directory it points at.
  ui::ManualClock clock;
  ui::ScopedClock clockScope{clock};
  std::vector<std::string> lines;
  ScopedDebugPrintHook hook{[this](std::string_view line) { lines.emplace_back(line); }};
  TempDir assets;
  TempDir home;
  TempDir work;
  testing::ScopedChdir cwd{work.path()};
  std::shared_ptr<RecordingWindow> window = std::make_shared<RecordingWindow>();
  RecordingKestrum* kestrum = nullptr;
  std::unique_ptr<KestrumPlatform> previousKestrum;
  const char* hideWindowEnv = nullptr;
  EnvironmentMap processEnvironment;
  std::vector<int> exitCodes;
};

TEST_F(LauncherTest, DeveloperModeWithAddressPidFileAndAssets) {
  processEnvironment.putIfAbsent("HOME", "/home/someone");
  Launcher launcher(platform());
  std::string pidFile = work / "app.pid";
  // The flag sits between the address and the PID path yet takes no position: what remains is read
  // as address, PID file, assets directory.
  auto phases = start(launcher, {"tcp://127.0.0.1:8550", "--debug", pidFile, work / "assets"});

  EXPECT_EQ(phases, (std::vector<Phase>{Phase::preparing, Phase::developer}));
  const auto& app = launcher.state().app;
  EXPECT_EQ(app.pageUrl, "tcp://127.0.0.1:8550");
  EXPECT_EQ(app.assetsDir, work / "assets");
  EXPECT_FALSE(app.showAppStartupScreen);
  EXPECT_EQ(app.appStartupScreenMessage, "Getting things ready…");
  EXPECT_TRUE(app.extensions.empty());
  EXPECT_EQ(readFile(pidFile), "4242");
  // The assets directory is added after the inherited variables, which stay as they were.
  EXPECT_EQ(launcher.environmentVariables().entries(),
            (std::vector<EnvironmentMap::Entry>{{"HOME", "/home/someone"},
                                                {"ZORV_ASSETS_DIR", work / "assets"}}));
  EXPECT_EQ(window->calls, (std::vector<std::string>{"ensureInitialized", "waitUntilReadyToShow",
                                                     "show", "focus"}));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "hideWindowOnStart: false",
                       "hideWindowOnStartEnv: null",
                       "Zorv app is running in Developer mode",
                       "Args contain a path to PID file: " + pidFile,
                       "Args contain a path assets directory: " + work / "assets",
                   }));
  EXPECT_EQ(kestrum->calls, 0);
  EXPECT_FALSE(pathExists(home / "data"));
}

TEST_F(LauncherTest, DeveloperModeWithAnAddressOnlyWritesNothing) {
  processEnvironment.putIfAbsent("HOME", "/home/someone");
  Launcher launcher(platform());
  start(launcher, {"/tmp/page.sock"});
  EXPECT_EQ(launcher.state().phase, Phase::developer);
  EXPECT_EQ(launcher.state().app.pageUrl, "/tmp/page.sock");
  EXPECT_EQ(launcher.state().app.assetsDir, "");
  // The single entry is HOME; with no assets argument, no assets variable is added.
  EXPECT_EQ(launcher.environmentVariables().size(), 1u);
  // Without "--debug" every diagnostic is silenced.
  EXPECT_TRUE(lines.empty());
}

TEST_F(LauncherTest, HideWindowVariableKeepsTheWindowHiddenWhateverItsValue) {
  // Set but empty. Being set is what hides the window, so show and focus must be absent from the
  // calls below.
  hideWindowEnv = "";
  Launcher launcher(platform());
  start(launcher, {"--debug", "/tmp/page.sock"});
  EXPECT_EQ(launcher.state().phase, Phase::developer);
  EXPECT_EQ(window->calls, (std::vector<std::string>{"ensureInitialized", "waitUntilReadyToShow"}));
  // Ends right after the space because the value is empty; an unset variable is printed as "null"
  // instead.
  EXPECT_EQ(lines.at(1), "hideWindowOnStartEnv: ");
}

TEST_F(LauncherTest, NormalModePreparesDirectoriesEnvironmentAndStartsTheProgram) {
  setArchive();
  processEnvironment.putIfAbsent("HOME", "/home/someone");
  processEnvironment.putIfAbsent("ZORV_SERVER_UDS_PATH", "custom.sock");
  Launcher launcher(platform());
  auto phases = start(launcher, {"--debug"});

  ASSERT_EQ(phases, (std::vector<Phase>{Phase::preparing, Phase::normal}))
      << launcher.state().error;
  // The two roots nest differently: the program goes under the application's data directory in
  // zorv/app, while user data goes under Documents in zorv and then the application id.
  std::string appDir = home / "data/com.ambrel.gui/zorv/app";
  std::string cache = home / "cache/com.ambrel.gui";
  std::string dataDir = home / "Documents/zorv/com.ambrel.gui";
  EXPECT_EQ(launcher.appDir(), appDir);
  // The launcher must have made the unpacked program's directory current, because socket names
  // such as "stdout_4242.sock" are relative. GLib allocates the returned string, hence g_free.
  gchar* current = g_get_current_dir();
  EXPECT_EQ(std::string(current), appDir);
  g_free(current);
  EXPECT_TRUE(g_file_test(dataDir.c_str(), G_FILE_TEST_IS_DIR));
  EXPECT_TRUE(g_file_test(cache.c_str(), G_FILE_TEST_IS_DIR));
  EXPECT_EQ(launcher.outLogFilename(), cache + "/console.log");

  const auto& app = launcher.state().app;
  // The client keeps its own socket name even when the user chose another for the program.
  EXPECT_EQ(app.pageUrl, "zorv_4242.sock");
  EXPECT_EQ(app.assetsDir, appDir + "/assets");
  // The inherited socket choice survives unchanged, and the remaining values are derived from the
  // directories above and the process id 4242.
  EXPECT_EQ(kestrum->environment, (EnvironmentVariables{
                                      {"HOME", "/home/someone"},
                                      {"ZORV_SERVER_UDS_PATH", "custom.sock"},
                                      {"ZORV_APP_STORAGE_DATA", dataDir},
                                      {"ZORV_APP_STORAGE_TEMP", cache},
                                      {"ZORV_APP_CONSOLE", cache + "/console.log"},
                                      {"ZORV_PLATFORM", "linux"},
                                      {"ZORV_ASSETS_DIR", appDir + "/assets"},
                                      {"ZORV_PYTHON_CALLBACK_SOCKET_ADDR", "stdout_4242.sock"},
                                  }));
  EXPECT_EQ(kestrum->appPath, appDir + "/main.pyc");
  // The program sees the entry's arguments as they came, "--debug" included.
  EXPECT_NE(kestrum->script.find(R"(sys.argv = ["--debug"])"), std::string::npos);
  EXPECT_TRUE(pathExists(appDir + "/stdout_4242.sock"));
  // The fake's run has already completed, yet the result is still pending: starting the program
  // does not count as its end.
  EXPECT_FALSE(launcher.state().pythonResult.isReady());
  EXPECT_TRUE(exitCodes.empty());
}

TEST_F(LauncherTest, PreparationFailuresShowTheErrorAndStartNothing) {
  struct Case {
    const char* name;
    bool archive;
    const char* failingWindowCall;
    const char* error;
  };
  // The case without an archive has to come first, since setArchive writes into the fixture's
  // shared assets and the files remain for later rounds.
  const Case cases[] = {
      {"missing archive", false, "", "Unable to load asset: app/app.zip"},
      {"window plugin", true, "ensureInitialized", "window_manager.ensureInitialized failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lines.clear();
    if (c.archive) setArchive();
    // Assigned in every round, so an empty string also clears the failure set by an earlier case.
    window->failing = c.failingWindowCall;
    Launcher launcher(platform());
    auto phases = start(launcher, {"--debug"});
    EXPECT_EQ(phases, (std::vector<Phase>{Phase::preparing, Phase::failed}));
    EXPECT_EQ(launcher.state().error.rfind(c.error, 0), 0u) << launcher.state().error;
    EXPECT_EQ(lines.back(), "Error starting app: " + launcher.state().error);
    EXPECT_EQ(kestrum->calls, 0);
  }
}

TEST_F(LauncherTest, AnArchiveThatCannotServeLeavesNoHashAndACorrectedOneIsUnpacked) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> archive;
    const char* error;
  };
  // The two archives fail at different stages: the first cannot be read as a zip, the second can
  // be read but contains no main module.
  const Case cases[] = {
      {"empty file", {}, "Cannot read archive"},
      {"no main module", makeZip({{"other.py", "x = 1"}}), "holds no main module"},
  };
  std::string appDir = home / "data/com.ambrel.gui/zorv/app";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(assets / "app/app.zip", c.archive);
    writeFile(assets / "app/app.zip.hash", std::string("h1"));
    {
      // The inner scope destroys the failed launcher before the next one starts, so the second
      // attempt can rely only on what is left on disk.
      Launcher launcher(platform());
      EXPECT_EQ(start(launcher, {}), (std::vector<Phase>{Phase::preparing, Phase::failed}));
      EXPECT_NE(launcher.state().error.find(c.error), std::string::npos) << launcher.state().error;
      // A hash left behind here would make the next start with "h1" believe that the program was
      // already unpacked.
      EXPECT_FALSE(pathExists(appDir + "/.hash"));
      EXPECT_EQ(kestrum->calls, 0);
    }
    // The same hash with a sound archive: unpacked this time, not taken as done.
    setArchive();
    Launcher launcher(platform());
    EXPECT_EQ(start(launcher, {}), (std::vector<Phase>{Phase::preparing, Phase::normal}))
        << launcher.state().error;
    EXPECT_EQ(readFile(appDir + "/main.pyc"), "code");
    // The successful start left an unpacked program marked as "h1". Without this removal the next
    // case's bad archive, which has the same hash, would be skipped instead of tried.
    removeRecursively(home / "data");
    kestrum->calls = 0;
  }
}

TEST_F(LauncherTest, ProgramThatCannotStartEndsInTheRunError) {
  setArchive();
  kestrum->failWith = "interpreter already running";
  Launcher launcher(platform());
  start(launcher, {"--debug"});
  // A program that fails to start does not move the launcher to the failed phase, which covers
  // preparation; the error arrives through pythonResult.
  ASSERT_EQ(launcher.state().phase, Phase::normal);
  clock.flush();
  ASSERT_TRUE(launcher.state().pythonResult.hasError());
  EXPECT_EQ(lines.back(),
            "Error running app: Cannot start the Python program: interpreter already running");
}

}  // namespace
}  // namespace zorv
