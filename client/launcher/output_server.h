#pragma once

// A listening Unix-domain stream socket on the GLib main loop that hands every connection's
// bytes to its owner.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

typedef struct _GSocketService GSocketService;

namespace zorv {

class OutputServer {
 public:
  struct Callbacks {
    std::function<void(const std::string& address, int port)> connected;
    std::function<void(std::string_view chunk)> received;
    // The connection ended or failed; it is closed already.
    std::function<void()> closed;
  };

  // Binds `path` (a stale socket file there is removed first) and starts accepting; throws
  // with the system's message when binding fails.
  static std::unique_ptr<OutputServer> listen(const std::string& path, Callbacks callbacks);
  ~OutputServer();
  OutputServer(const OutputServer&) = delete;
  OutputServer& operator=(const OutputServer&) = delete;

  // Stops accepting; connections already open are read to their end. Harmless when repeated.
  void close();
  const std::string& path() const { return path_; }

  struct Shared;

 private:
  OutputServer(std::string path, std::shared_ptr<Shared> shared, GSocketService* service);
  std::string path_;
  std::shared_ptr<Shared> shared_;
  GSocketService* service_ = nullptr;
};

}  // namespace zorv
