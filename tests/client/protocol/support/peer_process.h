#pragma once

// Runs a Python peer script as a child process and waits (on the GLib main loop) for the
// "LISTENING <address>" line it prints when ready.

#include <gio/gio.h>

#include <string>
#include <vector>

namespace zorv::testutil {

class PeerProcess {
 public:
  // `args` follow the script path; the script is run with AMBREL_PYTHON.
  PeerProcess(const std::string& script, const std::vector<std::string>& args);
  ~PeerProcess();
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  // Runs the main loop until the peer announced its address; false on failure or timeout.
  bool waitReady();
  const std::string& address() const { return address_; }
  const std::string& error() const { return error_; }
  // Runs the main loop until the peer exited; its exit status, or -1 on timeout.
  int waitExit();

 private:
  GSubprocess* process_ = nullptr;
  GDataInputStream* stdout_ = nullptr;
  std::string address_;
  std::string error_;
};

// A fresh directory under the temporary directory, removed with what it holds.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace zorv::testutil
