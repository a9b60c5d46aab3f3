// Drives the Python-host plugin the way the app does: one process, a main loop, calls on the
// "kestrum_linux" channel. The script tells this process its exit code through a pipe, and
// the process then ends at once while Python may still be running, as the app does.
//
//   python_host_child run|twice|return <app-path> <script-file> [NAME=VALUE...]
//
// "return" ends the way the host's main() does when its window closes, instead of calling
// exit() from the main loop.
//   python_host_child bad

#include <glib-unix.h>
#include <unistd.h>
#include <msgpack.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ambrel/plugin_registry.h"
#include "embedding/src/registry_app_side.h"
#include "plugins/kestrum_linux/kestrum_linux_plugin.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

AmbrelPluginRegistry* g_registry = nullptr;
int g_pendingReplies = 0;
int g_exitPipe[2] = {-1, -1};
bool g_returnFromMain = false;
int g_exitCode = 0;
GMainLoop* g_loop = nullptr;

void watchExitPipe() {
  g_unix_fd_add(
      g_exitPipe[0], G_IO_IN,
      [](gint fd, GIOCondition, gpointer) -> gboolean {
        char buffer[32] = {};
        ssize_t n = read(fd, buffer, sizeof buffer - 1);
        int code = n > 0 ? std::atoi(buffer) : 98;
        std::printf("exit %d\n", code);
        std::fflush(stdout);
        if (g_returnFromMain) {
          g_exitCode = code;
          g_main_loop_quit(g_loop);
          return G_SOURCE_REMOVE;
        }
        // The app's own exit on the program's code: no exit handlers while Python runs.
        std::_Exit(code);
      },
      nullptr);
}

void onReply(void*, const std::uint8_t* bytes, std::size_t length) {
  auto handle = msgpack::unpack(reinterpret_cast<const char*>(bytes), length);
  std::ostringstream text;
  text << handle.get();
  std::printf("reply %s\n", text.str().c_str());
  std::fflush(stdout);
  if (--g_pendingReplies == 0) watchExitPipe();
}

void send(const std::function<void(msgpack::packer<msgpack::sbuffer>&)>& packArgs) {
  msgpack::sbuffer buffer;
  msgpack::packer<msgpack::sbuffer> pk(buffer);
  pk.pack_array(2);
  pk.pack(std::string("runPython"));
  packArgs(pk);
  ++g_pendingReplies;
  ambrel::registryInvokeFromApp(g_registry, "kestrum_linux",
                                reinterpret_cast<const std::uint8_t*>(buffer.data()), buffer.size(),
                                onReply, nullptr);
}

void sendRun(const std::string& appPath, const std::string& script,
             const std::vector<std::pair<std::string, std::string>>& env) {
  send([&](auto& pk) {
    pk.pack_map(6);
    pk.pack(std::string("exePath"));
    pk.pack(std::string("/proc/self/exe"));
    pk.pack(std::string("appPath"));
    pk.pack(appPath);
    pk.pack(std::string("modulePaths"));
    pk.pack_nil();
    pk.pack(std::string("environmentVariables"));
    pk.pack_map(static_cast<uint32_t>(env.size()));
    for (const auto& [k, v] : env) {
      pk.pack(k);
      pk.pack(v);
    }
    pk.pack(std::string("sync"));
    pk.pack_nil();
    pk.pack(std::string("script"));
    pk.pack(script);
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::string mode = argv[1];
  g_registry = ambrel_plugin_registry_new(nullptr, nullptr);
  AmbrelPluginRegistrar* registrar =
      ambrel_plugin_registry_get_registrar_for_plugin(g_registry, "KestrumLinuxPlugin");
  kestrum_linux_plugin_register_with_registrar(registrar);
  ambrel_plugin_registrar_unref(registrar);
  if (pipe(g_exitPipe) != 0) return 2;

  if (mode == "bad") {
    g_returnFromMain = true;  // nothing started: the normal exit path, exit handlers and all
    send([](auto& pk) { pk.pack(std::string("not a map")); });
    send([](auto& pk) {
      pk.pack_map(1);
      pk.pack(std::string("appPath"));
      pk.pack(std::string("/tmp/main.pyc"));
    });
    send([](auto& pk) {
      pk.pack_map(2);
      pk.pack(std::string("environmentVariables"));
      pk.pack_map(1);
      pk.pack(std::string("A=B"));
      pk.pack(std::string("x"));
      pk.pack(std::string("script"));
      pk.pack(std::string("pass"));
    });
    // Nothing started, so nothing will ever write the exit code: end by ourselves.
    if (write(g_exitPipe[1], "0", 1) != 1) return 2;
  } else if ((mode == "run" || mode == "twice" || mode == "return") && argc >= 4) {
    g_returnFromMain = mode == "return";
    std::ifstream file(argv[3]);
    std::stringstream script;
    script << file.rdbuf();
    std::vector<std::pair<std::string, std::string>> env{
        {"AMBREL_TEST_EXIT_FD", std::to_string(g_exitPipe[1])}};
    for (int i = 4; i < argc; ++i) {
      std::string kv = argv[i];
      auto eq = kv.find('=');
      env.emplace_back(kv.substr(0, eq), eq == std::string::npos ? "" : kv.substr(eq + 1));
    }
    sendRun(argv[2], script.str(), env);
    if (mode == "twice") sendRun(argv[2], "print('second')", {});
  } else {
    return 2;
  }

  // A guard against a child that would otherwise never end.
  g_timeout_add_seconds(
      60,
      [](gpointer) -> gboolean {
        std::printf("timeout\n");
        std::fflush(stdout);
        std::_Exit(99);
      },
      nullptr);
  g_loop = g_main_loop_new(nullptr, FALSE);
  g_main_loop_run(g_loop);
  g_main_loop_unref(g_loop);
  ambrel_plugin_registry_free(g_registry);
  kestrum_linux_plugin_exit_if_running(g_exitCode);
  return g_exitCode;
}
