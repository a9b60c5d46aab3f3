#pragma once

// Starts the application's Python program inside this process and waits for its exit code on
// a Unix-domain socket of its own: any code but 100 ends the process with that code; 100
// means the program failed, and the result carries its console log for the error screen.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/launcher/environment_map.h"
#include "client/launcher/output_server.h"
#include "toolkit/foundation/future.h"

namespace zorv {

// The program's exit code from what it sent: the trimmed text as a decimal integer, 0 when
// it is not one.
int parseExitCode(std::string_view text);

// The code with which the program reports that it failed.
inline constexpr int kPythonFailedExitCode = 100;

class PythonRunner {
 public:
  struct Options {
    std::string appDir;
    std::string outLogFilename;
    long pid = 0;
    // Ends the process; replaced by tests.
    std::function<void(int)> exitProcess;
  };

  explicit PythonRunner(Options options);
  ~PythonRunner();

  // Starts the program; the future completes only when the program fails (exit code 100),
  // with the console log, or fails when the output socket cannot be bound or the program
  // cannot be started. `environment` receives the callback socket address.
  ui::Future<std::string> runPythonApp(const std::vector<std::string>& args,
                                       EnvironmentMap& environment);

  // What ends a run once the output connection is over. Harmless when repeated.
  void closeOutServer();

  const std::string& outputSocketPath() const { return socketPath_; }

  // The default way to end the process: flushes what is buffered and leaves at once, since
  // the interpreter's thread may still be running.
  static void exitNow(int code);

 private:
  Options options_;
  std::string socketPath_;
  std::string output_;
  ui::Promise<std::string> result_;
  std::unique_ptr<OutputServer> server_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zorv
