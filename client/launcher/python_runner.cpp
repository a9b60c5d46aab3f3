/*
 * Runs one Python program and turns what it sends over a socket into either the end of this
 * process or a log text. runPythonApp listens first and starts the interpreter second, so the
 * socket exists when the script connects. Received bytes collect in output_, and the end of the
 * connection leads to closeOutServer, which decides on the code.
 */
#include "client/launcher/python_runner.h"

#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>

#include "client/kestrum/kestrum_platform.h"
#include "client/launcher/python_bootstrap.h"
#include "client/src/utils/debug_print.h"

namespace zorv {

// Both "100\n" and "+100" give 100, since from_chars itself takes no plus sign. Blank text,
// trailing letters as in "12a" and numbers too large for int give 0, so a connection that ends
// without a code counts as success.
int parseExitCode(std::string_view text) {
  const char* space = " \t\r\n\f\v";
  auto first = text.find_first_not_of(space);
  if (first == std::string_view::npos) return 0;
  text = text.substr(first, text.find_last_not_of(space) - first + 1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int code = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), code);
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  return code;
}

void PythonRunner::exitNow(int code) {
  // _exit skips the stdio flush and the exit handlers, so buffered output has to be written here.
  std::fflush(nullptr);
  _exit(code);
}

PythonRunner::PythonRunner(Options options) : options_(std::move(options)) {
  if (!options_.exitProcess) options_.exitProcess = &PythonRunner::exitNow;
}

// alive_ is declared last and therefore destroyed first: callbacks that run while server_ is being
// destroyed find their weak pointer expired.
PythonRunner::~PythonRunner() {
  *alive_ = false;
}

ui::Future<std::string> PythonRunner::runPythonApp(const std::vector<std::string>& args,
                                                   EnvironmentMap& environment) {
  std::string script = buildBootstrapScript(options_.outLogFilename, "main", args);
  // A relative name, so the socket appears in the working directory; pid 42 gives stdout_42.sock.
  socketPath_ = "stdout_" + std::to_string(options_.pid) + ".sock";

  std::weak_ptr<bool> alive = alive_;
  OutputServer::Callbacks callbacks;
  callbacks.connected = [](const std::string& address, int port) {
    debugPrint("Connection from: " + address + ":" + std::to_string(port));
  };
  // A stream may split the code, "1" and then "00", so nothing is parsed before the connection
  // closes.
  callbacks.received = [this, alive](std::string_view chunk) {
    if (alive.expired()) return;
    // Each byte is one character: the program only ever sends ASCII digits.
    output_.append(chunk);
  };
  callbacks.closed = [this, alive] {
    if (!alive.expired()) closeOutServer();
  };
  try {
    server_ = OutputServer::listen(socketPath_, std::move(callbacks));
  } catch (const std::exception& e) {
    return ui::failedFuture<std::string>(e.what());
  }
  debugPrint("Python output Socket Server is listening on " + socketPath_);
  environment.putIfAbsent("ZORV_PYTHON_CALLBACK_SOCKET_ADDR", socketPath_);

  auto started = Kestrum::runProgram(options_.appDir + "/main.pyc", environment.entries(), script);
  // Nothing else would tell the user that the interpreter never started: the window would wait
  // for a program that does not exist.
  auto result = result_;
  // Captures the promise and not this, so the report does not depend on the runner still existing.
  started.then([result](const ui::Future<std::optional<std::string>>& f) {
    if (f.hasError()) {
      std::string message = "Cannot start the Python program: " + f.errorMessage();
      debugPrint(message);
      result.fail(message);
    }
  });
  return result_.future();
}

void PythonRunner::closeOutServer() {
  if (server_) server_->close();
  int code = parseExitCode(output_);
  if (code != kPythonFailedExitCode) {
    options_.exitProcess(code);
    return;
  }
  std::string log;
  gchar* contents = nullptr;
  gsize length = 0;
  // An unreadable log still completes the result, with empty text; contents is allocated only on
  // success.
  if (g_file_get_contents(options_.outLogFilename.c_str(), &contents, &length, nullptr)) {
    log.assign(contents, length);
    g_free(contents);
  }
  result_.complete(std::move(log));
}

}  // namespace zorv
