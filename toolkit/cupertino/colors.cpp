/*
 * Holds the Apple system colors, picks the value of each that fits an appearance, and finds a
 * color by its lower-case name. Each color carries eight values, from which resolve() selects one
 * by brightness, contrast and elevation. The colors are built from constant expressions, so they
 * have their values before dynamic initialization starts. The name table copies them on its first
 * use, and cupertinoColorNamed() returns pointers into that table, which stays in place for the
 * rest of the program.
 */
#include "toolkit/cupertino/colors.h"

namespace ui {

// Elevation picks a group of four fields, then contrast a pair, then brightness the value. For
// systemBlue, dark with high contrast gives 0xFF409CFF, and elevation changes nothing because
// dyn() repeats the base values.
Color CupertinoDynamicColor::resolve(Brightness brightness, bool highContrast,
                                     bool elevated) const {
  const bool dark = brightness == Brightness::dark;
  if (elevated) {
    if (highContrast) return dark ? darkHighContrastElevatedColor : highContrastElevatedColor;
    return dark ? darkElevatedColor : elevatedColor;
  }
  if (highContrast) return dark ? darkHighContrastColor : highContrastColor;
  return dark ? darkColor : color;
}

namespace cupertino_colors {

namespace {
// Arguments run light, dark, high contrast, dark high contrast, each as 0xAARRGGBB. They are plain
// integers, so a swapped pair still compiles and shows only as a wrong color.
constexpr CupertinoDynamicColor dyn(std::uint32_t light, std::uint32_t dark, std::uint32_t hc,
                                    std::uint32_t darkHc) {
  return CupertinoDynamicColor::withBrightnessAndContrast(Color(light), Color(dark), Color(hc),
                                                          Color(darkHc));
}
// Backgrounds lift on elevated surfaces in dark mode.
constexpr CupertinoDynamicColor dynElevated(std::uint32_t light, std::uint32_t dark,
                                            std::uint32_t hc, std::uint32_t darkHc,
                                            std::uint32_t lightE, std::uint32_t darkE,
                                            std::uint32_t hcE, std::uint32_t darkHcE) {
  // Positional aggregate initialization: this order must match the order of the struct's fields.
  // All eight have the same type, so the compiler would not notice a mismatch.
  return {Color(light),  Color(dark),  Color(hc),  Color(darkHc),
          Color(lightE), Color(darkE), Color(hcE), Color(darkHcE)};
}
}  // namespace

// The extern declarations in colors.h give these constants external linkage; a namespace-scope
// const without one would be private to this file. A new color needs a declaration there as well.
const CupertinoDynamicColor systemBlue = dyn(0xFF007AFF, 0xFF0A84FF, 0xFF0040DD, 0xFF409CFF);
const CupertinoDynamicColor systemGreen = dyn(0xFF34C759, 0xFF30D158, 0xFF248A3D, 0xFF30DB5B);
const CupertinoDynamicColor systemMint = dyn(0xFF00C7BE, 0xFF63E6E2, 0xFF0C817B, 0xFF66D4CF);
const CupertinoDynamicColor systemIndigo = dyn(0xFF5856D6, 0xFF5E5CE6, 0xFF3634A3, 0xFF7D7AFF);
const CupertinoDynamicColor systemOrange = dyn(0xFFFF9500, 0xFFFF9F0A, 0xFFC93400, 0xFFFFB340);
const CupertinoDynamicColor systemPink = dyn(0xFFFF2D55, 0xFFFF375F, 0xFFD30F45, 0xFFFF6482);
const CupertinoDynamicColor systemBrown = dyn(0xFFA2845E, 0xFFAC8E68, 0xFF7F6545, 0xFFB59469);
const CupertinoDynamicColor systemPurple = dyn(0xFFAF52DE, 0xFFBF5AF2, 0xFF8944AB, 0xFFDA8FFF);
const CupertinoDynamicColor systemRed = dyn(0xFFFF3B30, 0xFFFF453A, 0xFFD70015, 0xFFFF6961);
const CupertinoDynamicColor systemTeal = dyn(0xFF5AC8FA, 0xFF64D2FF, 0xFF0071A4, 0xFF70D7FF);
const CupertinoDynamicColor systemCyan = dyn(0xFF32ADE6, 0xFF64D2FF, 0xFF0071A4, 0xFF70D7FF);
const CupertinoDynamicColor systemYellow = dyn(0xFFFFCC00, 0xFFFFD60A, 0xFFA05A00, 0xFFFFD426);
const CupertinoDynamicColor systemGrey = dyn(0xFF8E8E93, 0xFF8E8E93, 0xFF6C6C70, 0xFFAEAEB2);
// From here to systemGrey6 the light values grow lighter and the dark ones darker, so a higher
// number lies closer to the background in both modes.
const CupertinoDynamicColor systemGrey2 = dyn(0xFFAEAEB2, 0xFF636366, 0xFF8E8E93, 0xFF7C7C80);
const CupertinoDynamicColor systemGrey3 = dyn(0xFFC7C7CC, 0xFF48484A, 0xFFAEAEB2, 0xFF545456);
const CupertinoDynamicColor systemGrey4 = dyn(0xFFD1D1D6, 0xFF3A3A3C, 0xFFBCBCC0, 0xFF444448);
const CupertinoDynamicColor systemGrey5 = dyn(0xFFE5E5EA, 0xFF2C2C2E, 0xFFD8D8DC, 0xFF363638);
const CupertinoDynamicColor systemGrey6 = dyn(0xFFF2F2F7, 0xFF1C1C1E, 0xFFEBEBF0, 0xFF242426);
const CupertinoDynamicColor label = dyn(0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF);
// The text color is translucent: alpha 0x99 is 153/255, or 60 %, and high contrast raises it to
// 0xAD, about 68 %. What is seen therefore depends on the surface beneath.
const CupertinoDynamicColor secondaryLabel = dyn(0x993C3C43, 0x99EBEBF5, 0xAD3C3C43, 0xADEBEBF5);
const CupertinoDynamicColor tertiaryLabel = dyn(0x4C3C3C43, 0x4CEBEBF5, 0x603C3C43, 0x60EBEBF5);
const CupertinoDynamicColor quaternaryLabel = dyn(0x2D3C3C43, 0x28EBEBF5, 0x423C3C43, 0x3DEBEBF5);
const CupertinoDynamicColor systemFill = dyn(0x33787880, 0x5B787880, 0x47787880, 0x70787880);
const CupertinoDynamicColor secondarySystemFill =
    dyn(0x28787880, 0x51787880, 0x3D787880, 0x66787880);
const CupertinoDynamicColor tertiarySystemFill =
    dyn(0x1E767680, 0x3D767680, 0x33767680, 0x51767680);
const CupertinoDynamicColor quaternarySystemFill =
    dyn(0x14747480, 0x2D767680, 0x28747480, 0x42767680);
const CupertinoDynamicColor placeholderText = dyn(0x4C3C3C43, 0x4CEBEBF5, 0x603C3C43, 0x60EBEBF5);
// In this and the five backgrounds below, only the dark values change with elevation. Here
// 0xFF000000 becomes 0xFF1C1C1E, which is also the dark base value of secondarySystemBackground,
// so a raised surface moves one step up the same scale.
const CupertinoDynamicColor systemBackground = dynElevated(
    0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF1C1C1E, 0xFFFFFFFF, 0xFF242426);
const CupertinoDynamicColor secondarySystemBackground = dynElevated(
    0xFFF2F2F7, 0xFF1C1C1E, 0xFFEBEBF0, 0xFF242426, 0xFFF2F2F7, 0xFF2C2C2E, 0xFFEBEBF0, 0xFF363638);
const CupertinoDynamicColor tertiarySystemBackground = dynElevated(
    0xFFFFFFFF, 0xFF2C2C2E, 0xFFFFFFFF, 0xFF363638, 0xFFFFFFFF, 0xFF3A3A3C, 0xFFFFFFFF, 0xFF444448);
const CupertinoDynamicColor systemGroupedBackground = dynElevated(
    0xFFF2F2F7, 0xFF000000, 0xFFEBEBF0, 0xFF000000, 0xFFF2F2F7, 0xFF1C1C1E, 0xFFEBEBF0, 0xFF242426);
const CupertinoDynamicColor secondarySystemGroupedBackground = dynElevated(
    0xFFFFFFFF, 0xFF1C1C1E, 0xFFFFFFFF, 0xFF242426, 0xFFFFFFFF, 0xFF2C2C2E, 0xFFFFFFFF, 0xFF363638);
const CupertinoDynamicColor tertiarySystemGroupedBackground = dynElevated(
    0xFFF2F2F7, 0xFF2C2C2E, 0xFFEBEBF0, 0xFF363638, 0xFFF2F2F7, 0xFF3A3A3C, 0xFFEBEBF0, 0xFF444448);
const CupertinoDynamicColor separator = dyn(0x493C3C43, 0x99545458, 0x5E3C3C43, 0xAD545458);
const CupertinoDynamicColor opaqueSeparator = dyn(0xFFC6C6C8, 0xFF38383A, 0xFFC6C6C8, 0xFF38383A);
const CupertinoDynamicColor link = dyn(0xFF007AFF, 0xFF0984FF, 0xFF007AFF, 0xFF0984FF);
const CupertinoDynamicColor inactiveGray = dyn(0xFF999999, 0xFF757575, 0xFF999999, 0xFF757575);

// References, not copies: activeBlue and systemBlue are one object. The table below does copy, so
// there the two names give equal colors at different addresses.
const CupertinoDynamicColor& activeBlue = systemBlue;
const CupertinoDynamicColor& activeGreen = systemGreen;
const CupertinoDynamicColor& activeOrange = systemOrange;
const CupertinoDynamicColor& destructiveRed = systemRed;

}  // namespace cupertino_colors

// The local static is initialized once, even when several threads make the first call together.
// The array size must follow the number of entries: an extra entry fails to compile, while a
// missing one leaves a blank entry at the end.
const std::array<NamedCupertinoColor, 46>& cupertinoNamedColors() {
  namespace c = cupertino_colors;
  using D = CupertinoDynamicColor;
  // Built on first use: the entries copy colors defined in another translation unit's order.
  static const std::array<NamedCupertinoColor, 46> table = {{
      {"activeblue", c::activeBlue},
      {"activegreen", c::activeGreen},
      {"activeorange", c::activeOrange},
      {"cupertinowhite", D::plain(c::white)},
      {"cupertinoblack", D::plain(c::black)},
      {"lightbackgroundgray", D::plain(c::lightBackgroundGray)},
      {"extralightbackgroundgray", D::plain(c::extraLightBackgroundGray)},
      {"darkbackgroundgray", D::plain(c::darkBackgroundGray)},
      {"inactivegray", c::inactiveGray},
      {"destructivered", c::destructiveRed},
      {"systemblue", c::systemBlue},
      {"systemgreen", c::systemGreen},
      {"systemmint", c::systemMint},
      {"systemindigo", c::systemIndigo},
      {"systemorange", c::systemOrange},
      {"systempink", c::systemPink},
      {"systembrown", c::systemBrown},
      {"systempurple", c::systemPurple},
      {"systemred", c::systemRed},
      {"systemteal", c::systemTeal},
      {"systemcyan", c::systemCyan},
      {"systemyellow", c::systemYellow},
      {"systemgrey", c::systemGrey},
      {"systemgrey2", c::systemGrey2},
      {"systemgrey3", c::systemGrey3},
      {"systemgrey4", c::systemGrey4},
      {"systemgrey5", c::systemGrey5},
      {"systemgrey6", c::systemGrey6},
      {"label", c::label},
      {"secondarylabel", c::secondaryLabel},
      {"tertiarylabel", c::tertiaryLabel},
      {"quaternarylabel", c::quaternaryLabel},
      {"systemfill", c::systemFill},
      {"secondarysystemfill", c::secondarySystemFill},
      {"tertiarysystemfill", c::tertiarySystemFill},
      {"quaternarysystemfill", c::quaternarySystemFill},
      {"placeholdertext", c::placeholderText},
      {"systembackground", c::systemBackground},
      {"secondarysystembackground", c::secondarySystemBackground},
      {"tertiarysystembackground", c::tertiarySystemBackground},
      {"systemgroupedbackground", c::systemGroupedBackground},
      {"secondarysystemgroupedbackground", c::secondarySystemGroupedBackground},
      {"tertiarysystemgroupedbackground", c::tertiarySystemGroupedBackground},
      {"separator", c::separator},
      {"opaqueseparator", c::opaqueSeparator},
      {"link", c::link},
  }};
  return table;
}

// The comparison is exact, so callers must lower the case first: "systemGrey" finds nothing, and
// neither does "systemgray" or an empty name.
const CupertinoDynamicColor* cupertinoColorNamed(std::string_view name) {
  // Bound by reference because the address of entry.color is returned; with a copy it would point
  // into a dead loop variable.
  for (const auto& entry : cupertinoNamedColors()) {
    if (entry.name == name) return &entry.color;
  }
  return nullptr;
}

}  // namespace ui
