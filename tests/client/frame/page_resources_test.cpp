// What the page brings besides its views: fonts loaded once by family, the user's locales
// and their changes, and the frame captured as an animation.

#include <gtest/gtest.h>

#include <algorithm>

#include "client/src/widgets/locales.h"
#include "support/frame_harness.h"
#include "toolkit/painting/text_fonts.h"

namespace zorv {
namespace {

using testing::control;
using testing::FrameHarness;

// The answer comes back through the session, so callers have to pump a frame before they look at
// the future. The call gives up after one second.
ui::Future<Value> invoke(FrameHarness& h, const std::string& name, Value args) {
  return h.backend()->page()->invokeMethod(name, args, std::chrono::seconds(1));
}

// Matches the beginning of each line only, so a test can count failures whose remaining text
// depends on the system.
std::size_t countLines(const FrameHarness& h, const std::string& start) {
  return std::count_if(h.diagnostics.begin(), h.diagnostics.end(),
                       [&](const std::string& line) { return line.starts_with(start); });
}

bool registered(const std::string& family) {
  auto families = ui::fonts::registeredFamilies();
  return std::find(families.begin(), families.end(), family) != families.end();
}

TEST(PageFonts, EachFamilyLoadsOnceAndAFailureLeavesTheOthersAlone) {
  FrameHarness h;
  // Built from the source directory, so the font is found whatever directory the test is started
  // from.
  const std::string font =
      std::string(AMBREL_SOURCE_DIR) + "/tests/toolkit/painting/support/axis_font.ttf";
  h.show({control("Text", 10, {{"value", "x"}, {"font_family", "Page Axis"}})},
         {{"fonts", Value::map({{"Page Axis", font},
                                {"Page Missing", "/no/such/font.ttf"},
                                {"Page Remote", "http://127.0.0.1:9/font.ttf"}})}});
  // Local files are loaded by the time show() returns, so these checks need no wait; the remote
  // font below does.
  EXPECT_TRUE(registered("Page Axis"));
  // The broken entry sits between two others in the map, and its failure is reported without
  // stopping them.
  EXPECT_FALSE(registered("Page Missing"));
  EXPECT_EQ(countLines(h, "Font loaded from file: " + font), 1u);
  EXPECT_EQ(countLines(h, "Error loading font Page Missing: "), 1u);

  // The remote one fails on its own time (nothing listens on that port).
  ASSERT_TRUE(
      h.tester.runUntil([&] { return countLines(h, "Error loading font Page Remote: ") > 0; }));
  EXPECT_EQ(countLines(h,
                       "Error loading font Page Remote: Failed to load font "
                       "http://127.0.0.1:9/font.ttf"),
            1u);

  // Later updates of the page do not load the same pairs again.
  h.setProperty(1, "title", Value("again"));
  // The "Load" line marks an attempt and the "Font loaded" line above a success. After the new
  // title there is still one attempt for the file, and the two attempts by URL are the missing
  // path and the remote font.
  EXPECT_EQ(countLines(h, "Load font from file: " + font), 1u);
  // A path that is no file goes next to the page (no assets directory here).
  EXPECT_EQ(countLines(h, "Load font from URL: "), 2u);
}

TEST(Locales, TagsAndMapsBecomeLocalesWithTheirCurrentCodes) {
  struct Case {
    const char* tag;
    // nullopt means that the tag must give no locale at all.
    std::optional<std::string> map;  // the reported map, as text
  };
  // Both "-" and "_" separate the parts, and whatever follows "." or "@" is dropped. Case is put
  // right, so "sr-latn-rs" gives sr, Latn and RS, and replaced codes become current ones: "iw"
  // turns into "he" and "BU" into "MM". "C", "POSIX" and an empty tag name no language.
  const Case cases[] = {
      {"en-US", "{language_code: en, country_code: US, script_code: null}"},
      {"de_DE.UTF-8", "{language_code: de, country_code: DE, script_code: null}"},
      {"sr-latn-rs", "{language_code: sr, country_code: RS, script_code: Latn}"},
      {"iw_BU@euro", "{language_code: he, country_code: MM, script_code: null}"},
      {"C", std::nullopt},
      {"POSIX", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    auto locale = parseLocaleTag(c.tag);
    // Has to be an assertion that stops the test: the text in the table is read below whenever a
    // locale came back, and would not exist for a row with nullopt.
    ASSERT_EQ(locale.has_value(), c.map.has_value()) << c.tag;
    if (locale) {
      EXPECT_EQ(locale->toMap().toString(), *c.map) << c.tag;
    }
  }
  // An empty language code still gives a locale, with "und", the standard code for an undetermined
  // language.
  EXPECT_EQ(parseLocale(Value::map({{"language_code", ""}}))->languageCode, "und");

  // Only locales the components have texts for are kept; none left gives en-US.
  auto config = parseLocaleConfiguration(Value::map(
      {{"supported_locales", Value::list({Value::map({{"language_code", "xx"}})})},
       {"current_locale", Value::map({{"language_code", "en"}, {"country_code", "GB"}})}}));
  // "xx" is dropped for lack of texts, which would leave the list empty, so en-US takes its place.
  // The current locale is not cut down to that list: it stays en-GB.
  ASSERT_TRUE(config);
  ASSERT_EQ(config->supportedLocales.size(), 1u);
  EXPECT_EQ(config->supportedLocales[0].toTag(), "en-US");
  EXPECT_EQ(config->currentLocale->toTag(), "en-GB");
}

TEST(Locales, ThePageReportsChangedLocalesWhenSubscribedAndInItsDeviceInfo) {
  FrameHarness h;
  ui::PlatformSettings settings;
  // Sets the starting locales before the page exists, so the settings sent later are real changes
  // and not the first reading.
  settings.locales = {"en-US"};
  h.tester.platform().setSettings(settings);
  h.show({control("Text", 10, {{"value", "x"}})});

  settings.locales = {"fr-CA", "en-US"};
  h.tester.platform().setSettings(settings);
  h.pump();
  EXPECT_TRUE(h.events("locale_change").empty()) << "not subscribed";

  h.setProperty(1, "on_locale_change", Value(true));
  settings.locales = {"de-AT"};
  h.tester.platform().setSettings(settings);
  settings.textScale = 1.5;  // a change that leaves the locales alone reports nothing
  // Both settings go out before the next frame: the first changes the locales to de-AT and the
  // second only the text scale. Exactly one event must come of the two.
  h.tester.platform().setSettings(settings);
  h.pump();
  auto changes = h.events("locale_change");
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].data.asMap()->get("locales").toString(),
            "[{language_code: de, country_code: AT, script_code: null}]");

  // Asks the other way for the same fact: the device info must list the locales in the same form
  // as the event did.
  auto info = invoke(h, "get_device_info", Value());
  h.pump();
  ASSERT_TRUE(info.isReady());
  EXPECT_EQ(info.get().asMap()->get("locales").toString(),
            changes[0].data.asMap()->get("locales").toString());
}

TEST(PageAnimation, FramesAreCapturedAfterEachDelayOnlyWhenScreenshotsAreOn) {
  FrameHarness h;
  h.show({control("Container", 10, {{"width", 20}, {"height", 20}, {"bgcolor", "red"}})});
  // Each delay counts from the frame before it, so 0, 50 and 50 give three frames, at about 0, 50
  // and 100 ms.
  Value args = Value::map({{"frame_delays_ms", Value::list({0, 50, 50})}});
  auto off = invoke(h, "take_animation", args);
  h.pump();
  ASSERT_TRUE(off.isReady());
  // With screenshots off the method answers null at once; it neither fails nor waits for the
  // delays.
  EXPECT_TRUE(off.get().isNull());

  h.setProperty(1, "enable_screenshots", true);
  auto frames = invoke(h, "take_animation", args);
  // Moves the clock a little so that the zero delay can run out. The next two steps of 50 ms reach
  // 51 and 101 ms, and the answer comes only with the last frame, as one list.
  h.pump(std::chrono::milliseconds(1));
  h.pump(std::chrono::milliseconds(50));
  EXPECT_FALSE(frames.isReady()) << "the third frame waits 50 ms more";
  h.pump(std::chrono::milliseconds(50));
  ASSERT_TRUE(frames.isReady());
  ASSERT_TRUE(frames.get().isList());
  const ValueList& list = *frames.get().asList();
  ASSERT_EQ(list.size(), 3u);
  for (const Value& frame : list) {
    ASSERT_TRUE(frame.isBytes());
    // A PNG file starts with the byte 0x89 followed by the letters "PNG", hence the check from the
    // second byte on.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(frame.asBytes().data()) + 1, 3), "PNG");
  }
}

}  // namespace
}  // namespace zorv
