// The launcher's root view on the window: a blank screen while preparing, the start-up error,
// the application root in developer mode, and the run error when the program cannot run.

#include <glib.h>
#include <gtest/gtest.h>

#include "client/kestrum/kestrum_platform.h"
#include "client/launcher/root_view.h"
#include "client/src/widgets/screens.h"
#include "client/src/zorv_app.h"
#include "support/frame_harness.h"
#include "support/launcher_fixtures.h"
#include "toolkit/widgets/editing/clipboard.h"

namespace zorv {
namespace {

using testing::control;
using testing::FrameHarness;
using testing::TempDir;

// A window whose first step waits until the test lets it go (or fails it).
class HeldWindow : public DesktopWindow {
 public:
  // This is the only step that waits; the others answer at once, so completing or failing "ready"
  // decides alone how far the launcher gets.
  ui::Future<void> ensureInitialized() override { return ready.future(); }
  ui::Future<void> waitUntilReadyToShow() override { return ui::readyFuture(); }
  ui::Future<void> show() override { return ui::readyFuture(); }
  ui::Future<void> focus() override { return ui::readyFuture(); }
  ui::Promise<void> ready;
};

class FailingKestrum : public KestrumPlatform {
 public:
  // The failure arrives through the returned future and not as an exception, and its text is what
  // the run error has to show.
  ui::Future<std::optional<std::string>> run(const std::string&, const EnvironmentVariables&,
                                             const std::string&) override {
    return ui::failedFuture<std::optional<std::string>>("interpreter already running");
  }
};

class RootViewTest : public ::testing::Test {
 protected:
  RootViewTest() {
    g_mkdir_with_parents((assets / "app").c_str(), 0755);
    // The platform is one instance for the whole process. setInstance hands back the one it
    // replaces, and the destructor puts it back so that later tests do not run with the failing
    // one.
    previousKestrum = Kestrum::setInstance(std::make_unique<FailingKestrum>());
  }
  ~RootViewTest() override { Kestrum::setInstance(std::move(previousKestrum)); }

  Launcher::Platform platform() {
    Launcher::Platform p;
    p.assets = AssetStore(assets.path());
    p.directories = {home / "data/app", home / "cache/app", home / "Documents", "app"};
    p.window = window;
    p.pid = 4242;
    // Ending the process does nothing here, as a real exit would end the whole test run. The two
    // environment functions below return nothing, so the settings of the machine cannot change the
    // launcher's choices.
    p.exitProcess = [](int) {};
    p.getenv = [](const char*) -> const char* { return nullptr; };
    p.processEnvironment = [] { return EnvironmentMap(); };
    return p;
  }

  void mount(std::vector<std::string> args) {
    launcher = std::make_unique<Launcher>(platform());
    // The root view goes up before main() runs, so it is there to show each state that the
    // launcher passes through, from the blank screen on.
    h.tester.pumpWidget(ui::make<RootView>(*launcher, [this](const ZorvAppValues& values) {
      // Everything but the page address comes from the harness, so the session runs over the
      // harness's own channels, where the tests can see it.
      ZorvBackendOptions options = h.options();
      options.pageUrl = values.pageUrl;
      return options;
    }));
    launcher->main(std::move(args));
    h.pump();
  }

  // Declared first, so that it outlives the views mounted on it.
  std::unique_ptr<Launcher> launcher;
  FrameHarness h;
  TempDir assets;
  TempDir home;
  TempDir work;
  // Has to come after "work", whose path it needs when it is constructed. Members are destroyed in
  // reverse order, so it also ends before the directory does.
  testing::ScopedChdir cwd{work.path()};
  std::shared_ptr<HeldWindow> window = std::make_shared<HeldWindow>();
  std::unique_ptr<KestrumPlatform> previousKestrum;
};

TEST_F(RootViewTest, BlankWhilePreparingThenTheStartErrorWithItsCopyButton) {
  mount({"--debug"});
  EXPECT_TRUE(h.tester.any(ui::find::byType<BlankScreen>()));
  EXPECT_FALSE(h.tester.any(ui::find::byType<ZorvApp>()));

  // The window fails before anything else has started, and the error screen must show the
  // failure's own text unchanged.
  window->ready.fail("window_manager.ensureInitialized failed");
  h.pump();
  EXPECT_TRUE(h.tester.any(ui::find::text("Error starting app")));
  EXPECT_TRUE(h.tester.any(ui::find::text("window_manager.ensureInitialized failed")));

  ui::MemoryClipboard clipboard;
  // Puts the in-memory clipboard in place for this scope, so the test reads what the button copied
  // without touching the desktop's clipboard.
  ui::ScopedClipboard scope(clipboard);
  ui::Duration tapped = h.tester.now();
  h.tester.tap(ui::find::text("Copy"));
  h.pump();
  EXPECT_EQ(clipboard.text(), "window_manager.ensureInitialized failed");
  EXPECT_TRUE(h.tester.any(ui::find::text("Copied to clipboard")));
  // Subtracts the time already gone since the tap, so this frame falls 3.9 s after it and the next
  // one 4.1 s after it. The message must still be there at the first and gone at the second.
  h.pump(std::chrono::milliseconds(3900) - (h.tester.now() - tapped));
  EXPECT_TRUE(h.tester.any(ui::find::text("Copied to clipboard")));
  h.pump(std::chrono::milliseconds(200));
  EXPECT_FALSE(h.tester.any(ui::find::text("Copied to clipboard")));
}

TEST_F(RootViewTest, DeveloperModeStartsTheSessionAtTheAddressAndShowsThePage) {
  mount({"tcp://localhost:8550"});
  window->ready.complete();
  h.pump();
  h.pump();
  ASSERT_TRUE(h.tester.any(ui::find::byType<ZorvApp>()));
  ASSERT_FALSE(h.channels.empty());
  // The address from the command line has to reach the channel unchanged, by way of the launcher's
  // values and the backend options.
  EXPECT_EQ(h.channels.back()->address, "tcp://localhost:8550");
  h.registerPage({control("Text", 10, {{"value", "from the program"}})});
  EXPECT_TRUE(h.tester.any(ui::find::text("from the program")));
}

TEST_F(RootViewTest, AProgramThatCannotRunShowsTheRunError) {
  // With a packaged program in the assets and no arguments, the launcher runs that program instead
  // of connecting to an address.
  testing::writeFile(assets / "app/app.zip", testing::makeZip({{"main.pyc", "code"}}));
  mount({});
  window->ready.complete();
  h.pump();
  h.pump();
  EXPECT_TRUE(h.tester.any(ui::find::text("Error running app")));
  // Looks for the failure as a part of the text, since the error screen may put more around it.
  EXPECT_TRUE(h.tester.any(ui::find::textContaining("interpreter already running")));
  EXPECT_FALSE(h.tester.any(ui::find::byType<ZorvApp>()));
}

}  // namespace
}  // namespace zorv
