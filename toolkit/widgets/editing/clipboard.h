#pragma once

#include <optional>
#include <string>

#include "toolkit/foundation/future.h"

namespace ui {

// The desktop's text clipboard as editables use it. Reads and writes complete on the event
// loop; a failure (no host, no display) fails the future with its message, so a paste that
// cannot happen simply does nothing.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // The clipboard's text, or nothing when it holds no text.
  virtual Future<std::optional<std::string>> getText() = 0;
  virtual Future<void> setText(const std::string& text) = 0;

  // The clipboard of this process: the host's clipboard plugin unless one was installed.
  static Clipboard& current();
  static void setCurrent(Clipboard* clipboard);  // nullptr restores the plugin's
};

// Talks to the host's "clipboard" plugin channel.
class PluginClipboard : public Clipboard {
 public:
  Future<std::optional<std::string>> getText() override;
  Future<void> setText(const std::string& text) override;
};

// A clipboard inside this process: for tests, and for a view without a host.
class MemoryClipboard : public Clipboard {
 public:
  Future<std::optional<std::string>> getText() override { return readyFuture(text_); }
  Future<void> setText(const std::string& text) override {
    text_ = text;
    return readyFuture();
  }
  const std::optional<std::string>& text() const { return text_; }

 private:
  std::optional<std::string> text_;
};

// Installs a clipboard as Clipboard::current() for the scope.
class ScopedClipboard {
 public:
  explicit ScopedClipboard(Clipboard& clipboard) { Clipboard::setCurrent(&clipboard); }
  ~ScopedClipboard() { Clipboard::setCurrent(nullptr); }
  ScopedClipboard(const ScopedClipboard&) = delete;
  ScopedClipboard& operator=(const ScopedClipboard&) = delete;
};

}  // namespace ui
