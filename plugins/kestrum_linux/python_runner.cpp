#define PY_SSIZE_T_CLEAN
#include <Python.h>
//
#include "plugins/kestrum_linux/python_runner.h"

#include <glib.h>
#include <stdlib.h>

#include <atomic>
#include <memory>
#include <thread>

namespace ambrel::kestrum {

namespace {

std::atomic<bool> g_claimed{false};

void postResult(std::function<void(std::string)> onStarted, std::string error) {
  struct Result {
    std::function<void(std::string)> onStarted;
    std::string error;
  };
  g_idle_add(
      [](gpointer data) -> gboolean {
        std::unique_ptr<Result> r(static_cast<Result*>(data));
        r->onStarted(std::move(r->error));
        return G_SOURCE_REMOVE;
      },
      new Result{std::move(onStarted), std::move(error)});
}

std::string statusText(const PyStatus& status) {
  std::string text = status.err_msg ? status.err_msg : "unknown error";
  if (status.func) text = std::string(status.func) + ": " + text;
  return "Python could not start: " + text;
}

// Front of sys.path: the application's directory, then the extra module paths, in order.
bool prependPaths(const std::vector<std::string>& paths) {
  PyObject* sysPath = PySys_GetObject("path");  // borrowed
  if (!sysPath || !PyList_Check(sysPath)) return false;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    PyObject* entry = PyUnicode_DecodeFSDefault(paths[i].c_str());
    if (!entry) return false;
    int rc = PyList_Insert(sysPath, static_cast<Py_ssize_t>(i), entry);
    Py_DECREF(entry);
    if (rc != 0) return false;
  }
  return true;
}

void runInterpreter(PythonRunRequest request, std::function<void(std::string)> onStarted) {
  PyConfig config;
  PyConfig_InitPythonConfig(&config);
  config.isolated = 0;
  config.parse_argv = 0;
  // Signals belong to the GTK process, not to the program running inside it.
  config.install_signal_handlers = 0;
  std::string argv0 = request.exePath.empty() ? std::string("python3") : request.exePath;
  char* argv[] = {argv0.data()};
  PyStatus status = PyConfig_SetBytesArgv(&config, 1, argv);
  // Named after the system interpreter rather than the host program: the standard library
  // and Debian's dist-packages are found from it, and sys.executable is then something that
  // subprocess and multiprocessing can actually start.
  if (!PyStatus_Exception(status)) {
    status = PyConfig_SetBytesString(&config, &config.program_name, AMBREL_EMBEDDED_PYTHON);
  }
  if (!PyStatus_Exception(status)) status = Py_InitializeFromConfig(&config);
  PyConfig_Clear(&config);
  if (PyStatus_Exception(status)) {
    postResult(std::move(onStarted), statusText(status));
    return;
  }

  std::vector<std::string> paths;
  if (!request.appPath.empty()) {
    gchar* dir = g_path_get_dirname(request.appPath.c_str());
    paths.emplace_back(dir);
    g_free(dir);
  }
  paths.insert(paths.end(), request.modulePaths.begin(), request.modulePaths.end());
  if (!prependPaths(paths)) {
    PyErr_Print();
    postResult(std::move(onStarted), "Python could not start: sys.path cannot be set");
    Py_FinalizeEx();
    return;
  }
  postResult(std::move(onStarted), {});

  // Runs in __main__; an uncaught exception is printed to the program's stderr, and a
  // SystemExit ends the process with its code, as it would for any Python program.
  PyRun_SimpleString(request.script.c_str());
  // Waits for the program's own non-daemon threads and runs its atexit handlers.
  Py_FinalizeEx();
}

}  // namespace

bool startPython(const PythonRunRequest& request, std::function<void(std::string)> onStarted,
                 std::string* refusal) {
  bool expected = false;
  if (!g_claimed.compare_exchange_strong(expected, true)) {
    if (refusal) *refusal = "The Python interpreter has already been started in this process";
    return false;
  }
  // Before the thread exists: setenv is not safe while another thread may read the
  // environment, and the interpreter copies os.environ when it starts.
  for (const auto& [name, value] : request.environment) {
    setenv(name.c_str(), value.c_str(), 1);
  }
  // Detached: the process may end (the app exits with the program's code) while Python is
  // still running, and a joinable std::thread destroyed at exit would abort the process.
  std::thread(runInterpreter, request, std::move(onStarted)).detach();
  return true;
}

bool pythonStarted() {
  return g_claimed;
}

}  // namespace ambrel::kestrum
