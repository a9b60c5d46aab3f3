#pragma once

// The value type of the wire: everything a MessagePack message can carry, plus the three
// extension kinds (date-time, time of day, duration) and a reference to a control of the tree.
//
// Equality (`==`): scalars compare by value (an integer and a floating-point number are equal
// when they denote the same number); bytes, lists, maps and controls compare by identity (the
// same buffer view / the same object). That is the rule the patch engine needs to tell a
// changed property from an unchanged one cheaply. `deepEquals` / `deepHash` compare by content.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace zorv {

class Control;  // defined by the control tree; held here opaquely
class Value;
class ValueMap;

// A block of memory that the containers of one decoded message are carved from, so that a
// page of thousands of lists and maps costs a few allocations instead of one or two each.
// Every allocator naming the block and every piece carved from it holds a reference; the
// block is freed with the last. So a container kept from a message keeps that message's
// block alive, and nothing else does.
//
// The count is a plain integer: a decoded message, with everything carved from its blocks,
// belongs to one thread at a time.
class ValueBlock {
 public:
  // A block with room for `capacity` bytes, holding one reference (the caller's).
  static ValueBlock* create(std::size_t capacity);
  ValueBlock(const ValueBlock&) = delete;
  ValueBlock& operator=(const ValueBlock&) = delete;

  void retain() noexcept { ++references_; }
  void release() noexcept {
    if (--references_ == 0) destroy();
  }
  std::size_t left() const { return static_cast<std::size_t>(end_ - next_); }
  std::size_t capacity() const { return capacity_; }

  // `n` bytes aligned to `alignment` (a power of two) with a reference taken, or nullptr when
  // the block has no such room left.
  void* take(std::size_t n, std::size_t alignment) noexcept {
    auto at = reinterpret_cast<std::uintptr_t>(next_);
    std::size_t pad = (alignment - (at & (alignment - 1))) & (alignment - 1);
    if (pad + n > left()) return nullptr;
    std::byte* p = next_ + pad;
    next_ = p + n;
    ++references_;
    return p;
  }
  // Whether `p` was carved from this block. Pieces are given back with the block, never one
  // by one: giving one back releases its reference.
  bool holds(const void* p) const {
    auto* b = static_cast<const std::byte*>(p);
    return b >= begin_ && b < end_;
  }

 private:
  ValueBlock(std::byte* begin, std::size_t capacity)
      : begin_(begin), next_(begin), end_(begin + capacity), capacity_(capacity) {}
  void destroy() noexcept;

  std::byte* begin_;
  std::byte* next_;
  std::byte* end_;
  std::size_t capacity_;
  std::size_t references_ = 1;
};

// The allocator of lists and maps: from its block while the block has room, from the heap
// otherwise (and always when it names no block). A copy of a container gets a heap allocator;
// a moved container takes its allocator along.
template <class T>
class BlockAllocator {
 public:
  using value_type = T;
  using propagate_on_container_copy_assignment = std::false_type;
  using propagate_on_container_move_assignment = std::true_type;
  using propagate_on_container_swap = std::true_type;
  using is_always_equal = std::false_type;

  BlockAllocator() noexcept = default;
  explicit BlockAllocator(ValueBlock* block) noexcept : block_(block) {
    if (block_) block_->retain();
  }
  BlockAllocator(const BlockAllocator& o) noexcept : BlockAllocator(o.block_) {}
  template <class U>
  BlockAllocator(const BlockAllocator<U>& o) noexcept : BlockAllocator(o.block()) {}
  BlockAllocator& operator=(const BlockAllocator& o) noexcept {
    if (o.block_) o.block_->retain();
    if (block_) block_->release();
    block_ = o.block_;
    return *this;
  }
  ~BlockAllocator() {
    if (block_) block_->release();
  }

  ValueBlock* block() const { return block_; }

  T* allocate(std::size_t n) {
    if (block_) {
      if (n <= SIZE_MAX / sizeof(T)) {
        if (void* p = block_->take(n * sizeof(T), alignof(T))) return static_cast<T*>(p);
      }
    }
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (block_ && block_->holds(p)) {
      block_->release();
    } else {
      std::allocator<T>().deallocate(p, n);
    }
  }
  BlockAllocator select_on_container_copy_construction() const { return BlockAllocator(); }

  template <class U>
  bool operator==(const BlockAllocator<U>& o) const {
    return block_ == o.block();
  }

 private:
  ValueBlock* block_ = nullptr;
};

using ValueList = std::vector<Value, BlockAllocator<Value>>;
using ListPtr = std::shared_ptr<ValueList>;
using MapPtr = std::shared_ptr<ValueMap>;
using ControlPtr = std::shared_ptr<Control>;

// Raised when a value is read as a kind it is not.
class ValueTypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An immutable view of bytes whose owner it keeps alive. Received binaries point into the
// chunk they arrived in; copying a Bytes copies the view, never the bytes.
class Bytes {
 public:
  Bytes() = default;
  // Takes ownership of `data` (no copy).
  explicit Bytes(std::vector<std::uint8_t> data);
  explicit Bytes(std::string_view data);
  // A view of [data, data + size) kept alive by `owner`.
  Bytes(std::shared_ptr<const void> owner, const std::uint8_t* data, std::size_t size)
      : owner_(std::move(owner)), data_(data), size_(size) {}

  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const std::uint8_t* begin() const { return data_; }
  const std::uint8_t* end() const { return data_ + size_; }
  std::span<const std::uint8_t> span() const { return {data_, size_}; }
  std::string_view view() const { return {reinterpret_cast<const char*>(data_), size_}; }
  std::vector<std::uint8_t> toVector() const { return {begin(), end()}; }
  const std::shared_ptr<const void>& owner() const { return owner_; }

  bool sameView(const Bytes& o) const { return data_ == o.data_ && size_ == o.size_; }
  bool contentEquals(const Bytes& o) const { return view() == o.view(); }
  // Identity, like the other shared kinds of Value.
  bool operator==(const Bytes& o) const { return sameView(o); }

 private:
  std::shared_ptr<const void> owner_;
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

// An instant (microseconds since the Unix epoch, UTC). `isLocal` remembers that the text it
// came from had no zone designator, i.e. it named a wall-clock time in the local zone.
struct DateTime {
  std::int64_t microsecondsSinceEpoch = 0;
  bool isLocal = false;

  static DateTime utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                      int microsecond = 0);
  bool operator==(const DateTime& o) const = default;
};

struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  bool operator==(const TimeOfDay& o) const = default;
};

// A signed span of time in microseconds.
struct TimeSpan {
  std::int64_t microseconds = 0;
  bool operator==(const TimeSpan& o) const = default;
};

class Value {
 public:
  enum class Kind {
    nil,
    boolean,
    integer,
    floating,
    text,
    bytes,
    list,
    map,
    control,
    dateTime,
    timeOfDay,
    timeSpan
  };

  Value() noexcept : raw_(0), kind_(Kind::nil) {}
  Value(std::nullptr_t) noexcept : raw_(0), kind_(Kind::nil) {}
  Value(bool b) noexcept : raw_(0), kind_(Kind::boolean) { b_ = b; }
  Value(int i) noexcept : i_(i), kind_(Kind::integer) {}
  Value(long i) noexcept : i_(i), kind_(Kind::integer) {}
  Value(long long i) noexcept : i_(i), kind_(Kind::integer) {}
  Value(unsigned u) noexcept : i_(u), kind_(Kind::integer) {}
  Value(double d) noexcept : d_(d), kind_(Kind::floating) {}
  Value(std::string s) : kind_(Kind::text) { new (&s_) std::string(std::move(s)); }
  Value(std::string_view s) : kind_(Kind::text) { new (&s_) std::string(s); }
  Value(const char* s) : kind_(Kind::text) { new (&s_) std::string(s); }
  Value(Bytes b) noexcept : kind_(Kind::bytes) { new (&bytes_) Bytes(std::move(b)); }
  Value(ListPtr l) noexcept;
  Value(MapPtr m) noexcept;
  Value(ControlPtr c) noexcept;
  Value(DateTime d) noexcept
      : i_(d.microsecondsSinceEpoch), kind_(Kind::dateTime), local_(d.isLocal) {}
  Value(TimeOfDay t) noexcept : tod_(t), kind_(Kind::timeOfDay) {}
  Value(TimeSpan t) noexcept : ts_(t), kind_(Kind::timeSpan) {}

  Value(const Value& o) : kind_(o.kind_) {
    if (isPlain(kind_)) {
      copyPlain(o);
    } else {
      copyShared(o);
    }
  }
  Value(Value&& o) noexcept : kind_(o.kind_) {
    if (isPlain(kind_)) {
      copyPlain(o);
    } else {
      moveShared(std::move(o));
    }
  }
  Value& operator=(const Value& o) {
    if (this != &o) {
      Value copy(o);
      *this = std::move(copy);
    }
    return *this;
  }
  Value& operator=(Value&& o) noexcept {
    if (this != &o) {
      if (!isPlain(kind_)) destroyShared();
      kind_ = o.kind_;
      if (isPlain(kind_)) {
        copyPlain(o);
      } else {
        moveShared(std::move(o));
      }
    }
    return *this;
  }
  ~Value() {
    if (!isPlain(kind_)) destroyShared();
  }

  // A fresh list / map holding the given items (a convenience for building messages).
  static Value list(std::initializer_list<Value> items = {});
  static Value list(ValueList items);
  static Value map(std::initializer_list<std::pair<std::string, Value>> entries = {});

  Kind kind() const { return kind_; }
  // The kind's name as diagnostics show it ("int", "String", "List", ...).
  std::string_view kindName() const;

  bool isNull() const { return kind() == Kind::nil; }
  bool isBool() const { return kind() == Kind::boolean; }
  bool isInt() const { return kind() == Kind::integer; }
  bool isDouble() const { return kind() == Kind::floating; }
  bool isNumber() const { return isInt() || isDouble(); }
  bool isString() const { return kind() == Kind::text; }
  bool isBytes() const { return kind() == Kind::bytes; }
  bool isList() const { return kind() == Kind::list; }
  bool isMap() const { return kind() == Kind::map; }
  bool isControl() const { return kind() == Kind::control; }
  bool isDateTime() const { return kind() == Kind::dateTime; }
  bool isTimeOfDay() const { return kind() == Kind::timeOfDay; }
  bool isTimeSpan() const { return kind() == Kind::timeSpan; }

  // Accessors throw ValueTypeError naming the expected and the actual kind.
  bool asBool() const;
  std::int64_t asInt() const;
  double asDouble() const;  // an integer is widened
  const std::string& asString() const;
  // Moves the text out of a text value (which is left empty); throws like asString.
  std::string takeString();
  const Bytes& asBytes() const;
  const ListPtr& asList() const;  // never null
  const MapPtr& asMap() const;    // never null
  const ControlPtr& asControl() const;
  DateTime asDateTime() const;
  TimeOfDay asTimeOfDay() const;
  TimeSpan asTimeSpan() const;

  // Pointers to the payload, or nullptr for another kind.
  const bool* ifBool() const { return kind_ == Kind::boolean ? &b_ : nullptr; }
  const std::int64_t* ifInt() const { return kind_ == Kind::integer ? &i_ : nullptr; }
  const double* ifDouble() const { return kind_ == Kind::floating ? &d_ : nullptr; }
  const std::string* ifString() const { return kind_ == Kind::text ? &s_ : nullptr; }
  const Bytes* ifBytes() const { return kind_ == Kind::bytes ? &bytes_ : nullptr; }
  const ListPtr* ifList() const { return kind_ == Kind::list ? &list_ : nullptr; }
  const MapPtr* ifMap() const { return kind_ == Kind::map ? &map_ : nullptr; }
  const ControlPtr* ifControl() const { return kind_ == Kind::control ? &control_ : nullptr; }

  // Text form for diagnostics: lists as "[a, b]", maps as "{k: v}", texts unquoted, null as
  // "null", doubles always with a fraction ("1.0").
  std::string toString() const;
  // The same form with every text replaced by its size ("<5 bytes of text>"): for lines that
  // may show what the user typed or copied (passwords among it).
  std::string shapeString() const;

  bool operator==(const Value& o) const;

  // How controls show up in text forms and in deep comparisons; the control tree installs its
  // own (by default: "Control", identity, address hash). Any hook may be left empty.
  struct ControlHooks {
    std::function<std::string(const Control&)> format;
    std::function<bool(const Control&, const Control&)> deepEquals;
    std::function<std::size_t(const Control&)> deepHash;
  };
  static void setControlHooks(ControlHooks hooks);
  static const ControlHooks& controlHooks();

 private:
  // A tagged union rather than std::variant: moving a value, which decoding and building maps
  // do for every element, is a branch and a few word copies instead of a dispatch through a
  // table of visitor functions.
  union {
    // The plain kinds' payload as copied: one word, so that copying a value just built reads
    // what a single store wrote.
    std::uint64_t raw_;
    bool b_;
    std::int64_t i_;
    double d_;
    TimeOfDay tod_;
    TimeSpan ts_;
    std::string s_;
    Bytes bytes_;
    ListPtr list_;
    MapPtr map_;
    ControlPtr control_;
  };
  Kind kind_;
  bool local_ = false;  // a date-time's isLocal (its instant is in i_)

  // Kinds whose payload is a few plain bytes, copied as such.
  static constexpr bool isPlain(Kind k) {
    return k != Kind::text && k != Kind::bytes && k != Kind::list && k != Kind::map &&
           k != Kind::control;
  }
  void copyPlain(const Value& o) noexcept {
    static_assert(sizeof(TimeOfDay) <= sizeof raw_ && sizeof(TimeSpan) <= sizeof raw_);
    raw_ = o.raw_;
    local_ = o.local_;
  }
  void copyShared(const Value& o);
  // Takes the payload of `o`, which is left null.
  void moveShared(Value&& o) noexcept;
  void destroyShared() noexcept;

  [[noreturn]] void typeError(std::string_view expected) const;
  friend class ValueFormatter;
};

// A map with text keys that keeps insertion order and finds keys in O(1). Removing a key keeps
// the order of the others; setting an existing key keeps its position.
//
// Most maps on the wire are small (a control's handful of properties), so a map of up to
// kLinearLimit entries is searched linearly and carries no index; larger maps get an
// open-addressing table of entry positions.
class ValueMap {
 public:
  using Entry = std::pair<std::string, Value>;

  ValueMap() = default;
  // A map whose entries are carved from `block` while it has room.
  explicit ValueMap(ValueBlock* block) : entries_(BlockAllocator<Entry>(block)) {}
  ValueMap(std::initializer_list<Entry> entries);
  ValueMap(const ValueMap& o);
  ValueMap& operator=(const ValueMap& o);
  ValueMap(ValueMap&& o) noexcept
      : entries_(std::move(o.entries_)),
        deadCount_(std::exchange(o.deadCount_, 0)),
        leading_(std::exchange(o.leading_, 0)),
        extras_(std::move(o.extras_)) {
    o.entries_.clear();
  }
  ValueMap& operator=(ValueMap&& o) noexcept {
    if (this != &o) {
      entries_ = std::move(o.entries_);
      deadCount_ = std::exchange(o.deadCount_, 0);
      leading_ = std::exchange(o.leading_, 0);
      extras_ = std::move(o.extras_);
      o.entries_.clear();
    }
    return *this;
  }

  std::size_t size() const { return entries_.size() - leading_ - deadCount_; }
  bool empty() const { return size() == 0; }
  bool contains(std::string_view key) const { return find(key) != nullptr; }

  // The value under `key`, or nullptr.
  const Value* find(std::string_view key) const;
  Value* find(std::string_view key);
  // The value under `key`, or null when absent.
  const Value& get(std::string_view key) const;
  // Inserts at the end, or replaces in place.
  void set(std::string key, Value value);
  // The value under `key`, inserted as null at the end when absent.
  Value& operator[](std::string_view key);
  // The same, telling whether the key is new (`fresh`); one lookup, for decoders.
  Value& slotFor(std::string_view key, bool& fresh);
  // Appends `key` with a null value; the caller knows that the map does not hold it yet.
  Value& appendNew(std::string_view key) {
    if (indexed() || entries_.size() >= kLinearLimit) {
      set(std::string(key), Value());  // keeps the index up
    } else {
      entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                            std::forward_as_tuple());
      if (deadCount_ != 0) extras_->dead.push_back(false);
    }
    return entries_.back().second;
  }
  static constexpr std::size_t kLinearLimit = 16;
  // True when the key was there.
  bool remove(std::string_view key);
  // Like remove, but closes the gap at once (the others keep their order). Costs time in
  // proportion to the map; meant for taking a few keys out of a map about to be kept.
  bool erase(std::string_view key);
  void clear();
  // Removes every entry whose key `drop` accepts (the others keep their order); returns how
  // many went. `drop` may be asked more than once about a key. When only leading entries go,
  // the others stay where they are.
  template <class F>
  std::size_t eraseIf(F&& drop);
  void reserve(std::size_t n) { entries_.reserve(n); }

  class const_iterator {
   public:
    using value_type = Entry;
    using reference = const Entry&;
    using pointer = const Entry*;
    using difference_type = std::ptrdiff_t;
    using iterator_category = std::forward_iterator_tag;
    const_iterator() = default;
    reference operator*() const { return map_->entries_[pos_]; }
    pointer operator->() const { return &map_->entries_[pos_]; }
    const_iterator& operator++() {
      ++pos_;
      skip();
      return *this;
    }
    const_iterator operator++(int) {
      auto copy = *this;
      ++*this;
      return copy;
    }
    bool operator==(const const_iterator& o) const { return pos_ == o.pos_; }

   private:
    friend class ValueMap;
    const_iterator(const ValueMap* map, std::size_t pos) : map_(map), pos_(pos) { skip(); }
    void skip() {
      if (map_->deadCount_ == 0) return;
      while (pos_ < map_->entries_.size() && map_->extras_->dead[pos_]) ++pos_;
    }
    const ValueMap* map_ = nullptr;
    std::size_t pos_ = 0;
  };

  const_iterator begin() const { return {this, leading_}; }
  const_iterator end() const { return {this, entries_.size()}; }

  std::vector<std::string> keys() const;

  // Calls `f(value)` on every value in order, for changing values in place.
  template <class F>
  void forEachValue(F&& f) {
    for (std::size_t i = leading_; i < entries_.size(); ++i) {
      if (!isDead(i)) f(entries_[i].second);
    }
  }

 private:
  // Removed entries stay in place, flagged as dead, until they outnumber the live ones.
  // Entries before `leading_` were erased from the front: they are empty and never looked at.
  std::vector<Entry, BlockAllocator<Entry>> entries_;
  std::uint32_t deadCount_ = 0;
  std::uint32_t leading_ = 0;
  // What only a map that lost entries or grew large needs, made when first needed: most maps
  // (a control's handful of properties) never have it.
  struct Extras {
    std::vector<bool> dead;  // empty while nothing was removed; indexed like entries_
    // Open addressing: slot = entry position + 1, 0 = empty. A slot of a removed entry stays
    // (it is skipped by lookups) until the next rebuild. Empty while the map is small.
    std::vector<std::uint32_t> slots;
  };
  std::unique_ptr<Extras> extras_;

  bool indexed() const { return extras_ && !extras_->slots.empty(); }
  bool isDead(std::size_t i) const { return deadCount_ != 0 && extras_->dead[i]; }
  Extras& extras() {
    if (!extras_) extras_ = std::make_unique<Extras>();
    return *extras_;
  }
  std::ptrdiff_t indexOf(std::string_view key) const;
  void insertSlot(std::size_t pos);
  void rebuildIndex();
  void compact();
};

inline void Value::moveShared(Value&& o) noexcept {
  switch (kind_) {
    case Kind::text:
      new (&s_) std::string(std::move(o.s_));
      break;
    case Kind::bytes:
      new (&bytes_) Bytes(std::move(o.bytes_));
      break;
    case Kind::list:
      new (&list_) ListPtr(std::move(o.list_));
      break;
    case Kind::map:
      new (&map_) MapPtr(std::move(o.map_));
      break;
    case Kind::control:
      new (&control_) ControlPtr(std::move(o.control_));
      break;
    default:
      break;
  }
  o.destroyShared();
  o.kind_ = Kind::nil;
  o.raw_ = 0;
}

inline void Value::destroyShared() noexcept {
  switch (kind_) {
    case Kind::text:
      s_.~basic_string();
      break;
    case Kind::bytes:
      bytes_.~Bytes();
      break;
    case Kind::list:
      list_.~ListPtr();
      break;
    case Kind::map:
      map_.~MapPtr();
      break;
    case Kind::control:
      control_.~ControlPtr();
      break;
    default:
      break;
  }
}

template <class F>
std::size_t ValueMap::eraseIf(F&& drop) {
  const std::size_t total = entries_.size();
  auto key = [&](std::size_t i) { return std::string_view(entries_[i].first); };
  if (deadCount_ == 0) {
    // Only leading entries go (a control's map losing its "_c" and "_i"): the start moves
    // along instead of every other entry moving down.
    std::size_t front = leading_;
    while (front < total && drop(key(front))) ++front;
    std::size_t rest = front;
    while (rest < total && !drop(key(rest))) ++rest;
    if (rest == total) {
      const std::size_t removed = front - leading_;
      for (std::size_t i = leading_; i < front; ++i) entries_[i] = Entry();
      leading_ = static_cast<std::uint32_t>(front);
      if (removed != 0 && indexed()) rebuildIndex();
      return removed;
    }
  }
  std::size_t kept = 0;
  for (std::size_t i = leading_; i < total; ++i) {
    if (isDead(i) || drop(key(i))) continue;
    if (kept != i) entries_[kept] = std::move(entries_[i]);
    ++kept;
  }
  const std::size_t removed = size() - kept;
  entries_.resize(kept);
  if (extras_) extras_->dead.clear();
  deadCount_ = 0;
  leading_ = 0;
  rebuildIndex();
  return removed;
}

// Content equality: lists and maps element by element (maps in order), bytes by their bytes,
// controls by identity.
bool deepEquals(const Value& a, const Value& b);
bool deepEquals(const ValueMap& a, const ValueMap& b);
std::size_t deepHash(const Value& v);
std::size_t deepHash(const ValueMap& m);

}  // namespace zorv
