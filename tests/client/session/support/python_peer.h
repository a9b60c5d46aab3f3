#pragma once

// The demo Python peer (python/zorv_peer) as a child process on a Unix-domain socket in a
// fresh directory.

#include <gio/gio.h>

#include <string>

namespace zorv::testing {

class PythonPeer {
 public:
  PythonPeer();
  ~PythonPeer();
  PythonPeer(const PythonPeer&) = delete;
  PythonPeer& operator=(const PythonPeer&) = delete;

  // Waits for the peer's "LISTENING" line; false (with error()) when it did not start.
  bool waitListening();
  const std::string& socketPath() const { return socketPath_; }
  const std::string& error() const { return error_; }

 private:
  std::string dir_;
  std::string socketPath_;
  std::string error_;
  GSubprocess* process_ = nullptr;
  GDataInputStream* stdout_ = nullptr;
};

}  // namespace zorv::testing
