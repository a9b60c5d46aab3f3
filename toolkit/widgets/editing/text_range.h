#pragma once

namespace ui {

// Which side of a line break a caret at the break belongs to.
enum class TextAffinity { upstream, downstream };

// Offsets count Unicode code points of the text (as a Python string does).
struct TextPosition {
  int offset = 0;
  TextAffinity affinity = TextAffinity::downstream;
  bool operator==(const TextPosition&) const = default;
};

// [start, end) in code points; -1/-1 is "no range".
struct TextRange {
  int start = -1;
  int end = -1;
  bool isValid() const { return start >= 0 && end >= 0; }
  bool isCollapsed() const { return start == end; }
  bool operator==(const TextRange&) const = default;
};

}  // namespace ui
