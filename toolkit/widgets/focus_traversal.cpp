/*
 * Flattens the focus tree below a scope into one traversal order and picks the node that Tab or an
 * arrow moves to. A move starts from the scope of the primary focus, gathers its members, has the
 * policy in force sort them, and expands each nested group at the place its unit was sorted to.
 * The order is computed afresh for each move, so nothing has to be invalidated when the tree or
 * the layout changes. Tab steps through the list by position; the arrows take it as the set of
 * candidates and compare rectangles.
 */
#include "toolkit/widgets/focus_traversal.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>

#include "toolkit/widgets/focus_scope.h"
#include "toolkit/widgets/media_query.h"

namespace ui {

namespace {

// The pointer is allocated once and never freed, so the returned reference stays valid even while
// static objects are destroyed at exit.
const std::shared_ptr<FocusTraversalPolicy>& defaultPolicy() {
  static const auto* policy =
      new std::shared_ptr<FocusTraversalPolicy>(std::make_shared<ReadingOrderTraversalPolicy>());
  return *policy;
}

// Starts at the group itself and climbs, so a scope without a policy of its own is sorted by the
// nearest one above it.
const FocusTraversalPolicy& policyFor(const FocusNode& group) {
  for (const FocusNode* n = &group; n; n = n->parent()) {
    if (n->traversalPolicy()) return *n->traversalPolicy();
  }
  return *defaultPolicy();
}

// Scopes are rejected as targets, but membersOf still descends through them to the nodes inside.
bool isCandidate(const FocusNode& n) {
  return !n.isScope() && !n.traversalPolicy() && !n.skipTraversal() && n.canRequestFocus();
}

// A node other than the scope being sorted that carries a policy stands for its group.
bool isGroupUnit(const FocusNode& n, const FocusNode& top) {
  return &n != &top && n.traversalPolicy() != nullptr;
}

// Candidates and nested groups below `group` (not below a nested group).
std::vector<FocusNode*> membersOf(const FocusNode& group, const FocusNode& top) {
  std::vector<FocusNode*> members;
  // A closed group yields no members, so its unit simply vanishes when it is expanded.
  if (!group.descendantsAreTraversable() || !group.descendantsAreFocusable()) return members;
  // Pushed in reverse because the stack is popped from the back: for children A, B it holds B, A
  // and A comes off first, which gives pre-order.
  std::vector<FocusNode*> stack(group.children().rbegin(), group.children().rend());
  while (!stack.empty()) {
    FocusNode* n = stack.back();
    stack.pop_back();
    // The subtree of a nested group is left alone here; sortedTraversalDescendants gathers it
    // later, so that the group's own policy sorts it.
    if (isGroupUnit(*n, top)) {
      members.push_back(n);
      continue;
    }
    if (isCandidate(*n)) members.push_back(n);
    // Descent depends on the two descendant flags alone: a node that cannot take the focus may
    // still have children that can.
    if (n->descendantsAreTraversable() && n->descendantsAreFocusable()) {
      stack.insert(stack.end(), n->children().rbegin(), n->children().rend());
    }
  }
  return members;
}

Element* elementOf(const FocusNode& n) {
  // A null context passes through the cast as null, so callers need a single check for nodes
  // without an element.
  return dynamic_cast<Element*>(n.context());
}

// The text direction where the group is; the root scope has no widget, so its members'
// tell.
TextDirection directionOf(const FocusNode& group, const std::vector<FocusNode*>& members) {
  BuildContext* c = group.context();
  for (std::size_t i = 0; !c && i < members.size(); ++i) c = members[i]->context();
  if (c) {
    if (auto* d = c->getInheritedWidgetOfExactType<Directionality>()) return d->direction();
  }
  return TextDirection::ltr;
}

// Sorts by the position of the nodes' widgets in the element tree (pre-order); nodes
// without a widget go last, in their given order.
std::vector<FocusNode*> inTreeOrder(std::vector<FocusNode*> nodes) {
  std::unordered_map<const Element*, std::size_t> wanted;
  Element* root = nullptr;
  for (FocusNode* n : nodes) {
    if (Element* e = elementOf(*n)) {
      // The maximum means "not reached" and is also the key of nodes without a widget, so both end
      // up last.
      wanted.emplace(e, std::numeric_limits<std::size_t>::max());
      if (!root) {
        root = e;
        while (root->parent()) root = root->parent();
      }
    }
  }
  if (root) {
    std::size_t index = 0, found = 0;
    std::vector<Element*> stack{root};
    std::vector<Element*> children;
    // Ends once each wanted element has its number, which spares the rest of the tree. Two nodes
    // on one element count as one entry and share its index.
    while (!stack.empty() && found < wanted.size()) {
      Element* e = stack.back();
      stack.pop_back();
      if (auto it = wanted.find(e); it != wanted.end()) {
        it->second = index;
        ++found;
      }
      ++index;
      // The children are collected first because visitChildren runs forwards while the stack needs
      // them backwards.
      children.clear();
      e->visitChildren([&](Element& c) { children.push_back(&c); });
      stack.insert(stack.end(), children.rbegin(), children.rend());
    }
  }
  auto key = [&](FocusNode* n) {
    Element* e = elementOf(*n);
    // The element was entered in the first loop, so this lookup adds no entry.
    return e ? wanted[e] : std::numeric_limits<std::size_t>::max();
  };
  std::stable_sort(nodes.begin(), nodes.end(),
                   [&](FocusNode* a, FocusNode* b) { return key(a) < key(b); });
  return nodes;
}

// The FocusTraversalOrder between `node`'s widget and its group's widget, if any.
std::optional<double> orderOf(const FocusNode& node, const FocusNode& group) {
  BuildContext* context = node.context();
  if (!context) return std::nullopt;
  // Null for a group without an element; no ancestor matches then and the search runs up to the
  // root.
  const Element* stop = elementOf(group);
  std::optional<double> order;
  // Returning false ends the walk, so the nearest order wins. The check against the group's
  // element comes first: an order placed around the group ranks the group among its siblings and
  // must not apply to its members.
  context->visitAncestorElements([&](Element& e) {
    if (&e == stop) return false;
    if (auto* o = dynamic_cast<const FocusTraversalOrder*>(&e.widget())) {
      order = o->order();
      return false;
    }
    return true;
  });
  return order;
}

// Keeps the rectangle read at the start, so that all comparisons of one sort or search use the
// same value.
struct Placed {
  FocusNode* node;
  Rect rect;
};

}  // namespace

// ---- Policies ------------------------------------------------------------------------------

std::vector<FocusNode*> ReadingOrderTraversalPolicy::sort(std::vector<FocusNode*> members,
                                                          const FocusNode& group) const {
  const bool rtl = directionOf(group, members) == TextDirection::rtl;
  std::vector<Placed> remaining;
  std::vector<FocusNode*> unplaced;
  for (FocusNode* n : members) {
    if (auto r = n->rect()) {
      remaining.push_back({n, *r});
    } else {
      unplaced.push_back(n);
    }
  }
  if (!unplaced.empty()) unplaced = inTreeOrder(std::move(unplaced));
  auto readsBefore = [rtl](const Rect& a, const Rect& b) {
    // In right-to-left text the right edge is where reading begins, so that edge is compared.
    return rtl ? a.right > b.right : a.left < b.left;
  };
  std::vector<FocusNode*> out;
  // Each pass emits one member and then forms the row anew from what is left. With A at left 50,
  // top 0 to bottom 20, and B at left 0, top 10 to bottom 40, A is topmost, B overlaps its row and
  // reads first, so the order is B, A.
  while (!remaining.empty()) {
    auto topmost = std::min_element(remaining.begin(), remaining.end(), [&](auto& a, auto& b) {
      return a.rect.top != b.rect.top ? a.rect.top < b.rect.top : readsBefore(a.rect, b.rect);
    });
    const Rect row = topmost->rect;
    auto next = topmost;
    for (auto it = remaining.begin(); it != remaining.end(); ++it) {
      // Strict on both sides, so a member that only touches the row is not in it: for a row from 0
      // to 20, one starting at 19 belongs to it and one starting at 20 does not.
      bool inRow = it->rect.top < row.bottom && it->rect.bottom > row.top;
      if (inRow && readsBefore(it->rect, next->rect)) next = it;
    }
    out.push_back(next->node);
    remaining.erase(next);
  }
  // Members without a rectangle cannot be compared by position, so they follow in tree order
  // instead of being lost.
  out.insert(out.end(), unplaced.begin(), unplaced.end());
  return out;
}

std::vector<FocusNode*> WidgetOrderTraversalPolicy::sort(std::vector<FocusNode*> members,
                                                         const FocusNode&) const {
  return inTreeOrder(std::move(members));
}

// The default replaces a null argument here, so sort can call secondary_ without a check.
OrderedTraversalPolicy::OrderedTraversalPolicy(std::shared_ptr<FocusTraversalPolicy> secondary)
    : secondary_(secondary ? std::move(secondary) : defaultPolicy()) {}

std::vector<FocusNode*> OrderedTraversalPolicy::sort(std::vector<FocusNode*> members,
                                                     const FocusNode& group) const {
  // All members go through the secondary policy first; both lists below are filled in that order
  // and keep it.
  std::vector<FocusNode*> secondary = secondary_->sort(std::move(members), group);
  std::vector<std::pair<double, FocusNode*>> ordered;
  std::vector<FocusNode*> rest;
  for (FocusNode* n : secondary) {
    if (auto o = orderOf(*n, group)) {
      ordered.emplace_back(*o, n);
    } else {
      rest.push_back(n);
    }
  }
  // Must be stable to keep ties in secondary order: A (2), B (none), C (1), D (2) come out as C,
  // A, D, B.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<FocusNode*> out;
  for (auto& [o, n] : ordered) out.push_back(n);
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

// ---- The group widget ----------------------------------------------------------------------

namespace {

// Owns the node that marks the group in the focus tree. The node lives as long as the state, so a
// rebuild changes its flags and policy but not its identity.
class FocusTraversalGroupState : public State<FocusTraversalGroup> {
 public:
  void initState() override {
    node_ = std::make_shared<FocusNode>("FocusTraversalGroup");
    applyPolicy();
  }
  void didUpdateWidget(const FocusTraversalGroup&) override { applyPolicy(); }
  WidgetRef build(BuildContext&) override {
    const auto& a = widget().args();
    // The node is only a marker: it refuses the focus itself, while the two descendant flags
    // decide about what lies below it.
    return make<Focus>(Focus::Args{
        .child = a.child,
        .focusNode = node_,
        .canRequestFocus = false,
        .skipTraversal = true,
        .descendantsAreFocusable = a.descendantsAreFocusable,
        .descendantsAreTraversable = a.descendantsAreTraversable,
    });
  }

 private:
  void applyPolicy() {
    const auto& policy = widget().args().policy;
    // The default is stored rather than left null, because a node without a policy is no group
    // unit and its members would mix with those of the group around it.
    node_->setTraversalPolicy(policy ? policy : defaultPolicy());
  }
  std::shared_ptr<FocusNode> node_;
};

}  // namespace

std::unique_ptr<StateBase> FocusTraversalGroup::createState() const {
  return std::make_unique<FocusTraversalGroupState>();
}

// ---- Traversal -----------------------------------------------------------------------------

std::vector<FocusNode*> sortedTraversalDescendants(FocusScopeNode& scope) {
  // Groups are expanded in place, with an explicit stack: the tree's depth is the
  // program's to choose.
  struct Level {
    // One sorted group and how far it has been emitted, which is where the walk resumes after a
    // nested group.
    std::vector<FocusNode*> items;
    std::size_t next = 0;
  };
  auto sortedMembers = [&](const FocusNode& group) {
    return policyFor(group).sort(membersOf(group, scope), group);
  };
  std::vector<FocusNode*> out;
  std::vector<Level> stack;
  stack.push_back({sortedMembers(scope)});
  while (!stack.empty()) {
    Level& level = stack.back();
    if (level.next == level.items.size()) {
      stack.pop_back();
      continue;
    }
    // The node is copied and the position advanced before anything is pushed, since push_back can
    // move the levels and leave `level` dangling.
    FocusNode* n = level.items[level.next++];
    if (isGroupUnit(*n, scope)) {
      // The nested group's members are emitted before the rest of this level: A, G, B with X, Y
      // inside G gives A, X, Y, B.
      stack.push_back({sortedMembers(*n)});
    } else {
      out.push_back(n);
    }
  }
  return out;
}

namespace {

FocusScopeNode& scopeOfFocus(FocusManager& manager) {
  FocusNode* current = manager.primaryFocus();
  FocusScopeNode* scope = current ? current->nearestScope() : nullptr;
  // With no focus, or a focus outside any scope, traversal runs over the root scope.
  return scope ? *scope : manager.rootScope();
}

}  // namespace

bool moveFocus(FocusManager& manager, bool forward) {
  FocusNode* current = manager.primaryFocus();
  std::vector<FocusNode*> sorted = sortedTraversalDescendants(scopeOfFocus(manager));
  if (sorted.empty()) return false;
  FocusNode* target = nullptr;
  // The current node may be null or missing from the list, for example when it skips traversal;
  // Tab then enters at the front and Shift+Tab at the back.
  auto it = std::find(sorted.begin(), sorted.end(), current);
  if (it == sorted.end()) {
    target = forward ? sorted.front() : sorted.back();
  } else if (forward) {
    // Wraps at the end. A sole candidate that is already focused becomes its own target, and the
    // call still returns true.
    target = std::next(it) == sorted.end() ? sorted.front() : *std::next(it);
  } else {
    target = it == sorted.begin() ? sorted.back() : *std::prev(it);
  }
  target->requestFocus();
  return true;
}

bool moveFocusInDirection(FocusManager& manager, TraversalDirection direction) {
  FocusNode* target = findFocusInDirection(manager, direction);
  if (target) target->requestFocus();
  return target != nullptr;
}

FocusNode* findFocusInDirection(FocusManager& manager, TraversalDirection direction) {
  FocusNode* current = manager.primaryFocus();
  std::vector<FocusNode*> sorted = sortedTraversalDescendants(scopeOfFocus(manager));
  if (sorted.empty()) return nullptr;
  const bool vertical =
      direction == TraversalDirection::up || direction == TraversalDirection::down;
  std::optional<Rect> from = current ? current->rect() : std::nullopt;
  if (!from || std::find(sorted.begin(), sorted.end(), current) == sorted.end()) {
    // Nothing to go from: start at the end the arrow points away from.
    bool first = direction == TraversalDirection::down || direction == TraversalDirection::right;
    return first ? sorted.front() : sorted.back();
  }
  const Rect cur = *from;
  std::vector<Placed> beyond;
  for (FocusNode* n : sorted) {
    if (n == current) continue;
    auto r = n->rect();
    if (!r) continue;
    // The centre must lie past the current edge, so a slight overlap is tolerated: with the
    // current bottom at 40, a node from 36 to 60 has its centre at 48 and counts as below.
    Offset c = r->center();
    bool ahead = false;
    switch (direction) {
      case TraversalDirection::up:
        ahead = c.dy <= cur.top;
        break;
      case TraversalDirection::down:
        ahead = c.dy >= cur.bottom;
        break;
      case TraversalDirection::left:
        ahead = c.dx <= cur.left;
        break;
      case TraversalDirection::right:
        ahead = c.dx >= cur.right;
        break;
    }
    if (ahead) beyond.push_back({n, *r});
  }
  // Arrows do not wrap: at the edge the result is null and moveFocusInDirection leaves the focus
  // where it is.
  if (beyond.empty()) return nullptr;
  auto inBand = [&](const Rect& r) {
    return vertical ? (r.left < cur.right && r.right > cur.left)
                    : (r.top < cur.bottom && r.bottom > cur.top);
  };
  std::vector<Placed> band;
  std::copy_if(beyond.begin(), beyond.end(), std::back_inserter(band),
               [&](const Placed& p) { return inBand(p.rect); });
  const Offset cc = cur.center();
  const Placed* best = nullptr;
  double bestMain = 0, bestCross = 0;
  // Nodes in the band win over the others even if they are farther away. Both operands are
  // existing vectors, so `best` points into storage that outlives the loop.
  for (const Placed& p : band.empty() ? beyond : band) {
    Offset c = p.rect.center();
    double main = vertical ? std::abs(c.dy - cc.dy) : std::abs(c.dx - cc.dx);
    double cross = vertical ? std::abs(c.dx - cc.dx) : std::abs(c.dy - cc.dy);
    // Without a band, offsets of 30 and 40 count as a distance of 50, and there is no second
    // criterion.
    if (band.empty()) {
      // Off to the side: the nearest by straight-line distance.
      main = std::hypot(main, cross);
      cross = 0;
    }
    // In the band the distance along the arrow decides, then the sideways offset. A complete tie
    // keeps the node that comes earlier in traversal order.
    if (!best || main < bestMain || (main == bestMain && cross < bestCross)) {
      best = &p;
      bestMain = main;
      bestCross = cross;
    }
  }
  return best->node;
}

}  // namespace ui
