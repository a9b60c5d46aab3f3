#pragma once

// The frame every control is shown through: `ControlWidget` gives the view its identity from
// the control's "key", rebuilds the renderer (and only it) when the control notifies, applies
// the control's own theme, and asks the extensions for the renderer.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "client/src/models/control.h"
#include "client/src/zorv_backend.h"
#include "toolkit/widgets/inherited_notifier.h"

namespace zorv {

// A control's "key" (or a "scroll_key" argument): a value, or {"_type": "value" | "scroll",
// "value"}, as text. Throws for another "_type".
struct ControlKey {
  std::string text;
  bool scroll = false;
};
ControlKey parseControlKey(const Value& key);

// What the views of one session share: the session itself and the registry of scroll keys
// (a key's text to the view key of the control that carries it).
struct SessionViews {
  std::shared_ptr<ZorvBackend> backend;
  std::map<std::string, std::shared_ptr<const ui::GlobalKey>> scrollKeys;
};

// Gives the views below it their session; dependents rebuild when the session notifies
// (loading, error, platform, page size).
class ZorvBackendScope : public ui::InheritedNotifier {
 public:
  ZorvBackendScope(std::shared_ptr<SessionViews> views, ui::WidgetRef child)
      : ui::InheritedNotifier(views->backend.get(), std::move(child)), views_(std::move(views)) {}
  const std::shared_ptr<SessionViews>& views() const { return views_; }

  // The session of `context`, or null outside one. `listen` subscribes to its changes.
  static std::shared_ptr<ZorvBackend> of(ui::BuildContext& context, bool listen = false);
  static std::shared_ptr<SessionViews> viewsOf(const ui::BuildContext& context);

 private:
  std::shared_ptr<SessionViews> views_;
};

// The control scope: content that reads the control through it rebuilds on every
// notification of the control.
class ControlInheritedNotifier : public ui::InheritedNotifier {
 public:
  ControlInheritedNotifier(ControlPtr control, ui::WidgetRef child)
      : ui::InheritedNotifier(control.get(), std::move(child)), control_(std::move(control)) {}
  const ControlPtr& control() const { return control_; }
  bool updateShouldNotify(const ui::InheritedWidget& old) const override {
    const auto& previous = static_cast<const ControlInheritedNotifier&>(old).control_;
    return previous != control_ && !(previous && control_ && *previous == *control_);
  }
  // The control of the nearest scope, subscribing `context`.
  static ControlPtr of(ui::BuildContext& context);

 private:
  ControlPtr control_;
};

class ControlWidget : public ui::StatelessWidget {
 public:
  explicit ControlWidget(ControlPtr control, ui::KeyRef key = nullptr)
      : ui::StatelessWidget(std::move(key)), control_(std::move(control)) {}
  const ControlPtr& control() const { return control_; }
  ui::WidgetRef build(ui::BuildContext& context) const override;

  // The view key for a control's "key": a scroll key gets the session's global key for its
  // text, a value key a plain key with that value; no "key", no key.
  static ui::KeyRef viewKeyFor(const Control& control, SessionViews* views);

 private:
  ControlPtr control_;
};

using ControlViewBuilder = std::function<ui::WidgetRef(ui::BuildContext&)>;

ui::WidgetRef withControlContext(const ControlPtr& control, ControlViewBuilder builder);
ui::WidgetRef withControlInheritedNotifier(const ControlPtr& control, ControlViewBuilder builder);
ui::WidgetRef withControlTheme(const ControlPtr& control, ui::BuildContext& context,
                               ui::WidgetRef child);

// The renderer factory: the session's extensions in order, then the built-in one; the error
// box "Unknown control: " when none knows the type.
ui::WidgetRef createControlView(ui::BuildContext& context, ui::KeyRef key,
                                const ControlPtr& control);

// The base of the built-in renderers: a failure while building shows the error box in place
// of the control instead of reaching the frame.
class ControlRenderer : public ui::StatelessWidget {
 public:
  ControlRenderer(ControlPtr control, ui::KeyRef key)
      : ui::StatelessWidget(std::move(key)), control_(std::move(control)) {}
  const ControlPtr& control() const { return control_; }
  ui::WidgetRef build(ui::BuildContext& context) const final;

 protected:
  virtual ui::WidgetRef buildControl(ui::BuildContext& context) const = 0;

 private:
  ControlPtr control_;
};

}  // namespace zorv
