/*
 * A page that is not adaptive is Material before its "platform" is read, so iOS and macOS only
 * matter for adaptive pages.
 */
#include "client/src/widgets/page_context.h"

#include "client/src/extensions/misc_parsers.h"

namespace zorv {

PageDesign choosePageDesign(const Control& page) {
  if (page.adaptive() != true) return PageDesign::material;
  ui::TargetPlatform platform = parseTargetPlatform(page.get("platform"));
  return platform == ui::TargetPlatform::iOS || platform == ui::TargetPlatform::macOS
             ? PageDesign::cupertino
             : PageDesign::material;
}

}  // namespace zorv
