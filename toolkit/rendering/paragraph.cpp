/*
 * Shapes a span tree into a paragraph, lays it out, paints it and routes pointer events to its
 * spans. The paragraph is a cache: new text or config drops it, and ensureParagraph builds it
 * again together with the span placements used for hit testing. Layout settles the size and
 * whether clipping is needed, and paint relies on both. A hit test stores the span under the
 * pointer for the mouse enter and cursor calls, so it has to run before them. Placements and
 * remembered spans are raw pointers into the tree, which is why replacing the text has to renew,
 * clear or protect them.
 */
#include "toolkit/rendering/paragraph.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "toolkit/rendering/painting_context.h"

namespace ui {

namespace {

// One interested span is enough to make the whole paragraph a mouse tracking target.
bool anySpanTracksMouse(const std::vector<TextSpan::Placed>& placed) {
  return std::any_of(placed.begin(), placed.end(),
                     [](const TextSpan::Placed& p) { return p.span->tracksMouse(); });
}

}  // namespace

RenderParagraph::RenderParagraph(TextSpanRef text) : RenderParagraph(std::move(text), Config{}) {}

RenderParagraph::RenderParagraph(TextSpanRef text, Config config)
    : text_(text ? std::move(text) : std::make_shared<const TextSpan>("")), config_(config) {
  // Has to come first: it fills the placements that the mouse tracking check reads.
  ensureParagraph();
  tracksMouse_ = anySpanTracksMouse(placed_);
}

RenderParagraph::~RenderParagraph() = default;

// Passing null for the placements builds a paragraph without touching the ones in use, which is
// how the height query gets its separate copy.
std::unique_ptr<Paragraph> RenderParagraph::buildParagraph(
    std::vector<TextSpan::Placed>* placed) const {
  ParagraphStyle ps;
  ps.textAlign = config_.textAlign;
  ps.textDirection = config_.textDirection;
  ps.maxLines = config_.maxLines;
  ps.softWrap = config_.softWrap;
  ps.ellipsis = config_.overflow == TextOverflow::ellipsis;
  ps.textScaleFactor = config_.textScaleFactor;
  ParagraphBuilder builder(ps);
  auto spans = text_->build(builder);
  if (placed) *placed = std::move(spans);
  ++builds_;
  return builder.build();
}

// Const because queries may trigger the build; the cache members are mutable for that. The result
// may not be laid out yet, as building and layout are separate steps.
Paragraph& RenderParagraph::ensureParagraph() const {
  if (!paragraph_) paragraph_ = buildParagraph(&placed_);
  return *paragraph_;
}

const Paragraph& RenderParagraph::paragraph() const {
  return ensureParagraph();
}

bool RenderParagraph::didExceedMaxLines() const {
  return ensureParagraph().didExceedMaxLines();
}

void RenderParagraph::setText(TextSpanRef text) {
  if (!text) text = std::make_shared<const TextSpan>("");
  // The same tree object is a no-op. An equal tree in another object still continues, because the
  // stored span pointers must follow it.
  if (text == text_) return;
  // Compared before the assignment, while the old tree is still held.
  const TextSpan::Comparison diff = text->compareTo(*text_);
  text_ = std::move(text);
  // The placements point into the tree: rebuild them with it, even for an identical tree,
  // whose predecessor is gone now (a paint-only change hits the shaped-layout cache, so no
  // shaping happens).
  const bool hadLayout = paragraph_ && hasSize();
  paragraph_.reset();
  Paragraph& p = ensureParagraph();
  tracksMouse_ = anySpanTracksMouse(placed_);
  // It may point into the tree just released. The hovered span can stay, since hoveredTree_ keeps
  // its own tree alive.
  lastHitSpan_ = nullptr;
  if (diff == TextSpan::Comparison::layout || !hadLayout) {
    markNeedsLayout();
    return;
  }
  const bool widthMatters = config_.softWrap || config_.overflow == TextOverflow::ellipsis;
  // The new paragraph has no line breaks yet, and no layout pass is coming, so it is laid out here
  // with the same widths performLayout uses. The box's size is unaffected by a change that leaves
  // shaping alone.
  p.layout(widthMatters ? constraints().maxWidth : kInfinity, constraints().minWidth);
  if (diff == TextSpan::Comparison::paint) markNeedsPaint();
}

void RenderParagraph::setConfig(const Config& config) {
  if (config == config_) return;
  config_ = config;
  // Only the paragraph is dropped. The tree stays the same, so span pointers and the mouse
  // tracking flag remain valid until the next build.
  paragraph_.reset();
  markNeedsLayout();
}

// -- Layout --------------------------------------------------------------------------------------

void RenderParagraph::performLayout() {
  const BoxConstraints& c = constraints();
  Paragraph& p = ensureParagraph();
  // 1. Break lines in the width offered (only newlines break when wrapping is off and there
  //    is no ellipsis to fit).
  const bool widthMatters = config_.softWrap || config_.overflow == TextOverflow::ellipsis;
  p.layout(widthMatters ? c.maxWidth : kInfinity, c.minWidth);
  // 2. Take the text's size within the constraints.
  textSize_ = Size(p.width(), p.height());
  // Text 250 wide under a maximum of 200 gives a box of 200, while textSize_ keeps 250; that
  // difference turns clipping on below. The tiny tolerance there stops rounding noise from doing
  // the same.
  setSize(c.constrain(textSize_));
  // 3. Clip when text reaches past the box.
  needsClipping_ = p.didExceedMaxLines() || textSize_.width > size().width + 1e-9 ||
                   textSize_.height > size().height + 1e-9;
}

double RenderParagraph::computeMinIntrinsicWidth(double) const {
  return ensureParagraph().minIntrinsicWidth();
}

double RenderParagraph::computeMaxIntrinsicWidth(double) const {
  return ensureParagraph().maxIntrinsicWidth();
}

double RenderParagraph::computeMinIntrinsicHeight(double width) const {
  // A query must not disturb the current layout: measure a twin.
  auto twin = buildParagraph(nullptr);
  twin->layout(std::isfinite(width) ? width : kInfinity);
  return twin->height();
}

double RenderParagraph::computeMaxIntrinsicHeight(double width) const {
  // Once the width is given the lines are fixed, so the smallest and largest heights coincide.
  return computeMinIntrinsicHeight(width);
}

std::optional<double> RenderParagraph::computeDistanceToActualBaseline(
    TextBaseline baseline) const {
  return ensureParagraph().baseline(baseline);
}

// -- Pointer -------------------------------------------------------------------------------------

const TextSpan* RenderParagraph::spanAt(Offset position) const {
  const int c = ensureParagraph().characterAt(position);
  if (c < 0) return nullptr;
  for (const TextSpan::Placed& p : placed_) {
    // Ranges are half-open: with spans at 0..5 and 5..9, character 5 belongs to the second.
    if (c >= p.range.start && c < p.range.end) return p.span;
  }
  return nullptr;
}

bool RenderParagraph::hitTestSelf(Offset position) {
  lastHitSpan_ = spanAt(position);
  // The box counts as hit even between spans or beside the text; the stored span is null then.
  return true;
}

// Exit is delivered to the old span before the enter of the new one. The old tree is released only
// after its exit handler has run, and the current tree is retained for as long as one of its spans
// is hovered.
void RenderParagraph::setHovered(const TextSpan* span, const PointerEvent& event) {
  if (span == hovered_) return;
  if (hovered_ && hovered_->onExit()) hovered_->onExit()(event);
  hovered_ = span;
  hoveredTree_ = span ? text_ : nullptr;
  if (span && span->onEnter()) span->onEnter()(event);
}

void RenderParagraph::handlePointerEvent(const PointerEvent& event) {
  switch (event.change) {
    case PointerChange::down: {
      const TextSpan* span = spanAt(event.localPosition);
      if (span && span->recognizer()) {
        // The recognizer is stored for the device, so later events reach it even if the pointer
        // leaves the span or the text is replaced.
        activePointers_[event.device] = span->recognizer();
        span->recognizer()->handlePointerEvent(event);
      }
      break;
    }
    case PointerChange::move:
    case PointerChange::up:
    case PointerChange::cancel: {
      auto it = activePointers_.find(event.device);
      if (it != activePointers_.end()) {
        // This copy keeps the recognizer alive after its entry is erased. Erasing before the call
        // means the handler already finds the device released.
        auto recognizer = it->second;
        if (event.isUpLike()) activePointers_.erase(it);
        recognizer->handlePointerEvent(event);
      }
      break;
    }
    default:
      break;
  }
  // Runs in addition to the switch, so a mouse move during a press goes to the recognizer and also
  // updates the hovered span.
  if (tracksMouse_ && event.kind == PointerDeviceKind::mouse &&
      (event.change == PointerChange::hover || event.change == PointerChange::move)) {
    setHovered(spanAt(event.localPosition), event);
  }
}

void RenderParagraph::onMouseEnter(const PointerEvent& event) {
  setHovered(lastHitSpan_, event);
}

void RenderParagraph::onMouseExit(const PointerEvent& event) {
  setHovered(nullptr, event);
}

std::string RenderParagraph::mouseCursor() const {
  return lastHitSpan_ ? lastHitSpan_->mouseCursor() : std::string();
}

// -- Selection -----------------------------------------------------------------------------------

void RenderParagraph::setSelection(std::optional<TextRange> selection, Color color) {
  // Empty and invalid ranges are treated as no selection, so paint has nothing to check.
  if (selection && (!selection->isValid() || selection->isCollapsed())) selection.reset();
  // A new color alone matters only while something is selected.
  if (selection == selection_ && (!selection || color == selectionColor_)) return;
  selection_ = selection;
  selectionColor_ = color;
  markNeedsPaint();
}

void RenderParagraph::setCaret(std::optional<Caret> caret) {
  if (caret == caret_) return;
  caret_ = caret;
  markNeedsPaint();
}

std::vector<TextBox> RenderParagraph::getBoxesForSelection(const TextRange& range) const {
  // A selection dragged backwards, such as 9 to 4, is queried as 4 to 9.
  const int start = std::min(range.start, range.end);
  const int end = std::max(range.start, range.end);
  return ensureParagraph().getBoxesForRange(start, end);
}

// -- Paint ---------------------------------------------------------------------------------------

void RenderParagraph::paint(PaintingContext& context, Offset offset) {
  const Paragraph& p = ensureParagraph();
  Canvas& canvas = context.canvas();
  const bool clip = needsClipping_ && config_.overflow != TextOverflow::visible;
  if (clip) {
    canvas.save();
    canvas.clipRect(Rect::fromOriginSize(offset, size()));
  }
  // Drawn ahead of the text so the glyphs stay on top, and outside the fade group so the highlight
  // does not fade with them.
  if (selection_) {
    for (const TextBox& b : getBoxesForSelection(*selection_)) {
      canvas.drawRect(b.toRect().shift(offset), Paint(selectionColor_));
    }
  }
  if (clip && config_.overflow == TextOverflow::fade) {
    // Fade out the end of the text: across the last line's end when it ran out of width,
    // over the last line's height when lines were cut.
    cairo_t* cr = canvas.cairo();
    // The text is drawn into a temporary group so that the mask applies to the finished result.
    // The push and pop must stay paired around the paint call.
    cairo_push_group(cr);
    p.paint(canvas, offset);
    cairo_pattern_t* text = cairo_pop_group(cr);
    cairo_pattern_t* mask = nullptr;
    const Rect box = Rect::fromOriginSize(offset, size());
    const auto& lines = p.computeLineMetrics();
    if (p.didExceedMaxLines() && !lines.empty()) {
      const double h = lines.back().height;
      mask = cairo_pattern_create_linear(0, box.bottom - h, 0, box.bottom);
    } else {
      const double fade = std::min(size().width, 3 * (lines.empty() ? 14 : lines[0].height) / 2);
      const bool rtl = config_.textDirection == TextDirection::rtl;
      mask = rtl ? cairo_pattern_create_linear(box.left + fade, 0, box.left, 0)
                 : cairo_pattern_create_linear(box.right - fade, 0, box.right, 0);
    }
    // Only the mask's alpha counts: opaque where the gradient starts, transparent where it ends.
    // Cairo extends the end values past both points, so the text before the fade is left
    // untouched.
    cairo_pattern_add_color_stop_rgba(mask, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(mask, 1, 0, 0, 0, 0);
    cairo_set_source(cr, text);
    cairo_mask(cr, mask);
    // The cairo context keeps its own reference to the source, so both patterns can be released
    // here.
    cairo_pattern_destroy(mask);
    cairo_pattern_destroy(text);
  } else {
    p.paint(canvas, offset);
  }
  if (caret_) {
    const Offset top = p.getOffsetForCaret(caret_->position);
    const double line = p.getFullHeightForCaret(caret_->position);
    const double height = caret_->height.value_or(line);
    // A shorter caret stands in the middle of its line.
    const Rect r = Rect::fromLTWH(top.dx, top.dy + (line - height) / 2, caret_->width, height);
    canvas.drawRect(r.shift(offset), Paint(caret_->color));
  }
  // Comes after the caret, which is therefore clipped to the box as well, though not faded.
  if (clip) canvas.restore();
}

}  // namespace ui
