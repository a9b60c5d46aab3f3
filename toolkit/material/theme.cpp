/*
 * Publishes a Material theme to a subtree and looks it up again. Theme::build nests an inherited
 * widget holding the data, then the iOS-style theme, then the icon theme, around the child.
 * Theme::of and Theme::maybeOf find that inherited widget from below, and AnimatedTheme builds a
 * Theme from its tween's current value.
 */
#include "toolkit/material/theme.h"

#include "toolkit/cupertino/theme.h"
#include "toolkit/widgets/icon_theme.h"
#include "toolkit/widgets/implicit_animations_base.h"

namespace ui {

namespace {

class InheritedTheme : public InheritedWidget {
 public:
  InheritedTheme(std::shared_ptr<const ThemeData> data, WidgetRef child)
      : InheritedWidget(std::move(child), nullptr), data_(std::move(data)) {}
  const ThemeData& data() const { return *data_; }
  bool updateShouldNotify(const InheritedWidget& old) const override {
    const auto& o = static_cast<const InheritedTheme&>(old);
    // The pointer test skips the deep comparison when both widgets share one data object. A Theme
    // rebuilt with equal values has a new pointer but still notifies nobody.
    return o.data_ != data_ && *o.data_ != *data_;
  }

 private:
  std::shared_ptr<const ThemeData> data_;
};

class AnimatedThemeState : public AnimatedWidgetBaseState<AnimatedTheme> {
 protected:
  void forEachTween(TweenVisitor& visit) override { visit(data_, widget().data()); }
  WidgetRef build(BuildContext&) override {
    return make<Theme>(evaluate(data_, widget().data()), widget().child());
  }

 private:
  std::optional<Tween<ThemeData>> data_;
};

}  // namespace

WidgetRef Theme::build(BuildContext&) const {
  // An override set on the theme is used as it stands. ThemeData's constructors always fill it, so
  // the derivation runs only after someone has cleared it.
  CupertinoThemeData cupertino =
      data_->cupertinoOverrideTheme ? *data_->cupertinoOverrideTheme
                                    : fixCupertinoTheme(cupertinoThemeFromMaterial(*data_), *data_);
  // Icons below take the theme's icon look, over its default color: the scheme's text color
  // (Material 3) or the classic near-black and white (Material 2).
  IconThemeData icons;
  if (data_->useMaterial3) {
    icons.color = data_->colorScheme.onSurface();
  } else {
    icons.color = data_->brightness() == Brightness::dark ? Color(0xFFFFFFFFu) : Color(0xDD000000u);
  }
  // The defaults are the base of the merge, so a color set in the icon theme wins over the one
  // chosen above.
  icons = icons.merge(data_->iconTheme);
  return make<InheritedTheme>(
      data_, make<CupertinoTheme>(std::move(cupertino), make<IconTheme>(icons, child_)));
}

const ThemeData& Theme::of(BuildContext& context) {
  // Static, so that the reference returned without a theme above stays valid; it is built once, on
  // the first call.
  static const ThemeData kDefault;
  auto* theme = context.dependOnInheritedWidgetOfExactType<InheritedTheme>();
  return theme ? theme->data() : kDefault;
}

// The pointer refers to data held through the inherited widget, so do not keep it across rebuilds.
const ThemeData* Theme::maybeOf(const BuildContext& context) {
  auto* theme = context.getInheritedWidgetOfExactType<InheritedTheme>();
  return theme ? &theme->data() : nullptr;
}

std::unique_ptr<StateBase> AnimatedTheme::createState() const {
  return std::make_unique<AnimatedThemeState>();
}

}  // namespace ui
