#include <gtest/gtest.h>

#include "host/title_bar.h"

namespace {

TEST(TitleBar, HeaderBarUnlessAnotherX11WindowManagerDrawsOne) {
  struct Case {
    bool x11;
    const char* wm;
    bool headerBar;
  };
  const Case cases[] = {
      {true, "GNOME Shell", true},  {true, "Openbox", false},     {true, "Mutter", false},
      {true, "gnome shell", false},  // the name is matched exactly
      {true, nullptr, false},        // no window manager at all (bare X server)
      {false, nullptr, true},       {false, "GNOME Shell", true}, {false, "KWin", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ambrel::useHeaderBar(c.x11, c.wm), c.headerBar)
        << "x11=" << c.x11 << " wm=" << (c.wm ? c.wm : "(none)");
  }
}

}  // namespace
