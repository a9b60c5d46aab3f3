// The page's design and context: the iOS-style frame for an adaptive page on an Apple
// platform, what it looks like with Material and iOS-style controls inside, and the page
// context that views read (and an embedded page's theme mode falls back to).

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "client/src/widgets/control_widget.h"
#include "client/src/widgets/page_context.h"
#include "client/src/zorv_app.h"
#include "support/frame_harness.h"
#include "toolkit/cupertino/button.h"
#include "toolkit/cupertino/theme.h"
#include "toolkit/material/material.h"
#include "toolkit/material/theme.h"
#include "toolkit/widgets/basic.h"

namespace zorv {
namespace {

using testing::control;
using testing::FrameHarness;

// Compares the three colour channels one by one and leaves alpha out. The tolerance absorbs
// rounding in the painted pixels: with 2, an expected red of 0x33 (51) accepts 49 to 53.
void expectNear(ui::Color a, ui::Color b, int tolerance = 2) {
  EXPECT_NEAR(a.red8(), b.red8(), tolerance) << a << " vs " << b;
  EXPECT_NEAR(a.green8(), b.green8(), tolerance) << a << " vs " << b;
  EXPECT_NEAR(a.blue8(), b.blue8(), tolerance) << a << " vs " << b;
}

// Looks upward from the control's own place in the tree, so it finds the nearest page context. For
// a page embedded in another one that is the inner page's context, not the outer one's.
const PageContext* pageContextAt(FrameHarness& h, std::int64_t id) {
  return h.tester.element(h.findControl(id)).getInheritedWidgetOfExactType<PageContext>();
}

TEST(PageDesign, IOSStyleOnlyForAnAdaptivePageOnAnApplePlatform) {
  struct Case {
    Value adaptive;
    Value platform;
    PageDesign design;
  };
  // Platform names match without regard to case, and only iOS and macOS count: "tvOS", an empty
  // name and a missing one all give Material. The platform alone is not enough either, as the rows
  // without a true adaptive value show.
  const Case cases[] = {
      {true, "iOS", PageDesign::cupertino},     {true, "ios", PageDesign::cupertino},
      {true, "MACOS", PageDesign::cupertino},   {true, "macOS", PageDesign::cupertino},
      {true, "android", PageDesign::material},  {true, "linux", PageDesign::material},
      {true, "windows", PageDesign::material},  {true, "", PageDesign::material},
      {true, "tvOS", PageDesign::material},     {true, Value(), PageDesign::material},
      {Value(), "macOS", PageDesign::material}, {false, "iOS", PageDesign::material},
      {"yes", "iOS", PageDesign::material},  // not a boolean: not adaptive
  };
  for (const Case& c : cases) {
    ValueMap m{{"_c", "Page"}, {"_i", 1}};
    // A null entry in the table means that the property is left out of the page altogether, not
    // that it is sent as null.
    if (!c.adaptive.isNull()) m.set("adaptive", c.adaptive);
    if (!c.platform.isNull()) m.set("platform", c.platform);
    ControlPtr page = Control::fromMap(m, nullptr);
    // The choice needs only the page control's properties, so the cases run on a bare control
    // without a backend or a mounted frame.
    EXPECT_EQ(choosePageDesign(*page), c.design)
        << c.adaptive.toString() << " " << c.platform.toString();
  }
}

TEST(PageDesign, TheFrameFollowsTheDesignWhenThePlatformChanges) {
  FrameHarness h;
  // The platform is an Apple one from the start, so the design stays Material only because the
  // page is not adaptive yet. Setting adaptive below is then enough to switch it.
  h.show({control("Text", 10, {{"value", "x"}})}, {{"platform", "macOS"}});
  ASSERT_NE(pageContextAt(h, 10), nullptr);
  EXPECT_EQ(pageContextAt(h, 10)->design(), PageDesign::material);

  h.setProperty(1, "adaptive", true);
  EXPECT_EQ(pageContextAt(h, 10)->design(), PageDesign::cupertino);
  // Changing the design swaps the frame around the views, and the view's content has to be there
  // again afterwards.
  EXPECT_TRUE(h.tester.any(ui::find::text("x")));
  h.setProperty(1, "platform", "android");
  EXPECT_EQ(pageContextAt(h, 10)->design(), PageDesign::material);
}

// An iOS-style page with a Material and an iOS-style button: the page shows the iOS-style
// theme's background, the Material button the Material theme that applies, the iOS-style
// button the iOS-style theme; a mode change shows at once (the iOS-style frame does not
// animate its theme).
TEST(PageDesign, TheIOSStyleFrameCarriesBothThemes) {
  FrameHarness h;
  // On an adaptive iOS page, adaptive set to false on the button itself keeps it a Material
  // button, so both kinds stand side by side.
  h.show({control("FilledButton", 10, {{"content", "Material"}, {"adaptive", false}}),
          control("CupertinoFilledButton", 11, {{"content", "iOS"}})},
         {{"adaptive", true},
          {"platform", "iOS"},
          {"theme", Value::map({{"color_scheme_seed", "green"}})},
          {"dark_theme", Value::map({{"color_scheme_seed", "orange"}})}});
  // The expected colours come from a theme built here with the same seed, "green" being
  // 0xFF4CAF50, so the test does not depend on the exact tones the scheme generates.
  ui::ThemeData light(
      ui::ThemeData::Options{.seed = ui::Color(0xFF4CAF50u), .brightness = ui::Brightness::light});
  ui::Element& material = h.tester.element(h.findControl(10));
  EXPECT_EQ(ui::Theme::of(material).brightness(), ui::Brightness::light);
  EXPECT_EQ(ui::Theme::of(material).colorScheme.primary(), light.colorScheme.primary());
  const ui::CupertinoThemeData::Resolved ios =
      ui::CupertinoTheme::resolvedOf(h.tester.element(h.findControl(11)));
  EXPECT_EQ(ios.brightness, ui::Brightness::light);
  // The iOS-style theme has no colour settings of its own on this page; its primary colour is
  // taken from the Material scheme.
  EXPECT_EQ(ios.primaryColor, light.colorScheme.primary());

  // This point lies away from both buttons, so it shows the bare page background.
  expectNear(h.pixelAt({700, 500}), ios.scaffoldBackgroundColor);
  // Takes the rectangle of the Material inside the control, which is the surface that gets
  // painted, and samples near its corner to stay clear of the label in the middle.
  const ui::Rect filled =
      h.tester.getRect(ui::find::descendant(h.findControl(10), ui::find::byType<ui::Material>()));
  expectNear(h.pixelAt(filled.topLeft() + ui::Offset(8, 6)), light.colorScheme.primary());
  ASSERT_TRUE(h.tester.any(ui::find::byType<ui::CupertinoButton>()));
  const ui::Rect cupertino = h.rectOf(11);
  expectNear(h.pixelAt(cupertino.topLeft() + ui::Offset(10, 4)), ios.primaryColor);

  h.setProperty(1, "theme_mode", "dark");
  // The dark theme has another seed, "orange" or 0xFFFF9800, so a match proves that dark_theme is
  // in use and not the green theme read as dark.
  ui::ThemeData dark(
      ui::ThemeData::Options{.seed = ui::Color(0xFFFF9800u), .brightness = ui::Brightness::dark});
  const ui::CupertinoThemeData::Resolved iosDark =
      ui::CupertinoTheme::resolvedOf(h.tester.element(h.findControl(11)));
  EXPECT_EQ(iosDark.brightness, ui::Brightness::dark);
  // In dark mode the iOS-style background is the Material dark theme's page background, so both
  // kinds of control sit on the same colour.
  EXPECT_EQ(iosDark.scaffoldBackgroundColor, dark.scaffoldBackgroundColor);
  EXPECT_EQ(ui::Theme::of(h.tester.element(h.findControl(10))).colorScheme.primary(),
            dark.colorScheme.primary());
  expectNear(h.pixelAt({700, 500}), dark.scaffoldBackgroundColor);
}

TEST(PageDesign, AViewsBackgroundDefaultsToTheThemesPageBackground) {
  FrameHarness h;
  h.show({control("Text", 10, {{"value", "x"}})},
         {{"theme", Value::map({{"scaffold_bgcolor", "#336699"}})}});
  h.pump(std::chrono::milliseconds(300));  // past the Material frame's theme animation
  expectNear(h.pixelAt({700, 500}), ui::Color(0xFF336699u));
  // Adaptive alone changes nothing while no platform is set; the second property brings in the
  // iOS-style frame. The theme's background has to survive that change of frame.
  h.setProperty(1, "adaptive", true);
  h.setProperty(1, "platform", "macOS");
  expectNear(h.pixelAt({700, 500}), ui::Color(0xFF336699u));
  // Control 3 is the view itself. Its own bgcolor wins over the theme's page background, here
  // inside the iOS-style frame.
  h.setProperty(3, "bgcolor", "#aa0000");
  expectNear(h.pixelAt({700, 500}), ui::Color(0xFFAA0000u));
}

// Reads the page context and counts its builds.
class ContextProbe : public ui::StatelessWidget {
 public:
  // The vector belongs to the test, which must keep it alive for as long as the probe can be
  // built.
  explicit ContextProbe(std::vector<std::optional<ThemeMode>>* seen) : seen_(seen) {}
  ui::WidgetRef build(ui::BuildContext& context) const override {
    const PageContext* page = PageContext::of(context);
    // Each build adds one entry, so the vector's size is the number of builds. A missing context
    // and a page without a mode both record nullopt and can't be told apart here.
    seen_->push_back(page ? page->themeMode() : std::nullopt);
    return ui::SizedBox::shrink();
  }

 private:
  std::vector<std::optional<ThemeMode>>* seen_;
};

TEST(PageContext, DependentsRebuildWhenAnyFieldChangesAndOnlyThen) {
  ui::WidgetTester tester;
  std::vector<std::optional<ThemeMode>> seen;
  // The same widget instance is handed to each new scope, so the child itself gives no cause for a
  // rebuild. A further build can only come from its dependency on the page context.
  auto probe = ui::make<ContextProbe>(&seen);
  auto scope = [&](std::optional<ThemeMode> mode, PlatformBrightness brightness,
                   PageDesign design) {
    tester.pumpWidget(ui::make<PageContext>(mode, brightness, design, probe));
  };
  scope(std::nullopt, PlatformBrightness::light, PageDesign::material);
  scope(std::nullopt, PlatformBrightness::light, PageDesign::material);
  // Two scopes with equal fields count as no change: the first one builds the probe and the second
  // adds nothing.
  EXPECT_EQ(seen.size(), 1u);
  scope(ThemeMode::dark, PlatformBrightness::light, PageDesign::material);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen.back(), ThemeMode::dark);
  // Changes one field at a time, first the brightness and then the design, so the count goes from
  // 2 to 3 to 4. A field left out of the comparison would leave it short.
  scope(ThemeMode::dark, PlatformBrightness::dark, PageDesign::material);
  scope(ThemeMode::dark, PlatformBrightness::dark, PageDesign::cupertino);
  EXPECT_EQ(seen.size(), 4u);
}

TEST(PageContext, AnEmbeddedPageWithoutAModeTakesTheEnclosingPagesMode) {
  FrameHarness h;
  // The outer context is dark while the platform brightness is light, so a dark inner page can
  // only have got its mode from the enclosing page.
  h.tester.pumpWidget(ui::make<PageContext>(ThemeMode::dark, PlatformBrightness::light,
                                            PageDesign::material, ui::make<ZorvApp>(h.options())));
  h.pump();
  h.pump();
  h.registerPage({control("Text", 10, {{"value", "inner"}})});
  h.pump(std::chrono::milliseconds(300));
  ui::Element& text = h.tester.element(h.findControl(10));
  EXPECT_EQ(ui::Theme::of(text).brightness(), ui::Brightness::dark);
  // The inner page publishes the mode it took over in its own context, so its views read the same
  // answer as the theme shows.
  EXPECT_EQ(pageContextAt(h, 10)->themeMode(), ThemeMode::dark);

  // Once the inner page has a mode of its own, that one wins, although the enclosing context still
  // says dark.
  h.setProperty(1, "theme_mode", "light");
  h.pump(std::chrono::milliseconds(300));
  EXPECT_EQ(ui::Theme::of(h.tester.element(h.findControl(10))).brightness(), ui::Brightness::light);
  EXPECT_EQ(pageContextAt(h, 10)->themeMode(), ThemeMode::light);
}

}  // namespace
}  // namespace zorv
