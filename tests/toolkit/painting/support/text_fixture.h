#pragma once

// A font with known geometry for text tests: every letter and digit of "Axis Test" is a box
// 0.5 em wide at "wght" 100 (a space 0.25 em), widening linearly to 0.9 em (0.45) at 900.
// A variable font takes its axis from the weight unless variations say otherwise, so the
// styles here ask for weight 100. Registered once per process under that family name.

#include <memory>
#include <string>

#include "toolkit/painting/text_fonts.h"
#include "toolkit/painting/text_paragraph.h"

namespace ui::testing {

inline constexpr const char* kAxisFamily = "Axis Test";

inline void registerAxisFont() {
  static const bool once = [] {
    fonts::registerFile(kAxisFamily, std::string(AMBREL_SOURCE_DIR) +
                                         "/tests/toolkit/painting/support/axis_font.ttf");
    return true;
  }();
  (void)once;
}

// A style in the fixture font at `size` (glyphs are size / 2 wide).
inline TextStyle axisStyle(double size = 10) {
  registerAxisFont();
  TextStyle s;
  s.fontFamily = kAxisFamily;
  s.fontSize = size;
  s.fontWeight = 100;
  return s;
}

inline std::unique_ptr<Paragraph> makeParagraph(const std::string& text, const TextStyle& style,
                                                ParagraphStyle paragraphStyle = {}) {
  ParagraphBuilder b(paragraphStyle, style);
  b.addText(text);
  return b.build();
}

}  // namespace ui::testing
