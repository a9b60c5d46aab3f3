#pragma once

// Finders select elements of the live tree the way a user would point at them: by widget
// type, key, widget or a predicate, optionally inside or around other matches.

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "toolkit/widgets/framework.h"

namespace ui {

class Finder {
 public:
  using Search = std::function<std::vector<Element*>(Element& root, bool skipOffstage)>;

  Finder(std::string description, Search search, bool skipOffstage = true)
      : description_(std::move(description)), search_(std::move(search)),
        skipOffstage_(skipOffstage) {}

  std::vector<Element*> evaluate(Element* root) const;
  const std::string& description() const { return description_; }

  // Narrowing.
  Finder at(int index) const;
  Finder first() const { return at(0); }
  Finder last() const { return at(-1); }
  // Matches inside offstage subtrees too.
  Finder includingOffstage() const;

  // Elements for which `match` holds, in tree order, below `root` (root included).
  static std::vector<Element*> collect(Element& root, bool skipOffstage,
                                       const std::function<bool(const Element&)>& match);

 private:
  std::string description_;
  Search search_;
  bool skipOffstage_;
};

namespace find {

Finder byElementPredicate(std::function<bool(const Element&)> predicate,
                          std::string description = "element matching a predicate");
Finder byWidgetPredicate(std::function<bool(const Widget&)> predicate,
                         std::string description = "widget matching a predicate");
Finder byType(const std::type_info& type);
template <class W>
Finder byType() {
  return byType(typeid(W));
}
Finder byKey(KeyRef key);
// The element showing exactly this widget object.
Finder byWidget(WidgetRef widget);
// Text showing exactly `text`, or text containing `part`: Text widgets by their text (rich
// ones by the text of all their spans), and RichText widgets that no Text built.
Finder text(std::string text);
Finder textContaining(std::string part);
// Matches of `matching` below (not including) the matches of `of`.
Finder descendant(const Finder& of, const Finder& matching);
// Matches of `matching` above (not including) the matches of `of`, nearest first.
Finder ancestor(const Finder& of, const Finder& matching);

}  // namespace find

}  // namespace ui
