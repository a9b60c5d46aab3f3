#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "toolkit/foundation/frame_scheduler.h"
#include "toolkit/platform/embedder_platform.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/binding.h"
#include "toolkit/widgets/pointer_listener.h"

namespace ui {
namespace {

// The host side of the C function table, recording what the toolkit asks of it.
struct FakeHost {
  const AmbrelViewCallbacks* callbacks = nullptr;
  int frameRequests = 0;
  int presents = 0;
  int presentWidth = 0, presentHeight = 0;
  std::uint32_t centerPixel = 0;
  std::vector<std::string> cursors;
  AmbrelEmbedderApi api{};

  static FakeHost& of(AmbrelEmbedder* e) { return *reinterpret_cast<FakeHost*>(e); }

  FakeHost() {
    api.struct_size = sizeof(api);
    api.abi_version = AMBREL_EMBEDDER_ABI_VERSION;
    api.embedder = reinterpret_cast<AmbrelEmbedder*>(this);
    api.set_view_callbacks = [](AmbrelEmbedder* e, const AmbrelViewCallbacks* c) {
      of(e).callbacks = c;
    };
    api.request_frame = [](AmbrelEmbedder* e) { ++of(e).frameRequests; };
    api.present = [](AmbrelEmbedder* e, const uint8_t* px, int w, int h, int stride) {
      FakeHost& h2 = of(e);
      ++h2.presents;
      h2.presentWidth = w;
      h2.presentHeight = h;
      std::memcpy(&h2.centerPixel, px + (h / 2) * stride + (w / 2) * 4, 4);
    };
    api.set_cursor = [](AmbrelEmbedder* e, const char* name) { of(e).cursors.push_back(name); };
  }

  void pointer(AmbrelPointerPhase phase, double x, double y, uint32_t buttons = 0) {
    AmbrelPointerEvent ev{};
    ev.struct_size = sizeof(ev);
    ev.phase = phase;
    ev.kind = AMBREL_DEVICE_MOUSE;
    ev.device = 7;
    ev.x = x;
    ev.y = y;
    ev.buttons = buttons;
    callbacks->pointer(callbacks->user_data, &ev);
  }
};

TEST(EmbedderPlatformTest, FramesInputAndPixelsGoThroughTheHostFunctionTable) {
  ManualClock clock;
  ScopedClock scoped(clock);
  FrameScheduler::instance().reset();
  FakeHost host;
  {
    EmbedderPlatform platform(&host.api);
    ASSERT_NE(host.callbacks, nullptr);
    host.callbacks->metrics(host.callbacks->user_data, 40, 30, 2.0);
    host.callbacks->settings(host.callbacks->user_data, true, true, "de-DE, en-US", 1.5);
    EXPECT_EQ(platform.metrics().size, Size(40, 30));
    EXPECT_EQ(platform.settings().locales, (std::vector<std::string>{"de-DE", "en-US"}));

    WidgetsBinding binding(platform);
    int downs = 0;
    Brightness seen = Brightness::light;
    binding.runApp(make<Builder>([&](BuildContext& c) -> WidgetRef {
      seen = MediaQuery::of(c).platformBrightness;
      return make<MouseRegion>(MouseRegion::Args{
          .cursor = "pointer",
          .child = make<Listener>(Listener::Args{
              .onPointerDown = [&](const PointerEvent&) { ++downs; },
              .behavior = HitTestBehavior::opaque,
              .child = SizedBox::expand()})});
    }));
    // Frames come from the host's frame clock, not from the toolkit clock.
    clock.pump(milliseconds(100));
    EXPECT_EQ(host.presents, 0);
    ASSERT_GE(host.frameRequests, 1);
    host.callbacks->frame(host.callbacks->user_data, 123456);
    EXPECT_EQ(host.presents, 1);
    EXPECT_EQ(host.presentWidth, 80) << "physical pixels at ratio 2";
    EXPECT_EQ(host.presentHeight, 60);
    EXPECT_EQ(host.centerPixel, 0xFFFFFFFFu) << "the view's white background";
    EXPECT_EQ(seen, Brightness::dark);

    host.pointer(AMBREL_POINTER_ADD, 10, 10);
    host.pointer(AMBREL_POINTER_DOWN, 10, 10, AMBREL_BUTTON_PRIMARY);
    host.pointer(AMBREL_POINTER_UP, 10, 10);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(host.cursors, (std::vector<std::string>{"pointer"})) << "repeats are not resent";

    // Nothing changed: the host is not asked for another frame.
    int requests = host.frameRequests;
    host.callbacks->frame(host.callbacks->user_data, 223456);
    EXPECT_EQ(host.frameRequests, requests);
    EXPECT_EQ(host.presents, 1);
  }
  EXPECT_EQ(host.callbacks, nullptr) << "the platform unhooks itself from the view";
  FrameScheduler::instance().reset();
}

TEST(EmbedderPlatformTest, TranslatesHostEvents) {
  AmbrelPointerEvent e{};
  e.phase = AMBREL_POINTER_SCROLL;
  e.kind = AMBREL_DEVICE_TRACKPAD;
  e.x = 3;
  e.y = 4;
  e.scroll_dx = 1;
  e.scroll_dy = -2;
  e.buttons = AMBREL_BUTTON_BACK;
  PointerEvent p = EmbedderPlatform::translatePointer(e, milliseconds(5));
  EXPECT_EQ(p.change, PointerChange::scroll);
  EXPECT_EQ(p.kind, PointerDeviceKind::trackpad);
  EXPECT_EQ(p.position, Offset(3, 4));
  EXPECT_EQ(p.scrollDelta, Offset(1, -2));
  EXPECT_EQ(p.buttons, PointerButtons::back);
  EXPECT_EQ(p.timeStamp, milliseconds(5));

  AmbrelKeyEvent k{};
  k.phase = AMBREL_KEY_REPEAT;
  k.label = "Arrow Left";
  k.character = nullptr;
  k.modifiers = AMBREL_MOD_SHIFT | AMBREL_MOD_CONTROL;
  KeyEvent key = EmbedderPlatform::translateKey(k, Duration::zero());
  EXPECT_EQ(key.phase, KeyPhase::repeat);
  EXPECT_EQ(key.label, "Arrow Left");
  EXPECT_EQ(key.character, "");
  EXPECT_EQ(key.modifiers, KeyModifiers::shift | KeyModifiers::control);

  EXPECT_TRUE(EmbedderPlatform::splitLocales(nullptr).empty());
  EXPECT_EQ(EmbedderPlatform::splitLocales("en-US,,fr "), (std::vector<std::string>{"en-US", "fr"}));
}

}  // namespace
}  // namespace ui
