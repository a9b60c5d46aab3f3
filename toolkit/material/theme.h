#pragma once

#include <memory>

#include "toolkit/material/theme_data.h"
#include "toolkit/widgets/framework.h"
#include "toolkit/widgets/implicit_animations.h"

namespace ui {

// Gives its subtree a Material theme, and the iOS-style theme derived from it to iOS-style
// components below.
class Theme : public StatelessWidget {
 public:
  Theme(ThemeData data, WidgetRef child, KeyRef key = nullptr)
      : StatelessWidget(std::move(key)),
        data_(std::make_shared<const ThemeData>(std::move(data))),
        child_(std::move(child)) {}

  const ThemeData& data() const { return *data_; }
  const WidgetRef& child() const { return child_; }
  WidgetRef build(BuildContext& context) const override;

  // The nearest theme, subscribing `context` to its changes; the default light theme when
  // there is none.
  static const ThemeData& of(BuildContext& context);
  // The nearest theme or null, without subscribing.
  static const ThemeData* maybeOf(const BuildContext& context);

 private:
  std::shared_ptr<const ThemeData> data_;
  WidgetRef child_;
};

// A theme that animates to each new `data` over `duration` along `curve`, blending colors.
class AnimatedTheme : public ImplicitlyAnimatedWidget {
 public:
  static constexpr Duration kDefaultDuration = std::chrono::milliseconds(200);

  AnimatedTheme(ThemeData data, WidgetRef child,
                ImplicitAnimation animation = {.duration = kDefaultDuration}, KeyRef key = nullptr)
      : ImplicitlyAnimatedWidget(animation.duration, std::move(animation.curve),
                                 std::move(animation.onEnd), std::move(key)),
        data_(std::move(data)),
        child_(std::move(child)) {}

  const ThemeData& data() const { return data_; }
  const WidgetRef& child() const { return child_; }
  std::unique_ptr<StateBase> createState() const override;

 private:
  ThemeData data_;
  WidgetRef child_;
};

}  // namespace ui
