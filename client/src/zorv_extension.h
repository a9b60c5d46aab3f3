#pragma once

#include <memory>

#include "toolkit/foundation/key.h"
#include "toolkit/widgets/framework.h"

namespace zorv {

class Control;
class ZorvService;

// The unit an application registers to render control types and provide services of its
// own. The session keeps the application's extensions in order; the renderer factory and the
// service bindings consult them first, the built-in extension last.
class ZorvExtension {
 public:
  virtual ~ZorvExtension() = default;
  // A view for `control`, or null when this extension does not know its type. `key` is the
  // identity the control frame computed; the view must carry it.
  virtual ui::WidgetRef createWidget(ui::KeyRef key, const std::shared_ptr<Control>& control) {
    (void)key;
    (void)control;
    return nullptr;
  }
  // A service bound to `control`, or null.
  virtual std::shared_ptr<ZorvService> createService(const std::shared_ptr<Control>& control) {
    (void)control;
    return nullptr;
  }
};

}  // namespace zorv
