// The codec against the public MessagePack test vectors (npm package msgpack-test-suite,
// installed by ./dev.sh): every listed encoding of every value decodes to that value, and our
// own encoding of the decoded value decodes back to it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "client/src/protocol/value.h"
#include "client/src/transport/msgpack_codec.h"

namespace zorv {
namespace {

const char* const kVectors =
    AMBREL_SOURCE_DIR "/node_modules/msgpack-test-suite/dist/msgpack-test-suite.json";

// Just enough JSON for the vector file: objects keep their order, numbers keep their text.
struct Json {
  enum class Kind { null, boolean, number, string, array, object } kind = Kind::null;
  bool boolean = false;
  std::string text;  // number or string
  std::vector<Json> items;
  std::vector<std::pair<std::string, Json>> members;

  const Json* member(const std::string& key) const {
    for (const auto& [k, v] : members) {
      if (k == key) return &v;
    }
    return nullptr;
  }
};

class JsonReader {
 public:
  explicit JsonReader(std::string text) : s_(std::move(text)) {}

  Json read() {
    skip();
    Json j;
    char c = s_.at(i_);
    if (c == '{') {
      j.kind = Json::Kind::object;
      ++i_;
      while (skip(), s_.at(i_) != '}') {
        std::string key = string();
        skip();
        expect(':');
        j.members.emplace_back(std::move(key), read());
        skip();
        if (s_.at(i_) == ',') ++i_;
      }
      ++i_;
    } else if (c == '[') {
      j.kind = Json::Kind::array;
      ++i_;
      while (skip(), s_.at(i_) != ']') {
        j.items.push_back(read());
        skip();
        if (s_.at(i_) == ',') ++i_;
      }
      ++i_;
    } else if (c == '"') {
      j.kind = Json::Kind::string;
      j.text = string();
    } else if (s_.compare(i_, 4, "null") == 0) {
      i_ += 4;
    } else if (s_.compare(i_, 4, "true") == 0) {
      j.kind = Json::Kind::boolean, j.boolean = true, i_ += 4;
    } else if (s_.compare(i_, 5, "false") == 0) {
      j.kind = Json::Kind::boolean, i_ += 5;
    } else {
      j.kind = Json::Kind::number;
      std::size_t start = i_;
      while (i_ < s_.size() &&
             std::string_view("+-0123456789.eE").find(s_[i_]) != std::string_view::npos)
        ++i_;
      j.text = s_.substr(start, i_ - start);
    }
    return j;
  }

 private:
  void skip() {
    while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
  }
  void expect(char c) {
    if (s_.at(i_) != c) throw std::runtime_error(std::string("expected ") + c);
    ++i_;
  }
  static void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xc0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xe0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
      out += static_cast<char>(0xf0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (cp & 0x3f));
    }
  }
  std::uint32_t hex4() {
    std::uint32_t v = 0;
    std::from_chars(s_.data() + i_, s_.data() + i_ + 4, v, 16);
    i_ += 4;
    return v;
  }
  std::string string() {
    expect('"');
    std::string out;
    while (s_.at(i_) != '"') {
      char c = s_[i_++];
      if (c != '\\') {
        out += c;
        continue;
      }
      char e = s_.at(i_++);
      switch (e) {
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u': {
          std::uint32_t cp = hex4();
          if (cp >= 0xd800 && cp < 0xdc00 && s_.compare(i_, 2, "\\u") == 0) {
            i_ += 2;
            cp = 0x10000 + ((cp - 0xd800) << 10) + (hex4() - 0xdc00);
          }
          appendUtf8(out, cp);
          break;
        }
        default:
          out += e;
      }
    }
    ++i_;
    return out;
  }

  std::string s_;
  std::size_t i_ = 0;
};

std::vector<std::uint8_t> dashedHex(const std::string& hex) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 3) {
    out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return out;
}

// A number as the codec should deliver it: an integer when it fits 64 signed bits, else the
// nearest double (an unsigned 64-bit value above the signed range keeps its magnitude).
Value number(const std::string& text) {
  if (text.find_first_of(".eE") == std::string::npos) {
    std::int64_t i = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), i);
    if (ec == std::errc() && end == text.data() + text.size()) return Value(i);
  }
  return Value(std::stod(text));
}

Value plain(const Json& j) {
  switch (j.kind) {
    case Json::Kind::null:
      return Value();
    case Json::Kind::boolean:
      return Value(j.boolean);
    case Json::Kind::number:
      return number(j.text);
    case Json::Kind::string:
      return Value(j.text);
    case Json::Kind::array: {
      ValueList items;
      for (const auto& item : j.items) items.push_back(plain(item));
      return Value::list(std::move(items));
    }
    case Json::Kind::object: {
      auto map = std::make_shared<ValueMap>();
      for (const auto& [k, v] : j.members) map->set(k, plain(v));
      return Value(map);
    }
  }
  return Value();
}

// What the codec yields for one vector, and how our encoder is expected to write it back.
struct Expectation {
  Value value;
  bool refused = false;  // decoding fails with a format error
  bool listed = true;    // our encoding is one of the forms listed, the shortest for integers
};

// The protocol's own rules where they differ from plain MessagePack.
Expectation expectationFor(const std::string& group, const Json& entry) {
  if (const Json* n = entry.member("bignum")) {
    // Above the signed 64-bit range the value arrives as a double, a form the suite does not
    // list for these.
    Value v = number(n->text);
    return {v, false, v.isInt()};
  }
  if (const Json* n = entry.member("number")) return {number(n->text)};
  if (const Json* b = entry.member("binary")) return {Value(Bytes(dashedHex(b->text)))};
  if (entry.member("timestamp")) {
    // Ext type -1 is not one of the protocol's three: it decodes as nil.
    return {Value(), false, false};
  }
  if (const Json* e = entry.member("ext")) {
    std::int64_t type = std::stoll(e->items.at(0).text);
    std::string payload;
    for (auto b : dashedHex(e->items.at(1).text)) payload += static_cast<char>(b);
    switch (type) {
      // Types 1 to 3 are the protocol's date-time, time of day and duration texts: the
      // suite's bytes 0x10 and " !" are neither, and are refused as malformed; "0123" reads
      // as a duration of 123 microseconds.
      case 1:
      case 2:
        return {Value(), true, false};
      case 3:
        return {Value(TimeSpan{std::stoll(payload)}), false, false};
      default:
        return {Value(), false, false};  // any other type decodes as nil
    }
  }
  for (const char* key : {"nil", "bool", "string", "array", "map"}) {
    if (const Json* v = entry.member(key)) return {plain(*v)};
  }
  ADD_FAILURE() << group << ": a vector of unknown kind";
  return {};
}

TEST(MsgpackConformance, EveryVectorOfThePublicSuite) {
  if (!std::filesystem::exists(kVectors)) {
    GTEST_SKIP() << "the test vectors are missing: ./dev.sh install fetches them";
  }
  std::stringstream text;
  text << std::ifstream(kVectors).rdbuf();
  Json suite = JsonReader(text.str()).read();
  ASSERT_EQ(suite.kind, Json::Kind::object);

  std::map<std::string, std::size_t> perGroup;
  for (const auto& [group, entries] : suite.members) {
    for (const Json& entry : entries.items) {
      Expectation want = expectationFor(group, entry);
      const Json* forms = entry.member("msgpack");
      ASSERT_NE(forms, nullptr) << group;
      for (std::size_t f = 0; f < forms->items.size(); ++f) {
        const std::string& hex = forms->items[f].text;
        Bytes wire(dashedHex(hex));
        SCOPED_TRACE(group + " " + hex);
        if (want.refused) {
          EXPECT_THROW(decodeMsgpack(wire), MsgpackFormatError);
          continue;
        }
        Value got;
        ASSERT_NO_THROW(got = decodeMsgpack(wire));
        EXPECT_TRUE(deepEquals(got, want.value))
            << got.toString() << " != " << want.value.toString();
        bool floatForm = wire.size() > 0 && (wire.data()[0] == 0xca || wire.data()[0] == 0xcb);
        EXPECT_EQ(got.isDouble(), want.value.isDouble() || floatForm) << "number kind";

        auto ours = encodeMsgpack(got);
        EXPECT_TRUE(deepEquals(decodeMsgpack(Bytes(ours)), want.value)) << "after re-encoding";
        if (want.listed) {
          bool listed = false;
          std::size_t shortest = SIZE_MAX;
          for (const auto& form : forms->items) {
            auto bytes = dashedHex(form.text);
            listed = listed || bytes == ours;
            bool floatForm = bytes[0] == 0xca || bytes[0] == 0xcb;
            if (!floatForm) shortest = std::min(shortest, bytes.size());
          }
          EXPECT_TRUE(listed) << "our form is not among the listed ones";
          if (got.isInt()) {
            EXPECT_EQ(ours.size(), shortest) << "not the shortest integer form";
          }
        }
        ++perGroup[group];
      }
    }
  }
  // Every group of the suite took part (a renamed key would otherwise pass silently).
  for (const char* group :
       {"10.nil.yaml", "11.bool.yaml", "12.binary.yaml", "20.number-positive.yaml",
        "21.number-negative.yaml", "22.number-float.yaml", "23.number-bignum.yaml",
        "30.string-ascii.yaml", "31.string-utf8.yaml", "32.string-emoji.yaml", "40.array.yaml",
        "41.map.yaml", "42.nested.yaml", "50.timestamp.yaml", "60.ext.yaml"}) {
    EXPECT_GT(perGroup[group], 0u) << group;
  }
}

}  // namespace
}  // namespace zorv
