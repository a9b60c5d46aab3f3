#pragma once

#include "toolkit/foundation/geometry.h"
#include "toolkit/foundation/text_direction.h"
#include "toolkit/widgets/framework.h"

namespace ui {

enum class Brightness { light, dark };

// What the view is like: its size and pixel ratio and the user's display settings.
struct MediaQueryData {
  Size size;
  double devicePixelRatio = 1.0;
  double textScaleFactor = 1.0;
  Brightness platformBrightness = Brightness::light;
  bool alwaysUse24HourFormat = false;
  bool operator==(const MediaQueryData&) const = default;
};

// Gives its subtree the view's metrics; the binding puts one above the app.
class MediaQuery : public InheritedWidget {
 public:
  MediaQuery(MediaQueryData data, WidgetRef child, KeyRef key = nullptr)
      : InheritedWidget(std::move(child), std::move(key)), data_(data) {}
  const MediaQueryData& data() const { return data_; }
  bool updateShouldNotify(const InheritedWidget& old) const override {
    return static_cast<const MediaQuery&>(old).data_ != data_;
  }

  // The nearest data, subscribing `context` to its changes; null when there is none.
  static const MediaQueryData* maybeOf(BuildContext& context) {
    auto* mq = context.dependOnInheritedWidgetOfExactType<MediaQuery>();
    return mq ? &mq->data_ : nullptr;
  }
  // Like maybeOf, with defaults (an empty view at ratio 1) when there is none.
  static MediaQueryData of(BuildContext& context) {
    auto* d = maybeOf(context);
    return d ? *d : MediaQueryData{};
  }

 private:
  MediaQueryData data_;
};

// The text direction of its subtree; layouts that depend on reading order consult it.
class Directionality : public InheritedWidget {
 public:
  Directionality(TextDirection direction, WidgetRef child, KeyRef key = nullptr)
      : InheritedWidget(std::move(child), std::move(key)), direction_(direction) {}
  TextDirection direction() const { return direction_; }
  bool updateShouldNotify(const InheritedWidget& old) const override {
    return static_cast<const Directionality&>(old).direction_ != direction_;
  }

  // Left to right where nobody said otherwise.
  static TextDirection of(BuildContext& context) {
    auto* d = context.dependOnInheritedWidgetOfExactType<Directionality>();
    return d ? d->direction_ : TextDirection::ltr;
  }
  static const TextDirection* maybeOf(BuildContext& context) {
    auto* d = context.dependOnInheritedWidgetOfExactType<Directionality>();
    return d ? &d->direction_ : nullptr;
  }

 private:
  TextDirection direction_;
};

}  // namespace ui
