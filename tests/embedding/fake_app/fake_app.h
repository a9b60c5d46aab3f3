#pragma once

// What the stand-in app records of the view's calls; the tests read it back.

#include <cstdint>
#include <string>
#include <vector>

#include "embedding/include/ambrel/embedder.h"

struct FakeAppState {
  const AmbrelEmbedderApi* api = nullptr;
  int starts = 0;
  int status = 0;  // what the next ambrel_app_main returns
  std::vector<std::string> args;
  int width = 0, height = 0;
  double ratio = 0;
  int metricsCalls = 0;
  int settingsCalls = 0;
  std::string locales;
  bool preferDark = false;
  double textScale = 0;
  std::vector<std::uint64_t> frames;
  std::vector<AmbrelPointerEvent> pointers;
  struct Key {
    AmbrelKeyPhase phase;
    std::string label;
    std::string character;
    std::uint32_t modifiers;
    bool synthesized;
  };
  std::vector<Key> keys;
  std::vector<bool> focus;
  std::vector<std::string> commits;
  std::vector<std::string> preedits;
  std::vector<std::vector<AmbrelPreeditSpan>> preeditSpans;
  std::vector<AmbrelLifecycle> lifecycle;
  // When set, the app asks for a frame on every new size and presents one of this color at
  // that size, the way the toolkit does.
  std::uint32_t frameColor = 0;
};

extern "C" FakeAppState* fake_app_state();
