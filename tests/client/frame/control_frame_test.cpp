// The control frame: the renderer table, the unknown-type box, failures shown in place, the
// extensions consulted first, and rebuilds limited to the control that changed.

#include <gtest/gtest.h>

#include <algorithm>

#include "client/src/widgets/error_control.h"
#include "client/src/zorv_core_extension.h"
#include "support/frame_harness.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/text.h"

namespace zorv {
namespace {

using testing::control;
using testing::FrameHarness;

TEST(RendererTable, HoldsEveryTypeNameOnceWithItsRenderer) {
  const auto& table = ZorvCoreExtension::typeTable();
  EXPECT_EQ(table.size(), 125u);
  std::set<std::string_view> names, renderers;
  for (const auto& [type, renderer] : table) {
    names.insert(type);
    renderers.insert(renderer);
  }
  EXPECT_EQ(names.size(), 125u);
  EXPECT_EQ(renderers.size(), 109u);
  const auto& core = ZorvCoreExtension::instance();
  EXPECT_EQ(core.rendererName("AlertDialog"), "AdaptiveAlertDialogControl");
  EXPECT_EQ(core.rendererName("FilledTonalButton"), "AdaptiveButtonControl");
  EXPECT_EQ(core.rendererName("ZorvApp"), "ZorvAppControl");
  EXPECT_EQ(core.rendererName("text"), "");    // exact, case-sensitive
  EXPECT_EQ(core.rendererName("Window"), "");  // a service, not a view
}

TEST(ControlFrame, TypesWithoutARendererShowTheUnknownControlBoxInPlace) {
  FrameHarness h;
  h.show({control("text", 10, {{"value", "lower case"}}), control("Window", 11),
          control("Text", 12, {{"value", "still here"}})});
  EXPECT_TRUE(h.tester.any(ui::find::text("Unknown control: text")));
  EXPECT_TRUE(h.tester.any(ui::find::text("Unknown control: Window")));
  // The rest of the page renders normally.
  EXPECT_TRUE(h.tester.any(ui::find::text("still here")));
}

class TextOverride : public ZorvExtension {
 public:
  ui::WidgetRef createWidget(ui::KeyRef key, const std::shared_ptr<Control>& control) override {
    if (control->type() != "Text") return nullptr;
    return ui::make<ui::Text>("extension: " + control->get<std::string>("value", ""),
                              ui::Text::Args{.key = key});
  }
};

TEST(ControlFrame, ApplicationExtensionsComeBeforeTheBuiltInRenderers) {
  FrameHarness h(FrameHarness::Setup{.extensions = {std::make_shared<TextOverride>()}});
  h.show({control("Text", 10, {{"value", "hi"}}), control("Container", 11, {{"width", 10}})});
  EXPECT_TRUE(h.tester.any(ui::find::text("extension: hi")));
  // Types the extension does not answer still reach the built-in table.
  EXPECT_FALSE(h.tester.any(ui::find::byType<ErrorControl>()));
}

TEST(ControlFrame, AFailingBuildShowsTheErrorBoxAndLaterPatchesRecover) {
  FrameHarness h;
  // An alignment must be a map: a text fails the build of that control only.
  h.show({control("Container", 10, {{"alignment", "center"}, {"width", 20}}),
          control("Text", 11, {{"value", "neighbour"}})});
  EXPECT_TRUE(h.tester.any(ui::find::text("Error displaying Container")));
  EXPECT_TRUE(h.tester.any(ui::find::text("neighbour")));
  h.setProperty(10, "alignment", Value::map({{"x", 0}, {"y", 0}}));
  EXPECT_FALSE(h.tester.any(ui::find::byType<ErrorControl>()));
}

TEST(ControlFrame, APatchRebuildsOnlyTheRendererOfTheControlThatChanged) {
  FrameHarness h;
  h.show({control("Column", 10,
                  {{"controls", Value::list({control("Text", 11, {{"value", "a"}}),
                                             control("Text", 12, {{"value", "b"}})})}})});
  h.diagnostics.clear();
  h.setProperty(12, "value", "changed");
  EXPECT_TRUE(h.tester.any(ui::find::text("changed")));
  std::vector<std::string> builds;
  for (const auto& line : h.diagnostics) {
    if (line.find(" build: ") != std::string::npos) builds.push_back(line);
  }
  EXPECT_EQ(builds, std::vector<std::string>{"Text build: 12"});
}

}  // namespace
}  // namespace zorv
