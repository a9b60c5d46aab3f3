/*
 * Chooses a text field renderer anew on each build and hands it the same control, so the choice
 * follows the control's adaptive flag and the page's platform.
 */
#include "client/src/controls/adaptive_text_field_control.h"

#include "client/src/controls/cupertino_text_field_control.h"
#include "client/src/controls/text_field_control.h"
#include "client/src/utils/debug_print.h"

namespace zorv {

ui::WidgetRef AdaptiveTextFieldControl::buildControl(ui::BuildContext& context) const {
  const ControlPtr& c = control();
  debugPrint("AdaptiveTextFieldControl build: " + std::to_string(c->id()));
  if (c->adaptive().value_or(false)) {
    auto backend = ZorvBackendScope::of(context, true);
    if (backend && (backend->platform() == TargetPlatform::iOS ||
                    backend->platform() == TargetPlatform::macOS)) {
      return ui::make<CupertinoTextFieldControl>(c);
    }
  }
  // Also reached when an adaptive control finds no backend in scope.
  return ui::make<TextFieldControl>(c);
}

}  // namespace zorv
