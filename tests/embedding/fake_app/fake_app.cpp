#include "tests/embedding/fake_app/fake_app.h"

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
  };
  cb.frame = [](void*, std::uint64_t t) { state().frames.push_back(t); };
  cb.pointer = [](void*, const AmbrelPointerEvent* e) { state().pointers.push_back(*e); };
  cb.key = [](void*, const AmbrelKeyEvent* e) {
    state().keys.push_back(
        {e->phase, e->label ? e->label : "", e->character ? e->character : "", e->modifiers});
    return true;
  };
  cb.focus = [](void*, bool in) { state().focus.push_back(in); };
  cb.ime_preedit = [](void*, const char* text, int) { state().preedits.emplace_back(text); };
  cb.ime_commit = [](void*, const char* text) { state().commits.emplace_back(text); };
  cb.settings = [](void*, bool, bool, const char* locales, double) {
    state().settingsCalls++;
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
  int status = s.status;
  s = FakeAppState{};
  s.api = api;
  s.starts = 1;
  for (int i = 0; i < argc; ++i) s.args.emplace_back(argv[i]);
  if (argv[argc] != nullptr) s.args.emplace_back("(argv not NULL-terminated)");
  static AmbrelViewCallbacks callbacks = makeCallbacks();
  api->set_view_callbacks(api->embedder, &callbacks);
  return status;
}
