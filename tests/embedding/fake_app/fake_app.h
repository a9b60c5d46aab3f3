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
  std::vector<std::uint64_t> frames;
  std::vector<AmbrelPointerEvent> pointers;
  struct Key {
    AmbrelKeyPhase phase;
    std::string label;
    std::string character;
    std::uint32_t modifiers;
  };
  std::vector<Key> keys;
  std::vector<bool> focus;
  std::vector<std::string> commits;
  std::vector<std::string> preedits;
};

extern "C" FakeAppState* fake_app_state();
