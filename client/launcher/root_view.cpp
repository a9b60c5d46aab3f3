/*
 * Chooses what the window shows from the launcher's phase and from the outcome of the Python
 * program. The state object listens to the launcher; each notification first lets watchPython
 * attach to the program's result and then rebuilds. In the normal phase a recorded Python failure
 * takes precedence over the application widget, which is made once and kept across rebuilds.
 */
#include "client/launcher/root_view.h"

#include "client/src/widgets/screens.h"
#include "client/src/zorv_app.h"
#include "toolkit/material/theme.h"
#include "toolkit/widgets/media_query.h"
#include "toolkit/widgets/text.h"

namespace zorv {

namespace {

// The plain frame around the launcher's own screens.
ui::WidgetRef launcherFrame(ui::WidgetRef screen) {
  ui::WidgetRef styled = ui::make<ui::DefaultTextStyle>(
      ui::DefaultTextStyle::Args{.style = ui::TextStyle{.fontSize = 14}, .child = screen});
  return ui::make<ui::Directionality>(
      ui::TextDirection::ltr,
      ui::make<ui::AnimatedTheme>(
          ui::ThemeData::light(), styled,
          ui::ImplicitAnimation{.duration = std::chrono::milliseconds(200)}));
}

// The program's result can arrive after this object is gone, and it cannot be unsubscribed like
// the launcher's listener. Its callback therefore holds a weak pointer to alive_ and returns when
// that has expired.
class RootViewState : public ui::State<RootView> {
 public:
  void initState() override {
    listener_ = widget().launcher().addListener([this] {
      watchPython();
      setState();
    });
    // The launcher may have reached the normal phase before the listener was added, and then no
    // notification would be needed to start watching.
    watchPython();
  }
  void dispose() override {
    widget().launcher().removeListener(listener_);
    *alive_ = false;
  }

  ui::WidgetRef build(ui::BuildContext&) override {
    const LauncherState& state = widget().launcher().state();
    switch (state.phase) {
      case LauncherState::Phase::preparing:
        return launcherFrame(state.showAppBootScreen ? ui::WidgetRef(ui::make<BootScreen>())
                                                     : ui::make<BlankScreen>());
      case LauncherState::Phase::failed:
        return launcherFrame(ui::make<ErrorScreen>("Error starting app", state.error));
      case LauncherState::Phase::developer:
        return app(state);
      case LauncherState::Phase::normal:
        // Tested on each build, so once a failure is recorded, a later launcher notification in
        // this phase cannot bring the application back.
        if (pythonFailure_) {
          return launcherFrame(ui::make<ErrorScreen>("Error running app", *pythonFailure_));
        }
        return app(state);
    }
    return launcherFrame(ui::make<BlankScreen>());
  }

 private:
  ui::WidgetRef app(const LauncherState& state) {
    // Returning the same widget on each rebuild keeps one application root. The options are
    // computed from the values of the first call; later changes to state.app have no effect while
    // app_ is set.
    if (!app_) app_ = ui::make<ZorvApp>(widget().optionsFor(state.app));
    return app_;
  }

  void watchPython() {
    const LauncherState& state = widget().launcher().state();
    // Launcher notifications can come many times, so watching_ limits this to one subscription: of
    // three notifications in the normal phase, only the first attaches. In the developer phase
    // nothing is watched.
    if (state.phase == LauncherState::Phase::normal && state.pythonResult.valid() && !watching_) {
      watching_ = true;
      std::weak_ptr<bool> alive = alive_;
      state.pythonResult.then([this, alive](const ui::Future<std::string>& result) {
        if (alive.expired()) return;
        // A completed result is a failure too: it carries the console log of a program that ended
        // with code 100, while an error carries the reason it could not be started. Both texts go
        // to the same screen.
        std::string text = result.hasError() ? result.errorMessage() : result.get();
        setState([&] {
          pythonFailure_ = text;
          // The session goes with the application root.
          app_.reset();
        });
      });
    }
  }

  int listener_ = 0;
  bool watching_ = false;
  std::optional<std::string> pythonFailure_;
  ui::WidgetRef app_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

ZorvBackendOptions RootView::optionsFor(const ZorvAppValues& values) const {
  // A given factory replaces the mapping below entirely, so a field added there does not reach
  // sessions whose options come from a factory.
  if (options_) return options_(values);
  ZorvBackendOptions options;
  options.pageUrl = values.pageUrl;
  options.assetsDir = values.assetsDir;
  options.showAppStartupScreen = values.showAppStartupScreen;
  options.appStartupScreenMessage = values.appStartupScreenMessage;
  options.extensions = values.extensions;
  return options;
}

std::unique_ptr<ui::StateBase> RootView::createState() const {
  return std::make_unique<RootViewState>();
}

}  // namespace zorv
