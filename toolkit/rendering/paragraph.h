#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "toolkit/painting/text_paragraph.h"
#include "toolkit/platform/pointer_targets.h"
#include "toolkit/rendering/render_box.h"
#include "toolkit/rendering/text_span.h"

namespace ui {

// A box showing a span tree as one paragraph. It is as wide as its longest line allows
// (within the constraints) and as tall as its lines; what does not fit is clipped, faded,
// elided or drawn anyway as `overflow` says. Spans with recognizers get the events of
// pointers that go down on their text, and spans with enter/exit handlers or a cursor are
// tracked under the mouse.
class RenderParagraph : public RenderBox, public MouseTrackerAnnotation, public PointerEventTarget {
 public:
  struct Config {
    TextAlign textAlign = TextAlign::start;
    TextDirection textDirection = TextDirection::ltr;
    bool softWrap = true;
    TextOverflow overflow = TextOverflow::clip;
    double textScaleFactor = 1.0;
    std::optional<int> maxLines;
    bool operator==(const Config&) const = default;
  };

  explicit RenderParagraph(TextSpanRef text);
  RenderParagraph(TextSpanRef text, Config config);
  ~RenderParagraph() override;

  const TextSpanRef& text() const { return text_; }
  // Relayout when the text or its shaping changed, repaint when only colors did.
  void setText(TextSpanRef text);
  const Config& config() const { return config_; }
  void setConfig(const Config& config);

  // The laid-out paragraph (after layout), for carets, selections and line metrics.
  const Paragraph& paragraph() const;
  // The size the text wants before the constraints cut it.
  Size textSize() const { return textSize_; }
  bool didExceedMaxLines() const;
  // The deepest span whose own text is drawn at `position`, or null.
  const TextSpan* spanAt(Offset position) const;

  // A highlighted range painted behind the text (selectable and editable text set it).
  void setSelection(std::optional<TextRange> selection, Color color);
  const std::optional<TextRange>& selection() const { return selection_; }
  // A caret drawn over the text (selectable text that shows where the keyboard selects).
  struct Caret {
    TextPosition position;
    Color color = Color(0xFF000000u);
    double width = 2.0;
    std::optional<double> height;  // unset: the line's
    bool operator==(const Caret&) const = default;
  };
  void setCaret(std::optional<Caret> caret);
  const std::optional<Caret>& caret() const { return caret_; }
  // The boxes of `range` in this box's coordinates.
  std::vector<TextBox> getBoxesForSelection(const TextRange& range) const;

  // Pointer and mouse tracking.
  void handlePointerEvent(const PointerEvent& event) override;
  void onMouseEnter(const PointerEvent& event) override;
  void onMouseExit(const PointerEvent& event) override;
  std::string mouseCursor() const override;
  bool validForMouseTracker() const override { return attached() && tracksMouse_; }

  void paint(PaintingContext& context, Offset offset) override;
  std::string debugName() const override { return "RenderParagraph"; }

  // Counters for tests.
  int paragraphBuilds() const { return builds_; }

 protected:
  void performLayout() override;
  double computeMinIntrinsicWidth(double height) const override;
  double computeMaxIntrinsicWidth(double height) const override;
  double computeMinIntrinsicHeight(double width) const override;
  double computeMaxIntrinsicHeight(double width) const override;
  std::optional<double> computeDistanceToActualBaseline(TextBaseline baseline) const override;
  bool hitTestSelf(Offset position) override;

 private:
  std::unique_ptr<Paragraph> buildParagraph(std::vector<TextSpan::Placed>* placed) const;
  Paragraph& ensureParagraph() const;
  void setHovered(const TextSpan* span, const PointerEvent& event);

  TextSpanRef text_;
  Config config_;
  mutable std::unique_ptr<Paragraph> paragraph_;
  mutable std::vector<TextSpan::Placed> placed_;
  mutable int builds_ = 0;
  bool tracksMouse_ = false;
  std::optional<TextRange> selection_;
  Color selectionColor_;
  std::optional<Caret> caret_;
  bool needsClipping_ = false;
  Size textSize_;

  // The span found by the latest hit test: the mouse cursor is asked right after it.
  const TextSpan* lastHitSpan_ = nullptr;
  // The span under the mouse, and the tree that holds it (kept alive to tell it of the exit
  // even when new text replaced it).
  const TextSpan* hovered_ = nullptr;
  TextSpanRef hoveredTree_;
  // Recognizers that a pointer went down on, by device, until its up or cancel.
  std::map<std::int64_t, std::shared_ptr<PointerEventTarget>> activePointers_;
};

}  // namespace ui
