/*
 * Lets the application run a Python script through the "kestrum_linux" channel and ends the
 * process when an interpreter has been started. A runPython call is checked and copied into a
 * request, which goes to the runner together with a callback; the call stays open until that
 * callback reports the outcome. Bad arguments, a refused start and a Python error each get their
 * own error code. The exit function stands apart from the channel and asks only whether Python was
 * ever started.
 */
#include "plugins/kestrum_linux/kestrum_linux_plugin.h"

#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "plugins/common/method_channel.h"
#include "plugins/kestrum_linux/python_runner.h"

namespace ambrel::kestrum {

namespace {

using plugins::asText;
using plugins::field;

// Optional text field: absent or nil is empty, anything else but text is an error.
std::string optionalText(const msgpack::object& args, const char* key) {
  const msgpack::object* v = field(args, key);
  if (!v || v->is_nil()) return {};
  auto text = asText(*v);
  if (!text) throw std::invalid_argument(std::string("\"") + key + "\" must be a text");
  return *text;
}

PythonRunRequest parseRequest(const msgpack::object& args) {
  // Checked first because field() finds nothing in a value that is not a map, and the error would
  // then wrongly blame a missing script.
  if (args.type != msgpack::type::MAP) {
    throw std::invalid_argument("runPython expects a map of arguments");
  }
  PythonRunRequest request;
  request.exePath = optionalText(args, "exePath");
  request.appPath = optionalText(args, "appPath");
  request.script = optionalText(args, "script");
  if (request.script.empty()) throw std::invalid_argument("runPython needs a \"script\"");
  if (const msgpack::object* paths = field(args, "modulePaths"); paths && !paths->is_nil()) {
    if (paths->type != msgpack::type::ARRAY) {
      throw std::invalid_argument("\"modulePaths\" must be a list of texts");
    }
    for (uint32_t i = 0; i < paths->via.array.size; ++i) {
      auto text = asText(paths->via.array.ptr[i]);
      if (!text) throw std::invalid_argument("\"modulePaths\" must be a list of texts");
      request.modulePaths.push_back(*text);
    }
  }
  if (const msgpack::object* env = field(args, "environmentVariables"); env && !env->is_nil()) {
    if (env->type != msgpack::type::MAP) {
      throw std::invalid_argument("\"environmentVariables\" must map texts to texts");
    }
    for (uint32_t i = 0; i < env->via.map.size; ++i) {
      auto name = asText(env->via.map.ptr[i].key);
      auto value = asText(env->via.map.ptr[i].val);
      // One bad entry rejects the whole request, so a script never starts with part of its
      // environment.
      if (!name || !value) {
        throw std::invalid_argument("\"environmentVariables\" must map texts to texts");
      }
      // The environment stores "NAME=value" and splits it at the first '='. A name "A=B" with
      // value "1" would be read as A with value "B=1". Values may contain '='.
      if (name->empty() || name->find('=') != std::string::npos) {
        throw std::invalid_argument("Invalid environment variable name: \"" + *name + "\"");
      }
      request.environment.emplace_back(*name, *value);
    }
  }
  return request;
}

void runPython(AmbrelMethodCall* call, const msgpack::object& args) {
  PythonRunRequest request;
  try {
    // Only argument errors are caught here, to answer "bad_args"; other exceptions reach the
    // channel's dispatcher and become "error".
    request = parseRequest(args);
  } catch (const std::invalid_argument& e) {
    plugins::respondError(call, "bad_args", e.what());
    return;
  }
  std::string refusal;
  bool started = startPython(
      request,
      [call](std::string error) {
        if (error.empty()) {
          plugins::respondNil(call);
        } else {
          plugins::respondError(call, "python_error", error);
        }
      },
      &refusal);
  // A refused start is answered here with the runner's reason. The call gets a single answer only
  // as long as a refusal does not run the callback too.
  if (!started) plugins::respondError(call, "already_running", refusal);
}

}  // namespace

}  // namespace ambrel::kestrum

extern "C" void kestrum_linux_plugin_register_with_registrar(AmbrelPluginRegistrar* registrar) {
  ambrel::plugins::serveChannel(registrar, "kestrum_linux",
                                {{"runPython", ambrel::kestrum::runPython}});
}

extern "C" void kestrum_linux_plugin_exit_if_running(int status) {
  // Decided by whether an interpreter was ever started, not by whether it still runs: that
  // would race with its thread, which may be inside a native library whose exit-time cleanup
  // (OpenSSL's) would pull the state from under it.
  if (!ambrel::kestrum::pythonStarted()) return;
  // _exit skips the exit handlers and with them the flushing of stdio, so buffered output has to
  // be written out first.
  std::fflush(nullptr);
  _exit(status);
}
