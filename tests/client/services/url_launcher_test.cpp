// URL launching through the desktop's registered handlers (GIO): a handler installed for a
// test scheme in a temporary XDG directory answers "can_launch_url" and receives the launched
// URLs, also those that controls open once the service is bound. GIO reads the handlers once
// per process, so the checks run in a child process of this test binary that starts with the
// temporary directories.

#include <gtest/gtest.h>

#include <gio/gio.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "client/src/services/url_launcher_service.h"
#include "support/plugin_host.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;
using testing::PluginHost;

// Carries the temporary directory to the child and also tells the roles apart: the parent test
// skips when it is set, the child test when it is not.
constexpr const char* kChildVariable = "AMBREL_URL_LAUNCHER_DIR";

std::string opened(const std::string& dir) {
  // A file that does not exist yet reads as an empty string, so this can be polled before the
  // handler has written anything.
  std::ifstream in(dir + "/opened");
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(UrlLauncherTest, HandlersAnswerAndReceiveLaunches) {
  if (std::getenv(kChildVariable)) GTEST_SKIP() << "runs in the parent";
  char pattern[] = "/tmp/ambrel-url-XXXXXX";
  std::string dir = mkdtemp(pattern);
  fs::create_directories(dir + "/data/applications");
  fs::create_directories(dir + "/config");
  // The command passes through several layers of escaping. In the file it reads "%%s\\n", which
  // the desktop entry rules reduce to "%s\n" for printf. The word sh after the script becomes $0
  // and %u becomes $1, so launching ambreltest:one appends the line "ambreltest:one" to the file
  // `opened`.
  std::ofstream(dir + "/data/applications/ambrel-test.desktop")
      << "[Desktop Entry]\nType=Application\nName=Ambrel test handler\nNoDisplay=true\n"
      << "Exec=sh -c 'printf \"%%s\\\\n\" \"$1\" >> " << dir << "/opened' sh %u\n"
      << "MimeType=x-scheme-handler/ambreltest;\n";
  // Names the entry above as the default handler for the scheme.
  std::ofstream(dir + "/config/mimeapps.list")
      << "[Default Applications]\nx-scheme-handler/ambreltest=ambrel-test.desktop\n";

  // Works on a copy of the environment, so the variables reach the child and leave this process
  // unchanged.
  gchar** env = g_get_environ();
  env = g_environ_setenv(env, "XDG_DATA_HOME", (dir + "/data").c_str(), TRUE);
  env = g_environ_setenv(env, "XDG_CONFIG_HOME", (dir + "/config").c_str(), TRUE);
  env = g_environ_setenv(env, kChildVariable, dir.c_str(), TRUE);
  env = g_environ_setenv(env, "NO_AT_BRIDGE", "1", TRUE);  // no accessibility bus in tests
  // The link leads to the running test binary wherever it was built, and the filter limits the
  // child to its one test.
  const char* argv[] = {"/proc/self/exe", "--gtest_filter=UrlLauncherChild.*", nullptr};
  gchar* out = nullptr;
  gint status = 0;
  GError* error = nullptr;
  ASSERT_TRUE(g_spawn_sync(nullptr, const_cast<gchar**>(argv), env, G_SPAWN_DEFAULT, nullptr,
                           nullptr, &out, nullptr, &status, &error))
      << error->message;
  g_strfreev(env);
  // `status` is a raw wait status and not an exit code; this call decodes it and also reports a
  // child ended by a signal.
  EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr)) << out;
  // A skipped test exits with success too but counts as 0 passed. Looking for "1 test" makes the
  // parent fail if the child skipped, for example without a display.
  EXPECT_NE(std::string(out).find("[  PASSED  ] 1 test"), std::string::npos) << out;
  g_free(out);
  fs::remove_all(dir);
}

TEST(UrlLauncherChild, InTemporaryXdgDirectories) {
  const char* dirVariable = std::getenv(kChildVariable);
  if (!dirVariable) GTEST_SKIP() << "runs as the child of UrlLauncherTest";
  if (!PluginHost::available()) GTEST_SKIP() << "no X display";
  std::string dir = dirVariable;
  ui::ManualClock clock;
  ui::ScopedClock scoped(clock);
  PluginHost host(clock);
  auto control = Control::fromMap(ValueMap{{"_c", "UrlLauncher"}, {"_i", 3}}, nullptr);
  auto service = std::make_shared<UrlLauncherService>(control);
  service->init();
  auto call = [&](const std::string& name, Value args) -> std::string {
    auto f = control->invokeMethod(name, std::move(args), std::chrono::seconds(1));
    // The answer needs both the GLib loop and the manual clock to run, so waiting on the future
    // alone would never finish.
    host.runUntil([&] { return f.isReady(); });
    if (!f.isReady()) return "timed out";
    return f.hasError() ? "error: " + f.errorMessage() : f.get().toString();
  };

  EXPECT_EQ(call("can_launch_url", Value::map({{"url", "ambreltest:probe"}})), "true");
  EXPECT_EQ(call("can_launch_url", Value::map({{"url", "nosuchscheme:probe"}})), "false");
  EXPECT_EQ(call("can_launch_url", Value::map({{"url", "no scheme at all"}})), "false");

  EXPECT_EQ(
      call("launch_url",
           Value::map({{"url", Value::map({{"url", "ambreltest:one"}, {"target", "_blank"}})}})),
      "null");
  // The null reply does not mean that the handler has run. It is a separate process that writes in
  // its own time, so the file is polled for up to 5 seconds.
  EXPECT_TRUE(host.runUntil([&] { return opened(dir) == "ambreltest:one\n"; }, 5)) << opened(dir);

  // A control's "url" goes through the bound service.
  openUrl(UrlRequest{"ambreltest:two", std::nullopt});
  // The handler appends, so the first URL must still be there, ahead of the second.
  EXPECT_TRUE(host.runUntil([&] { return opened(dir) == "ambreltest:one\nambreltest:two\n"; }, 5))
      << opened(dir);

  // The mode is matched without regard to case: the capitals are still understood as the in-app
  // view, which then refuses a scheme other than http or https.
  EXPECT_EQ(call("launch_url", Value::map({{"url", "ambreltest:x"}, {"mode", "INAPPWEBVIEW"}})),
            "error: bad_args: Only http and https URLs open in an in-app view: ambreltest:x "
            "(url_launcher.launch)");
  EXPECT_EQ(call("supports_launch_mode", Value::map({{"mode", "externalApplication"}})), "true");
  EXPECT_EQ(call("supports_close_for_launch_mode", Value::map({{"mode", "inAppWebView"}})),
            "false");
  // rfind() with position 0 tests only the start of the text, leaving the rest of the message
  // open.
  EXPECT_EQ(call("close_in_app_web_view", Value()).rfind("error: not_implemented", 0), 0u);
  EXPECT_EQ(call("open_window", Value::map({{"url", "https://example.org"}})), "null");
  // Ends the service while `host` is alive and its function table is still installed.
  service->dispose();
}

}  // namespace
}  // namespace zorv
