/*
 * Runs the demo peer as a child process and learns from its standard output when it listens. The
 * constructor makes the temporary directory and spawns the child; waitListening() then blocks on
 * the first output line, so it belongs before any connection to the socket path. A failed spawn or
 * start is kept as text in error_ instead of being thrown.
 */
#include "support/python_peer.h"

#include <glib/gstdio.h>

#include <filesystem>

namespace zorv::testing {

PythonPeer::PythonPeer() {
  gchar* dir = g_dir_make_tmp("zorv-session-XXXXXX", nullptr);
  dir_ = dir ? dir : "";
  g_free(dir);
  socketPath_ = dir_ + "/zorv_1.sock";

  GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDOUT_PIPE);
  g_subprocess_launcher_setenv(launcher, "PYTHONPATH", AMBREL_SOURCE_DIR "/python", TRUE);
  // Python buffers output to a pipe in blocks, so without this the LISTENING line could stay in
  // the child while waitListening() blocks on it.
  g_subprocess_launcher_setenv(launcher, "PYTHONUNBUFFERED", "1", TRUE);
  GError* err = nullptr;
  process_ = g_subprocess_launcher_spawn(launcher, &err, AMBREL_PYTHON, "-m", "zorv_peer", "--uds",
                                         socketPath_.c_str(), nullptr);
  g_object_unref(launcher);
  if (!process_) {
    error_ = err ? err->message : "spawn failed";
    g_clear_error(&err);
    return;
  }
  stdout_ = g_data_input_stream_new(g_subprocess_get_stdout_pipe(process_));
}

PythonPeer::~PythonPeer() {
  if (process_) {
    // The child is killed and reaped before its directory is removed, so it no longer uses the
    // socket in there.
    g_subprocess_force_exit(process_);
    g_subprocess_wait(process_, nullptr, nullptr);
    g_object_unref(process_);
  }
  if (stdout_) g_object_unref(stdout_);
  if (!dir_.empty()) {
    // The error_code overload reports a failed removal through ec instead of throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
}

bool PythonPeer::waitListening() {
  if (!process_) return false;
  // The peer prints its first line as soon as it listens, or exits (end of the pipe).
  GError* err = nullptr;
  gsize length = 0;
  gchar* line = g_data_input_stream_read_line(stdout_, &length, nullptr, &err);
  std::string first = line ? line : "";
  g_free(line);
  if (err) {
    error_ = err->message;
    g_clear_error(&err);
    return false;
  }
  if (first.rfind("LISTENING ", 0) != 0) {
    error_ = "the peer did not start: " + (first.empty() ? std::string("no output") : first);
    return false;
  }
  return true;
}

}  // namespace zorv::testing
