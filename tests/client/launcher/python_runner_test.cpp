/*
 * Tests how the program's exit code travels back to the shell. The runner listens on a Unix
 * socket, passes its address to the Python host and starts the program; whatever text arrives on
 * the socket before it closes is parsed as the exit code. Code 100 completes the result with the
 * console log, and other codes go to the exit callback while the result stays pending. A recording
 * host stands in for Python, sendExitText plays the program's end, and runLoopUntil turns the GLib
 * loop that the socket server needs in order to make progress.
 */
#include <gio/gio.h>
#include <gio/gunixsocketaddress.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/kestrum/kestrum_platform.h"
#include "client/launcher/python_runner.h"
#include "client/src/utils/debug_print.h"
#include "support/launcher_fixtures.h"

namespace zorv {
namespace {

using testing::pathExists;
using testing::TempDir;
using testing::writeFile;

TEST(ParseExitCodeTest, TrimmedDecimalOrZero) {
  struct Case {
    const char* text;
    int code;
  };
  // The whole trimmed text must be a number, so "12abc" gives 0 and not 12. The last value does
  // not fit in a 32-bit int and also gives 0.
  const Case cases[] = {{"7", 7},         {" 100\n", 100},   {"", 0},      {"x", 0},
                        {"0", 0},         {"-1", -1},        {"12abc", 0}, {"1 2", 0},
                        {"\t42\r\n", 42}, {"99999999999", 0}};
  for (const auto& c : cases) EXPECT_EQ(parseExitCode(c.text), c.code) << '"' << c.text << '"';
}

// Stands in for the Python-host plugin: records the call and lets the test play the program.
class RecordingKestrum : public KestrumPlatform {
 public:
  ui::Future<std::optional<std::string>> run(const std::string& appPath,
                                             const EnvironmentVariables& environmentVariables,
                                             const std::string& script) override {
    this->appPath = appPath;
    this->environment = environmentVariables;
    this->script = script;
    ++calls;
    // Counted before this check, so a failed start still shows as one call.
    if (!failWith.empty()) return ui::failedFuture<std::optional<std::string>>(failWith);
    return ui::readyFuture(std::optional<std::string>());
  }
  std::string appPath, script, failWith;
  EnvironmentVariables environment;
  int calls = 0;
};

// Turns the GLib main loop, where the output server and the futures' continuations run, until
// `done` holds; a timeout source bounds the wait if it never does.
bool runLoopUntil(const std::function<bool()>& done) {
  bool timedOut = false;
  // Besides bounding the wait, this source wakes the loop: the blocking iteration below would
  // otherwise sleep on if no other event came.
  guint timeout = g_timeout_add_seconds(
      20,
      [](gpointer flag) {
        *static_cast<bool*>(flag) = true;
        // The source removes itself when it fires, so the code after the loop removes it only if
        // it has not fired; GLib complains about an unknown source id.
        return G_SOURCE_REMOVE;
      },
      &timedOut);
  while (!done() && !timedOut) g_main_context_iteration(nullptr, TRUE);
  if (!timedOut) g_source_remove(timeout);
  // Asked once more, since the condition may have come true in the same iteration as the timeout.
  return done();
}

// Plays the program's end: connects to the output socket, sends `text`, closes.
void sendExitText(const std::string& path, const std::string& text) {
  GSocketClient* client = g_socket_client_new();
  GSocketAddress* address = g_unix_socket_address_new(path.c_str());
  GError* error = nullptr;
  GSocketConnection* connection =
      g_socket_client_connect(client, G_SOCKET_CONNECTABLE(address), nullptr, &error);
  // This fatal assertion needs a function returning void. It leaves this helper only, and the
  // calling test goes on.
  ASSERT_NE(connection, nullptr) << (error ? error->message : "");
  GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(connection));
  // With empty text the program connects and closes without sending anything, a case the runner
  // reads as code 0.
  if (!text.empty()) {
    ASSERT_TRUE(
        g_output_stream_write_all(out, text.data(), text.size(), nullptr, nullptr, nullptr));
  }
  // Closing gives the server its end of stream, which tells it that the text is complete.
  g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
  g_object_unref(connection);
  g_object_unref(address);
  g_object_unref(client);
}

// Gives each test its own program and log directories and a recording host, and restores the
// previous host at the end because that instance is process-wide.
class PythonRunnerTest : public ::testing::Test {
 protected:
  PythonRunnerTest() {
    auto platform = std::make_unique<RecordingKestrum>();
    // Borrowed pointer: Kestrum owns the object after the move, and the destructor's setInstance
    // ends its use.
    kestrum = platform.get();
    previous = Kestrum::setInstance(std::move(platform));
    environment.putIfAbsent("HOME", "/home/someone");
  }
  ~PythonRunnerTest() override { Kestrum::setInstance(std::move(previous)); }

  // Builds the same options for each runner, with 4242 as the process id, which fixes the socket
  // name to "stdout_4242.sock". Exit codes are collected instead of ending the test process.
  PythonRunner::Options options() {
    return {appDir.path(), logDir / "console.log", 4242,
            [this](int code) { exitCodes.push_back(code); }};
  }

  TempDir appDir;
  TempDir logDir;
  // The socket path is relative, so the current directory decides where the file appears; this
  // places it in appDir, where the tests look for it.
  testing::ScopedChdir cwd{appDir.path()};
  std::vector<std::string> lines;
  ScopedDebugPrintHook hook{[this](std::string_view line) { lines.emplace_back(line); }};
  RecordingKestrum* kestrum = nullptr;
  std::unique_ptr<KestrumPlatform> previous;
  EnvironmentMap environment;
  std::vector<int> exitCodes;
};

TEST_F(PythonRunnerTest, StartsTheProgramWithTheCallbackAddressAndScript) {
  PythonRunner runner(options());
  auto result = runner.runPythonApp({"--debug"}, environment);
  // Still pending although the fake host has already reported a successful start, because the
  // result waits for the program's exit.
  EXPECT_FALSE(result.isReady());
  EXPECT_EQ(runner.outputSocketPath(), "stdout_4242.sock");
  EXPECT_TRUE(pathExists(appDir / "stdout_4242.sock"));
  EXPECT_EQ(lines.at(0), "Python output Socket Server is listening on stdout_4242.sock");
  ASSERT_EQ(kestrum->calls, 1);
  EXPECT_EQ(kestrum->appPath, appDir / "main.pyc");
  // The runner passes on the caller's variables and adds the address on which the program must
  // report its end.
  EXPECT_EQ(kestrum->environment,
            (EnvironmentVariables{{"HOME", "/home/someone"},
                                  {"ZORV_PYTHON_CALLBACK_SOCKET_ADDR", "stdout_4242.sock"}}));
  EXPECT_NE(kestrum->script.find(R"(sys.argv = ["--debug"])"), std::string::npos);
  EXPECT_NE(kestrum->script.find("open(\"" + logDir.path() + "/console.log\""), std::string::npos);
}

TEST_F(PythonRunnerTest, ExitCodeOtherThan100EndsTheProcess) {
  struct Case {
    const char* sent;
    int code;
  };
  const Case cases[] = {{"7", 7}, {"0", 0}, {"", 0}, {"x", 0}, {" 3\n", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent);
    exitCodes.clear();
    // Each round has a new runner but the same socket name, so the file must be gone after the
    // previous round; the last check of the loop covers that.
    PythonRunner runner(options());
    auto result = runner.runPythonApp({}, environment);
    sendExitText(runner.outputSocketPath(), c.sent);
    ASSERT_TRUE(runLoopUntil([&] { return !exitCodes.empty(); }));
    EXPECT_EQ(exitCodes, std::vector<int>{c.code});
    // The process is about to end in this case, so nobody is given a result.
    EXPECT_FALSE(result.isReady());
    EXPECT_FALSE(pathExists(appDir / "stdout_4242.sock"));
  }
}

TEST_F(PythonRunnerTest, ExitCode100CompletesWithTheConsoleLogOnce) {
  writeFile(logDir / "console.log",
            std::string("Traceback (most recent call last):\nValueError\n"));
  PythonRunner runner(options());
  auto result = runner.runPythonApp({}, environment);
  // The surrounding space and newline are trimmed, so this is code 100 and takes the path that
  // returns the log.
  sendExitText(runner.outputSocketPath(), " 100\n");
  ASSERT_TRUE(runLoopUntil([&] { return result.isReady(); }));
  EXPECT_EQ(result.get(), "Traceback (most recent call last):\nValueError\n");
  EXPECT_TRUE(exitCodes.empty());
  EXPECT_EQ(lines.at(1).rfind("Connection from: ", 0), 0u) << lines.at(1);
  // The end step may run again (error, then end): nothing changes.
  writeFile(logDir / "console.log", std::string("later"));
  // A second close must neither read the log again, which now says "later", nor report an exit
  // code.
  runner.closeOutServer();
  EXPECT_EQ(result.get(), "Traceback (most recent call last):\nValueError\n");
  EXPECT_TRUE(exitCodes.empty());
}

TEST_F(PythonRunnerTest, MissingConsoleLogGivesEmptyText) {
  PythonRunner runner(options());
  auto result = runner.runPythonApp({}, environment);
  // No console.log was written in this test, so the unreadable log must turn into empty text and
  // not into a failed result.
  sendExitText(runner.outputSocketPath(), "100");
  ASSERT_TRUE(runLoopUntil([&] { return result.isReady(); }));
  EXPECT_EQ(result.get(), "");
}

TEST_F(PythonRunnerTest, StaleSocketFileIsReplaced) {
  // An ordinary file occupies the socket's name, and binding to an existing path fails; the code 5
  // can arrive only if the runner cleared it first.
  writeFile(appDir / "stdout_4242.sock", std::string("stale"));
  PythonRunner runner(options());
  auto result = runner.runPythonApp({}, environment);
  sendExitText(runner.outputSocketPath(), "5");
  ASSERT_TRUE(runLoopUntil([&] { return !exitCodes.empty(); }));
  EXPECT_EQ(exitCodes, std::vector<int>{5});
}

TEST_F(PythonRunnerTest, FailuresToBindOrToStartFailTheResult) {
  {
    // A non-empty directory where the socket should go cannot be replaced.
    g_mkdir_with_parents((appDir / "stdout_4242.sock/inside").c_str(), 0755);
    PythonRunner runner(options());
    auto result = runner.runPythonApp({}, environment);
    ASSERT_TRUE(result.hasError());
    EXPECT_NE(result.errorMessage().find("stdout_4242.sock"), std::string::npos);
    // The socket is set up before the program is started, so a failed bind means that the host is
    // not called.
    EXPECT_EQ(kestrum->calls, 0);
    // The inner directory goes first because rmdir takes empty directories only. Both must be gone
    // before the second half, whose runner needs the same path.
    g_rmdir((appDir / "stdout_4242.sock/inside").c_str());
    g_rmdir((appDir / "stdout_4242.sock").c_str());
  }
  kestrum->failWith = "only one interpreter per process";
  PythonRunner runner(options());
  auto result = runner.runPythonApp({}, environment);
  // Unlike the bind error, which is there as soon as the call returns, this failure comes through
  // the host's future, so the loop is turned until it arrives.
  ASSERT_TRUE(runLoopUntil([&] { return result.isReady(); }));
  ASSERT_TRUE(result.hasError());
  EXPECT_EQ(result.errorMessage(),
            "Cannot start the Python program: only one interpreter per process");
}

}  // namespace
}  // namespace zorv
