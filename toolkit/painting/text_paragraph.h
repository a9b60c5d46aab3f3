#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/foundation/geometry.h"
#include "toolkit/foundation/text_direction.h"
#include "toolkit/painting/text_style.h"

using PangoLayout = struct _PangoLayout;
using cairo_t = struct _cairo;

namespace ui {

class Canvas;

// Horizontal placement of lines. start and end follow the paragraph's direction; justify
// stretches every line but the last of each paragraph to the full width.
enum class TextAlign { left, right, center, justify, start, end };

// Which side of a line break a caret at the break belongs to.
enum class TextAffinity { upstream, downstream };

// Offsets count Unicode code points of the paragraph's text (as a Python string does).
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

// A rectangle around a piece of laid-out text, with the direction of the text in it.
struct TextBox {
  double left = 0, top = 0, right = 0, bottom = 0;
  TextDirection direction = TextDirection::ltr;
  Rect toRect() const { return Rect::fromLTRB(left, top, right, bottom); }
};

// The geometry of one laid-out line, in the paragraph's coordinates.
struct LineMetrics {
  int lineNumber = 0;
  int startOffset = 0;     // code points
  int endOffset = 0;       // excluding the line break
  bool hardBreak = false;  // ends with a newline (or is the last line)
  double ascent = 0;
  double descent = 0;
  double height = 0;
  double width = 0;
  double left = 0;
  double top = 0;
  double baseline = 0;  // from the top of the paragraph
};

struct ParagraphStyle {
  TextAlign textAlign = TextAlign::start;
  TextDirection textDirection = TextDirection::ltr;
  // Lines beyond this are not shown (with an ellipsis, the last shown line is elided).
  std::optional<int> maxLines;
  // False: lines break only at newlines.
  bool softWrap = true;
  // Elide the last line that fits with "…".
  bool ellipsis = false;
  double textScaleFactor = 1.0;
  bool operator==(const ParagraphStyle&) const = default;
};

class Paragraph;

// Collects styled runs of text into a paragraph. Styles nest: each pushed style is merged
// onto the one around it, the outermost onto the toolkit's default style.
class ParagraphBuilder {
 public:
  explicit ParagraphBuilder(ParagraphStyle style, TextStyle rootStyle = {});
  void pushStyle(const TextStyle& style);
  void pop();
  void addText(std::string_view utf8);
  // Code points added so far.
  int length() const { return length_; }
  std::unique_ptr<Paragraph> build();

 private:
  ParagraphStyle style_;
  std::vector<TextStyle> stack_;
  std::string text_;
  std::vector<std::pair<std::size_t, TextStyle>> runs_;  // byte start, resolved style
  std::optional<TextStyle> emptyStyle_;
  int length_ = 0;
};

// Text shaped and broken into lines. Layout goes through a cache keyed by the text, the
// styles that change shaping and the width, so that rebuilding the same text costs no
// shaping. Painting never shapes.
class Paragraph {
 public:
  ~Paragraph();
  Paragraph(const Paragraph&) = delete;
  Paragraph& operator=(const Paragraph&) = delete;

  // Breaks lines to fit `maxWidth` (infinite: only at newlines). Text that wrapped or was
  // elided then is `maxWidth` wide; other text is as wide as its longest line, but at least
  // `minWidth`. Alignment places the lines within that width.
  void layout(double maxWidth, double minWidth = 0);

  const std::string& text() const { return text_; }
  int length() const { return length_; }
  const ParagraphStyle& style() const { return style_; }

  double width() const { return width_; }
  double height() const { return height_; }
  double longestLine() const { return longestLine_; }
  // The widest unbreakable piece, and the width with no soft breaks at all.
  double minIntrinsicWidth() const;
  double maxIntrinsicWidth() const;
  double alphabeticBaseline() const { return alphabeticBaseline_; }
  double ideographicBaseline() const { return ideographicBaseline_; }
  double baseline(TextBaseline b) const {
    return b == TextBaseline::alphabetic ? alphabeticBaseline_ : ideographicBaseline_;
  }
  // More lines than maxLines, or an ellipsis was inserted.
  bool didExceedMaxLines() const { return didExceedMaxLines_; }
  int numberOfLines() const { return static_cast<int>(lines_.size()); }
  const std::vector<LineMetrics>& computeLineMetrics() const { return lines_; }

  // The boxes covering the text of [start, end), one or more per line.
  std::vector<TextBox> getBoxesForRange(int start, int end) const;
  // The caret position closest to `position` (paragraph coordinates).
  TextPosition getPositionForOffset(Offset position) const;
  // The top of a caret before the character at `position`, and its height (the line's).
  Offset getOffsetForCaret(const TextPosition& position) const;
  double getFullHeightForCaret(const TextPosition& position) const;
  // The word (or run of spaces / punctuation) around `position`.
  TextRange getWordBoundary(const TextPosition& position) const;
  // The line holding `position`, without its line break.
  TextRange getLineBoundary(const TextPosition& position) const;
  // The index of the line holding `position`.
  int lineForOffset(const TextPosition& position) const;
  // The caret position one grapheme to the right (or left) of `position` on screen, which in
  // right-to-left runs is logically backward. Nothing past either end of the text.
  std::optional<TextPosition> moveVisually(const TextPosition& position, bool right) const;
  // The code point drawn at `position`, or -1 where no text is (around or between lines).
  int characterAt(Offset position) const;

  // Draws the paragraph with its top-left corner at `offset`.
  void paint(Canvas& canvas, Offset offset) const;

  // Code point offset <-> UTF-8 byte index in text().
  int byteIndex(int offset) const;
  int codePointOffset(int byteIndex) const;

  // Cache counters (process-wide), for tests and benchmarks.
  struct CacheStats {
    std::uint64_t hits = 0;
    std::uint64_t misses = 0;
  };
  static CacheStats cacheStats();
  static void clearCache();

 private:
  friend class ParagraphBuilder;
  struct Run {
    std::size_t start = 0;  // byte
    std::size_t end = 0;
    TextStyle style;  // complete
  };
  Paragraph(ParagraphStyle style, std::string text, std::vector<Run> runs, int length);

  // `shownText` replaces the text when an ellipsis was added by hand (see layout()).
  PangoLayout* createLayout(double pangoWidth, bool forIntrinsics,
                            const std::string* shownText = nullptr) const;
  std::string cacheKey(double pangoWidth) const;
  void readMetrics();
  const Run& runAt(std::size_t byte) const;
  enum class PaintPass { background, shadow, glyphs };
  void paintPass(Canvas& canvas, Offset offset, PaintPass pass) const;

  ParagraphStyle style_;
  std::string text_;
  std::vector<Run> runs_;
  int length_ = 0;
  std::string keyPrefix_;

  PangoLayout* layout_ = nullptr;
  double layoutMaxWidth_ = -1;
  double layoutMinWidth_ = -1;
  double width_ = 0;
  // How far lines move from where the shaper aligned them (see layout()).
  double dx_ = 0;
  double height_ = 0;
  double longestLine_ = 0;
  double alphabeticBaseline_ = 0;
  double ideographicBaseline_ = 0;
  bool didExceedMaxLines_ = false;
  std::vector<LineMetrics> lines_;
  mutable std::optional<double> minIntrinsic_;
  mutable std::optional<double> maxIntrinsic_;
};

}  // namespace ui
