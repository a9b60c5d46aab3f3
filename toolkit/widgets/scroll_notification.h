#pragma once

// Notifications bubble from a widget up through its ancestors; listeners on the way see
// them and may stop them. Scrollables send scroll notifications this way: the start of a
// scroll, each move, overscroll, the user's direction, and the end.

#include <functional>
#include <memory>
#include <optional>

#include "toolkit/rendering/axis.h"
#include "toolkit/widgets/framework.h"

namespace ui {

class Notification {
 public:
  virtual ~Notification() = default;
  // Offers this notification to the listeners above `context`, nearest first, until one
  // returns true.
  void dispatch(const BuildContext& context);

 protected:
  // Called for each ancestor on the way, before its listener (if it is one) sees it.
  virtual void visitAncestor(const Element& element) { (void)element; }
};

class NotificationListenerBase : public ProxyWidget {
 public:
  using ProxyWidget::ProxyWidget;
  std::unique_ptr<Element> createElement() const override;
  // True stops the notification here.
  virtual bool handle(Notification& notification) const = 0;
};

template <class T>
class NotificationListener : public NotificationListenerBase {
 public:
  using Callback = std::function<bool(const T&)>;
  NotificationListener(Callback onNotification, WidgetRef child, KeyRef key = nullptr)
      : NotificationListenerBase(std::move(child), std::move(key)),
        onNotification_(std::move(onNotification)) {}
  bool handle(Notification& notification) const override {
    auto* n = dynamic_cast<T*>(&notification);
    return n != nullptr && onNotification_ && onNotification_(*n);
  }

 private:
  Callback onNotification_;
};

// Where a scrollable stands, in logical pixels along its axis.
struct ScrollMetrics {
  double pixels = 0;
  double minScrollExtent = 0;
  double maxScrollExtent = 0;
  double viewportDimension = 0;
  Axis axis = Axis::vertical;

  double extentBefore() const { return std::max(0.0, pixels - minScrollExtent); }
  double extentAfter() const { return std::max(0.0, maxScrollExtent - pixels); }
  bool atEdge() const { return pixels <= minScrollExtent || pixels >= maxScrollExtent; }
};

// The way the user is moving the content: forward shows what comes before (the offset
// shrinks), reverse shows what comes after (the offset grows).
enum class ScrollDirection { idle, forward, reverse };

enum class ScrollNotificationKind { start, update, overscroll, user, end };

class ScrollPosition;

class ScrollNotification : public Notification {
 public:
  ScrollNotificationKind kind = ScrollNotificationKind::update;
  ScrollMetrics metrics;
  // How many scrollables the notification passed on its way: 0 for the listener right
  // around the scrollable that sent it.
  int depth = 0;
  std::optional<double> scrollDelta;  // update: the move in pixels, when known
  double overscroll = 0;              // overscroll: the part of a move the range refused
  double velocity = 0;                // overscroll: pixels per second (0 for a drag)
  ScrollDirection direction = ScrollDirection::idle;  // user
  // The user drives the scroll (drag, trackpad, scrollbar) rather than an animation.
  bool byUser = false;
  // The position that sent it; valid while the notification travels.
  ScrollPosition* position = nullptr;

 protected:
  void visitAncestor(const Element& element) override;
};

}  // namespace ui
