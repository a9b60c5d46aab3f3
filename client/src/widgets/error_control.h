#pragma once

// The small box shown in place of a control that cannot be drawn: a title and, optionally,
// details. It never ends the program and never talks to the Python program.

#include <exception>
#include <optional>
#include <string>

#include "toolkit/widgets/framework.h"

namespace zorv {

class ErrorControl : public ui::StatelessWidget {
 public:
  explicit ErrorControl(std::string message, std::optional<std::string> details = std::nullopt,
                        ui::KeyRef key = nullptr)
      : ui::StatelessWidget(std::move(key)),
        message_(std::move(message)),
        details_(std::move(details)) {}
  const std::string& message() const { return message_; }
  const std::optional<std::string>& details() const { return details_; }
  ui::WidgetRef build(ui::BuildContext& context) const override;

 private:
  std::string message_;
  std::optional<std::string> details_;
};

// What a renderer shows when building `type` threw `error`: the box, with the failure also
// written to the diagnostics.
ui::WidgetRef errorDisplaying(const std::string& type, const std::exception& error);

}  // namespace zorv
