#include "client/src/controls/adaptive_button_control.h"

#include "client/src/controls/button_control.h"
#include "client/src/controls/cupertino_button_control.h"
#include "client/src/utils/debug_print.h"

namespace zorv {

bool usesCupertinoLook(ui::BuildContext& context, const Control& control) {
  if (control.adaptive() != true) return false;
  auto backend = ZorvBackendScope::of(context, true);
  if (!backend) return false;
  const TargetPlatform platform = backend->platform();
  return platform == TargetPlatform::iOS || platform == TargetPlatform::macOS;
}

ui::WidgetRef AdaptiveButtonControl::buildControl(ui::BuildContext& context) const {
  debugPrint("AdaptiveButton build: " + std::to_string(control()->id()));
  if (usesCupertinoLook(context, *control())) {
    // Dialog actions have their own iOS-style renderer; until it exists they are iOS-style
    // buttons like any other.
    return ui::make<CupertinoButtonControl>(control(), nullptr);
  }
  return ui::make<ButtonControl>(control(), nullptr);
}

}  // namespace zorv
