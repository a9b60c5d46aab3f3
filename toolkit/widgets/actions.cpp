/*
 * Resolves an intent to an enabled action by walking up from a context, falling back to the
 * current focus manager's defaults, and runs it.
 */
#include "toolkit/widgets/actions.h"

namespace ui {

namespace {

std::shared_ptr<Action> enabledIn(const ActionMap& map, const Intent& intent) {
  // Looks up the intent's dynamic type, so an action registered for a base class does not match a
  // derived intent.
  auto it = map.find(std::type_index(typeid(intent)));
  if (it == map.end() || !it->second || !it->second->isEnabled(intent)) return nullptr;
  return it->second;
}

}  // namespace

std::shared_ptr<Action> Actions::find(BuildContext* context, const Intent& intent) {
  std::shared_ptr<Action> found;
  if (context) {
    auto visit = [&](const Widget& w) {
      if (typeid(w) != typeid(Actions)) return true;
      found = enabledIn(static_cast<const Actions&>(w).actions_, intent);
      return found == nullptr;
    };
    // The context's own widget is tested before its ancestors; visit returns true to keep
    // climbing.
    if (visit(context->widget())) {
      context->visitAncestorElements([&](Element& e) { return visit(e.widget()); });
    }
  }
  if (!found) {
    if (FocusManager* manager = FocusManager::current()) {
      found = enabledIn(manager->defaultActions(), intent);
    }
  }
  return found;
}

InvokeResult Actions::maybeInvoke(BuildContext* context, const Intent& intent) {
  // Held for the call: the action may rebuild the Actions widget that owns it.
  std::shared_ptr<Action> action = find(context, intent);
  if (!action) return {};
  // Asked before invoke, so nothing the action changes can alter the answer.
  bool consumes = action->consumesKey(intent);
  action->invoke(intent);
  return {true, consumes};
}

}  // namespace ui
