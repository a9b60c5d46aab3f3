#pragma once

// The root view of the client: owns one session for its lifetime, makes it reachable from
// every view below and shows the session's page control.

#include <memory>

#include "client/src/zorv_backend.h"
#include "toolkit/widgets/framework.h"

namespace zorv {

class ZorvApp : public ui::StatefulWidget {
 public:
  explicit ZorvApp(ZorvBackendOptions options, ui::KeyRef key = nullptr)
      : ui::StatefulWidget(std::move(key)), options_(std::move(options)) {}
  const ZorvBackendOptions& options() const { return options_; }
  std::unique_ptr<ui::StateBase> createState() const override;

 private:
  ZorvBackendOptions options_;
};

// The session of the nearest ZorvApp above `context`, without subscribing.
std::shared_ptr<ZorvBackend> zorvBackendOf(ui::BuildContext& context);

}  // namespace zorv
