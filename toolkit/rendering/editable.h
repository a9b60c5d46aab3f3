#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "toolkit/foundation/color.h"
#include "toolkit/painting/text_paragraph.h"
#include "toolkit/painting/text_style.h"
#include "toolkit/platform/pointer_targets.h"
#include "toolkit/rendering/render_box.h"
#include "toolkit/rendering/strut_style.h"

namespace ui {

// The box of an editable text: its text in one or more lines, the selection behind it, the
// caret, and what the input method is composing underlined. It scrolls its text so that the
// caret stays in view (sideways for one line, up and down for several). Offsets are code
// points of the text. Pointer events go to `onPointer` for the widget to interpret.
class RenderEditable : public RenderBox, public PointerEventTarget, public MouseTrackerAnnotation {
 public:
  struct Config {
    TextStyle style;  // complete: already merged onto the ambient style
    TextAlign textAlign = TextAlign::start;
    TextDirection textDirection = TextDirection::ltr;
    double textScaleFactor = 1.0;
    bool obscureText = false;
    std::string obscuringCharacter = "\xe2\x80\xa2";  // •
    // Lines shown: at least minLines, at most maxLines (unset: as many as the text has).
    // One line never wraps; several wrap at the box's width.
    int minLines = 1;
    std::optional<int> maxLines = 1;
    // Fill the height the parent offers (lines are then not counted).
    bool expands = false;
    Color cursorColor = Color(0xFF000000);
    double cursorWidth = 2.0;
    std::optional<double> cursorHeight;
    double cursorRadius = 0;
    Color selectionColor = Color(0x663390FF);
    // The least (or, forced, the exact) height of every line, the empty field's included.
    std::optional<StrutStyle> strut;
    bool operator==(const Config&) const = default;
  };

  RenderEditable();
  explicit RenderEditable(Config config);
  ~RenderEditable() override;

  // Typing and the caret's blink repaint the text alone, not the page around it.
  bool isRepaintBoundary() const override { return true; }

  const Config& config() const { return config_; }
  void setConfig(const Config& config);

  // What is shown. The selection [start, end) is highlighted; the caret stands at `caret`
  // when the selection is collapsed.
  void setText(const std::string& text);
  const std::string& text() const { return text_; }
  void setSelection(TextRange selection, TextPosition caret);
  void setComposing(TextRange composing);
  // Whether the caret is drawn at all (focused and editable), and the blink phase.
  void setShowCursor(bool show);
  void setCursorVisible(bool visible);
  bool cursorShown() const { return showCursor_ && cursorVisible_; }

  // -- Geometry (local coordinates, after scrolling) --------------------------------------
  TextPosition positionForPoint(Offset local) const;
  Rect caretRect(TextPosition position) const;
  // The visual line holding `position`, without its break.
  TextRange lineAt(TextPosition position) const;
  // The position one line above or below `from`, keeping horizontal place `x` (local).
  // Nothing when there is no such line.
  std::optional<TextPosition> positionAbove(TextPosition from, double x) const;
  std::optional<TextPosition> positionBelow(TextPosition from, double x) const;
  std::vector<Rect> selectionRects() const;
  Offset scrollOffset() const { return scroll_; }
  double preferredLineHeight() const;
  const Paragraph& paragraph() const;

  std::function<void(const PointerEvent&)> onPointer;

  void handlePointerEvent(const PointerEvent& event) override;
  std::string mouseCursor() const override { return "text"; }
  bool validForMouseTracker() const override { return attached(); }

  void paint(PaintingContext& context, Offset offset) override;
  std::string debugName() const override { return "RenderEditable"; }

 protected:
  void performLayout() override;
  double computeMinIntrinsicWidth(double height) const override;
  double computeMaxIntrinsicWidth(double height) const override;
  double computeMinIntrinsicHeight(double width) const override;
  double computeMaxIntrinsicHeight(double width) const override;
  std::optional<double> computeDistanceToActualBaseline(TextBaseline baseline) const override;
  bool hitTestSelf(Offset) override { return true; }

 private:
  bool multiline() const { return !config_.maxLines || *config_.maxLines != 1; }
  std::unique_ptr<Paragraph> buildParagraph(bool withComposing) const;
  Paragraph& ensureParagraph() const;
  // The style the text is laid out in: the configured one under the strut.
  const TextStyle& textStyle() const;
  // Whether the text now shown keeps the size and baselines it had with `before`.
  bool keepsShapeAfter(Paragraph& before) const;
  double heightFor(double textHeight, double maxHeight) const;
  void revealCaret();

  Config config_;
  std::string text_;
  std::string shown_;  // the text as drawn (obscured or not)
  int length_ = 0;
  TextRange selection_{0, 0};
  TextPosition caret_;
  TextRange composing_;
  bool showCursor_ = false;
  bool cursorVisible_ = true;
  bool revealPending_ = true;
  Offset scroll_;
  mutable std::unique_ptr<Paragraph> paragraph_;
  mutable std::optional<double> lineHeight_;
  mutable std::optional<TextStyle> textStyle_;
};

}  // namespace ui
