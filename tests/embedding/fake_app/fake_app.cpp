/*
 * Keeps one record, shared by the whole library, of what the embedder passes to the app, and
 * exports it so that a test can read and preset it. ambrel_app_main clears the record, stores the
 * api pointer and registers the callbacks, which from then on append to the record or overwrite
 * its fields. With a nonzero frameColor the app also answers: new metrics request a frame, and the
 * frame callback presents an image filled with that color through the stored api.
 */
#include "tests/embedding/fake_app/fake_app.h"

#include <vector>

namespace {

FakeAppState& state() {
  static FakeAppState s;
  return s;
}

AmbrelViewCallbacks makeCallbacks() {
  AmbrelViewCallbacks cb{};
  cb.struct_size = sizeof(cb);
  cb.metrics = [](void*, int w, int h, double ratio) {
    state().width = w;
    state().height = h;
    state().ratio = ratio;
    state().metricsCalls++;
    // The size is stored first, so the frame requested here is painted at the new size.
    if (state().frameColor) state().api->request_frame(state().api->embedder);
  };
  cb.frame = [](void*, std::uint64_t t) {
    FakeAppState& s = state();
    s.frames.push_back(t);
    // The time is recorded even without a color, so tests can count frames when nothing is
    // presented.
    if (!s.frameColor) return;
    // The frame is made in device pixels with fractions cut off: 640 by 400 at ratio 1.5 gives 960
    // by 600, with rows of 3840 bytes.
    const int w = static_cast<int>(s.width * s.ratio), h = static_cast<int>(s.height * s.ratio);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h, s.frameColor);
    s.api->present(s.api->embedder, reinterpret_cast<const uint8_t*>(pixels.data()), w, h, w * 4);
  };
  cb.pointer = [](void*, const AmbrelPointerEvent* e) { state().pointers.push_back(*e); };
  cb.key = [](void*, const AmbrelKeyEvent* e) {
    state().keys.push_back({e->phase, e->label ? e->label : "", e->character ? e->character : "",
                            e->modifiers, e->synthesized});
    return true;
  };
  cb.focus = [](void*, bool in) { state().focus.push_back(in); };
  cb.ime_preedit = [](void*, const char* text, int) { state().preedits.emplace_back(text); };
  cb.ime_commit = [](void*, const char* text) { state().commits.emplace_back(text); };
  cb.ime_preedit_styled = [](void*, const char* text, int, const AmbrelPreeditSpan* spans,
                             size_t count) {
    state().preedits.emplace_back(text);
    state().preeditSpans.emplace_back(spans, spans + count);
  };
  cb.lifecycle = [](void*, AmbrelLifecycle s) { state().lifecycle.push_back(s); };
  cb.settings = [](void*, bool dark, bool, const char* locales, double textScale) {
    state().settingsCalls++;
    state().preferDark = dark;
    state().textScale = textScale;
    state().locales = locales ? locales : "";
  };
  return cb;
}

}  // namespace

extern "C" FakeAppState* fake_app_state() {
  return &state();
}

extern "C" int ambrel_app_main(const AmbrelEmbedderApi* api, int argc, const char* const* argv) {
  FakeAppState& s = state();
  // A test sets status and frameColor before the start, so both are read before the reset. Only
  // frameColor is put back; status reads 0 again afterwards.
  int status = s.status;
  std::uint32_t frameColor = s.frameColor;
  s = FakeAppState{};
  s.frameColor = frameColor;
  s.api = api;
  s.starts = 1;
  for (int i = 0; i < argc; ++i) s.args.emplace_back(argv[i]);
  if (argv[argc] != nullptr) s.args.emplace_back("(argv not NULL-terminated)");
  // Static, because the embedder is given a pointer to it that must stay valid after this function
  // returns.
  static AmbrelViewCallbacks callbacks = makeCallbacks();
  api->set_view_callbacks(api->embedder, &callbacks);
  return status;
}
