#pragma once

// The UI client's side of the Python-host plugin: how the application's Python program is
// started inside this process.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "client/src/protocol/value.h"
#include "toolkit/foundation/future.h"

namespace zorv {

using EnvironmentVariables = std::vector<std::pair<std::string, std::string>>;

class KestrumPlatform {
 public:
  virtual ~KestrumPlatform() = default;
  // Starts the program at `appPath` with `environmentVariables`, running `script` as its
  // main code. Completes once the plugin has taken the program on (not when it ends).
  virtual ui::Future<std::optional<std::string>> run(
      const std::string& appPath, const EnvironmentVariables& environmentVariables,
      const std::string& script) = 0;
};

// The portable implementation over the "kestrum" channel.
class MethodChannelKestrum : public KestrumPlatform {
 public:
  static constexpr const char* kChannel = "kestrum";
  ui::Future<std::optional<std::string>> run(const std::string& appPath,
                                             const EnvironmentVariables& environmentVariables,
                                             const std::string& script) override;
  static Value arguments(const std::string& appPath,
                         const EnvironmentVariables& environmentVariables,
                         const std::string& script);
};

// This platform's implementation over the "kestrum_linux" channel, installed at start-up.
class KestrumLinux : public KestrumPlatform {
 public:
  static constexpr const char* kChannel = "kestrum_linux";
  ui::Future<std::optional<std::string>> run(const std::string& appPath,
                                             const EnvironmentVariables& environmentVariables,
                                             const std::string& script) override;
  static Value arguments(const std::string& exePath, const std::string& appPath,
                         const EnvironmentVariables& environmentVariables,
                         const std::string& script);
};

// The front the launcher calls; forwards to the installed implementation.
class Kestrum {
 public:
  // Installs `platform` (the start-up installs KestrumLinux); returns the previous one.
  static std::unique_ptr<KestrumPlatform> setInstance(std::unique_ptr<KestrumPlatform> platform);
  static KestrumPlatform& instance();

  static ui::Future<std::optional<std::string>> runProgram(
      const std::string& appPath, const EnvironmentVariables& environmentVariables,
      const std::string& script);
};

}  // namespace zorv
