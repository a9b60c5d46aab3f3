/*
 * Implements the tagged value of the wire and the insertion-ordered map that holds such values,
 * with their text forms, comparisons and hashes. A Value keeps its payload in a union, so payloads
 * are built in place and kind_ decides which member may be read. A ValueMap appends entries to a
 * vector; small maps are searched directly, larger ones through a table of positions that must be
 * rebuilt when entries move. Removal flags an entry as dead and leaves closing the gaps for later.
 * Formatting, deep comparison and deep hashing recurse through nested lists and maps and consult
 * one shared set of hooks for controls.
 */
#include "client/src/protocol/value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "client/src/protocol/date_time.h"

namespace zorv {

namespace {

// A function-local static is built at first use, so hooks can be installed during static
// initialization whatever the order of the files.
Value::ControlHooks& hooks() {
  static Value::ControlHooks h;
  return h;
}

// The seed is shifted and the value is not, so the order of mixing counts: [1, 2] and [2, 1]
// normally hash differently.
std::size_t mix(std::size_t seed, std::size_t v) {
  return seed ^ (v + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

void appendDouble(std::string& out, double d) {
  if (std::isnan(d)) {
    out += "NaN";
    return;
  }
  if (std::isinf(d)) {
    out += d > 0 ? "Infinity" : "-Infinity";
    return;
  }
  char buf[64];
  // to_chars gives the shortest text that reads back as the same double. That fits in 64 bytes,
  // which is why ec goes unread.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
  std::string_view s(buf, end - buf);
  out += s;
  // 100 comes out as "100" and gets ".0" to stay apart from an integer; "0.5" has a point and
  // "1e+30" an exponent, so they stay as they are.
  if (s.find_first_of(".en") == std::string_view::npos) out += ".0";
}

}  // namespace

// ---- Bytes -------------------------------------------------------------------------------

Bytes::Bytes(std::vector<std::uint8_t> data) {
  // The vector is moved to its final place on the heap before data_ points into it; moving the
  // shared_ptr into owner_ leaves the buffer where it is.
  auto owned = std::make_shared<std::vector<std::uint8_t>>(std::move(data));
  data_ = owned->data();
  size_ = owned->size();
  owner_ = std::move(owned);
}

Bytes::Bytes(std::string_view data) : Bytes(std::vector<std::uint8_t>(data.begin(), data.end())) {}

// ---- ValueBlock --------------------------------------------------------------------------

ValueBlock* ValueBlock::create(std::size_t capacity) {
  // The bytes follow the header, in one allocation.
  void* raw = ::operator new(sizeof(ValueBlock) + capacity);
  // The header sits at the very start of the raw memory; destroy relies on that when it frees
  // `this`.
  return new (raw) ValueBlock(static_cast<std::byte*>(raw) + sizeof(ValueBlock), capacity);
}

void ValueBlock::destroy() noexcept {
  this->~ValueBlock();
  ::operator delete(static_cast<void*>(this));
}

// ---- DateTime ----------------------------------------------------------------------------

DateTime DateTime::utc(int year, int month, int day, int hour, int minute, int second,
                       int microsecond) {
  std::int64_t days = daysFromCivil(year, month, day);
  // With days = 1 and 01:02:03 this is 86400 + 3600 + 120 + 3 = 90123 seconds. Fields are not
  // range-checked: hour 24 carries into the next day.
  std::int64_t secs = days * 86400 + hour * 3600 + minute * 60 + second;
  return DateTime{secs * 1000000 + microsecond, false};
}

// ---- Value -------------------------------------------------------------------------------

Value::Value(ListPtr l) noexcept : raw_(0), kind_(l ? Kind::list : Kind::nil) {
  // A null pointer makes a nil value, so a value of kind list holds a real list and callers of
  // asList can dereference it unchecked. Maps and controls below follow the same rule.
  if (l) new (&list_) ListPtr(std::move(l));
}
Value::Value(MapPtr m) noexcept : raw_(0), kind_(m ? Kind::map : Kind::nil) {
  if (m) new (&map_) MapPtr(std::move(m));
}
Value::Value(ControlPtr c) noexcept : raw_(0), kind_(c ? Kind::control : Kind::nil) {
  if (c) new (&control_) ControlPtr(std::move(c));
}

// Runs in the copy constructor, with kind_ set and no payload alive yet; over a live payload it
// would skip that payload's destructor. A text is duplicated, whereas lists, maps and controls
// share the object by pointer.
void Value::copyShared(const Value& o) {
  switch (kind_) {
    case Kind::text:
      new (&s_) std::string(o.s_);
      break;
    case Kind::bytes:
      new (&bytes_) Bytes(o.bytes_);
      break;
    case Kind::list:
      new (&list_) ListPtr(o.list_);
      break;
    case Kind::map:
      new (&map_) MapPtr(o.map_);
      break;
    case Kind::control:
      new (&control_) ControlPtr(o.control_);
      break;
    default:
      break;
  }
}

Value Value::list(std::initializer_list<Value> items) {
  return Value(std::make_shared<ValueList>(items));
}
Value Value::list(ValueList items) {
  return Value(std::make_shared<ValueList>(std::move(items)));
}

Value Value::map(std::initializer_list<std::pair<std::string, Value>> entries) {
  auto m = std::make_shared<ValueMap>();
  // A repeated key keeps its first place and takes the last value: a=1, b=2, a=3 gives {a: 3, b:
  // 2}.
  for (const auto& [k, v] : entries) m->set(k, v);
  return Value(std::move(m));
}

std::string_view Value::kindName() const {
  switch (kind()) {
    case Kind::nil:
      return "Null";
    case Kind::boolean:
      return "bool";
    case Kind::integer:
      return "int";
    case Kind::floating:
      return "double";
    case Kind::text:
      return "String";
    case Kind::bytes:
      return "Uint8List";
    case Kind::list:
      return "List";
    case Kind::map:
      return "Map";
    case Kind::control:
      return "Control";
    case Kind::dateTime:
      return "DateTime";
    case Kind::timeOfDay:
      return "TimeOfDay";
    case Kind::timeSpan:
      return "Duration";
  }
  return "?";
}

// Does not return, which lets the accessors below end without a return statement.
void Value::typeError(std::string_view expected) const {
  throw ValueTypeError("type '" + std::string(kindName()) + "' is not a subtype of type '" +
                       std::string(expected) + "'");
}

bool Value::asBool() const {
  if (auto* p = ifBool()) return *p;
  typeError("bool");
}
std::int64_t Value::asInt() const {
  if (auto* p = ifInt()) return *p;
  typeError("int");
}
double Value::asDouble() const {
  if (auto* p = ifDouble()) return *p;
  if (auto* p = ifInt()) return static_cast<double>(*p);
  typeError("double");
}
const std::string& Value::asString() const {
  if (auto* p = ifString()) return *p;
  typeError("String");
}
std::string Value::takeString() {
  if (kind_ == Kind::text) return std::move(s_);
  typeError("String");
}
const Bytes& Value::asBytes() const {
  if (auto* p = ifBytes()) return *p;
  typeError("Uint8List");
}
const ListPtr& Value::asList() const {
  if (auto* p = ifList()) return *p;
  typeError("List");
}
const MapPtr& Value::asMap() const {
  if (auto* p = ifMap()) return *p;
  typeError("Map");
}
const ControlPtr& Value::asControl() const {
  if (auto* p = ifControl()) return *p;
  typeError("Control");
}
DateTime Value::asDateTime() const {
  if (kind_ == Kind::dateTime) return DateTime{i_, local_};
  typeError("DateTime");
}
TimeOfDay Value::asTimeOfDay() const {
  if (kind_ == Kind::timeOfDay) return tod_;
  typeError("TimeOfDay");
}
TimeSpan Value::asTimeSpan() const {
  if (kind_ == Kind::timeSpan) return ts_;
  typeError("Duration");
}

bool Value::operator==(const Value& o) const {
  // Two integers are compared exactly, because widening would merge 9007199254740993 with
  // 9007199254740992. A mixed pair goes through double, so 1 equals 1.0. NaN equals nothing,
  // itself included.
  if (isNumber() && o.isNumber()) {
    if (isInt() && o.isInt()) return asInt() == o.asInt();
    return asDouble() == o.asDouble();
  }
  if (kind_ != o.kind_) return false;
  switch (kind_) {
    case Kind::nil:
      return true;
    case Kind::boolean:
      return b_ == o.b_;
    case Kind::text:
      return s_ == o.s_;
    case Kind::bytes:
      return bytes_.sameView(o.bytes_);
    case Kind::list:
      return list_ == o.list_;
    case Kind::map:
      return map_ == o.map_;
    case Kind::control:
      return control_ == o.control_;
    case Kind::dateTime:
      return i_ == o.i_ && local_ == o.local_;
    case Kind::timeOfDay:
      return tod_ == o.tod_;
    case Kind::timeSpan:
      return ts_ == o.ts_;
    default:
      return false;  // numbers were compared above
  }
}

// Replaces the whole set, so a hook left empty in `h` falls back to the default even if one was
// installed before.
void Value::setControlHooks(ControlHooks h) {
  hooks() = std::move(h);
}
const Value::ControlHooks& Value::controlHooks() {
  return hooks();
}

class ValueFormatter {
 public:
  // Appends to one string through the whole recursion and hands textSizes down, so texts deep
  // inside lists and maps are replaced too.
  static void append(std::string& out, const Value& v, bool textSizes = false) {
    switch (v.kind()) {
      case Value::Kind::nil:
        out += "null";
        break;
      case Value::Kind::boolean:
        out += v.asBool() ? "true" : "false";
        break;
      case Value::Kind::integer:
        out += std::to_string(v.asInt());
        break;
      case Value::Kind::floating:
        appendDouble(out, v.asDouble());
        break;
      case Value::Kind::text:
        if (textSizes) {
          out += "<" + std::to_string(v.asString().size()) + " bytes of text>";
        } else {
          out += v.asString();
        }
        break;
      case Value::Kind::bytes:
        // Binaries can be megabytes of image data; a diagnostic line only needs their size.
        out += "Uint8List(" + std::to_string(v.asBytes().size()) + " bytes)";
        break;
      case Value::Kind::list: {
        out += '[';
        bool first = true;
        for (const auto& item : *v.asList()) {
          if (!first) out += ", ";
          first = false;
          append(out, item, textSizes);
        }
        out += ']';
        break;
      }
      case Value::Kind::map: {
        out += '{';
        bool first = true;
        for (const auto& [k, item] : *v.asMap()) {
          if (!first) out += ", ";
          first = false;
          out += k;
          out += ": ";
          append(out, item, textSizes);
        }
        out += '}';
        break;
      }
      case Value::Kind::control: {
        const auto& h = hooks();
        out += h.format ? h.format(*v.asControl()) : std::string("Control");
        break;
      }
      case Value::Kind::dateTime:
        out += formatDateTimeIso(v.asDateTime());
        break;
      case Value::Kind::timeOfDay: {
        char buf[32];
        std::snprintf(buf, sizeof buf, "TimeOfDay(%02d:%02d)", v.asTimeOfDay().hour,
                      v.asTimeOfDay().minute);
        out += buf;
        break;
      }
      case Value::Kind::timeSpan:
        out += formatTimeSpan(v.asTimeSpan());
        break;
    }
  }
};

std::string Value::toString() const {
  std::string out;
  ValueFormatter::append(out, *this);
  return out;
}

std::string Value::shapeString() const {
  std::string out;
  ValueFormatter::append(out, *this, true);
  return out;
}

// ---- ValueMap ----------------------------------------------------------------------------

ValueMap::ValueMap(std::initializer_list<Entry> entries) {
  entries_.reserve(entries.size());
  for (const auto& [k, v] : entries) set(k, v);
}

ValueMap::ValueMap(const ValueMap& o) {
  entries_.reserve(o.size());
  // The iterator passes over dead and leading erased entries, so the copy is dense and needs an
  // index of its own.
  for (const auto& e : o) entries_.push_back(e);
  rebuildIndex();
}

ValueMap& ValueMap::operator=(const ValueMap& o) {
  if (this != &o) {
    // Copying into a temporary first leaves this map unchanged if the copy throws.
    ValueMap copy(o);
    *this = std::move(copy);
  }
  return *this;
}

namespace {
std::size_t hashKey(std::string_view key) {
  return std::hash<std::string_view>{}(key);
}

// Property names are short: comparing them in place beats a call to memcmp.
bool sameBytes(const char* a, const char* b, std::size_t n) {
  if (n > 16) return std::memcmp(a, b, n) == 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}
}  // namespace

// Returns a position in entries_, or -1. Dead entries still hold their keys, so a match counts
// only if it is alive; the same key may have been added again further on.
std::ptrdiff_t ValueMap::indexOf(std::string_view key) const {
  if (!indexed()) {
    // Most keys of a small map differ from the one sought in length or first byte: those are
    // told apart without a call to compare the bytes.
    const std::size_t n = key.size();
    const char first = n ? key[0] : '\0';
    // Starts at leading_: the emptied entries before it have empty keys and would match a search
    // for "".
    for (std::size_t i = leading_; i < entries_.size(); ++i) {
      const std::string& k = entries_[i].first;
      if (k.size() != n || (n && k[0] != first)) continue;
      if (sameBytes(k.data(), key.data(), n) && !isDead(i)) {
        return static_cast<std::ptrdiff_t>(i);
      }
    }
    return -1;
  }
  const std::vector<std::uint32_t>& slots = extras_->slots;
  const std::size_t mask = slots.size() - 1;
  // Masking works as a modulo because the table size is a power of two. Probing ends because at
  // least half of the slots are empty, and an empty slot proves the key absent.
  for (std::size_t s = hashKey(key) & mask;; s = (s + 1) & mask) {
    std::uint32_t slot = slots[s];
    if (slot == 0) return -1;
    std::size_t pos = slot - 1;
    if (entries_[pos].first == key && !isDead(pos)) {
      return static_cast<std::ptrdiff_t>(pos);
    }
  }
}

// Expects a table with a free slot, which set and rebuildIndex see to. Position 0 is stored as 1,
// since 0 marks an empty slot.
void ValueMap::insertSlot(std::size_t pos) {
  std::vector<std::uint32_t>& slots = extras_->slots;
  const std::size_t mask = slots.size() - 1;
  std::size_t s = hashKey(entries_[pos].first) & mask;
  while (slots[s] != 0) s = (s + 1) & mask;
  slots[s] = static_cast<std::uint32_t>(pos + 1);
}

// Must follow any change that moves entries, since slots hold positions. For 17 entries the
// capacity doubles from 16 to 32 to 64, as at least 34 slots are wanted. With 16 entries or fewer
// the table stays empty and lookups are linear.
void ValueMap::rebuildIndex() {
  if (extras_) extras_->slots.clear();
  if (entries_.size() <= kLinearLimit) return;
  std::size_t capacity = 16;
  while (capacity < entries_.size() * 2) capacity *= 2;
  extras().slots.assign(capacity, 0);
  for (std::size_t i = leading_; i < entries_.size(); ++i) {
    if (!isDead(i)) insertSlot(i);
  }
}

// Called from remove, which has already made extras_. Pointers to values and iterators into the
// map do not survive this.
void ValueMap::compact() {
  decltype(entries_) kept;
  kept.reserve(size());
  for (std::size_t i = leading_; i < entries_.size(); ++i) {
    if (!isDead(i)) kept.push_back(std::move(entries_[i]));
  }
  // The move brings along the heap allocator of `kept`, so a map carved from a ValueBlock gives up
  // its entry storage there.
  entries_ = std::move(kept);
  extras_->dead.clear();
  deadCount_ = 0;
  leading_ = 0;
  rebuildIndex();
}

const Value* ValueMap::find(std::string_view key) const {
  auto i = indexOf(key);
  return i < 0 ? nullptr : &entries_[i].second;
}

Value* ValueMap::find(std::string_view key) {
  auto i = indexOf(key);
  return i < 0 ? nullptr : &entries_[i].second;
}

// Misses share one static null, so the reference stays valid, but a missing key looks like a
// stored null.
const Value& ValueMap::get(std::string_view key) const {
  static const Value kNull;
  const Value* v = find(key);
  return v ? *v : kNull;
}

void ValueMap::set(std::string key, Value value) {
  if (Value* v = find(key)) {
    *v = std::move(value);
    return;
  }
  // May reallocate: pointers and references into the map must not be used after a new key has gone
  // in.
  entries_.emplace_back(std::move(key), std::move(value));
  // `dead` runs parallel to entries_ while something is dead, so it has to grow as well.
  if (deadCount_ != 0) extras_->dead.push_back(false);
  // Keep the table at most half full; a rebuild also drops the slots of removed entries.
  if (!indexed() ? entries_.size() > kLinearLimit : entries_.size() * 2 > extras_->slots.size()) {
    rebuildIndex();
  } else if (indexed()) {
    insertSlot(entries_.size() - 1);
  }
}

Value& ValueMap::operator[](std::string_view key) {
  if (Value* v = find(key)) return *v;
  set(std::string(key), Value());
  return entries_.back().second;
}

Value& ValueMap::slotFor(std::string_view key, bool& fresh) {
  fresh = false;
  if (Value* v = find(key)) return *v;
  fresh = true;
  return appendNew(key);
}

bool ValueMap::remove(std::string_view key) {
  auto i = indexOf(key);
  if (i < 0) return false;
  if (deadCount_ == 0) extras().dead.assign(entries_.size(), false);
  // The key and its slot stay in place: emptying the slot would cut probe chains that run through
  // it and hide other keys.
  extras_->dead[i] = true;
  entries_[i].second = Value();  // release what it held now
  ++deadCount_;
  if (size() == 0) {
    clear();
  } else if (deadCount_ > size() + 8) {
    // Starting from 20 entries, the 15th removal gets here: 15 dead against 5 left + 8 = 13.
    compact();
  }
  return true;
}

bool ValueMap::erase(std::string_view key) {
  auto i = indexOf(key);
  if (i < 0) return false;
  entries_.erase(entries_.begin() + i);
  if (deadCount_ != 0) extras_->dead.erase(extras_->dead.begin() + i);
  // The entries behind the gap moved down by one, so positions stored in the table are stale.
  rebuildIndex();
  return true;
}

void ValueMap::clear() {
  entries_.clear();
  deadCount_ = 0;
  leading_ = 0;
  // Drops the flags and the table together, so the map is searched linearly again until it
  // outgrows the limit.
  extras_.reset();
}

std::vector<std::string> ValueMap::keys() const {
  std::vector<std::string> out;
  out.reserve(size());
  for (const auto& e : *this) out.push_back(e.first);
  return out;
}

// ---- deep comparison ---------------------------------------------------------------------

bool deepEquals(const ValueMap& a, const ValueMap& b) {
  if (&a == &b) return true;
  if (a.size() != b.size()) return false;
  auto ia = a.begin();
  auto ib = b.begin();
  // Order counts: {a: 1, b: 2} and {b: 2, a: 1} differ. The sizes are equal by now, so ib cannot
  // run out before ia.
  for (; ia != a.end(); ++ia, ++ib) {
    if (ia->first != ib->first || !deepEquals(ia->second, ib->second)) return false;
  }
  return true;
}

bool deepEquals(const Value& a, const Value& b) {
  if (a.kind() != b.kind()) return a == b;  // int vs double
  switch (a.kind()) {
    case Value::Kind::bytes:
      return a.asBytes().contentEquals(b.asBytes());
    case Value::Kind::list: {
      const auto& la = *a.asList();
      const auto& lb = *b.asList();
      // A list equals itself without a look inside, even if it holds a NaN; a copy of that list
      // would not be equal.
      if (&la == &lb) return true;
      if (la.size() != lb.size()) return false;
      for (std::size_t i = 0; i < la.size(); ++i) {
        if (!deepEquals(la[i], lb[i])) return false;
      }
      return true;
    }
    case Value::Kind::map:
      return deepEquals(*a.asMap(), *b.asMap());
    case Value::Kind::control: {
      if (a.asControl() == b.asControl()) return true;
      const auto& h = hooks();
      return h.deepEquals && h.deepEquals(*a.asControl(), *b.asControl());
    }
    default:
      return a == b;
  }
}

// Keys are mixed in map order, which agrees with deepEquals, where order counts too.
std::size_t deepHash(const ValueMap& m) {
  std::size_t h = 0x51ed27;
  for (const auto& [k, v] : m) h = mix(mix(h, std::hash<std::string>{}(k)), deepHash(v));
  return h;
}

std::size_t deepHash(const Value& v) {
  std::size_t h = static_cast<std::size_t>(v.kind());
  switch (v.kind()) {
    case Value::Kind::nil:
      return h;
    case Value::Kind::boolean:
      return mix(h, v.asBool());
    case Value::Kind::integer:
    case Value::Kind::floating: {
      // Equal numbers hash alike whatever their kind.
      double d = v.asDouble();
      // Whole numbers hash as integers, so 1 and 1.0 agree, as do 0.0 and -0.0. The bound lies
      // below 2^63, about 9.22e18, so the cast cannot overflow; larger numbers, infinities and NaN
      // hash as doubles.
      if (d == std::floor(d) && std::abs(d) < 9.2e18) {
        return mix(0x1234, std::hash<std::int64_t>{}(static_cast<std::int64_t>(d)));
      }
      return mix(0x1234, std::hash<double>{}(d));
    }
    case Value::Kind::text:
      return mix(h, std::hash<std::string>{}(v.asString()));
    case Value::Kind::bytes:
      return mix(h, std::hash<std::string_view>{}(v.asBytes().view()));
    case Value::Kind::list:
      for (const auto& item : *v.asList()) h = mix(h, deepHash(item));
      return h;
    case Value::Kind::map:
      return mix(h, deepHash(*v.asMap()));
    case Value::Kind::control: {
      const auto& hk = hooks();
      // The two deep hooks belong together: controls that deepEquals accepts as equal must get the
      // same hash, which their addresses would not give.
      if (hk.deepHash) return mix(h, hk.deepHash(*v.asControl()));
      return mix(h, std::hash<const void*>{}(v.asControl().get()));
    }
    case Value::Kind::dateTime:
      // The local flag is left out: date-times that differ only in it share a hash, though they
      // compare unequal.
      return mix(h, std::hash<std::int64_t>{}(v.asDateTime().microsecondsSinceEpoch));
    case Value::Kind::timeOfDay:
      return mix(h, v.asTimeOfDay().hour * 60 + v.asTimeOfDay().minute);
    case Value::Kind::timeSpan:
      return mix(h, std::hash<std::int64_t>{}(v.asTimeSpan().microseconds));
  }
  return h;
}

}  // namespace zorv
