/*
 * Walks span trees with explicit stacks to collect their text, place each span in it, feed a
 * paragraph builder and compare two trees. walk() carries the first three, calling back before and
 * after a span's children; comparison and destruction keep work lists of their own, so tree depth
 * costs heap memory and not call stack.
 */
#include "toolkit/rendering/text_span.h"

#include <glib.h>

#include <algorithm>
#include <utility>

namespace ui {

namespace {

int codePoints(const std::string& s) {
  return static_cast<int>(g_utf8_strlen(s.data(), static_cast<gssize>(s.size())));
}

// Visits the tree in text order without recursion: the program that describes spans decides
// their depth. `enter` runs before a span's children, `leave` after them.
template <class Enter, class Leave>
void walk(const TextSpan& root, Enter enter, Leave leave) {
  std::vector<std::pair<const TextSpan*, std::size_t>> stack;
  enter(root);
  stack.emplace_back(&root, 0);
  while (!stack.empty()) {
    auto& [span, next] = stack.back();
    if (next < span->children().size()) {
      // `next` is advanced before the push below, which may reallocate the vector and leave `span`
      // and `next` dangling.
      const TextSpan* child = span->children()[next++].get();
      if (!child) continue;
      enter(*child);
      stack.emplace_back(child, 0);
    } else {
      leave(*span);
      stack.pop_back();
    }
  }
}

}  // namespace

// Children are moved onto one list, so a span released here has no children left and its own
// destructor finishes at once. A span that still has other owners keeps its children.
TextSpan::~TextSpan() {
  std::vector<TextSpanRef> pending = std::move(children_);
  while (!pending.empty()) {
    TextSpanRef span = std::move(pending.back());
    pending.pop_back();
    // The last owner of a span takes its children before letting it go.
    if (span && span.use_count() == 1) {
      for (auto& child : span->children_) pending.push_back(std::move(child));
      span->children_.clear();
    }
  }
}

std::string TextSpan::toPlainText() const {
  std::string out;
  walk(
      *this, [&](const TextSpan& s) { out += s.text(); }, [](const TextSpan&) {});
  return out;
}

std::vector<TextSpan::Placed> TextSpan::flatten() const {
  std::vector<Placed> out;
  int offset = 0;
  walk(
      *this,
      [&](const TextSpan& s) {
        // Counts code points and not bytes: a two-byte "é" moves the offset by 1.
        const int n = codePoints(s.text());
        out.push_back(Placed{&s, TextRange{offset, offset + n}});
        offset += n;
      },
      [](const TextSpan&) {});
  return out;
}

std::vector<TextSpan::Placed> TextSpan::build(ParagraphBuilder& builder) const {
  std::vector<Placed> out;
  walk(
      *this,
      [&](const TextSpan& s) {
        if (s.style()) builder.pushStyle(*s.style());
        const int start = builder.length();
        builder.addText(s.text());
        out.push_back(Placed{&s, TextRange{start, builder.length()}});
      },
      [&](const TextSpan& s) {
        // The pop comes after the children, so they inherit the style, and it uses the same test
        // as the push to keep the two balanced.
        if (s.style()) builder.pop();
      });
  return out;
}

TextSpan::Comparison TextSpan::compareTo(const TextSpan& other) const {
  Comparison worst = Comparison::identical;
  // Relies on the enumerators of Comparison being declared from least to most severe.
  auto raise = [&](Comparison c) { worst = std::max(worst, c); };
  std::vector<std::pair<const TextSpan*, const TextSpan*>> stack{{this, &other}};
  while (!stack.empty() && worst != Comparison::layout) {
    auto [a, b] = stack.back();
    stack.pop_back();
    // A subtree shared by both trees is skipped whole, even if it has handlers; two null children
    // also match here.
    if (a == b) continue;
    if (!a || !b || a->text() != b->text() || a->children().size() != b->children().size() ||
        a->style().has_value() != b->style().has_value()) {
      raise(Comparison::layout);
      break;
    }
    if (a->style()) {
      if (!a->style()->sameLayout(*b->style()) || a->style()->inherit != b->style()->inherit) {
        raise(Comparison::layout);
        break;
      }
      if (!(*a->style() == *b->style())) raise(Comparison::paint);
    }
    // Handlers cannot be compared: a span that has any is taken as changed.
    if (a->recognizer() != b->recognizer() || a->onEnter() || b->onEnter() || a->onExit() ||
        b->onExit() || a->mouseCursor() != b->mouseCursor() ||
        a->semanticsLabel() != b->semanticsLabel() || a->spellOut() != b->spellOut()) {
      raise(Comparison::metadata);
    }
    // Both child lists have the same length, as checked above, so one index serves both.
    for (std::size_t i = 0; i < a->children().size(); ++i) {
      stack.emplace_back(a->children()[i].get(), b->children()[i].get());
    }
  }
  return worst;
}

}  // namespace ui
