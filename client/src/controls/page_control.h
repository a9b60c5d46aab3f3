#pragma once

// "Page": the application frame around the page's views. It applies the page's themes,
// reports the first route (which starts the session) and the page's size and media, shows
// the top view of the "views" stack, forwards keyboard and lifecycle events and answers the
// page's own methods.

#include "client/src/routing/view_stack.h"
#include "client/src/widgets/control_widget.h"

namespace zorv {

class PageControl : public ui::StatefulWidget {
 public:
  PageControl(ControlPtr control, ui::KeyRef key)
      : ui::StatefulWidget(std::move(key)), control_(std::move(control)) {}
  const ControlPtr& control() const { return control_; }
  std::unique_ptr<ui::StateBase> createState() const override;

  // The operating system's release information as the "get_device_info" map.
  static MapPtr deviceInfo(const std::string& osReleasePath = "/etc/os-release");

 private:
  ControlPtr control_;
};

}  // namespace zorv
