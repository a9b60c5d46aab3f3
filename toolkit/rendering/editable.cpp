/*
 * Lays out, scrolls and paints editable text, and answers caret and hit geometry for it. Setters
 * store their value, drop whichever cached paragraph, line height or style it feeds, and ask for
 * layout or paint; ensureParagraph, preferredLineHeight and textStyle rebuild on demand.
 * performLayout then lays out the paragraph, sizes the box and settles scroll_. Geometry and paint
 * read that paragraph and convert between its coordinates and the box's through scroll_, so after
 * a change they depend on layout having run again.
 */
#include "toolkit/rendering/editable.h"

#include <glib.h>

#include <algorithm>
#include <cmath>

#include "toolkit/painting/canvas.h"
#include "toolkit/rendering/box_constraints.h"
#include "toolkit/rendering/painting_context.h"

namespace ui {

namespace {

// Counts code points, not bytes: "aé" is three bytes long but counts as 2. Selection, caret and
// composing offsets use the same unit.
int countCodePoints(const std::string& s) {
  return static_cast<int>(g_utf8_strlen(s.data(), static_cast<gssize>(s.size())));
}

// One obscuring character per code point, so that offsets into the shown text are offsets
// into the real one.
std::string obscured(const std::string& text, const std::string& character) {
  // Falls back to a bullet when no character is given, and keeps the first code point of a longer
  // string: "abc" obscured with "**" becomes "***", not six stars.
  std::string one = character.empty() ? std::string("\xe2\x80\xa2") : character;
  const char* end = g_utf8_offset_to_pointer(one.c_str(), 1);
  one.resize(static_cast<std::size_t>(end - one.c_str()));
  std::string out;
  const int n = countCodePoints(text);
  out.reserve(one.size() * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) out += one;
  return out;
}

}  // namespace

RenderEditable::RenderEditable() = default;
RenderEditable::RenderEditable(Config config) : config_(std::move(config)) {}
RenderEditable::~RenderEditable() = default;

void RenderEditable::setConfig(const Config& config) {
  if (config == config_) return;
  // Levels the three fields that paint alone reads; if the configs then match, layout can be
  // skipped. A field that enters layout, such as cursorWidth, must stay out of this list. Both
  // flags have to be computed before config_ is overwritten.
  const bool paintOnly = [&] {
    Config a = config_, b = config;
    a.cursorColor = b.cursorColor;
    a.selectionColor = b.selectionColor;
    a.cursorRadius = b.cursorRadius;
    return a == b;
  }();
  const bool reshown = config.obscureText != config_.obscureText ||
                       config.obscuringCharacter != config_.obscuringCharacter;
  config_ = config;
  if (reshown) shown_ = config_.obscureText ? obscured(text_, config_.obscuringCharacter) : text_;
  if (paintOnly) {
    markNeedsPaint();
    return;
  }
  // All three caches derive from the config, so they go together; keeping one would mix old and
  // new styles.
  paragraph_.reset();
  lineHeight_.reset();
  textStyle_.reset();
  revealPending_ = true;
  markNeedsLayout();
}

void RenderEditable::setText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  length_ = countCodePoints(text_);
  shown_ = config_.obscureText ? obscured(text_, config_.obscuringCharacter) : text_;
  // Moving the old paragraph out empties the cache, so ensureParagraph builds the new one from
  // shown_, which must be up to date by now. The old one survives for the comparison below.
  std::unique_ptr<Paragraph> before = std::move(paragraph_);
  revealPending_ = true;
  // With no earlier paragraph there is nothing to compare, so the full layout is taken.
  if (before && keepsShapeAfter(*before)) {
    markNeedsLayoutInPlace();
  } else {
    markNeedsLayout();
  }
}

bool RenderEditable::keepsShapeAfter(Paragraph& before) const {
  // One line in a box as wide as offered is as tall as a line of its style, whatever it says,
  // unless the text brings taller glyphs or moves the baseline the parent aligned.
  if (multiline() || config_.expands || !hasSize() || !std::isfinite(constraints().maxWidth)) {
    return false;
  }
  // Both paragraphs are measured unwrapped, as performLayout does for one line. With a line height
  // of 20, texts 18 high before and after pass, since layout raises both to 20; a new glyph that
  // makes the text 24 high fails.
  const double line = preferredLineHeight();
  Paragraph& after = ensureParagraph();
  before.layout(kInfinity);
  after.layout(kInfinity);
  return before.height() <= line && after.height() <= line &&
         before.baseline(TextBaseline::alphabetic) == after.baseline(TextBaseline::alphabetic) &&
         before.baseline(TextBaseline::ideographic) == after.baseline(TextBaseline::ideographic);
}

void RenderEditable::setSelection(TextRange selection, TextPosition caret) {
  if (selection == selection_ && caret == caret_) return;
  selection_ = selection;
  caret_ = caret;
  revealPending_ = true;
  // The caret may have left the view: scrolling is settled in layout. Sideways scrolling of one
  // line changes nothing the parent sees.
  if (multiline()) {
    markNeedsLayout();
  } else {
    markNeedsLayoutInPlace();
  }
}

void RenderEditable::setComposing(TextRange composing) {
  if (composing == composing_) return;
  composing_ = composing;
  // The underline is part of the built paragraph, so a new range needs a new paragraph even though
  // the text is the same.
  paragraph_.reset();
  markNeedsLayout();
}

void RenderEditable::setShowCursor(bool show) {
  if (show == showCursor_) return;
  showCursor_ = show;
  markNeedsPaint();
}

void RenderEditable::setCursorVisible(bool visible) {
  if (visible == cursorVisible_) return;
  cursorVisible_ = visible;
  // While the caret is not drawn at all, a blink changes no pixels; the phase is still stored for
  // when it is shown.
  if (showCursor_) markNeedsPaint();
}

// -- Paragraph ------------------------------------------------------------------------------

const TextStyle& RenderEditable::textStyle() const {
  if (!textStyle_) {
    textStyle_ = config_.strut ? applyStrut(config_.style, *config_.strut) : config_.style;
  }
  return *textStyle_;
}

std::unique_ptr<Paragraph> RenderEditable::buildParagraph(bool withComposing) const {
  ParagraphStyle ps;
  ps.textAlign = config_.textAlign;
  ps.textDirection = config_.textDirection;
  ps.softWrap = multiline();
  ps.textScaleFactor = config_.textScaleFactor;
  ParagraphBuilder builder(ps, textStyle());
  // The range is set apart from the text and may outlast it: with three code points left, a range
  // of 2 to 5 is ignored and the text is added plain.
  if (withComposing && composing_.isValid() && composing_.start < composing_.end &&
      composing_.end <= length_) {
    // What the input method is still composing is shown in place, underlined.
    const char* s = shown_.c_str();
    // Offsets count code points, so they are turned into byte pointers before slicing. For "abcd"
    // and the range 1 to 3 the pieces are "a", underlined "bc" and "d". This works on obscured
    // text too, which has one character per code point.
    const char* a = g_utf8_offset_to_pointer(s, composing_.start);
    const char* b = g_utf8_offset_to_pointer(s, composing_.end);
    builder.addText(std::string_view(s, static_cast<std::size_t>(a - s)));
    TextStyle underline;
    underline.decoration = TextDecoration::underline();
    builder.pushStyle(underline);
    builder.addText(std::string_view(a, static_cast<std::size_t>(b - a)));
    builder.pop();
    builder.addText(std::string_view(b));
  } else {
    builder.addText(shown_);
  }
  return builder.build();
}

Paragraph& RenderEditable::ensureParagraph() const {
  // Builds without laying out; performLayout and keepsShapeAfter do that themselves.
  if (!paragraph_) paragraph_ = buildParagraph(true);
  return *paragraph_;
}

const Paragraph& RenderEditable::paragraph() const {
  return ensureParagraph();
}

double RenderEditable::preferredLineHeight() const {
  // The field's text plays no part in this measure, so setText leaves the cache alone and
  // setConfig clears it.
  if (!lineHeight_) {
    // An empty field is as tall as a line of its style.
    ParagraphStyle ps;
    ps.textScaleFactor = config_.textScaleFactor;
    ParagraphBuilder builder(ps, textStyle());
    builder.addText(" ");
    auto p = builder.build();
    p->layout(kInfinity);
    lineHeight_ = p->height();
  }
  return *lineHeight_;
}

// -- Layout -------------------------------------------------------------------------------------

double RenderEditable::heightFor(double textHeight, double maxHeight) const {
  // Under an unbounded height there is nothing to fill, so an expanding field falls back to
  // counting lines.
  if (config_.expands && std::isfinite(maxHeight)) return maxHeight;
  const double line = preferredLineHeight();
  // With lines of 20, minLines 2 and maxLines 4, text 20 high gives 40, 60 gives 60 and 100 gives
  // 80. The upper limit is applied last, so it wins if the two conflict.
  double h = std::max(textHeight, line * std::max(config_.minLines, 1));
  if (config_.maxLines) h = std::min(h, line * std::max(*config_.maxLines, 1));
  return h;
}

void RenderEditable::performLayout() {
  const BoxConstraints& c = constraints();
  Paragraph& p = ensureParagraph();
  // 1. Lay the text out: one line never breaks; several break at the width, less the room
  //    the caret takes past the last character.
  const double caretRoom = config_.cursorWidth;
  const double wrapWidth =
      std::isfinite(c.maxWidth) ? std::max(0.0, c.maxWidth - caretRoom) : kInfinity;
  // In a box 100 wide with a caret of 2, several lines wrap at 98, which leaves the caret room
  // after a full line.
  p.layout(multiline() ? wrapWidth : kInfinity);
  // 2. Size: the width offered (or the text's when unbounded), the lines asked for.
  const double textWidth = p.maxIntrinsicWidth() + caretRoom;
  const double width = std::isfinite(c.maxWidth) ? c.maxWidth : textWidth;
  const double textHeight = std::max(p.height(), preferredLineHeight());
  setSize(c.constrain(Size(width, heightFor(textHeight, c.maxHeight))));
  // 3. Scroll so that the caret stays in view (and no further than the text reaches).
  if (multiline()) {
    // The limits use the size after constraining, which may differ from the one asked for. Text
    // 100 high in a box of 60 scrolls from 0 to 40; if text was deleted, an older, larger offset
    // is pulled back. The other axis is zeroed, which also clears what a switch between one and
    // several lines left behind.
    scroll_ = Offset(0, std::clamp(scroll_.dy, 0.0, std::max(0.0, textHeight - size().height)));
  } else {
    scroll_ = Offset(std::clamp(scroll_.dx, 0.0, std::max(0.0, textWidth - size().width)), 0);
  }
  // Runs last because it needs the final size and the clamped scroll_ to start from.
  if (revealPending_) revealCaret();
}

void RenderEditable::revealCaret() {
  revealPending_ = false;
  if (!paragraph_) return;
  // The caret is the selection's extent: the end the user is moving.
  const TextPosition at = caret_;
  Offset top = paragraph_->getOffsetForCaret(at);
  const double h = paragraph_->getFullHeightForCaret(at);
  if (multiline()) {
    double y = scroll_.dy;
    // Moves the least distance that shows the caret. In a box 60 high at scroll 0, a caret line at
    // 70 with height 20 gives 30. The bottom edge is tested second, so a line taller than the box
    // shows its lower end.
    if (top.dy < y) y = top.dy;
    if (top.dy + h > y + size().height) y = top.dy + h - size().height;
    scroll_ = Offset(0, std::max(0.0, y));
  } else {
    double x = scroll_.dx;
    // The caret's own width counts: at 150, 2 wide, in a box of 100, the scroll becomes 52 and not
    // 50.
    const double right = top.dx + config_.cursorWidth;
    if (top.dx < x) x = top.dx;
    if (right > x + size().width) x = right - size().width;
    scroll_ = Offset(std::max(0.0, x), 0);
  }
}

double RenderEditable::computeMinIntrinsicWidth(double) const {
  // Adds the same caret room as performLayout, so a box given its intrinsic width still fits text
  // and caret.
  return ensureParagraph().minIntrinsicWidth() + config_.cursorWidth;
}

double RenderEditable::computeMaxIntrinsicWidth(double) const {
  return ensureParagraph().maxIntrinsicWidth() + config_.cursorWidth;
}

double RenderEditable::computeMinIntrinsicHeight(double width) const {
  // One line does not wrap, so its height does not depend on the width.
  if (!multiline()) return heightFor(preferredLineHeight(), kInfinity);
  // A query must not disturb the current layout: measure a twin.
  auto twin = buildParagraph(false);
  // Wraps at the width performLayout would use, so the answer agrees with a later layout at that
  // width.
  twin->layout(std::isfinite(width) ? std::max(0.0, width - config_.cursorWidth) : kInfinity);
  return heightFor(std::max(twin->height(), preferredLineHeight()), kInfinity);
}

double RenderEditable::computeMaxIntrinsicHeight(double width) const {
  return computeMinIntrinsicHeight(width);
}

std::optional<double> RenderEditable::computeDistanceToActualBaseline(TextBaseline baseline) const {
  // Scrolled text carries its baseline along: a baseline at 16 with a scroll of 20 is reported as
  // -4, above the box's top.
  return ensureParagraph().baseline(baseline) - scroll_.dy;
}

// -- Geometry -------------------------------------------------------------------------------------

TextPosition RenderEditable::positionForPoint(Offset local) const {
  // The point is in box coordinates and the paragraph knows nothing of scrolling, so the scroll is
  // added here and taken off again in caretRect and selectionRects.
  TextPosition p = ensureParagraph().getPositionForOffset(local + scroll_);
  p.offset = std::clamp(p.offset, 0, length_);
  return p;
}

Rect RenderEditable::caretRect(TextPosition position) const {
  const Paragraph& p = ensureParagraph();
  Offset top = p.getOffsetForCaret(position);
  double lineHeight = p.getFullHeightForCaret(position);
  // Where the paragraph reports no height for the caret, a line of the style stands in, so the
  // caret does not vanish. A cursorHeight of 12 on a line of 20 at 40 then starts at 44.
  if (lineHeight <= 0) lineHeight = preferredLineHeight();
  const double h = config_.cursorHeight.value_or(lineHeight);
  // A shorter caret sits in the middle of its line.
  const double y = top.dy + (lineHeight - h) / 2;
  return Rect::fromLTWH(top.dx, y, config_.cursorWidth, h).shift(Offset() - scroll_);
}

TextRange RenderEditable::lineAt(TextPosition position) const {
  return ensureParagraph().getLineBoundary(position);
}

std::optional<TextPosition> RenderEditable::positionAbove(TextPosition from, double x) const {
  const Paragraph& p = ensureParagraph();
  const int line = p.lineForOffset(from);
  if (line <= 0) return std::nullopt;
  // Aims at the vertical middle of the neighbouring line, well away from its edges, where the hit
  // could fall on another line. x is local, so the sideways scroll is added first.
  const LineMetrics& m = p.computeLineMetrics()[static_cast<std::size_t>(line - 1)];
  return p.getPositionForOffset(Offset(x + scroll_.dx, m.top + m.height / 2));
}

std::optional<TextPosition> RenderEditable::positionBelow(TextPosition from, double x) const {
  const Paragraph& p = ensureParagraph();
  const int line = p.lineForOffset(from);
  if (line + 1 >= p.numberOfLines()) return std::nullopt;
  const LineMetrics& m = p.computeLineMetrics()[static_cast<std::size_t>(line + 1)];
  return p.getPositionForOffset(Offset(x + scroll_.dx, m.top + m.height / 2));
}

std::vector<Rect> RenderEditable::selectionRects() const {
  std::vector<Rect> rects;
  if (!selection_.isValid() || selection_.isCollapsed()) return rects;
  for (const TextBox& box : ensureParagraph().getBoxesForRange(selection_.start, selection_.end)) {
    rects.push_back(box.toRect().shift(Offset() - scroll_));
  }
  return rects;
}

// -- Input and paint ------------------------------------------------------------------------------

void RenderEditable::handlePointerEvent(const PointerEvent& event) {
  if (onPointer) onPointer(event);
}

void RenderEditable::paint(PaintingContext& context, Offset offset) {
  const Paragraph& p = ensureParagraph();
  Canvas& canvas = context.canvas();
  canvas.save();
  // Scrolled text can reach past the box on either side; the clip cuts off what lies outside.
  canvas.clipRect(Rect::fromOriginSize(offset, size()));
  Paint fill;
  fill.color = config_.selectionColor;
  // Drawn before the text so that the highlight lies behind the glyphs. These rects have the
  // scroll taken off already, so they need just the offset, while the paragraph below needs both.
  for (const Rect& r : selectionRects()) canvas.drawRect(r.shift(offset), fill);
  p.paint(canvas, offset - scroll_);
  // A selection with any extent shows its highlight instead of a caret.
  if (cursorShown() && selection_.isCollapsed()) {
    Paint caret;
    caret.color = config_.cursorColor;
    Rect r = caretRect(caret_).shift(offset);
    if (config_.cursorRadius > 0) {
      canvas.drawRRect(RRect::fromRectAndRadius(r, Radius::circular(config_.cursorRadius)), caret);
    } else {
      canvas.drawRect(r, caret);
    }
  }
  canvas.restore();
}

}  // namespace ui
