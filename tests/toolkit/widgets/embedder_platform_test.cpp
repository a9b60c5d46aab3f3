/*
 * Checks the toolkit's embedder platform from the host's side of its C function table. A fake host
 * fills in the table and the platform registers its view callbacks there; the tests then call
 * those callbacks to push in metrics, settings, frames and input, and read back the presents,
 * cursors and frame requests. The translation of single events, times and preedits is tested
 * directly through static functions, and system back and forward through a headless platform. The
 * frame scheduler is one shared instance, so tests that build a platform reset it before and
 * after.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/foundation/frame_scheduler.h"
#include "toolkit/platform/embedder_platform.h"
#include "toolkit/platform/headless_platform.h"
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
  std::vector<std::vector<int>> regions;  // x, y, w, h of each region present
  AmbrelEmbedderApi api{};

  // The handle is this object's own address under another type. Casting it back gives the host, so
  // the table's lambdas need no captures and convert to plain C function pointers.
  static FakeHost& of(AmbrelEmbedder* e) { return *reinterpret_cast<FakeHost*>(e); }

  // The table stores this object's address, so a host must stay where it was built: a copy's table
  // would still lead to the original.
  FakeHost() {
    api.struct_size = sizeof(api);
    api.abi_version = AMBREL_EMBEDDER_ABI_VERSION;
    api.embedder = reinterpret_cast<AmbrelEmbedder*>(this);
    // Keeps the pointer, not a copy of the callbacks, so a null passed later shows that the
    // platform has let go.
    api.set_view_callbacks = [](AmbrelEmbedder* e, const AmbrelViewCallbacks* c) {
      of(e).callbacks = c;
    };
    api.request_frame = [](AmbrelEmbedder* e) { ++of(e).frameRequests; };
    api.present = [](AmbrelEmbedder* e, const uint8_t* px, int w, int h, int stride) {
      FakeHost& h2 = of(e);
      ++h2.presents;
      h2.presentWidth = w;
      h2.presentHeight = h;
      // The stride is in bytes and a pixel takes four, so for an 8 by 6 frame with stride 32 the
      // centre is row 3, column 4, at byte 3 * 32 + 4 * 4 = 112. Copying the bytes avoids any
      // assumption about their alignment.
      std::memcpy(&h2.centerPixel, px + (h / 2) * stride + (w / 2) * 4, 4);
    };
    api.set_cursor = [](AmbrelEmbedder* e, const char* name) { of(e).cursors.push_back(name); };
    api.present_region = [](AmbrelEmbedder* e, const uint8_t*, int, int, int, int x, int y, int w,
                            int h) {
      of(e).regions.push_back({x, y, w, h});
    };
  }

  // Goes through the registered callbacks, so a platform must be alive. The zeroed event leaves
  // the timestamp at 0, which counts as unknown and maps to the time of delivery.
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
  // Declared outside the block below so that it outlives the platform, which calls into the table
  // once more as it is destroyed.
  FakeHost host;
  {
    EmbedderPlatform platform(&host.api);
    ASSERT_NE(host.callbacks, nullptr);
    // The size is in logical pixels: 40 by 30 at ratio 2 is presented as 80 by 60.
    host.callbacks->metrics(host.callbacks->user_data, 40, 30, 2.0);
    host.callbacks->settings(host.callbacks->user_data, true, true, "de-DE, en-US", 1.5);
    EXPECT_EQ(platform.metrics().size, Size(40, 30));
    EXPECT_EQ(platform.settings().locales, (std::vector<std::string>{"de-DE", "en-US"}));

    WidgetsBinding binding(platform);
    int downs = 0;
    // Starts as light so that dark can only come from the host's settings, read during the build.
    Brightness seen = Brightness::light;
    binding.runApp(make<Builder>([&](BuildContext& c) -> WidgetRef {
      seen = MediaQuery::of(c).platformBrightness;
      return make<MouseRegion>(MouseRegion::Args{
          .cursor = "pointer",
          .child =
              make<Listener>(Listener::Args{.onPointerDown = [&](const PointerEvent&) { ++downs; },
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

// A frame that changed in part reaches the host as that part; a host of an older table, which
// ends before the region present, gets whole frames.
TEST(EmbedderPlatformTest, PartialFramesReachTheHostAsTheirDamage) {
  FrameScheduler::instance().reset();
  std::vector<std::uint32_t> pixels(8 * 6, 0xFF112233u);
  const auto* data = reinterpret_cast<const std::uint8_t*>(pixels.data());
  FakeHost host;
  {
    EmbedderPlatform platform(&host.api);
    // Left, top, right and bottom reach the host as x, y, width and height: 5 - 2 = 3 and 4 - 1 =
    // 3.
    platform.presentRegion(data, 8, 6, 32, Rect::fromLTRB(2, 1, 5, 4));
    EXPECT_EQ(host.regions, (std::vector<std::vector<int>>{{2, 1, 3, 3}}));
    EXPECT_EQ(host.presents, 0);
  }
  FakeHost older;
  // Cuts the declared size just before present_region while the pointer itself stays set, so the
  // platform has to go by struct_size; testing the entry for null would not be enough.
  older.api.struct_size = offsetof(AmbrelEmbedderApi, present_region);
  {
    EmbedderPlatform platform(&older.api);
    platform.presentRegion(data, 8, 6, 32, Rect::fromLTRB(2, 1, 5, 4));
    EXPECT_TRUE(older.regions.empty());
    EXPECT_EQ(older.presents, 1);
    EXPECT_EQ(older.centerPixel, 0xFF112233u);
  }
  FrameScheduler::instance().reset();
}

TEST(EmbedderPlatformTest, TranslatesHostEvents) {
  AmbrelPointerEvent e{};
  e.struct_size = sizeof(e);
  e.phase = AMBREL_POINTER_SCROLL;
  e.kind = AMBREL_DEVICE_TRACKPAD;
  e.timestamp_us = 1'000'000;
  e.x = 3;
  e.y = 4;
  e.scroll_dx = 1;
  e.scroll_dy = -2;
  e.scroll_phase = AMBREL_SCROLL_PHASE_END;
  e.buttons = AMBREL_BUTTON_BACK;
  // The last two arguments are the current time on the toolkit's and on the host's clock. The
  // event is 1,200,000 - 1,000,000 us = 200 ms old, which puts it at 500 - 200 = 300 ms in toolkit
  // time.
  PointerEvent p = EmbedderPlatform::translatePointer(e, milliseconds(500), 1'200'000);
  EXPECT_EQ(p.change, PointerChange::scroll);
  EXPECT_EQ(p.kind, PointerDeviceKind::trackpad);
  EXPECT_EQ(p.position, Offset(3, 4));
  EXPECT_EQ(p.scrollDelta, Offset(1, -2));
  EXPECT_EQ(p.scrollPhase, ScrollPhase::end);
  EXPECT_EQ(p.buttons, PointerButtons::back);
  EXPECT_EQ(p.timeStamp, milliseconds(300)) << "happened 200 ms before it was delivered";

  // A host built before the scroll phase existed sends a shorter struct: the field past its
  // end is not read.
  e.struct_size = offsetof(AmbrelPointerEvent, scroll_phase);
  // The struct still holds the end phase from above, so getting none shows that the size, not the
  // content, decides whether the field is read.
  EXPECT_EQ(EmbedderPlatform::translatePointer(e, milliseconds(500), 1'200'000).scrollPhase,
            ScrollPhase::none);

  AmbrelKeyEvent k{};
  k.struct_size = sizeof(k);
  k.phase = AMBREL_KEY_UP;
  k.label = "Arrow Left";
  k.character = nullptr;
  k.modifiers = AMBREL_MOD_SHIFT | AMBREL_MOD_CONTROL;
  k.synthesized = true;
  KeyEvent key = EmbedderPlatform::translateKey(k, Duration::zero(), 0);
  EXPECT_EQ(key.phase, KeyPhase::up);
  EXPECT_EQ(key.label, "Arrow Left");
  EXPECT_EQ(key.character, "");
  EXPECT_EQ(key.modifiers, KeyModifiers::shift | KeyModifiers::control);
  EXPECT_TRUE(key.synthesized);

  EXPECT_TRUE(EmbedderPlatform::splitLocales(nullptr).empty());
  EXPECT_EQ(EmbedderPlatform::splitLocales("en-US,,fr "),
            (std::vector<std::string>{"en-US", "fr"}));
}

TEST(EmbedderPlatformTest, HostTimesMapOntoToolkitTime) {
  struct Case {
    std::uint64_t hostUs;
    Duration expected;
  };
  // Toolkit time 10 s is host time 50 s.
  const Case cases[] = {
      {49'600'000, milliseconds(9'600)},  // 400 ms old
      {50'000'000, milliseconds(10'000)},
      {50'016'000, milliseconds(10'016)},  // a frame time a little ahead
      {0, milliseconds(10'000)},           // unknown: now
      {1'000, Duration::zero()},           // before the toolkit clock began
  };
  // The age on the host clock is taken off the toolkit's current time: 50,000,000 - 49,600,000 us
  // is 400 ms, and 10 s less that is 9,600 ms. The 1,000 us case would land near -40 s and is held
  // at zero.
  for (const Case& c : cases) {
    EXPECT_EQ(EmbedderPlatform::toToolkitTime(c.hostUs, seconds(10), 50'000'000), c.expected)
        << c.hostUs;
  }
  // Events are never stamped later than their delivery.
  AmbrelPointerEvent e{};
  e.struct_size = sizeof(e);
  e.timestamp_us = 50'016'000;
  // The same host time maps to 10,016 ms in the table above; here it is cut to the delivery time,
  // so a host clock slightly ahead can't date an event in the future.
  EXPECT_EQ(EmbedderPlatform::translatePointer(e, seconds(10), 50'000'000).timeStamp, seconds(10));
}

TEST(EmbedderPlatformTest, PreeditSpansAreClampedToTheText) {
  // Spans are given as start and end in characters, not bytes: the text has 3 characters but 9
  // bytes in UTF-8. So {2, 9} ends at 3 and {-3, 1} starts at 0.
  const AmbrelPreeditSpan spans[] = {
      {0, 2, AMBREL_PREEDIT_UNDERLINE},
      {2, 9, AMBREL_PREEDIT_HIGHLIGHT},         // past the end: cut
      {1, 1, AMBREL_PREEDIT_DOUBLE_UNDERLINE},  // empty: dropped
      {-3, 1, AMBREL_PREEDIT_ERROR_UNDERLINE},
  };
  // The cursor obeys the same limit, 7 becoming 3.
  ImePreedit p = EmbedderPlatform::translatePreedit("にほん", 7, spans, 4);
  EXPECT_EQ(p.text, "にほん");
  EXPECT_EQ(p.cursorChars, 3);
  EXPECT_EQ(p.spans, (std::vector<PreeditSpan>{{0, 2, PreeditStyle::underline},
                                               {2, 3, PreeditStyle::highlight},
                                               {0, 1, PreeditStyle::errorUnderline}}));
}

// Records what reaches the binding's observers and text input client.
struct Recorder : BindingObserver, TextInputClient {
  std::vector<std::string> log;
  bool handleBack = true;
  void didChangeWindowFocus(bool focused) override {
    log.push_back(focused ? "focus in" : "focus out");
  }
  void didChangeAppLifecycle(AppLifecycle state) override {
    // Any state other than hidden and inactive is logged as resumed, so a test about another state
    // needs its own branch here.
    log.push_back(state == AppLifecycle::hidden     ? "hidden"
                  : state == AppLifecycle::inactive ? "inactive"
                                                    : "resumed");
  }
  bool didRequestSystemBack() override {
    log.push_back("back");
    return handleBack;
  }
  bool didRequestSystemForward() override {
    log.push_back("forward");
    return true;
  }
  void onImePreedit(const ImePreedit& p) override {
    log.push_back("preedit " + p.text + " spans " + std::to_string(p.spans.size()));
  }
  void onImeCommit(const std::string& text) override { log.push_back("commit " + text); }
  void onImeDeleteSurrounding(int offset, int count) override {
    log.push_back("delete " + std::to_string(offset) + " " + std::to_string(count));
  }
};

TEST(EmbedderPlatformTest, FocusLifecycleAndInputMethodReachTheBinding) {
  ManualClock clock;
  ScopedClock scoped(clock);
  FrameScheduler::instance().reset();
  FakeHost host;
  EmbedderPlatform platform(&host.api);
  WidgetsBinding binding(platform);
  Recorder recorder;
  binding.addObserver(&recorder);
  // The recorder is attached twice, as observer and as input client, and each link is undone
  // separately below. Both are bare pointers to an object destroyed before the binding, so they
  // are cleared before the test ends.
  binding.setTextInputClient(&recorder);
  const AmbrelViewCallbacks* cb = host.callbacks;
  cb->focus(cb->user_data, true);
  cb->lifecycle(cb->user_data, AMBREL_LIFECYCLE_INACTIVE);
  cb->lifecycle(cb->user_data, AMBREL_LIFECYCLE_HIDDEN);
  cb->lifecycle(cb->user_data, AMBREL_LIFECYCLE_HIDDEN);  // no change, no call
  const AmbrelPreeditSpan span{0, 1, AMBREL_PREEDIT_UNDERLINE};
  cb->ime_preedit_styled(cb->user_data, "ka", 2, &span, 1);
  cb->ime_commit(cb->user_data, "か");
  cb->ime_delete_surrounding(cb->user_data, -1, 1);
  binding.setTextInputClient(nullptr);
  cb->ime_commit(cb->user_data, "lost");  // nobody holds the connection
  EXPECT_EQ(recorder.log,
            (std::vector<std::string>{"focus in", "inactive", "hidden", "preedit ka spans 1",
                                      "commit か", "delete -1 1"}));
  binding.removeObserver(&recorder);
  cb->focus(cb->user_data, false);
  // Still the six entries from before: the removed observer doesn't hear the focus loss.
  EXPECT_EQ(recorder.log.size(), 6u);
  FrameScheduler::instance().reset();
}

TEST(EmbedderPlatformTest, SystemBackAndForwardFromKeysAndMouseButtons) {
  ManualClock clock;
  ScopedClock scoped(clock);
  FrameScheduler::instance().reset();
  HeadlessPlatform platform;
  WidgetsBinding binding(platform);
  Recorder recorder;
  binding.addObserver(&recorder);
  // While this is false the key handler declines, which lets Alt+Left go on to become a back
  // request. The handler captures it by reference, so setting it later takes effect without a new
  // handler.
  bool keyHandled = false;
  binding.keyHandler = [&](const KeyEvent&) { return keyHandled; };

  struct Case {
    const char* name;
    std::function<void()> send;
    std::vector<std::string> expected;
  };
  auto key = [&](const char* label, std::uint32_t modifiers, KeyPhase phase = KeyPhase::down) {
    return [&platform, label, modifiers, phase] {
      KeyEvent k;
      k.phase = phase;
      k.label = label;
      k.modifiers = modifiers;
      platform.sendKey(k);
    };
  };
  auto pointer = [&](PointerChange change, std::uint32_t buttons) {
    return [&platform, change, buttons] {
      PointerEvent p;
      p.change = change;
      p.buttons = buttons;
      platform.sendPointer(p);
    };
  };
  // Order matters: the rows share one binding, and the pointer rows build on the buttons left held
  // by the row before. Only a newly pressed button makes a request, so moving with back still held
  // gives nothing and adding forward gives only "forward". For keys, Num Lock doesn't get in the
  // way of Alt, but Control does.
  const Case cases[] = {
      {"Alt+Left", key("Arrow Left", KeyModifiers::alt), {"back"}},
      {"Alt+Right", key("Arrow Right", KeyModifiers::alt | KeyModifiers::numLock), {"forward"}},
      {"Alt+Left repeat", key("Arrow Left", KeyModifiers::alt, KeyPhase::repeat), {}},
      {"Ctrl+Alt+Left", key("Arrow Left", KeyModifiers::alt | KeyModifiers::control), {}},
      {"Left", key("Arrow Left", 0), {}},
      {"back button", pointer(PointerChange::down, PointerButtons::back), {"back"}},
      {"still held", pointer(PointerChange::move, PointerButtons::back), {}},
      {"forward added",
       pointer(PointerChange::move, PointerButtons::back | PointerButtons::forward),
       {"forward"}},
      {"released", pointer(PointerChange::up, 0), {}},
      {"primary", pointer(PointerChange::down, PointerButtons::primary), {}},
      {"primary up", pointer(PointerChange::up, 0), {}},
  };
  for (const Case& c : cases) {
    recorder.log.clear();
    c.send();
    EXPECT_EQ(recorder.log, c.expected) << c.name;
  }
  // A focused widget that uses Alt+Left keeps it.
  keyHandled = true;
  recorder.log.clear();
  key("Arrow Left", KeyModifiers::alt)();
  EXPECT_TRUE(recorder.log.empty());
  binding.removeObserver(&recorder);
  FrameScheduler::instance().reset();
}

}  // namespace
}  // namespace ui
