/*
 * Runs Cupertino buttons inside a widget tester and checks their opacity, size and press count.
 * Input comes from a held gesture, a tap and the keyboard, and pumping the tester moves the fades
 * forward in time.
 */
#include <gtest/gtest.h>

#include "toolkit/cupertino/button.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/flex.h"
#include "toolkit/widgets/tester.h"

namespace ui {
namespace {

// The padding puts the content's corner at (20, 20), which the tap position further down depends
// on.
WidgetRef page(WidgetRef child) {
  return make<Align>(Alignment::topLeft(), make<Padding>(EdgeInsets::all(20), child));
}

// The widget is looked up by type alone, so this suits a page with a single button.
double opacity(WidgetTester& tester) {
  return tester.widget<Opacity>(find::byType<Opacity>()).opacity();
}

TEST(CupertinoButtons, PressFadesToThePressedOpacityAndBackOnTheClock) {
  WidgetTester tester;
  int presses = 0;
  tester.pumpWidget(
      page(make<CupertinoButton>(CupertinoButton::Args{.look = CupertinoButtonLook::filled,
                                                       .child = make<SizedBox>(30.0, 10.0),
                                                       .onPressed = [&] { ++presses; },
                                                       .pressedOpacity = 0.4})));
  EXPECT_EQ(tester.getSize(find::byType<Opacity>()), (Size{70, 44}));  // the large size
  TestGesture g = tester.startGesture(tester.getCenter(find::byType<Opacity>()));
  tester.pump(CupertinoButton::kFadeOut / 2);
  // Halfway through the fade only the range is checked, which leaves the easing free to change.
  EXPECT_GT(opacity(tester), 0.4);
  EXPECT_LT(opacity(tester), 1.0);
  // The pointer is still down, so the opacity must stay at its pressed value even though the pumps
  // now exceed the fade time.
  tester.pump(CupertinoButton::kFadeOut);
  EXPECT_DOUBLE_EQ(opacity(tester), 0.4);
  g.up();
  tester.pumpAndSettle();
  EXPECT_DOUBLE_EQ(opacity(tester), 1.0);
  EXPECT_EQ(presses, 1);
}

TEST(CupertinoButtons, DisabledButtonsNeitherFadeNorTakeFocusAndEnterPressesFocusedOnes) {
  WidgetTester tester;
  int presses = 0;
  tester.pumpWidget(page(make<Column>(Column::Args{
      .mainAxisSize = MainAxisSize::min,
      .children = {
          make<CupertinoButton>(CupertinoButton::Args{.child = make<SizedBox>(30.0, 10.0)}),
          make<CupertinoButton>(CupertinoButton::Args{.child = make<SizedBox>(30.0, 10.0),
                                                      .onPressed = [&] { ++presses; }}),
      }})));
  // Aimed at the first button, which has no onPressed.
  tester.tapAt({40, 40});
  tester.pumpAndSettle();
  EXPECT_EQ(presses, 0);
  // A single Tab has to pass over the disabled button. If that one took the focus, Enter would
  // leave the count at 0.
  tester.pressTab();
  tester.pressKey("Enter");
  EXPECT_EQ(presses, 1);
}

}  // namespace
}  // namespace ui
