#pragma once

// The launcher's root view: a blank (or boot) screen while the launcher prepares, the error
// screen when preparing fails, and the application root once it succeeded; in normal mode
// the error screen with the console log when the Python program fails.

#include <functional>
#include <memory>

#include "client/launcher/launcher.h"
#include "client/src/zorv_backend.h"
#include "toolkit/widgets/framework.h"

namespace zorv {

class RootView : public ui::StatefulWidget {
 public:
  // Turns the launcher's values into the session's options; tests substitute the channel
  // and the window seams here.
  using OptionsFactory = std::function<ZorvBackendOptions(const ZorvAppValues&)>;

  explicit RootView(Launcher& launcher, OptionsFactory options = nullptr)
      : launcher_(&launcher), options_(std::move(options)) {}
  Launcher& launcher() const { return *launcher_; }
  ZorvBackendOptions optionsFor(const ZorvAppValues& values) const;
  std::unique_ptr<ui::StateBase> createState() const override;

 private:
  Launcher* launcher_;
  OptionsFactory options_;
};

}  // namespace zorv
