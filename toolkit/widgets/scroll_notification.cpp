/*
 * Walks a notification up the element tree, letting each ancestor adjust it before a listener
 * there handles it.
 */
#include "toolkit/widgets/scroll_notification.h"

#include "toolkit/widgets/scrollable.h"

namespace ui {

namespace {

class NotificationListenerElement : public ProxyElement {};

}  // namespace

void Notification::dispatch(const BuildContext& context) {
  context.visitAncestorElements([this](Element& e) {
    visitAncestor(e);
    if (auto* listener = dynamic_cast<const NotificationListenerBase*>(&e.widget())) {
      // Returning false ends the walk, hence the negation.
      return !listener->handle(*this);
    }
    return true;
  });
}

std::unique_ptr<Element> NotificationListenerBase::createElement() const {
  return std::make_unique<NotificationListenerElement>();
}

void ScrollNotification::visitAncestor(const Element& element) {
  // The count stays in the object, so dispatching it again would continue from the old depth.
  if (dynamic_cast<const Scrollable*>(&element.widget()) != nullptr) ++depth;
}

}  // namespace ui
