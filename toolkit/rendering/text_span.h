#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/painting/text_paragraph.h"
#include "toolkit/painting/text_style.h"
#include "toolkit/platform/pointer_targets.h"

namespace ui {

class TextSpan;
using TextSpanRef = std::shared_ptr<const TextSpan>;

// A run of styled text with children, as rich text is described: the span's own text comes
// first, then its children, each inheriting the span's style. Spans may react to the pointer:
// a recognizer receives every event of a pointer that went down on the span, and the enter
// and exit handlers hear a mouse crossing into and out of the span's text.
class TextSpan {
 public:
  struct Args {
    std::string text = {};
    std::optional<TextStyle> style = {};
    std::vector<TextSpanRef> children = {};
    std::shared_ptr<PointerEventTarget> recognizer = {};
    std::function<void(const PointerEvent&)> onEnter = {};
    std::function<void(const PointerEvent&)> onExit = {};
    // A CSS cursor name shown over the span; empty defers to what lies beneath.
    std::string mouseCursor = {};
    std::optional<std::string> semanticsLabel = {};
    bool spellOut = false;
  };

  explicit TextSpan(Args args) : args_(std::move(args)), children_(std::move(args_.children)) {}
  explicit TextSpan(std::string text, std::optional<TextStyle> style = std::nullopt) {
    args_.text = std::move(text);
    args_.style = std::move(style);
  }
  // Releases deep trees without recursing once per level.
  ~TextSpan();
  TextSpan(const TextSpan&) = delete;
  TextSpan& operator=(const TextSpan&) = delete;

  const std::string& text() const { return args_.text; }
  const std::optional<TextStyle>& style() const { return args_.style; }
  const std::vector<TextSpanRef>& children() const { return children_; }
  const std::shared_ptr<PointerEventTarget>& recognizer() const { return args_.recognizer; }
  const std::function<void(const PointerEvent&)>& onEnter() const { return args_.onEnter; }
  const std::function<void(const PointerEvent&)>& onExit() const { return args_.onExit; }
  const std::string& mouseCursor() const { return args_.mouseCursor; }
  const std::optional<std::string>& semanticsLabel() const { return args_.semanticsLabel; }
  bool spellOut() const { return args_.spellOut; }
  // Reacts to enter or exit, or shows a cursor of its own.
  bool tracksMouse() const { return args_.onEnter || args_.onExit || !args_.mouseCursor.empty(); }

  // The text of the whole tree, in order.
  std::string toPlainText() const;
  // Every span of the tree in text order (preorder), with the range of its own text in code
  // points. Deep trees are walked without recursion.
  struct Placed {
    const TextSpan* span;
    TextRange range;
  };
  std::vector<Placed> flatten() const;
  // Adds the tree's text and styles to `builder`; returns the placements as flatten() does.
  std::vector<Placed> build(ParagraphBuilder& builder) const;

  // How two trees differ: identical, only in what pointers see, in paint, or in layout.
  enum class Comparison { identical, metadata, paint, layout };
  Comparison compareTo(const TextSpan& other) const;

 private:
  Args args_;
  // Apart from the arguments so that the destructor may take them from a const span.
  mutable std::vector<TextSpanRef> children_;
};

}  // namespace ui
