/*
 * Tests the Python script that the launcher generates around the user's program, first as text and
 * then by running it. The text tests check that arguments and paths become proper Python literals
 * and that placeholders are filled in. The others write a small program and the script to a
 * temporary directory, run them with a real interpreter, and compare the exit code sent over a
 * Unix socket and the console log with what the program should produce.
 */
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "client/launcher/python_bootstrap.h"
#include "support/launcher_fixtures.h"

namespace zorv {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

TEST(PythonArgvTextTest, QuotesEachArgumentSoItArrivesUnchanged) {
  struct Case {
    std::vector<std::string> args;
    const char* text;
  };
  // No arguments give a list with one empty string, not an empty list, so sys.argv[0] exists in
  // the program.
  const Case cases[] = {
      {{}, R"([""])"},
      {{"--debug"}, R"(["--debug"])"},
      {{"a", "b c", ""}, R"(["a","b c",""])"},
      {{R"(say "hi")"}, R"(["say \"hi\""])"},
      // A backslash is escaped too: otherwise "x\" would end the literal early and the rest of
      // the argument would become Python code.
      {{R"(C:\dir\)", R"(a\"b)"}, R"(["C:\\dir\\","a\\\"b"])"},
      {{"line\nbreak"}, R"(["line\nbreak"])"},
  };
  for (const auto& c : cases) EXPECT_EQ(pythonArgvText(c.args), c.text);
}

TEST(BootstrapScriptTest, SubstitutesThePlaceholdersOnce) {
  // The log path itself contains "{argv}", a backslash and a quote. The first must survive as
  // plain text although the script has a placeholder of that name, and the other two must come out
  // escaped.
  std::string script = buildBootstrapScript(R"(C:\cache\{argv}"x.log)", "main", {"--debug"});
  EXPECT_NE(script.find(R"(open("C:\\cache\\{argv}\"x.log", "w+")"), std::string::npos);
  EXPECT_NE(script.find(R"(run_main_module("main"))"), std::string::npos);
  EXPECT_NE(script.find(R"(sys.argv = ["--debug"])"), std::string::npos);
  EXPECT_EQ(script.find("{outLogFilename}"), std::string::npos);
  EXPECT_EQ(script.find("{module_name}"), std::string::npos);
  // The only "{argv}" left is the literal text inside the log path.
  EXPECT_EQ(script.find("{argv}"), script.rfind("{argv}"));
}

// Runs the substituted bootstrap with the system interpreter against a program in a
// temporary directory, listening on the callback socket as the shell does; returns what the
// program sent on it.
struct BootstrapRun {
  // The exit code as text, exactly as it came over the socket.
  std::string sent;
  std::string log;
  // Wait status of the interpreter itself, separate from the program's code in sent; -1 remains if
  // nothing was spawned.
  int status = -1;
};

BootstrapRun runBootstrap(const std::string& program, const std::vector<std::string>& args) {
  TempDir dir;
  writeFile(dir / "main.py", program);
  std::string socketPath = dir / "cb.sock";
  // Bound and listening before the interpreter is spawned, since the script connects while this
  // function is blocked waiting for it to end.
  int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socketPath.c_str());
  EXPECT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  EXPECT_EQ(listen(listener, 4), 0);

  std::string logPath = dir / "console.log";
  writeFile(dir / "bootstrap.py", buildBootstrapScript(logPath, "main", args));
  // This list replaces the inherited environment completely. PYTHONPATH lets the script find
  // main.py by its module name.
  std::vector<std::string> envStrings = {"ZORV_PYTHON_CALLBACK_SOCKET_ADDR=" + socketPath,
                                         "PYTHONPATH=" + dir.path(), "PYTHONDONTWRITEBYTECODE=1",
                                         "PATH=/usr/bin:/bin"};
  std::vector<char*> envp;
  // These pointers refer to the strings' own buffers, so envStrings must stay alive and unmodified
  // until the spawn returns. The null entry appended next ends the array.
  for (auto& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string script = dir / "bootstrap.py";
  std::string python = AMBREL_PYTHON;
  char* argv[] = {python.data(), script.data(), nullptr};
  BootstrapRun run;
  GError* error = nullptr;
  // The connection and the few bytes sent wait in the socket's backlog until we accept.
  EXPECT_TRUE(g_spawn_sync(dir.path().c_str(), argv, envp.data(), G_SPAWN_DEFAULT, nullptr, nullptr,
                           nullptr, nullptr, &run.status, &error));
  if (error) g_error_free(error);
  int conn = accept(listener, nullptr, nullptr);
  EXPECT_GE(conn, 0);
  char buf[256];
  // Reads until the peer's end of stream gives 0 or an error gives -1, so the text is complete
  // even if it arrives in several pieces.
  for (ssize_t n; conn >= 0 && (n = read(conn, buf, sizeof buf)) > 0;) run.sent.append(buf, n);
  if (conn >= 0) close(conn);
  close(listener);
  // Must be read before returning, because the temporary directory belongs to this function.
  run.log = readFile(logPath);
  return run;
}

TEST(BootstrapScriptTest, ReportsTheProgramsExitCodeAndOutput) {
  struct Case {
    const char* name;
    const char* program;
    const char* sent;
    std::vector<const char*> logged;
  };
  // Codes follow Python's own rules where it has them: sys.exit(7) gives 7 and sys.exit with a
  // message gives 1. An uncaught exception is reported as 100, which keeps it apart from these.
  const Case cases[] = {
      {"normal end", "print('hello')\n", "0", {"hello\n"}},
      {"exit function", "import sys\nprint('before')\nsys.exit(7)\n", "7", {"before"}},
      {"uncaught exception",
       "print('working')\nraise RuntimeError('boom')\n",
       "100",
       {"working\n", "Traceback (most recent call last)", "RuntimeError: boom"}},
      {"exit with a message counts as failure",
       "import sys\nsys.exit('no config')\n",
       "1",
       {"no config"}},
      {"SystemExit raised directly", "raise SystemExit(3)\n", "3", {}},
      {"errors go to the log too", "import sys\nprint('oops', file=sys.stderr)\n", "0", {"oops\n"}},
      {"certificate bundle is set",
       "import os\nprint(os.path.exists(os.environ['SSL_CERT_FILE']))\n",
       "0",
       {"True\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BootstrapRun run = runBootstrap(c.program, {});
    EXPECT_EQ(run.sent, c.sent);
    // The interpreter ends with 0 even when the program asked for 7, because the program's code
    // travels over the socket alone.
    EXPECT_EQ(run.status, 0);
    for (const char* text : c.logged) EXPECT_NE(run.log.find(text), std::string::npos) << run.log;
  }
}

TEST(BootstrapScriptTest, ArgumentsReachTheProgramUnchanged) {
  // Every argument, the first included, and [""] when there is none; the program still runs
  // as "__main__" from its own file.
  const char* program =
      "import sys, os\n"
      "print(repr(sys.argv), __name__, os.path.basename(__file__),\n"
      "      sys.modules['__main__'].__dict__ is globals())\n";
  struct Case {
    std::vector<std::string> args;
    const char* printed;
  };
  const Case cases[] = {
      {{"--debug"}, "['--debug'] __main__ main.py True\n"},
      {{}, "[''] __main__ main.py True\n"},
      {{"prog", R"(say "hi")", R"(C:\dir\)", "two\nlines"},
       R"(['prog', 'say "hi"', 'C:\\dir\\', 'two\nlines'] __main__ main.py True)"
       "\n"},
  };
  for (const auto& c : cases) {
    BootstrapRun run = runBootstrap(program, c.args);
    EXPECT_EQ(run.sent, "0");
    // Compares the whole log, so extra output from the bootstrap would fail the test as well.
    EXPECT_EQ(run.log, c.printed);
  }
}

}  // namespace
}  // namespace zorv
