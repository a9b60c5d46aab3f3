#pragma once

#include "toolkit/foundation/change_notifier.h"
#include "toolkit/widgets/framework.h"

namespace ui {

// An inherited scope whose dependents rebuild whenever `notifier` notifies (and when the
// widget is replaced by one with another notifier). The notifier must outlive the widget.
class InheritedNotifier : public InheritedWidget {
 public:
  InheritedNotifier(Listenable* notifier, WidgetRef child, KeyRef key = nullptr)
      : InheritedWidget(std::move(child), std::move(key)), notifier_(notifier) {}
  Listenable* notifier() const { return notifier_; }
  bool updateShouldNotify(const InheritedWidget& old) const override {
    return static_cast<const InheritedNotifier&>(old).notifier_ != notifier_;
  }
  std::unique_ptr<Element> createElement() const override;

 private:
  Listenable* notifier_;
};

class InheritedNotifierElement : public InheritedElement {
 public:
  void mount(Element* parent, Slot slot) override;
  void update(const WidgetRef& newWidget) override;

 protected:
  void unmount() override;

 private:
  void listen();
  ListenerRegistration registration_;
};

}  // namespace ui
