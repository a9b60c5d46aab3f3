#pragma once

// The Material decoration of a form field read from its control ("border", "label",
// "helper", "error", "counter", prefix and suffix, fill...).

#include <optional>

#include "client/src/models/control.h"
#include "toolkit/material/input_decorator.h"
#include "toolkit/widgets/framework.h"

namespace zorv {

// `revealIcon` becomes the suffix icon unless "suffix_icon" is set. `valueLength` is the
// length of the field's last value, for the counter's placeholders.
ui::InputDecoration buildInputDecoration(ui::BuildContext& context, const Control& control,
                                         ui::WidgetRef revealIcon, bool focused, int valueLength,
                                         std::optional<int> maxLength);

// A property that holds a child control or an icon code, as a widget; null when unset.
ui::WidgetRef controlOrIcon(const Control& control, std::string_view name);

}  // namespace zorv
