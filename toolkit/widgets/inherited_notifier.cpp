/*
 * Subscribes an inherited element to its widget's notifier from mount to unmount, so that a
 * notification reaches the dependents without a new widget.
 */
#include "toolkit/widgets/inherited_notifier.h"

namespace ui {

std::unique_ptr<Element> InheritedNotifier::createElement() const {
  return std::make_unique<InheritedNotifierElement>();
}

void InheritedNotifierElement::listen() {
  Listenable* n = static_cast<const InheritedNotifier&>(widget()).notifier();
  // An update that keeps the same notifier keeps the existing registration.
  if (registration_.target() == n) return;
  registration_ = ListenerRegistration(n, [this] { notifyDependents(); });
}

void InheritedNotifierElement::mount(Element* parent, Slot slot) {
  InheritedElement::mount(parent, slot);
  listen();
}

void InheritedNotifierElement::update(const WidgetRef& newWidget) {
  InheritedElement::update(newWidget);
  listen();
}

void InheritedNotifierElement::unmount() {
  // Stops notifications before the base class takes the element down.
  registration_.reset();
  InheritedElement::unmount();
}

}  // namespace ui
