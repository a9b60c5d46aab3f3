#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ambrel::kestrum {

struct PythonRunRequest {
  std::string exePath;  // becomes sys.argv[0] until the script sets its own
  std::string appPath;  // its directory goes first on sys.path
  std::vector<std::string> modulePaths;
  std::vector<std::pair<std::string, std::string>> environment;
  std::string script;  // runs as __main__
};

// Puts the environment into the process, then starts the interpreter on a thread of its
// own. `onStarted` runs later on the main loop: with an empty text once the interpreter is
// up and the script about to run, else with the reason it could not start. Returns false
// (and sets `refusal`) when the request is refused outright: only one interpreter may ever
// run in a process.
bool startPython(const PythonRunRequest& request, std::function<void(std::string)> onStarted,
                 std::string* refusal);

// True once an interpreter was started in this process, whether or not it still runs.
bool pythonStarted();

}  // namespace ambrel::kestrum
