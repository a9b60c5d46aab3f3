/*
 * Checks that a build setting's text counts as true only when it spells that word, whatever the
 * letter case, and that the three settings read from this build are off.
 */
#include <gtest/gtest.h>

#include "client/launcher/build_settings.h"

namespace zorv {
namespace {

TEST(BuildSettingsTest, OnlyTrueInAnyCaseIsTrue) {
  struct Case {
    const char* text;
    bool value;
  };
  // The text is not trimmed, so " true" with its leading space is false, just like "1".
  const Case cases[] = {{"true", true},   {"True", true},  {"TRUE", true}, {"false", false},
                        {"False", false}, {"None", false}, {"", false},    {"1", false},
                        {"yes", false},   {" true", false}};
  for (const auto& c : cases) EXPECT_EQ(parseBuildSetting(c.text), c.value) << c.text;
}

TEST(BuildSettingsTest, ThisBuildShipsEverySettingOff) {
  BuildSettings settings = BuildSettings::fromBuild();
  EXPECT_FALSE(settings.hideWindowOnStart);
  EXPECT_FALSE(settings.showAppBootScreen);
  EXPECT_FALSE(settings.showAppStartupScreen);
}

}  // namespace
}  // namespace zorv
