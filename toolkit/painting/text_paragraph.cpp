/*
 * Turns styled UTF-8 text into placed lines through Pango and answers questions about carets,
 * selections, hits and natural widths. The builder keeps a stack of styles and records runs by
 * byte offset, which build() hands to a Paragraph. layout() takes a shaped layout from a
 * process-wide cache or makes one, readMetrics() copies its visible lines into lines_, and those
 * are then shifted to their final alignment. Caret and hit queries read layout_ and lines_, so
 * they need layout() first, while intrinsic widths and word boundaries can shape the text
 * themselves. Public offsets count code points but Pango and the runs count bytes; byteIndex() and
 * codePointOffset() convert.
 */
#include "toolkit/painting/text_paragraph.h"

#include <glib.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <unordered_map>

#include "toolkit/painting/text_fonts.h"
#include "toolkit/painting/text_pango.h"

namespace ui {

using detail::fromPango;
using detail::toPango;

namespace {

// ---- Layout cache ------------------------------------------------------------------------
// Shaped layouts are shared between paragraphs with equal keys and never changed after they
// are made, so a hit is always safe to use as it is.
class LayoutCache {
 public:
  // Adding entry 1025 drops the one that was used longest ago.
  static constexpr std::size_t kCapacity = 1024;

  // A hit moves the key to the front of order_ and returns a new reference, which the caller must
  // release.
  PangoLayout* find(const std::string& key) {
    auto it = map_.find(key);
    if (it == map_.end()) {
      ++stats_.misses;
      return nullptr;
    }
    ++stats_.hits;
    order_.splice(order_.begin(), order_, it->second.position);
    return PANGO_LAYOUT(g_object_ref(it->second.layout));
  }

  // Takes a reference of its own, so the caller's stays valid even if the entry is evicted later.
  // A key that is already present keeps its old layout.
  void insert(const std::string& key, PangoLayout* layout) {
    if (map_.count(key)) return;
    order_.push_front(key);
    map_.emplace(key, Entry{PANGO_LAYOUT(g_object_ref(layout)), order_.begin()});
    while (map_.size() > kCapacity) {
      auto last = map_.find(order_.back());
      // The layout is released before its entry goes, and the key leaves the list last because the
      // lookup above reads it. Paragraphs that still hold the layout keep it alive.
      g_object_unref(last->second.layout);
      map_.erase(last);
      order_.pop_back();
    }
  }

  // Drops the cache's own references only; the hit and miss counts carry on.
  void clear() {
    for (auto& [key, entry] : map_) g_object_unref(entry.layout);
    map_.clear();
    order_.clear();
  }

  Paragraph::CacheStats stats_;

 private:
  struct Entry {
    PangoLayout* layout;
    // List iterators survive splices and the removal of other nodes, so this stays right while the
    // order changes.
    std::list<std::string>::iterator position;
  };
  std::unordered_map<std::string, Entry> map_;
  // Most recently used key first; it holds exactly the keys of map_.
  std::list<std::string> order_;
};

LayoutCache& cache() {
  static LayoutCache c;
  return c;
}

// Builds a description that the caller must free. The size is absolute, so no points-to-pixels
// conversion applies: 14 px at scale 1.5 becomes 14 * 1.5 * 1024 = 21504 Pango units.
PangoFontDescription* fontDescription(const TextStyle& s, double scale) {
  PangoFontDescription* d = pango_font_description_new();
  std::string families;
  for (const auto& f : s.families()) {
    if (!families.empty()) families += ',';
    families += f;
  }
  if (families.empty()) families = kDefaultFontFamily;
  pango_font_description_set_family(d, families.c_str());
  pango_font_description_set_absolute_size(d, s.effectiveFontSize() * scale * PANGO_SCALE);
  pango_font_description_set_weight(
      d, static_cast<PangoWeight>(std::clamp(s.fontWeight.value_or(400), 100, 1000)));
  pango_font_description_set_style(
      d, s.fontStyle == FontStyle::italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  if (s.fontVariations && !s.fontVariations->empty()) {
    std::string v;
    for (const auto& fv : *s.fontVariations) {
      if (fv.axis.size() != 4) continue;  // axes are four-letter tags
      if (!v.empty()) v += ',';
      v += fv.axis + "=" + std::to_string(fv.value);
    }
    if (!v.empty()) pango_font_description_set_variations(d, v.c_str());
  }
  return d;
}

// Start and end are byte offsets, end excluded. The list takes ownership of the attribute, so
// callers must not free it.
void addAttr(PangoAttrList* list, PangoAttribute* a, std::size_t start, std::size_t end) {
  a->start_index = static_cast<guint>(start);
  a->end_index = static_cast<guint>(end);
  pango_attr_list_insert(list, a);
}

// True at the end of the text, at a newline or carriage return, and at U+2028, which takes three
// bytes in UTF-8. The size test comes first because the later reads need a byte inside the text.
bool isLineSeparator(const std::string& text, std::size_t byte) {
  if (byte >= text.size()) return true;
  if (text[byte] == '\n' || text[byte] == '\r') return true;
  return text.compare(byte, 3, "\xE2\x80\xA8") == 0;
}

}  // namespace

// ---- Builder -----------------------------------------------------------------------------

ParagraphBuilder::ParagraphBuilder(ParagraphStyle style, TextStyle rootStyle) : style_(style) {
  // The bottom entry has every gap filled from the fallback style, and pop() never removes it, so
  // stack_.back() is always valid.
  stack_.push_back(rootStyle.withDefaults(TextStyle::fallback()));
}

void ParagraphBuilder::pushStyle(const TextStyle& style) {
  // An inheriting style is laid over the current top; any other starts afresh from the fallback
  // and ignores what was pushed before.
  stack_.push_back(style.inherit ? stack_.back().merge(style)
                                 : style.withDefaults(TextStyle::fallback()));
  // Until text arrives, the outermost style pushed decides how tall an empty paragraph is.
  if (runs_.empty() && !emptyStyle_) emptyStyle_ = stack_.back();
}

void ParagraphBuilder::pop() {
  if (stack_.size() > 1) stack_.pop_back();
}

void ParagraphBuilder::addText(std::string_view utf8) {
  if (utf8.empty()) return;
  std::string piece(utf8);
  // Pango and the code point walks below need valid UTF-8, so bad bytes are replaced here. Each
  // call is checked by itself, so a character must not be split between two calls.
  if (!g_utf8_validate(piece.data(), static_cast<gssize>(piece.size()), nullptr)) {
    gchar* valid = g_utf8_make_valid(piece.data(), static_cast<gssize>(piece.size()));
    piece = valid;
    g_free(valid);
  }
  // With an ellipsis the line limit must cover the whole text; the shaper counts lines per
  // paragraph, so newlines become line separators (one code point each, offsets unchanged).
  if (style_.ellipsis) {
    std::string converted;
    converted.reserve(piece.size());
    for (char c : piece) {
      if (c == '\n') {
        converted += "\xE2\x80\xA8";
      } else {
        converted += c;
      }
    }
    piece.swap(converted);
  }
  // A run begins only where the style differs from the last run's, so adding "ab" and then "cd" in
  // one style gives a single run. Its start is the text size before the piece is appended, hence
  // the order of these steps.
  if (runs_.empty() || !(runs_.back().second == stack_.back())) {
    runs_.emplace_back(text_.size(), stack_.back());
  }
  text_ += piece;
  // Counts code points, unlike text_.size(), which counts bytes.
  length_ += static_cast<int>(g_utf8_strlen(piece.data(), static_cast<gssize>(piece.size())));
}

// Each run ends where the next begins: starts 0 and 5 in a 9-byte text give [0, 5) and [5, 9). The
// text is moved out, so this is the builder's last call.
std::unique_ptr<Paragraph> ParagraphBuilder::build() {
  std::vector<Paragraph::Run> runs;
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    const std::size_t end = i + 1 < runs_.size() ? runs_[i + 1].first : text_.size();
    runs.push_back(Paragraph::Run{runs_[i].first, end, runs_[i].second});
  }
  // An empty paragraph still has the height of a line in its style.
  if (runs.empty()) runs.push_back(Paragraph::Run{0, 0, emptyStyle_.value_or(stack_.front())});
  return std::unique_ptr<Paragraph>(
      new Paragraph(style_, std::move(text_), std::move(runs), length_));
}

// ---- Paragraph ---------------------------------------------------------------------------

Paragraph::Paragraph(ParagraphStyle style, std::string text, std::vector<Run> runs, int length)
    : style_(style), text_(std::move(text)), runs_(std::move(runs)), length_(length) {
  // The prefix holds what shapes the layout apart from width and font generation, which cacheKey()
  // adds. A new style property that affects the layout must be added here too, or paragraphs that
  // differ in it would share one layout.
  keyPrefix_.reserve(text_.size() + 32 * runs_.size() + 32);
  keyPrefix_ += std::to_string(static_cast<int>(style_.textAlign));
  keyPrefix_ += style_.textDirection == TextDirection::rtl ? 'r' : 'l';
  keyPrefix_ += style_.softWrap ? 'w' : 'n';
  keyPrefix_ += style_.ellipsis ? 'e' : '-';
  // No line limit is written as 0, so after the alignment number a left-to-right, wrapping, elided
  // paragraph of two lines reads "lwe2*".
  keyPrefix_ += std::to_string(style_.maxLines.value_or(0));
  keyPrefix_ += '*';
  keyPrefix_ += std::to_string(style_.textScaleFactor);
  for (const Run& r : runs_) {
    keyPrefix_ += '|';
    keyPrefix_ += std::to_string(r.start);
    r.style.appendLayoutKey(keyPrefix_);
  }
  keyPrefix_ += '\x1e';
  keyPrefix_ += text_;
}

Paragraph::~Paragraph() {
  if (layout_) g_object_unref(layout_);
}

Paragraph::CacheStats Paragraph::cacheStats() {
  return cache().stats_;
}
void Paragraph::clearCache() {
  cache().clear();
}

// The width is in Pango units, so 100 px starts the key with "102400@". Registering a font raises
// the generation, after which older layouts are no longer found and age out of the cache.
std::string Paragraph::cacheKey(double pangoWidth) const {
  std::string key = std::to_string(static_cast<long long>(pangoWidth));
  key += '@';
  key += std::to_string(fonts::generation());
  key += keyPrefix_;
  return key;
}

// Returns a reference the caller must release. For intrinsic widths, justification and ellipsis
// are left out, since they would change the width being measured. The shown text, when given, must
// be a prefix of text_ plus an ellipsis: the run offsets still refer to text_.
PangoLayout* Paragraph::createLayout(double pangoWidth, bool forIntrinsics,
                                     const std::string* shownText) const {
  std::string key = cacheKey(pangoWidth) + (forIntrinsics ? "#i" : "");
  // The size is enough to tell shown texts apart, because the full text is already in the key and
  // each one is a prefix of it with the same ending.
  if (shownText) key += "#e" + std::to_string(shownText->size());
  if (PangoLayout* hit = cache().find(key)) return hit;

  const std::string& text = shownText ? *shownText : text_;
  PangoLayout* layout = pango_layout_new(detail::pangoContext(style_.textDirection));
  // Otherwise Pango would take the direction from the text's own letters and override the
  // paragraph's.
  pango_layout_set_auto_dir(layout, FALSE);
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  const double scale = style_.textScaleFactor;

  // Covers text without a run attribute, above all an empty paragraph, whose single line gets its
  // height from this font.
  PangoFontDescription* rootDesc = fontDescription(runs_.front().style, scale);
  pango_layout_set_font_description(layout, rootDesc);
  pango_font_description_free(rootDesc);

  PangoAttrList* attrs = pango_attr_list_new();
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    const Run& r = runs_[i];
    if (r.start == r.end) continue;
    const TextStyle& s = r.style;
    PangoFontDescription* desc = fontDescription(s, scale);
    addAttr(attrs, pango_attr_font_desc_new(desc), r.start, r.end);
    pango_font_description_free(desc);
    // Runs are told apart by a color that nobody draws: it keeps each run in glyph items of
    // its own, so painting can give each its own style.
    addAttr(attrs, pango_attr_foreground_new(static_cast<guint16>(i & 0xFFFF), 0, 0), r.start,
            r.end);
    const double letter = s.letterSpacing.value_or(0) * scale;
    if (letter != 0) addAttr(attrs, pango_attr_letter_spacing_new(toPango(letter)), r.start, r.end);
    // Word spacing is made from letter spacing on each plain space. It is added after the run's
    // own letter spacing and replaces it there, so it must hold the sum: letter 1 and word 4 give
    // each space 5.
    const double word = s.wordSpacing.value_or(0) * scale;
    if (word != 0) {
      for (std::size_t b = r.start; b < r.end; ++b) {
        if (text_[b] == ' ') {
          addAttr(attrs, pango_attr_letter_spacing_new(toPango(letter + word)), b, b + 1);
        }
      }
    }
    if (s.height && *s.height > 0) {
      addAttr(
          attrs,
          pango_attr_line_height_new_absolute(toPango(*s.height * s.effectiveFontSize() * scale)),
          r.start, r.end);
    }
  }
  // An empty text has no run to carry the line height, and its one line would take the
  // font's natural height: give it the first style's, as a typed character's line has.
  const TextStyle& first = runs_.front().style;
  if (text.empty() && first.height && *first.height > 0) {
    addAttr(attrs,
            pango_attr_line_height_new_absolute(
                toPango(*first.height * first.effectiveFontSize() * scale)),
            0, PANGO_ATTR_INDEX_TO_TEXT_END);
  }
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);

  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  // The value is already in Pango units; -1 turns wrapping off, leaving only the breaks in the
  // text.
  pango_layout_set_width(layout, pangoWidth < 0 ? -1 : static_cast<int>(pangoWidth));
  const bool rtl = style_.textDirection == TextDirection::rtl;
  PangoAlignment align = rtl ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT;
  switch (style_.textAlign) {
    case TextAlign::left:
      align = PANGO_ALIGN_LEFT;
      break;
    case TextAlign::right:
      align = PANGO_ALIGN_RIGHT;
      break;
    case TextAlign::center:
      align = PANGO_ALIGN_CENTER;
      break;
    case TextAlign::end:
      align = rtl ? PANGO_ALIGN_LEFT : PANGO_ALIGN_RIGHT;
      break;
    // Both keep the side that the text direction chose above.
    case TextAlign::justify:
    case TextAlign::start:
      break;
  }
  pango_layout_set_alignment(layout, align);
  if (style_.textAlign == TextAlign::justify && !forIntrinsics) {
    pango_layout_set_justify(layout, TRUE);
  }
  if (style_.ellipsis && !forIntrinsics && pangoWidth >= 0) {
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    // A negative height counts lines: a limit of 3 gives -3. Without a limit it is -1, so an
    // elided paragraph then shows one line.
    pango_layout_set_height(layout, -std::max(1, style_.maxLines.value_or(1)));
  }
  // Stored only once it is fully set up, since shared layouts must not change afterwards.
  cache().insert(key, layout);
  return layout;
}

void Paragraph::layout(double maxWidth, double minWidth) {
  // Written as a negated test so that NaN becomes 0 as well as negative widths.
  if (!(maxWidth >= 0)) maxWidth = 0;
  if (!(minWidth >= 0)) minWidth = 0;
  // The std::clamp further down requires that the minimum not exceed the maximum.
  minWidth = std::min(minWidth, maxWidth);
  // Equal widths keep the present layout, even when a font has been registered since.
  if (layout_ && maxWidth == layoutMaxWidth_ && minWidth == layoutMinWidth_) return;
  layoutMaxWidth_ = maxWidth;
  layoutMinWidth_ = minWidth;

  // An ellipsis needs a width to cut at, so it sets one even when soft wrapping is off. An
  // unbounded width gives no limit to either.
  const bool wraps = (style_.softWrap || style_.ellipsis) && std::isfinite(maxWidth);
  // Rounded down so that lines never exceed the width offered: 33.3 px is 34099.2 units and
  // becomes 34099.
  const double pangoWidth = wraps ? std::floor(maxWidth * PANGO_SCALE) : -1;
  PangoLayout* next = createLayout(pangoWidth, false);
  if (layout_) g_object_unref(layout_);
  layout_ = next;
  readMetrics();
  if (style_.ellipsis && pangoWidth >= 0 && !pango_layout_is_ellipsized(layout_) &&
      !lines_.empty()) {
    // The shaper elides the last allowed line only when the rest overflows its width; when
    // the rest is cut off by line breaks instead, the ellipsis goes after the last shown
    // line by hand (and the shaper elides that line if the ellipsis no longer fits).
    PangoLayoutLine* last = pango_layout_get_line_readonly(layout_, numberOfLines() - 1);
    const std::size_t lastStart = static_cast<std::size_t>(last->start_index);
    const std::size_t lastEnd = lastStart + static_cast<std::size_t>(last->length);
    const std::size_t separator = text_.find("\xE2\x80\xA8", lastStart);
    // The break must lie in the last shown line or directly after it, with text behind it. For
    // "one", a separator and "two" at one line, it is at byte 3 of 9, so "one" is shown with an
    // ellipsis.
    if (separator != std::string::npos && separator < lastEnd + 3 && separator + 3 < text_.size()) {
      std::string shown = text_.substr(0, separator) + "\xE2\x80\xA6";
      PangoLayout* elided = createLayout(pangoWidth, false, &shown);
      g_object_unref(layout_);
      layout_ = elided;
      readMetrics();
      // Set after readMetrics(), which resets the flag from the layout; this shorter text may fit
      // and so not count as elided there.
      didExceedMaxLines_ = true;
    }
  }
  if (didExceedMaxLines_ && style_.ellipsis && !lines_.empty()) {
    // The elided text belongs to the last line.
    lines_.back().endOffset = length_;
    // Keeps a caret at the end of the text on this line. The overflow is still seen below through
    // didExceedMaxLines_.
    lines_.back().hardBreak = true;
  }

  // Text that had to wrap or be elided wants more than the width offered, so it takes all of
  // it; otherwise the paragraph hugs its longest line.
  const bool wrapped =
      didExceedMaxLines_ ||
      std::any_of(lines_.begin(), lines_.end(), [](const LineMetrics& m) { return !m.hardBreak; });
  width_ =
      wrapped && std::isfinite(maxWidth) ? maxWidth : std::clamp(longestLine_, minWidth, maxWidth);
  // Lines were placed in the shaper's width (the wrap width, or the longest line when nothing
  // wraps); the paragraph may be narrower or wider, so aligned lines move by the difference.
  const double shaperWidth = pangoWidth >= 0 ? pangoWidth / PANGO_SCALE : longestLine_;
  const bool rtl = style_.textDirection == TextDirection::rtl;
  double factor = rtl ? 1 : 0;
  switch (style_.textAlign) {
    case TextAlign::left:
      factor = 0;
      break;
    case TextAlign::right:
      factor = 1;
      break;
    case TextAlign::center:
      factor = 0.5;
      break;
    case TextAlign::end:
      factor = rtl ? 0 : 1;
      break;
    case TextAlign::start:
    case TextAlign::justify:
      break;
  }
  // A centered 80 px line in a 200 px wrap width was placed at 60. When the paragraph hugs it, dx
  // is (80 - 200) * 0.5 = -60 and the line moves to 0.
  const double dx = (width_ - shaperWidth) * factor;
  if (dx != 0) {
    for (LineMetrics& m : lines_) m.left += dx;
  }
  // Kept for getBoxesForRange(), whose positions come straight from the shared layout, which
  // cannot be shifted itself.
  dx_ = dx;
}

// Rebuilds the line list and paragraph measures from layout_. Line positions are still the
// shaper's here; layout() shifts them afterwards.
void Paragraph::readMetrics() {
  lines_.clear();
  didExceedMaxLines_ = pango_layout_is_ellipsized(layout_);
  const int count = pango_layout_get_line_count(layout_);
  // Without an ellipsis Pango lays out all lines, and the limit is applied here by reading fewer.
  // At least one line is kept, even for a limit of 0.
  const int visible = style_.maxLines ? std::min(count, std::max(1, *style_.maxLines)) : count;
  if (count > visible) didExceedMaxLines_ = true;

  PangoLayoutIter* it = pango_layout_get_iter(layout_);
  int index = 0;
  int byteCursor = 0;
  int offsetCursor = 0;
  do {
    if (index >= visible) break;
    PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(it, nullptr, &logical);
    const int baseline = pango_layout_iter_get_baseline(it);
    LineMetrics m;
    m.lineNumber = index;
    // Offsets advance incrementally: lines come in text order.
    offsetCursor +=
        static_cast<int>(g_utf8_strlen(text_.data() + byteCursor, line->start_index - byteCursor));
    byteCursor = line->start_index;
    m.startOffset = offsetCursor;
    m.endOffset = m.startOffset +
                  static_cast<int>(g_utf8_strlen(text_.data() + line->start_index, line->length));
    const std::size_t end = static_cast<std::size_t>(line->start_index + line->length);
    m.hardBreak = isLineSeparator(text_, end);
    // A line separator that stands for a newline stays inside its line: leave it out.
    if (end >= 3 && end <= text_.size() && text_.compare(end - 3, 3, "\xE2\x80\xA8") == 0) {
      // With "a", a separator and "b", the first line spans 4 bytes but two code points, so its
      // end goes from 2 back to 1.
      m.endOffset -= 1;
      m.hardBreak = true;
    }
    m.top = fromPango(logical.y);
    m.baseline = fromPango(baseline);
    // Measured from the line box, so ascent and descent always add up to the height, including any
    // set line height.
    m.ascent = m.baseline - m.top;
    m.height = fromPango(logical.height);
    m.descent = m.height - m.ascent;
    m.left = fromPango(logical.x);
    m.width = fromPango(logical.width);
    lines_.push_back(m);
    ++index;
  } while (pango_layout_iter_next_line(it));
  pango_layout_iter_free(it);

  longestLine_ = 0;
  for (const LineMetrics& m : lines_) longestLine_ = std::max(longestLine_, m.width);
  // Ends at the last visible line, so lines beyond the limit take no space.
  height_ = lines_.empty() ? 0 : lines_.back().top + lines_.back().height;
  alphabeticBaseline_ = lines_.empty() ? 0 : lines_.front().baseline;
  ideographicBaseline_ = lines_.empty() ? 0 : lines_.front().baseline + lines_.front().descent;
}

// Width of the longest line when only the breaks in the text apply. It is worked out once and
// kept, does not need layout(), and counts lines past the line limit too.
double Paragraph::maxIntrinsicWidth() const {
  if (!maxIntrinsic_) {
    PangoLayout* l = createLayout(-1, true);
    PangoRectangle logical;
    pango_layout_get_extents(l, nullptr, &logical);
    maxIntrinsic_ = fromPango(logical.width);
    g_object_unref(l);
  }
  return *maxIntrinsic_;
}

// Finds the widest piece that cannot be broken: in "to be here" the pieces are "to", "be" and
// "here", and the widest of them is the result.
double Paragraph::minIntrinsicWidth() const {
  if (minIntrinsic_) return *minIntrinsic_;
  PangoLayout* l = createLayout(-1, true);
  int n = 0;
  // There is one entry per code point plus one for the end. The array belongs to the layout, so
  // the layout is released only after the loop.
  const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(l, &n);
  // Byte index of every code point, walked once.
  std::vector<int> byteOf;
  byteOf.reserve(static_cast<std::size_t>(length_) + 1);
  for (const char* p = text_.data(); p < text_.data() + text_.size(); p = g_utf8_next_char(p)) {
    byteOf.push_back(static_cast<int>(p - text_.data()));
  }
  // An extra entry for the end of the text lets a piece that closes there look up its end byte.
  byteOf.push_back(static_cast<int>(text_.size()));
  const int chars = static_cast<int>(byteOf.size()) - 1;

  double widest = 0;
  const int lineCount = pango_layout_get_line_count(l);
  int lineStartChar = 0;
  for (int li = 0; li < lineCount; ++li) {
    PangoLayoutLine* line = pango_layout_get_line_readonly(l, li);
    while (lineStartChar < chars && byteOf[lineStartChar] < line->start_index) ++lineStartChar;
    int lineEndChar = lineStartChar;
    while (lineEndChar < chars && byteOf[lineEndChar] < line->start_index + line->length) {
      ++lineEndChar;
    }
    int segStart = lineStartChar;
    for (int c = lineStartChar + 1; c <= lineEndChar; ++c) {
      // A piece closes where a line may break before c, or at the end of the line.
      if (c < lineEndChar && (c >= n || !attrs[c].is_line_break)) continue;
      // Trailing white space does not count towards a piece's width: "to " covers characters 0 to
      // 3 and is measured as 0 to 2.
      int e = c;
      while (e > segStart && e - 1 < n && attrs[e - 1].is_white) --e;
      if (e > segStart) {
        int* ranges = nullptr;
        int count = 0;
        // Text of mixed direction can give several ranges, each a left and right pair, so their
        // widths are added up.
        pango_layout_line_get_x_ranges(line, byteOf[segStart], byteOf[e], &ranges, &count);
        double w = 0;
        for (int r = 0; r < count; ++r) w += fromPango(ranges[2 * r + 1] - ranges[2 * r]);
        g_free(ranges);
        widest = std::max(widest, w);
      }
      segStart = c;
    }
    lineStartChar = lineEndChar;
  }
  g_object_unref(l);
  minIntrinsic_ = widest;
  return widest;
}

// Walks from the start of the text, so its cost grows with the offset. In "éa" offset 1 is byte 2,
// as the first letter takes two bytes.
int Paragraph::byteIndex(int offset) const {
  offset = std::clamp(offset, 0, length_);
  return static_cast<int>(g_utf8_offset_to_pointer(text_.data(), offset) - text_.data());
}

int Paragraph::codePointOffset(int byte) const {
  byte = std::clamp(byte, 0, static_cast<int>(text_.size()));
  return static_cast<int>(g_utf8_pointer_to_offset(text_.data(), text_.data() + byte));
}

std::optional<TextPosition> Paragraph::moveVisually(const TextPosition& position,
                                                    bool right) const {
  if (!layout_) return std::nullopt;
  const int from = byteIndex(position.offset);
  // A caret after the last character of a line is the trailing edge of that character.
  int index = from;
  int trailing = 0;
  // Offset 5 with upstream affinity is passed as character 4 with a trailing edge, which keeps the
  // caret on the line it ends.
  if (position.affinity == TextAffinity::upstream && position.offset > 0) {
    index = byteIndex(position.offset - 1);
    trailing = 1;
  }
  int next = 0;
  int nextTrailing = 0;
  pango_layout_move_cursor_visually(layout_, TRUE, index, trailing, right ? 1 : -1, &next,
                                    &nextTrailing);
  // Pango reports a move past the start as a negative index and past the end as G_MAXINT; there is
  // no position to return then.
  if (next < 0 || next == G_MAXINT) return std::nullopt;
  const char* at =
      text_.data() + std::min<std::size_t>(static_cast<std::size_t>(next), text_.size());
  const char* end = text_.data() + text_.size();
  // The trailing count says how many characters lie between the returned index and the caret, so
  // step over them without passing the end.
  for (int i = 0; i < nextTrailing && at < end; ++i) at = g_utf8_next_char(at);
  const int offset = codePointOffset(static_cast<int>(at - text_.data()));
  return TextPosition{offset, nextTrailing > 0 ? TextAffinity::upstream : TextAffinity::downstream};
}

int Paragraph::lineForOffset(const TextPosition& position) const {
  if (lines_.empty()) return 0;
  const int offset = std::clamp(position.offset, 0, length_);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const LineMetrics& m = lines_[i];
    const bool last = i + 1 == lines_.size();
    // At a soft break the downstream caret starts the next line, the upstream one ends this.
    if (offset < m.endOffset || last) return static_cast<int>(i);
    if (offset == m.endOffset) {
      if (m.hardBreak || position.affinity == TextAffinity::upstream) return static_cast<int>(i);
    }
  }
  return static_cast<int>(lines_.size()) - 1;
}

// Takes code point offsets, end excluded, and gives a box for each unbroken stretch on each
// visible line. A reversed or empty range gives none.
std::vector<TextBox> Paragraph::getBoxesForRange(int start, int end) const {
  std::vector<TextBox> boxes;
  if (!layout_) return boxes;
  start = std::clamp(start, 0, length_);
  end = std::clamp(end, 0, length_);
  if (start >= end) return boxes;
  const int s = byteIndex(start);
  const int e = byteIndex(end);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout_, static_cast<int>(i));
    const int ls = line->start_index;
    const int le = line->start_index + line->length;
    const int from = std::max(s, ls);
    const int to = std::min(e, le);
    if (from >= to) continue;
    int* ranges = nullptr;
    int count = 0;
    pango_layout_line_get_x_ranges(line, from, to, &ranges, &count);
    for (int r = 0; r < count; ++r) {
      TextBox b;
      // These ranges are measured from the layout's edge and already include the line's alignment,
      // so only the later shift is added, not the line's left.
      b.left = fromPango(ranges[2 * r]) + dx_;
      b.right = fromPango(ranges[2 * r + 1]) + dx_;
      b.top = lines_[i].top;
      b.bottom = lines_[i].top + lines_[i].height;
      b.direction =
          line->resolved_dir == PANGO_DIRECTION_RTL ? TextDirection::rtl : TextDirection::ltr;
      boxes.push_back(b);
    }
    g_free(ranges);
  }
  return boxes;
}

TextPosition Paragraph::getPositionForOffset(Offset position) const {
  if (!layout_ || lines_.empty()) return {};
  // Points above or below the shown lines map into the first or last of them.
  const LineMetrics& last = lines_.back();
  // The small margin keeps the point above the bottom edge of the last line.
  double y = std::clamp(position.dy, lines_.front().top, last.top + last.height - 1e-3);
  int lineIndex = 0;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (y >= lines_[i].top) lineIndex = static_cast<int>(i);
  }
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout_, lineIndex);
  const LineMetrics& m = lines_[static_cast<std::size_t>(lineIndex)];
  int index = 0, trailing = 0;
  pango_layout_line_x_to_index(line, toPango(position.dx - m.left), &index, &trailing);
  int offset = codePointOffset(index);
  // Trailing counts the characters of the grapheme the point is past the middle of.
  offset = std::min(length_, offset + trailing);
  TextPosition result{offset, TextAffinity::downstream};
  // At a soft break the same offset also starts the next line; upstream keeps the caret on the
  // line that was hit.
  if (offset == m.endOffset && !m.hardBreak) result.affinity = TextAffinity::upstream;
  // A separator kept inside the line can yield an offset behind it, which would put the caret on
  // the next line.
  if (m.hardBreak && offset > m.endOffset) result.offset = m.endOffset;
  return result;
}

Offset Paragraph::getOffsetForCaret(const TextPosition& position) const {
  if (!layout_ || lines_.empty()) return {};
  const int offset = std::clamp(position.offset, 0, length_);
  const int lineIndex = lineForOffset({offset, position.affinity});
  const LineMetrics& m = lines_[static_cast<std::size_t>(lineIndex)];
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout_, lineIndex);
  int x = 0;
  const int byte = byteIndex(offset);
  // The caret after the last character of a line sits at that character's trailing edge.
  const bool lineEnd = offset >= m.endOffset && offset > m.startOffset;
  if (lineEnd) {
    pango_layout_line_index_to_x(line, byteIndex(offset - 1), TRUE, &x);
  } else {
    pango_layout_line_index_to_x(line, byte, FALSE, &x);
  }
  // The x here is relative to the line's own left edge, which already includes the alignment
  // shift.
  return Offset(m.left + fromPango(x), m.top);
}

double Paragraph::getFullHeightForCaret(const TextPosition& position) const {
  if (lines_.empty()) return 0;
  return lines_[static_cast<std::size_t>(lineForOffset(position))].height;
}

TextRange Paragraph::getWordBoundary(const TextPosition& position) const {
  if (length_ == 0) return {0, 0};
  // Both branches yield a reference of our own, so the single release below fits either.
  PangoLayout* l = layout_ ? PANGO_LAYOUT(g_object_ref(layout_)) : createLayout(-1, true);
  int n = 0;
  const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(l, &n);
  int c = std::clamp(position.offset, 0, length_);
  // At the end of the text, or upstream, the character before the caret decides. In "one two"
  // offset 3 gives {0, 3} upstream and the space, {3, 4}, downstream.
  if (c == length_ || (position.affinity == TextAffinity::upstream && c > 0)) --c;
  // An elided layout can hold fewer characters than text_, so indexes are checked against the
  // attribute count.
  auto boundary = [&](int i) { return i < n && (attrs[i].is_word_start || attrs[i].is_word_end); };
  int s = c;
  while (s > 0 && !boundary(s)) --s;
  int e = c + 1;
  while (e < length_ && !boundary(e)) ++e;
  g_object_unref(l);
  return {s, e};
}

// The newline that ends a line is not part of its range.
TextRange Paragraph::getLineBoundary(const TextPosition& position) const {
  if (lines_.empty()) return {0, 0};
  const LineMetrics& m = lines_[static_cast<std::size_t>(lineForOffset(position))];
  return {m.startOffset, m.endOffset};
}

// Finds the character under a point. Unlike getPositionForOffset() it does not snap to the nearest
// line: a point beside or outside the text gives -1.
int Paragraph::characterAt(Offset p) const {
  if (!layout_) return -1;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const LineMetrics& m = lines_[i];
    if (p.dy < m.top || p.dy >= m.top + m.height) continue;
    if (p.dx < m.left || p.dx >= m.left + m.width || m.endOffset == m.startOffset) return -1;
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout_, static_cast<int>(i));
    int index = 0, trailing = 0;
    pango_layout_line_x_to_index(line, toPango(p.dx - m.left), &index, &trailing);
    // The trailing value is ignored, as the character hit is wanted and not the nearest caret. The
    // clamp needs a line that is not empty, which the test above ensures.
    return std::clamp(codePointOffset(index), m.startOffset, m.endOffset - 1);
  }
  return -1;
}

// Finds the first run starting after the byte and steps back one: with starts 0, 5 and 9, byte 7
// belongs to the run at 5. build() supplies at least one run, and bytes past the end give the
// last.
const Paragraph::Run& Paragraph::runAt(std::size_t byte) const {
  auto it = std::upper_bound(runs_.begin(), runs_.end(), byte,
                             [](std::size_t b, const Run& r) { return b < r.start; });
  if (it == runs_.begin()) return runs_.front();
  return *std::prev(it);
}

}  // namespace ui
