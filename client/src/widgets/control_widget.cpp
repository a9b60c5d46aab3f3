/*
 * Carries a control from its data to the view on screen. `ControlWidget::build` derives the view
 * key, then `withControlContext` nests a theme builder around a `ControlInheritedNotifier` and an
 * inner builder, and the inner one calls `createControlView` to find a renderer. The session is
 * reached through `ZorvBackendScope`, whose shared `SessionViews` also holds the scroll keys.
 * Failures in key parsing and in `ControlRenderer::build` end as an `ErrorControl` in place of the
 * control.
 */
#include "client/src/widgets/control_widget.h"

#include "client/src/utils/debug_print.h"
#include "client/src/widgets/error_control.h"
#include "client/src/widgets/property_readers.h"
#include "client/src/zorv_core_extension.h"
#include "toolkit/material/theme.h"

namespace zorv {

std::shared_ptr<ZorvBackend> ZorvBackendScope::of(ui::BuildContext& context, bool listen) {
  const ZorvBackendScope* scope =
      listen ? context.dependOnInheritedWidgetOfExactType<ZorvBackendScope>()
             : context.getInheritedWidgetOfExactType<ZorvBackendScope>();
  return scope ? scope->views_->backend : nullptr;
}

std::shared_ptr<SessionViews> ZorvBackendScope::viewsOf(const ui::BuildContext& context) {
  const auto* scope = context.getInheritedWidgetOfExactType<ZorvBackendScope>();
  return scope ? scope->views_ : nullptr;
}

ControlPtr ControlInheritedNotifier::of(ui::BuildContext& context) {
  const auto* scope = context.dependOnInheritedWidgetOfExactType<ControlInheritedNotifier>();
  return scope ? scope->control_ : nullptr;
}

// A map without a text "_type" counts as "value". For example, {"_type": "scroll", "value": "top"}
// gives the text "top" with `scroll` true, while a plain string is taken as it is and other values
// go through `toString`.
ControlKey parseControlKey(const Value& key) {
  ControlKey parsed;
  Value value = key;
  if (const MapPtr& map = key.isMap() ? key.asMap() : nullptr) {
    std::string type = map->get("_type").isString() ? map->get("_type").asString() : "value";
    if (type != "value" && type != "scroll") throw std::runtime_error("Unknown key type: " + type);
    parsed.scroll = type == "scroll";
    value = map->get("value");
  }
  parsed.text = value.isString() ? value.asString() : value.toString();
  return parsed;
}

ui::KeyRef ControlWidget::viewKeyFor(const Control& control, SessionViews* views) {
  Value key = control.get("key");
  if (key.isNull()) return nullptr;
  auto [text, scroll] = parseControlKey(key);
  if (!scroll) return ui::valueKey<std::string>(text);
  // Without a session there is no registry to keep a global key in, so a scroll key falls back to
  // a plain value key.
  if (!views) return ui::valueKey<std::string>(text);
  // One view key per key text for the session's lifetime: a fresh one on every build would
  // remount the control (and lose its state) each time its parent rebuilds.
  auto& slot = views->scrollKeys[text];
  // `operator[]` has already inserted a null entry for a new text, and `slot` is a reference, so
  // the created key lands in the map.
  if (!slot) slot = ui::GlobalKey::create();
  return slot;
}

ui::WidgetRef ControlWidget::build(ui::BuildContext& context) const {
  ControlPtr control = control_;
  ui::KeyRef key;
  // An unknown "_type" throws before a renderer exists, so the catch in `ControlRenderer::build`
  // cannot see it and the box is made here.
  try {
    key = viewKeyFor(*control, ZorvBackendScope::viewsOf(context).get());
  } catch (const std::exception& e) {
    return ui::make<ErrorControl>("Error displaying " + control->type(), std::string(e.what()));
  }
  return withControlContext(control, [control, key](ui::BuildContext& ctx) {
    return createControlView(ctx, key, control);
  });
}

ui::WidgetRef withControlContext(const ControlPtr& control, ControlViewBuilder builder) {
  Value internals = control->internals();
  // The hint must be a boolean true; a missing one or another type means no skip. Skipping drops
  // both the control scope and the theme step, leaving a bare builder.
  bool skip = internals.isMap() && internals.asMap()->get("skip_inherited_notifier").isBool() &&
              internals.asMap()->get("skip_inherited_notifier").asBool();
  if (skip) return ui::make<ui::Builder>(std::move(builder));
  auto inner = withControlInheritedNotifier(control, std::move(builder));
  return ui::make<ui::Builder>([control, inner](ui::BuildContext& context) {
    return withControlTheme(control, context, inner);
  });
}

ui::WidgetRef withControlInheritedNotifier(const ControlPtr& control, ControlViewBuilder builder) {
  return ui::make<ControlInheritedNotifier>(
      control, ui::make<ui::Builder>([builder = std::move(builder)](ui::BuildContext& context) {
        // The returned control is not needed: the call subscribes this builder's own context, so a
        // notification of the control reruns `builder` and not the widgets above.
        ControlInheritedNotifier::of(context);
        return builder(context);
      }));
}

ui::WidgetRef withControlTheme(const ControlPtr& control, ui::BuildContext& context,
                               ui::WidgetRef child) {
  auto backend = ZorvBackendScope::of(context);
  if (backend && backend->page() == control) return child;
  Value internals = control->internals();
  if (internals.isMap() && internals.asMap()->get("skip_inherited_notifier").isBool() &&
      internals.asMap()->get("skip_inherited_notifier").asBool()) {
    return child;
  }
  Value theme = control->get("theme");
  Value darkTheme = control->get("dark_theme");
  Value mode = control->get("theme_mode");
  if (theme.isNull() && darkTheme.isNull() && mode.isNull()) return child;
  const ui::ThemeData& parent = ui::Theme::of(context);
  ui::Brightness brightness = parent.brightness();
  // A mode other than the three below keeps the parent's brightness.
  std::string modeName = mode.isString() ? lowerCase(mode.asString()) : "";
  if (modeName == "light") {
    brightness = ui::Brightness::light;
  } else if (modeName == "dark") {
    brightness = ui::Brightness::dark;
  } else if (modeName == "system") {
    // Only "system" subscribes to the session, so that a change of platform brightness rebuilds
    // this context; with no session it counts as light.
    auto listening = ZorvBackendScope::of(context, /*listen=*/true);
    brightness = listening && listening->platformBrightness() == PlatformBrightness::dark
                     ? ui::Brightness::dark
                     : ui::Brightness::light;
  }
  // Brightness alone picks the map: in mode "dark" with only "theme" set, `source` is null and
  // that "theme" is not used.
  const Value& source = brightness == ui::Brightness::dark ? darkTheme : theme;
  // Without a theme map for the brightness wanted, the default theme of that brightness: the
  // parent's theme would keep the parent's brightness.
  const ui::ThemeData* base = source.isNull() ? nullptr : &parent;
  return ui::make<ui::Theme>(parseTheme(source, &parent, brightness, base), child);
}

ui::WidgetRef createControlView(ui::BuildContext& context, ui::KeyRef key,
                                const ControlPtr& control) {
  if (auto backend = ZorvBackendScope::of(context)) {
    // The first extension that returns a view wins, so an extension can replace a built-in control
    // type.
    for (const auto& extension : backend->extensions()) {
      if (auto view = extension->createWidget(key, control)) return view;
    }
  }
  if (auto view = ZorvCoreExtension::instance().createWidget(key, control)) return view;
  return ui::make<ErrorControl>("Unknown control: " + control->type(), std::nullopt, key);
}

ui::WidgetRef ControlRenderer::build(ui::BuildContext& context) const {
  try {
    return buildControl(context);
  } catch (const std::exception& e) {
    debugPrint("Error displaying " + control_->type() + ": " + e.what());
    return ui::make<ErrorControl>("Error displaying " + control_->type(), std::string(e.what()));
  }
}

}  // namespace zorv
