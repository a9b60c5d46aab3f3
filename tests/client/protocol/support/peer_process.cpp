/*
 * Starts a Python child with its stdout piped, then lets a test turn the GLib main loop until the
 * child has announced its address or exited. A failed spawn does not throw: it leaves the handles
 * null and the reason in error_, and the waits then return false or -1 at once. Each wait shares
 * heap-held state with its callback, because the wait can time out first.
 */
#include "support/peer_process.h"

#include <filesystem>
#include <memory>

#include "support/test_util.h"

namespace zorv::testutil {

PeerProcess::PeerProcess(const std::string& script, const std::vector<std::string>& args) {
  // Borrows the strings' buffers, which outlive the spawn call; the list must end in null.
  std::vector<const char*> argv = {AMBREL_PYTHON, script.c_str()};
  for (const auto& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  GError* error = nullptr;
  process_ = g_subprocess_newv(argv.data(), G_SUBPROCESS_FLAGS_STDOUT_PIPE, &error);
  if (!process_) {
    error_ = error->message;
    g_error_free(error);
    return;
  }
  // The pipe is borrowed from the subprocess, while the data stream wrapped around it is ours to
  // release.
  stdout_ = g_data_input_stream_new(g_subprocess_get_stdout_pipe(process_));
}

PeerProcess::~PeerProcess() {
  if (process_) {
    // A peer still running after its test failed is ended; a finished one is only reaped.
    g_subprocess_force_exit(process_);
    g_subprocess_wait(process_, nullptr, nullptr);
    g_object_unref(process_);
  }
  if (stdout_) g_object_unref(stdout_);
}

namespace {
// Outlives the test's wait: a callback that comes after a timed-out wait finds it still there.
struct LineState {
  bool done = false;
  std::string address;
  std::string error;
};
}  // namespace

bool PeerProcess::waitReady() {
  if (!stdout_) return false;
  auto state = std::make_shared<LineState>();
  g_data_input_stream_read_line_async(
      stdout_, G_PRIORITY_DEFAULT, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        // Takes over the heap-allocated shared_ptr passed as user data, so this callback's share
        // is released on every path.
        std::unique_ptr<std::shared_ptr<LineState>> holder(
            static_cast<std::shared_ptr<LineState>*>(data));
        auto& st = **holder;
        GError* error = nullptr;
        gchar* line = g_data_input_stream_read_line_finish(G_DATA_INPUT_STREAM(source), result,
                                                           nullptr, &error);
        if (line) {
          std::string text(line);
          g_free(line);
          // Matches at position 0 only; the prefix is 10 characters long, so "LISTENING abc"
          // yields "abc".
          if (text.rfind("LISTENING ", 0) == 0) {
            st.address = text.substr(10);
          } else {
            st.error = "unexpected peer output: " + text;
          }
        } else {
          // A null line without an error means end of stream.
          st.error = error ? error->message : "peer closed its output";
          if (error) g_error_free(error);
        }
        st.done = true;
      },
      new std::shared_ptr<LineState>(state));
  if (!runLoopUntil([&] { return state->done; })) {
    error_ = "peer did not get ready";
    return false;
  }
  address_ = state->address;
  error_ = state->error;
  return !address_.empty();
}

int PeerProcess::waitExit() {
  if (!process_) return -1;
  auto exited = std::make_shared<bool>(false);
  g_subprocess_wait_async(
      process_, nullptr,
      [](GObject*, GAsyncResult*, gpointer data) {
        std::unique_ptr<std::shared_ptr<bool>> flag(static_cast<std::shared_ptr<bool>*>(data));
        **flag = true;
      },
      new std::shared_ptr<bool>(exited));
  if (!runLoopUntil([&] { return *exited; })) return -1;
  // The exit status is defined only once the process has ended, hence the early return on timeout.
  return g_subprocess_get_exit_status(process_);
}

TempDir::TempDir() {
  gchar* dir = g_dir_make_tmp("zorv-test-XXXXXX", nullptr);
  // An empty path records that creation failed, and the destructor then removes nothing.
  path_ = dir ? dir : "";
  g_free(dir);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace zorv::testutil
