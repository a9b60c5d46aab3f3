// The Python host, each case in a child process of its own (see child/python_host_child.cpp).

#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// An exitCode of -1 remains when the child could not be started or was ended by a signal, so no
// expected exit code can match by accident.
struct ChildResult {
  int exitCode = -1;
  bool signalled = false;
  std::string out;
  std::string err;
};

// Blocks until the child has ended, collecting both output streams; there is no time limit. The
// program is not searched for in PATH, so AMBREL_PYTHON_HOST_CHILD has to be a path to it.
ChildResult runChild(const std::vector<std::string>& args) {
  // GLib wants non-const strings but does not change them. The pointers borrow from `args`, which
  // outlives the call, and the array must end in a null pointer.
  std::vector<gchar*> argv{const_cast<gchar*>(AMBREL_PYTHON_HOST_CHILD)};
  for (const auto& a : args) argv.push_back(const_cast<gchar*>(a.c_str()));
  argv.push_back(nullptr);
  gchar* out = nullptr;
  gchar* err = nullptr;
  gint status = 0;
  GError* error = nullptr;
  ChildResult result;
  // This fails just when the child cannot be run. A child that exits with 7 or crashes still
  // counts as a successful spawn, and its fate is in `status`.
  if (!g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, &out, &err,
                    &status, &error)) {
    ADD_FAILURE() << error->message;
    g_error_free(error);
    return result;
  }
  result.out = out ? out : "";
  result.err = err ? err : "";
  g_free(out);
  g_free(err);
  result.signalled = WIFSIGNALED(status);
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

void writeFile(const std::string& path, const std::string& text) {
  // The temporary stream is flushed and closed at the end of the statement, so the file is
  // complete before a child opens it.
  std::ofstream(path) << text;
}

std::map<std::string, std::string> readReport(const std::string& path) {
  std::map<std::string, std::string> values;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    // Splits at the first "=", so "a=b=c" gives "b=c" for "a". Lines without one are dropped, and
    // a missing file gives an empty map, whose lookups then yield "".
    auto eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

class PythonHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gchar* tmp = g_dir_make_tmp("ambrel-python-XXXXXX", nullptr);
    dir = tmp;
    g_free(tmp);
    // A directory apart from `dir`, where main.py is written, so the module can be found here just
    // as bytecode.
    appDir = dir + "/app";
    g_mkdir(appDir.c_str(), 0700);
  }
  void TearDown() override {
    std::string command = "rm -rf '" + dir + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }

  // Compiles main.py to a bare main.pyc, the way the application ships it.
  void installMain(const std::string& source) {
    writeFile(dir + "/main.py", source);
    // doraise turns a syntax error into an exception and thus a non-zero exit status; otherwise
    // py_compile would merely print it. Bytecode is tied to its Python version, so AMBREL_PYTHON
    // must match the interpreter the child embeds.
    std::string command = std::string(AMBREL_PYTHON) +
                          " -c \"import py_compile, sys; py_compile.compile(sys.argv[1], "
                          "cfile=sys.argv[2], doraise=True)\" '" +
                          dir + "/main.py' '" + appDir + "/main.pyc'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }

  std::string writeScript(const std::string& source) {
    writeFile(dir + "/script.py", source);
    return dir + "/script.py";
  }

  std::string dir;
  std::string appDir;
};

// run_name makes the module see itself as "__main__", and alter_sys points sys.argv[0] at the
// module's file while it runs; the first test checks both.
constexpr const char* kRunMain =
    "import runpy\n"
    "runpy.run_module('main', run_name='__main__', alter_sys=True)\n";

TEST_F(PythonHostTest, RunsTheSourcelessMainModuleWithTheGivenEnvironment) {
  // The report is closed before the digit is written to the descriptor. That digit is expected
  // back as the child's exit code, so once the child has exited with 7 the report is complete.
  installMain(
      "import os, sys, threading\n"
      "import certifi, msgpack\n"
      "lines = {\n"
      "  'name': __name__,\n"
      "  'greeting': os.environ.get('AMBREL_TEST_GREETING'),\n"
      "  'path0': sys.path[0],\n"
      "  'argv0': sys.argv[0],\n"
      "  'python_main_thread': threading.current_thread() is threading.main_thread(),\n"
      "  'certifi': os.path.exists(certifi.where()),\n"
      "  'msgpack': msgpack.unpackb(msgpack.packb([1, 'x'])) == [1, 'x'],\n"
      "}\n"
      "with open(os.environ['AMBREL_TEST_REPORT'], 'w') as f:\n"
      "  f.write(''.join(f'{k}={v}\\n' for k, v in lines.items()))\n"
      "os.write(int(os.environ['AMBREL_TEST_EXIT_FD']), b'7')\n"
      // Still running when the process ends: the shell exits while Python is busy.
      "threading.Event().wait()\n");
  std::string report = dir + "/report.txt";
  ChildResult child = runChild({"run", appDir + "/main.pyc", writeScript(kRunMain),
                                "AMBREL_TEST_GREETING=grüß dich", "AMBREL_TEST_REPORT=" + report});
  EXPECT_FALSE(child.signalled) << child.err;
  EXPECT_EQ(child.exitCode, 7) << child.out << child.err;
  EXPECT_NE(child.out.find("reply [true,null]"), std::string::npos) << child.out;

  auto values = readReport(report);
  EXPECT_EQ(values["name"], "__main__");
  EXPECT_EQ(values["greeting"], "grüß dich");
  // The directory of main.pyc has to come first on sys.path, or run_module('main') could pick up
  // another module of that name.
  EXPECT_EQ(values["path0"], appDir);
  EXPECT_EQ(values["argv0"], appDir + "/main.pyc");
  EXPECT_EQ(values["python_main_thread"], "True");
  EXPECT_EQ(values["certifi"], "True");
  EXPECT_EQ(values["msgpack"], "True");
}

TEST_F(PythonHostTest, OnlyOneInterpreterPerProcessAndANormalEndIsClean) {
  installMain(
      "import os\n"
      "os.write(int(os.environ['AMBREL_TEST_EXIT_FD']), b'0')\n");
  // Both replies are looked for in one child's output: the first start succeeds and the second is
  // refused, without disturbing the normal exit code 0.
  ChildResult child = runChild({"twice", appDir + "/main.pyc", writeScript(kRunMain)});
  EXPECT_FALSE(child.signalled) << child.err;
  EXPECT_EQ(child.exitCode, 0) << child.out << child.err;
  EXPECT_NE(child.out.find("reply [true,null]"), std::string::npos) << child.out;
  EXPECT_NE(child.out.find("reply [false,\"already_running\",\"The Python interpreter has "
                           "already been started in this process\"]"),
            std::string::npos)
      << child.out;
}

TEST_F(PythonHostTest, ReturningFromMainWhilePythonIsBusyEndsCleanly) {
  installMain(
      "import os, ssl, json\n"
      "os.write(int(os.environ['AMBREL_TEST_EXIT_FD']), b'6')\n"
      // Allocating and calling into native libraries while the process tears down.
      "while True:\n"
      "  ssl.create_default_context()\n"
      "  json.loads(json.dumps({'k': list(range(100))}))\n");
  // Whether teardown collides with the running Python thread depends on timing, so a single round
  // could pass by luck.
  for (int round = 0; round < 5; ++round) {
    ChildResult child = runChild({"return", appDir + "/main.pyc", writeScript(kRunMain)});
    EXPECT_FALSE(child.signalled) << child.err;
    EXPECT_EQ(child.exitCode, 6) << child.out << child.err;
  }
}

TEST_F(PythonHostTest, UncaughtExceptionIsPrintedAndTheShellKeepsRunning) {
  // The handler must be registered before the raise, which ends the module. An exit code of 4 then
  // shows that Python got through to its shutdown and that the shell was still there to receive
  // the digit.
  installMain(
      "import atexit, os\n"
      // Runs from the interpreter's shutdown, after the traceback has been printed.
      "atexit.register(os.write, int(os.environ['AMBREL_TEST_EXIT_FD']), b'4')\n"
      "raise RuntimeError('boom at import')\n");
  ChildResult child = runChild({"run", appDir + "/main.pyc", writeScript(kRunMain)});
  EXPECT_FALSE(child.signalled) << child.err;
  EXPECT_EQ(child.exitCode, 4) << child.out << child.err;
  EXPECT_NE(child.err.find("RuntimeError: boom at import"), std::string::npos) << child.err;
}

TEST_F(PythonHostTest, InvalidArgumentsAreRefusedWithoutStartingPython) {
  // No module or script is passed. Each refusal is searched for on its own, so their order in the
  // output does not matter.
  ChildResult child = runChild({"bad"});
  EXPECT_EQ(child.exitCode, 0) << child.out << child.err;
  EXPECT_NE(child.out.find("reply [false,\"bad_args\",\"runPython expects a map of arguments\"]"),
            std::string::npos)
      << child.out;
  EXPECT_NE(child.out.find("reply [false,\"bad_args\",\"runPython needs a \\\"script\\\"\"]"),
            std::string::npos)
      << child.out;
  EXPECT_NE(child.out.find("Invalid environment variable name"), std::string::npos) << child.out;
}

}  // namespace
