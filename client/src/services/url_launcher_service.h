#pragma once

// "UrlLauncher": opens addresses through the host's URL launcher plugin (the desktop's
// default handler). While bound it is also the opener behind every control's "url", so that
// controls follow the same rules ("_blank" opens an external application).

#include <optional>

#include "client/src/utils/url_opener.h"
#include "client/src/zorv_service.h"

namespace zorv {

enum class LaunchMode {
  platformDefault,
  inAppWebView,
  inAppBrowserView,
  externalApplication,
  externalNonBrowserApplication
};

// A mode name matched ignoring case; anything else (or nothing) is platformDefault.
LaunchMode parseLaunchMode(const Value& value);
std::string_view launchModeName(LaunchMode mode);

class UrlLauncherService : public MethodService {
 public:
  explicit UrlLauncherService(ControlPtr control)
      : MethodService(std::move(control), "UrlLauncherService", "UrlLauncher") {}

  void init() override;
  void dispose() override;

  // The launch of "launch_url": `target` "_blank" turns platformDefault into
  // externalApplication; missing configurations take their defaults.
  static ui::Future<Value> launch(const UrlRequest& request, LaunchMode mode,
                                  const ValueMap& webViewConfiguration = {},
                                  const ValueMap& browserConfiguration = {});

 protected:
  ui::Future<Value> call(const std::string& method, const ValueMap& args) override;
  std::string printedArgs(const std::string& method, const ValueMap& args) const override;

 private:
  std::optional<UrlOpener> previousOpener_;
};

}  // namespace zorv
