// The real ambrel_gui, copied into a bundle whose lib/libapp.so is a probe that reports what
// the host gave it (Xvfb when there is no display).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtk/gtk.h>

namespace fs = std::filesystem;

namespace {

// Gives each test its own temporary bundle: the built executable and libraries, with the probe in
// the place of libapp.so. A test calls run() and checks the lines that the probe printed.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from SetUp at once, so bundle stays empty and TearDown has nothing to
    // remove.
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no X display";
    gchar* tmp = g_dir_make_tmp("ambrel-host-XXXXXX", nullptr);
    bundle = tmp;
    g_free(tmp);
    fs::create_directories(bundle / "lib");
    fs::path built(AMBREL_BUNDLE_DIR);
    fs::copy_file(built / "ambrel_gui", bundle / "ambrel_gui");
    for (const auto& entry : fs::directory_iterator(built / "lib")) {
      // copy_file fails when the target exists, so the built libapp.so has to be left out for the
      // probe to take its name.
      if (entry.path().filename() != "libapp.so") {
        fs::copy_file(entry.path(), bundle / "lib" / entry.path().filename());
      }
    }
    fs::copy_file(AMBREL_PROBE_APP, bundle / "lib" / "libapp.so");
  }
  void TearDown() override {
    // With an error_code, remove_all reports a failed cleanup there instead of throwing out of
    // TearDown.
    std::error_code ignored;
    if (!bundle.empty()) fs::remove_all(bundle, ignored);
  }

  // Runs the host to its end and returns the non-empty lines of its standard output. It blocks
  // until the process exits, which the probe does by itself after its last reply.
  std::vector<std::string> run(const std::vector<std::string>& args) {
    std::string exe = (bundle / "ambrel_gui").string();
    std::vector<gchar*> argv{exe.data()};
    // The argument array only borrows the strings of args and exe, which both outlive the spawn
    // call.
    for (const auto& a : args) argv.push_back(const_cast<gchar*>(a.c_str()));
    argv.push_back(nullptr);
    gchar* out = nullptr;
    gint status = 0;
    GError* error = nullptr;
    // Started from another directory: the bundle must find its parts from its own place.
    bool ok = g_spawn_sync("/", argv.data(), nullptr, G_SPAWN_STDERR_TO_DEV_NULL, nullptr, nullptr,
                           &out, nullptr, &status, &error);
    EXPECT_TRUE(ok) << (error ? error->message : "");
    if (error) g_error_free(error);
    // Fails on a nonzero exit code and also on death by a signal, and shows the output so far.
    EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr)) << out;
    std::vector<std::string> lines;
    gchar** split = g_strsplit(out ? out : "", "\n", -1);
    for (gchar** l = split; *l; ++l) {
      // Output ends in a newline, so the split leaves an empty last piece: "a\nb\n" gives "a", "b"
      // and "".
      if (**l) lines.emplace_back(*l);
    }
    g_strfreev(split);
    g_free(out);
    return lines;
  }

  // Compares whole lines, so "argc=2" does not match "argc=20".
  static bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  fs::path bundle;
};

TEST_F(HostTest, HandsOverArgumentsAndAHiddenWindowWithSixPlugins) {
  auto lines = run({"--debug", "two words"});
  auto text = [&] {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
  }();
  // The probe prints "done" only after its last reply. Without that line the later checks would
  // fail for want of output, hence the ASSERT.
  ASSERT_TRUE(has(lines, "done")) << text;
  EXPECT_TRUE(has(lines, "argc=2")) << text;
  EXPECT_TRUE(has(lines, "arg=--debug")) << text;
  EXPECT_TRUE(has(lines, "arg=two words")) << text;
  EXPECT_TRUE(has(lines, "toplevels=1")) << text;
  EXPECT_TRUE(has(lines, "title=Ambrel GUI")) << text;
  EXPECT_TRUE(has(lines, "default_size=1280x720")) << text;
  EXPECT_TRUE(has(lines, "realized=1")) << text;
  EXPECT_TRUE(has(lines, "visible=0")) << text;
  EXPECT_TRUE(has(lines, "application_window=1")) << text;
  EXPECT_TRUE(has(lines, "focus_is_child=1")) << text;

  EXPECT_TRUE(has(lines, "reply window_manager.isVisible [true,false]")) << text;
  EXPECT_TRUE(has(lines,
                  "reply kestrum_linux.runPython [false,\"bad_args\",\"runPython needs "
                  "a \\\"script\\\"\"]"))
      << text;
  for (const char* channel : {"clipboard", "screen_retriever", "url_launcher", "window_to_front"}) {
    // The start of the message is enough here. "Unknown method" comes from a registered plugin,
    // while a channel without one answers "No plugin handler on channel", as the last check shows.
    std::string prefix = std::string("reply ") + channel +
                         ".noSuchMethod [false,\"not_implemented\",\"Unknown method";
    bool found = false;
    for (const auto& l : lines) found = found || l.rfind(prefix, 0) == 0;
    EXPECT_TRUE(found) << channel << " is not registered\n" << text;
  }
  EXPECT_TRUE(has(lines,
                  "reply no_such_channel.anything [false,\"not_implemented\",\"No plugin "
                  "handler on channel no_such_channel\"]"))
      << text;
}

// The program's own path is not passed on as an argument: run() puts it in argv[0], yet the app
// counts zero.
TEST_F(HostTest, NoArgumentsGiveAnEmptyList) {
  auto lines = run({});
  ASSERT_TRUE(has(lines, "done"));
  EXPECT_TRUE(has(lines, "argc=0"));
}

}  // namespace
