// The patch engine: applies the Python program's fine-grained changes ([tree index, op...])
// to a control's subtree. A patch costs in proportion to its own size: the tree index names
// only the nodes the operations touch.

#include <charconv>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/src/models/control.h"
#include "client/src/utils/debug_print.h"

namespace zorv {

namespace {

// A resolved node: the target plus every container and control passed on the way from the
// patched control, so that a move can refuse to put a value inside itself.
struct ResolvedTarget {
  PatchTarget target;
  // Addresses are kept only to be compared, never dereferenced. A control that is passed through
  // adds two entries, its own address and that of its property map.
  std::vector<const void*> path;
};

// Gives the address of the shared object behind a value, so two values holding the same list
// compare equal. Scalars give null: they can't contain anything, so the cycle check skips them.
const void* identity(const Value& v) {
  if (const MapPtr* m = v.ifMap()) return m->get();
  if (const ListPtr* l = v.ifList()) return l->get();
  if (const ControlPtr* c = v.ifControl()) return c->get();
  return nullptr;
}

// Accepts an integer or a string that is wholly a decimal number: "12" gives 12, while "", "12a"
// and a number too big for 64 bits throw. "-1" parses and is left for checkPosition to refuse.
// `op` serves only the error text.
std::int64_t integerKey(const Value& key, const Value& op) {
  if (key.isInt()) return key.asInt();
  if (const std::string* s = key.ifString()) {
    std::int64_t n = 0;
    auto [end, ec] = std::from_chars(s->data(), s->data() + s->size(), n);
    if (ec == std::errc() && end == s->data() + s->size()) return n;
  }
  throw ControlError("List position must be an integer: " + key.toString() + " in " +
                     op.toString());
}

std::string textKey(const Value& key) {
  return key.isString() ? key.asString() : key.toString();
}

// For a list of 3, positions 0 to 2 pass, and 3 passes only with `inclusiveEnd`, where it means
// appending. An empty list accepts nothing but an inclusive 0.
void checkPosition(std::int64_t pos, std::size_t size, bool inclusiveEnd, const Value& op) {
  std::int64_t limit = static_cast<std::int64_t>(size) + (inclusiveEnd ? 1 : 0);
  if (pos < 0 || pos >= limit) {
    throw ControlError("List position " + std::to_string(pos) + " out of range (" +
                       std::to_string(size) + " elements) in " + op.toString());
  }
}

}  // namespace

// Lives for one patch: the tree index is first flattened into `paths_`, then the operations run in
// order. Each operation walks its path afresh from the root, so it sees the tree as the earlier
// operations left it.
class PatchApplier {
 public:
  PatchApplier(Control& root, const std::shared_ptr<ControlBackend>& backend, bool shouldNotify)
      : root_(root.shared_from_this()), backend_(backend), notify_(shouldNotify) {}

  // `owned`: the caller gave the patch up, so an operation that only the patch holds may
  // hand its value over to the tree instead of having it copied.
  void apply(const ValueList& patch, bool owned) {
    if (patch.size() < 2) {
      throw ControlError("Patch must be a list with at least 2 elements: tree_index, operation");
    }
    std::vector<Value> path;
    indexNode(patch[0], path, 0);
    for (std::size_t i = 1; i < patch.size(); ++i) {
      const ListPtr* op = patch[i].ifList();
      // Decided anew for each operation: if something else also holds the operation's list, moving
      // its value out would empty it for that holder too, so such an operation is copied even in a
      // patch that was given up.
      owned_ = owned && op && op->use_count() == 1;
      applyOperation(patch[i]);
    }
  }

 private:
  static constexpr int kMaxIndexDepth = 512;

  // Records the keys leading from the root to each numbered node. For example [0, {"a": [1, {"b":
  // [2]}]}] gives 0 an empty path, which resolves to the root itself, 1 the path a, and 2 the path
  // a, b.
  void indexNode(const Value& node, std::vector<Value>& path, int depth) {
    if (depth > kMaxIndexDepth) throw ControlError("Patch tree index is too deep");
    const ListPtr* list = node.ifList();
    if (!list || (*list)->empty() || !(*list)->front().isInt()) {
      throw ControlError("Invalid patch tree index node: " + node.toString());
    }
    // Stores a copy, since `path` keeps changing during the walk. A number that occurs twice keeps
    // the path visited last.
    paths_[(*list)->front().asInt()] = path;
    // A node holding only its number is a leaf. A second element that is not a map is ignored
    // without an error.
    if ((*list)->size() >= 2) {
      if (const MapPtr* children = (**list)[1].ifMap()) {
        for (const auto& [key, child] : **children) {
          path.emplace_back(key);
          indexNode(child, path, depth + 1);
          // Restores the prefix before the next sibling; otherwise its path would also contain
          // this child's key.
          path.pop_back();
        }
      }
    }
  }

  // Follows the node's recorded keys from the root, choosing at each step how to read the key by
  // the kind of value reached. Throws for a number the index doesn't name and for a path that runs
  // through a scalar or null.
  ResolvedTarget resolve(const Value& nodeNumber) {
    if (!nodeNumber.isInt()) {
      throw ControlError("Patch node number must be an integer: " + nodeNumber.toString());
    }
    auto it = paths_.find(nodeNumber.asInt());
    if (it == paths_.end()) {
      throw ControlError("Patch node " + nodeNumber.toString() + " is not in the tree index");
    }
    ResolvedTarget resolved;
    resolved.target.control = root_;
    Value current(root_);
    resolved.path.push_back(root_.get());
    for (const Value& key : it->second) {
      // Reads the control's own property map directly, not through Control::get, which would look
      // through components and could land on another control's property.
      if (const ControlPtr* c = current.ifControl()) {
        resolved.path.push_back((*c)->properties_.get());
        current = (*c)->properties_->get(textKey(key));
      } else if (const MapPtr* m = current.ifMap()) {
        current = (*m)->get(textKey(key));
      } else if (const ListPtr* l = current.ifList()) {
        std::int64_t pos = integerKey(key, nodeNumber);
        checkPosition(pos, (*l)->size(), false, nodeNumber);
        current = (**l)[static_cast<std::size_t>(pos)];
      } else {
        throw ControlError("Patch path passes through " + std::string(current.kindName()) +
                           " at key " + key.toString());
      }
      // The node reached last is recorded as well, so moving a value directly into itself is
      // caught too.
      if (const void* id = identity(current)) resolved.path.push_back(id);
      // Changes only when a step lands on a control. For a list or plain map inside a control's
      // properties, the enclosing control therefore remains the one to notify.
      if (current.isControl()) resolved.target.control = current.asControl();
    }
    // The container shares the control's property map, so setting or removing a key on it changes
    // the control itself.
    if (const ControlPtr* c = current.ifControl()) {
      resolved.target.container = Value((*c)->properties_);
    } else {
      resolved.target.container = current;
    }
    return resolved;
  }

  Value transform(const Value& value, const ControlPtr& nearest) {
    // An owned operation's list is not const: the caller gave it up.
    if (owned_) {
      return Control::transformIfControl(std::move(const_cast<Value&>(value)), nearest, backend_);
    }
    return Control::transformIfControl(value, nearest, backend_);
  }

  // The returned reference points into the list that `op` holds, so it is valid only as long as
  // `op` is. The check also ensures that op[0] exists and is an integer before the code is read.
  static const ValueList& operationOf(const Value& op) {
    const ListPtr* list = op.ifList();
    if (!list || (*list)->empty() || !(*list)->front().isInt()) {
      throw ControlError("Patch operation must be a list starting with its code: " + op.toString());
    }
    return **list;
  }

  // `n` counts the operation code too: 4 for replace and add (code, node, key, value), 3 for
  // remove, 5 for move (code, source node, source key, destination node, destination key). Extra
  // elements are ignored.
  static void requireElements(const ValueList& op, std::size_t n, const Value& whole) {
    if (op.size() < n)
      throw ControlError("Patch operation is missing elements: " + whole.toString());
  }

  void applyOperation(const Value& opValue) {
    const ValueList& op = operationOf(opValue);
    switch (static_cast<OperationType>(op[0].asInt())) {
      case OperationType::replace:
        replace(op, opValue);
        break;
      case OperationType::add:
        add(op, opValue);
        break;
      case OperationType::remove:
        remove(op, opValue);
        break;
      case OperationType::move:
        move(op, opValue);
        break;
      default:
        throw ControlError("Unknown patch operation: " + op[0].toString());
    }
  }

  void replace(const ValueList& op, const Value& whole) {
    requireElements(op, 4, whole);
    auto [target, path] = resolve(op[1]);
    const Value& key = op[2];
    if (const MapPtr* m = target.container.ifMap()) {
      (*m)->set(textKey(key), transform(op[3], target.control));
    } else if (const ListPtr* l = target.container.ifList()) {
      std::int64_t pos = integerKey(key, whole);
      checkPosition(pos, (*l)->size(), false, whole);
      (**l)[static_cast<std::size_t>(pos)] = transform(op[3], target.control);
    } else {
      throw ControlError("Replace operation can be applied to lists or maps: " + whole.toString());
    }
    if (!notify_) return;
    target.control->notify();
    // An integer key is a list position and names no property, so the parent is considered for
    // string keys only. Of the four operations, replace alone makes this check.
    if (key.isString()) target.control->notifyParentIfPropertyChanged(key.asString());
  }

  void add(const ValueList& op, const Value& whole) {
    requireElements(op, 4, whole);
    auto [target, path] = resolve(op[1]);
    if (const MapPtr* m = target.container.ifMap()) {
      (*m)->set(textKey(op[2]), transform(op[3], target.control));
    } else if (const ListPtr* l = target.container.ifList()) {
      std::int64_t pos = integerKey(op[2], whole);
      // The end is included: in a list of 3, position 3 appends, whereas replace would refuse it.
      checkPosition(pos, (*l)->size(), true, whole);
      (*l)->insert((*l)->begin() + pos, transform(op[3], target.control));
    } else {
      throw ControlError("Add operation can be applied to lists or maps: " + whole.toString());
    }
    if (notify_) target.control->notify();
  }

  void remove(const ValueList& op, const Value& whole) {
    requireElements(op, 3, whole);
    auto [target, path] = resolve(op[1]);
    // The removed value is released only after the notification, when the views holding it
    // have had the chance to let go in order.
    Value removed;
    if (const ListPtr* l = target.container.ifList()) {
      std::int64_t pos = integerKey(op[2], whole);
      checkPosition(pos, (*l)->size(), false, whole);
      // Taking the element out first leaves only an emptied slot for the erase, so the value lives
      // on in `removed` until the function returns.
      removed = std::move((**l)[static_cast<std::size_t>(pos)]);
      (*l)->erase((*l)->begin() + pos);
    } else if (const MapPtr* m = target.container.ifMap()) {
      std::string key = textKey(op[2]);
      // An absent key is not refused here; `removed` then simply stays null.
      if (const Value* v = (*m)->find(key)) removed = *v;
      (*m)->remove(key);
    } else {
      throw ControlError("Remove operation can be applied to lists or maps: " + whole.toString());
    }
    if (notify_) target.control->notify();
  }

  void move(const ValueList& op, const Value& whole) {
    requireElements(op, 5, whole);
    auto [from, fromPath] = resolve(op[1]);
    // Both ends are resolved before anything changes, so the destination path describes the tree
    // with the value still in its old place.
    auto [to, toPath] = resolve(op[3]);
    const ListPtr* fromList = from.container.ifList();
    const ListPtr* toList = to.container.ifList();
    const MapPtr* fromMap = from.container.ifMap();
    const MapPtr* toMap = to.container.ifMap();

    // Everything is checked before anything is taken out, so a refused move loses nothing.
    Value moved;
    if (fromList && toList) {
      std::int64_t fromPos = integerKey(op[2], whole);
      std::int64_t toPos = integerKey(op[4], whole);
      checkPosition(fromPos, (*fromList)->size(), false, whole);
      bool sameList = fromList->get() == toList->get();
      // Within one list the destination counts positions after the removal. Moving 0 to 3 in a, b,
      // c, d leaves b, c, d and inserts at 3, giving b, c, d, a. The subtraction can't wrap below
      // zero, because the check of `fromPos` has already proved the list non-empty.
      checkPosition(toPos, (*toList)->size() - (sameList ? 1 : 0), true, whole);
      // Copied, not moved out: refuseCycle may still throw, and the source must then be intact.
      moved = (**fromList)[static_cast<std::size_t>(fromPos)];
      refuseCycle(moved, toPath, whole);
      (*fromList)->erase((*fromList)->begin() + fromPos);
      (*toList)->insert((*toList)->begin() + toPos, moved);
    } else if (fromMap && toMap) {
      std::string fromKey = textKey(op[2]);
      if (const Value* v = (*fromMap)->find(fromKey)) moved = *v;
      refuseCycle(moved, toPath, whole);
      (*fromMap)->remove(fromKey);
      (*toMap)->set(textKey(op[4]), moved);
    } else {
      // Also reached when one end is a list and the other a map: values move only between
      // containers of the same kind.
      throw ControlError("Move operation can only be applied to lists or maps: " +
                         whole.toString());
    }
    // Runs before the notifications, so listeners that rebuild already find the new parent.
    reparent(moved, to.control, 0);

    if (!notify_) return;
    // When both ends belong to the same control, it is notified once, not twice.
    if (from.control->id() != to.control->id()) from.control->notify();
    to.control->notify();
  }

  // A value moved into its own subtree would hold itself: a reference cycle that is never
  // released and a tree without end for every reader.
  static void refuseCycle(const Value& moved, const std::vector<const void*>& destinationPath,
                          const Value& whole) {
    const void* id = identity(moved);
    if (!id) return;
    for (const void* step : destinationPath) {
      if (step == id) {
        throw ControlError("Move operation would place a value inside itself: " + whole.toString());
      }
    }
  }

  // Controls that change hands get the destination's control as parent, so that inherited
  // state ("disabled") and parent notifications follow the tree as it now is.
  static void reparent(const Value& moved, const ControlPtr& newParent, int depth) {
    if (depth > kMaxIndexDepth) return;
    // The walk stops at a control: what is nested inside it moves along with it and keeps its
    // parent.
    if (const ControlPtr* c = moved.ifControl()) {
      if (*c && (*c)->parent_.lock() != newParent) (*c)->parent_ = newParent;
    } else if (const MapPtr* m = moved.ifMap()) {
      for (const auto& [key, item] : **m) reparent(item, newParent, depth + 1);
    } else if (const ListPtr* l = moved.ifList()) {
      for (const auto& item : **l) reparent(item, newParent, depth + 1);
    }
  }

  ControlPtr root_;
  std::shared_ptr<ControlBackend> backend_;
  bool notify_;
  bool owned_ = false;  // the operation being applied may give its value away
  // Filled once from the tree index and not adjusted by operations. After position 0 of a list is
  // removed, a path through position 2 reaches the element that was at 3.
  std::unordered_map<std::int64_t, std::vector<Value>> paths_;
};

namespace {
void printPatch(std::int64_t id, const ValueList& patch, bool shouldNotify) {
  // The text of a patch can be a whole page: built only when someone reads it.
  if (!debugPrintEnabled()) return;
  // The list copied for printing is a temporary that is gone before apply examines use counts, so
  // printing doesn't make the operations look shared.
  debugPrint("Control(" + std::to_string(id) +
             ").applyPatch: " + Value(std::make_shared<ValueList>(patch)).toString() +
             ", shouldNotify = " + (shouldNotify ? "true" : "false"));
}
}  // namespace

void Control::applyPatch(const ValueList& patch, const std::shared_ptr<ControlBackend>& backend,
                         bool shouldNotify) {
  printPatch(id_, patch, shouldNotify);
  PatchApplier(*this, backend, shouldNotify).apply(patch, false);
}

void Control::applyPatch(ValueList&& patch, const std::shared_ptr<ControlBackend>& backend,
                         bool shouldNotify) {
  // Printing has to come first, since apply may move values out of the patch.
  printPatch(id_, patch, shouldNotify);
  PatchApplier(*this, backend, shouldNotify).apply(patch, true);
}

}  // namespace zorv
