/*
 * Searches the live element tree and returns matching elements. A Finder holds a description, a
 * search function and an offstage flag; nothing is searched until evaluate runs, so one finder can
 * be used again after the tree has changed. The simple finders under `find` reduce to an element
 * predicate, which collect applies in a depth-first walk. at, descendant and ancestor instead wrap
 * copies of other finders and work on their results. The returned pointers are borrowed from the
 * tree and last only as long as their elements do.
 */
#include "toolkit/widgets/finders.h"

#include <algorithm>
#include <optional>

#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/text.h"

namespace ui {

namespace {

// The text an element shows when it is a text widget.
std::optional<std::string> shownText(const Element& e) {
  // No value means "not a text widget", which differs from a text widget whose text is empty.
  if (auto* t = dynamic_cast<const Text*>(&e.widget())) return t->plainText();
  if (auto* r = dynamic_cast<const RichText*>(&e.widget())) {
    // A RichText directly under a Text is what that Text built; counting both would report the
    // same text twice. Only the direct parent is checked.
    if (e.parent() && dynamic_cast<const Text*>(&e.parent()->widget())) return std::nullopt;
    return r->text() ? r->text()->toPlainText() : std::string();
  }
  return std::nullopt;
}

// Offstage is the one widget type that hides its subtree from the walk, and only while its flag is
// on.
bool hidesChildren(const Element& e) {
  if (auto* o = dynamic_cast<const Offstage*>(&e.widget())) return o->offstage();
  return false;
}

void walk(Element& e, bool skipOffstage, const std::function<bool(const Element&)>& match,
          std::vector<Element*>& out) {
  // Tested before the offstage check, so a hidden Offstage can itself be found while its
  // descendants are skipped. Adding a parent before its children also gives tree order.
  if (match(e)) out.push_back(&e);
  if (skipOffstage && hidesChildren(e)) return;
  e.visitChildren([&](Element& c) { walk(c, skipOffstage, match, out); });
}

}  // namespace

std::vector<Element*> Finder::collect(Element& root, bool skipOffstage,
                                      const std::function<bool(const Element&)>& match) {
  std::vector<Element*> out;
  walk(root, skipOffstage, match, out);
  return out;
}

std::vector<Element*> Finder::evaluate(Element* root) const {
  // A missing tree yields no matches instead of an error.
  if (!root) return {};
  return search_(*root, skipOffstage_);
}

Finder Finder::at(int index) const {
  Search inner = search_;
  return Finder(
      description_ + " [" + std::to_string(index) + "]",
      [inner, index](Element& root, bool skip) -> std::vector<Element*> {
        // Runs the whole inner search first. With 3 matches, -1 becomes index 2 and selects the
        // last, while 3 and -4 fall outside and give an empty result.
        auto all = inner(root, skip);
        long i = index < 0 ? static_cast<long>(all.size()) + index : index;
        if (i < 0 || i >= static_cast<long>(all.size())) return {};
        return {all[static_cast<std::size_t>(i)]};
      },
      skipOffstage_);
}

// Returns a changed copy; this finder keeps its own flag.
Finder Finder::includingOffstage() const { return Finder(description_, search_, false); }

namespace find {

Finder byElementPredicate(std::function<bool(const Element&)> predicate,
                          std::string description) {
  return Finder(std::move(description), [predicate](Element& root, bool skip) {
    return Finder::collect(root, skip, predicate);
  });
}

Finder byWidgetPredicate(std::function<bool(const Widget&)> predicate, std::string description) {
  return byElementPredicate([predicate](const Element& e) { return predicate(e.widget()); },
                            std::move(description));
}

Finder byType(const std::type_info& type) {
  const std::type_info* t = &type;
  // Compares the exact dynamic type, so subclasses of the type do not match. The pointer stays
  // valid because type_info objects last for the whole program.
  return byWidgetPredicate([t](const Widget& w) { return typeid(w) == *t; },
                           "type " + readableTypeName(type));
}

Finder byKey(KeyRef key) {
  std::string description = "key " + (key ? key->describe() : std::string("null"));
  return byWidgetPredicate([key](const Widget& w) { return keysEqual(w.key(), key); },
                           std::move(description));
}

Finder byWidget(WidgetRef widget) {
  // Compares identity, not content: an equal widget built separately does not match, and a null
  // reference matches nothing.
  return byWidgetPredicate([widget](const Widget& w) { return &w == widget.get(); },
                           "widget " + (widget ? widget->typeName() : std::string("null")));
}

Finder text(std::string text) {
  // Built before the lambda below moves `text` away.
  std::string description = "text \"" + text + "\"";
  return byElementPredicate(
      [text = std::move(text)](const Element& e) { return shownText(e) == text; },
      std::move(description));
}

Finder textContaining(std::string part) {
  std::string description = "text containing \"" + part + "\"";
  return byElementPredicate(
      [part = std::move(part)](const Element& e) {
        auto shown = shownText(e);
        return shown && shown->find(part) != std::string::npos;
      },
      std::move(description));
}

Finder descendant(const Finder& of, const Finder& matching) {
  return Finder(matching.description() + " below " + of.description(),
                [of, matching](Element& root, bool) {
                  std::vector<Element*> out;
                  for (Element* a : of.evaluate(&root)) {
                    // Starting at the children keeps the match itself out. `matching` runs once
                    // for each child, so a first() inside it picks one per child subtree; apply
                    // first() to the result for a single match overall.
                    a->visitChildren([&](Element& c) {
                      for (Element* m : matching.evaluate(&c)) {
                        // Nested matches of `of` reach the same element repeatedly: if B lies
                        // inside A, whatever is below B is found from both.
                        if (std::find(out.begin(), out.end(), m) == out.end()) out.push_back(m);
                      }
                    });
                  }
                  return out;
                });
}

Finder ancestor(const Finder& of, const Finder& matching) {
  // As in descendant, the outer offstage flag is not used; each operand searches with its own.
  return Finder(matching.description() + " above " + of.description(),
                [of, matching](Element& root, bool) {
                  // Evaluated once from the root, so elements above the root never qualify, even
                  // though the climb may pass them.
                  auto candidates = matching.evaluate(&root);
                  std::vector<Element*> out;
                  for (Element* d : of.evaluate(&root)) {
                    d->visitAncestorElements([&](Element& a) {
                      bool isCandidate = std::find(candidates.begin(), candidates.end(), &a) !=
                                         candidates.end();
                      if (isCandidate && std::find(out.begin(), out.end(), &a) == out.end()) {
                        out.push_back(&a);
                      }
                      // Keeps climbing past a match, so that farther ancestors are reported too.
                      return true;
                    });
                  }
                  return out;
                });
}

}  // namespace find

}  // namespace ui
