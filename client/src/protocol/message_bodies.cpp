/*
 * Converts message bodies between C++ structs and the maps that travel on the wire. A `fromJson`
 * wraps the received map in a Reader, whose methods look a key up, check its kind and throw a
 * ProtocolError naming the body and the key. A `toMap` goes the other way and builds a new outer
 * map, while nested lists and maps are shared with the struct. The rvalue overloads of `fromJson`
 * may take a nested container out of the received map and so change it.
 */
#include "client/src/protocol/message_bodies.h"

namespace zorv {

namespace {

// Reads the keys of one body, naming the body in every error.
class Reader {
 public:
  // Keeps a reference to the map and the bare name pointer, so both must outlive the Reader.
  Reader(const ValueMap& map, const char* body) : map_(map), body_(body) {}

  // Uses find because get cannot tell an absent key from a null one. A key present with null
  // passes here and is then refused by the caller's kind check.
  const Value& required(const char* key) const {
    const Value* v = map_.find(key);
    if (!v) throw ProtocolError(std::string(body_) + ": missing required key \"" + key + "\"");
    return *v;
  }

  // A double is refused even when it is whole: 7 is read, 7.0 throws.
  std::int64_t requiredInt(const char* key) const {
    const Value& v = required(key);
    if (!v.isInt()) wrongKind(key, "an integer", v);
    return v.asInt();
  }

  std::string requiredString(const char* key) const {
    const Value& v = required(key);
    if (!v.isString()) wrongKind(key, "a text", v);
    return v.asString();
  }

  // An absent key and an explicit null both give nullopt; any other kind throws instead of passing
  // for a missing text.
  std::optional<std::string> optionalString(const char* key) const {
    const Value& v = map_.get(key);
    if (v.isNull()) return std::nullopt;
    if (!v.isString()) wrongKind(key, "a text or null", v);
    return v.asString();
  }

  std::optional<std::int64_t> optionalInt(const char* key) const {
    const Value& v = map_.get(key);
    if (v.isNull()) return std::nullopt;
    if (!v.isInt()) wrongKind(key, "an integer or null", v);
    return v.asInt();
  }

  bool optionalBool(const char* key, bool fallback) const {
    const Value& v = map_.get(key);
    if (v.isNull()) return fallback;
    if (!v.isBool()) wrongKind(key, "a boolean", v);
    return v.asBool();
  }

  double optionalNumber(const char* key, double fallback) const {
    const Value& v = map_.get(key);
    if (v.isNull()) return fallback;
    if (!v.isNumber()) wrongKind(key, "a number", v);
    return v.asDouble();
  }

  // The pointer is borrowed from the map and lasts while the entry keeps its value.
  const ValueMap* optionalMap(const char* key) const {
    const Value& v = map_.get(key);
    if (v.isNull()) return nullptr;
    if (!v.isMap()) wrongKind(key, "a map", v);
    return v.asMap().get();
  }

  // Copies one level: the new map can change its keys without touching the received one, but
  // nested lists and maps are still shared by pointer.
  MapPtr requiredMapCopy(const char* key) const {
    const Value& v = required(key);
    if (!v.isMap()) wrongKind(key, "a map", v);
    return std::make_shared<ValueMap>(*v.asMap());
  }

  ListPtr requiredListCopy(const char* key) const {
    const Value& v = required(key);
    if (!v.isList()) wrongKind(key, "a list", v);
    return std::make_shared<ValueList>(*v.asList());
  }

  // For a body given up by its caller: the list or map under `key` itself when the body was
  // its only holder (the key is left null), else a fresh copy.
  ListPtr requiredListTaken(ValueMap& map, const char* key) const {
    // `map` must be the map this Reader was built on: the value is checked through map_ but
    // cleared through `map`. A wrong kind throws before anything is changed.
    const Value& v = required(key);
    if (!v.isList()) wrongKind(key, "a list", v);
    ListPtr taken = v.asList();
    // Two owners are expected, the entry in the map and `taken`. A third means that someone else
    // still sees the list, and later changes would show there.
    if (taken.use_count() != 2) return std::make_shared<ValueList>(*taken);
    // This also nulls `v`, which refers to the same entry; the list lives on through `taken`.
    map[key] = Value();
    return taken;
  }
  MapPtr requiredMapTaken(ValueMap& map, const char* key) const {
    const Value& v = required(key);
    if (!v.isMap()) wrongKind(key, "a map", v);
    MapPtr taken = v.asMap();
    if (taken.use_count() != 2) return std::make_shared<ValueMap>(*taken);
    map[key] = Value();
    return taken;
  }

  const Value& optional(const char* key) const { return map_.get(key); }

 private:
  // For an "id" of 1.5 the text reads: UpdateControlBody: "id" must be an integer, got double
  // (1.5).
  [[noreturn]] void wrongKind(const char* key, const char* expected, const Value& got) const {
    throw ProtocolError(std::string(body_) + ": \"" + key + "\" must be " + expected + ", got " +
                        std::string(got.kindName()) + " (" + got.toString() + ")");
  }

  const ValueMap& map_;
  const char* body_;
};

// An empty text stays an empty text; only nullopt becomes null.
Value orNull(const std::optional<std::string>& s) { return s ? Value(*s) : Value(); }

MapPtr makeMap(std::initializer_list<ValueMap::Entry> entries) {
  return std::make_shared<ValueMap>(entries);
}

}  // namespace

// A null `page` goes out as an empty map: Value(page) alone would turn it into null, which
// fromJson refuses.
MapPtr RegisterClientRequestBody::toMap() const {
  return makeMap({{"session_id", orNull(sessionId)},
                  {"page_name", Value(pageName)},
                  {"page", page ? Value(page) : Value(std::make_shared<ValueMap>())}});
}

// The braces fill the fields in declaration order and are evaluated left to right, so the reads
// must follow the struct, and the first bad key is the one reported.
RegisterClientRequestBody RegisterClientRequestBody::fromJson(const ValueMap& map) {
  Reader r(map, "RegisterClientRequestBody");
  return {r.optionalString("session_id"), r.requiredString("page_name"),
          r.requiredMapCopy("page")};
}

MapPtr RegisterClientResponseBody::toMap() const {
  return makeMap({{"session_id", orNull(sessionId)},
                  {"page_patch", pagePatch ? Value(pagePatch) : Value(std::make_shared<ValueMap>())},
                  {"error", orNull(error)}});
}

RegisterClientResponseBody RegisterClientResponseBody::fromJson(const ValueMap& map) {
  Reader r(map, "RegisterClientResponseBody");
  RegisterClientResponseBody body;
  body.sessionId = r.optionalString("session_id");
  body.pagePatch = r.requiredMapCopy("page_patch");
  body.error = r.optionalString("error");
  return body;
}

RegisterClientResponseBody RegisterClientResponseBody::fromJson(ValueMap&& map) {
  Reader r(map, "RegisterClientResponseBody");
  RegisterClientResponseBody body;
  body.sessionId = r.optionalString("session_id");
  body.pagePatch = r.requiredMapTaken(map, "page_patch");
  body.error = r.optionalString("error");
  return body;
}

MapPtr PatchControlRequestBody::toMap() const {
  return makeMap({{"id", Value(id)},
                  {"patch", patch ? Value(patch) : Value(std::make_shared<ValueList>())}});
}

PatchControlRequestBody PatchControlRequestBody::fromJson(const ValueMap& map) {
  Reader r(map, "PatchControlRequestBody");
  PatchControlRequestBody body;
  body.id = r.requiredInt("id");
  body.patch = r.requiredListCopy("patch");
  return body;
}

// When the list is taken, the caller's map keeps the key "patch" with null. The id is read first,
// so a bad id leaves the map as it was.
PatchControlRequestBody PatchControlRequestBody::fromJson(ValueMap&& map) {
  Reader r(map, "PatchControlRequestBody");
  PatchControlRequestBody body;
  body.id = r.requiredInt("id");
  body.patch = r.requiredListTaken(map, "patch");
  return body;
}

MapPtr ControlEventBody::toMap() const {
  return makeMap({{"target", Value(target)}, {"name", Value(name)}, {"data", data}});
}

// `data` may be of any kind, and an absent key gives null. A list or map in it is shared with the
// received map.
ControlEventBody ControlEventBody::fromJson(const ValueMap& map) {
  Reader r(map, "ControlEventBody");
  return {r.requiredInt("target"), r.requiredString("name"), r.optional("data")};
}

MapPtr UpdateControlBody::toMap() const {
  return makeMap({{"id", Value(id)},
                  {"props", props ? Value(props) : Value(std::make_shared<ValueMap>())}});
}

UpdateControlBody UpdateControlBody::fromJson(const ValueMap& map) {
  Reader r(map, "UpdateControlBody");
  return {r.requiredInt("id"), r.requiredMapCopy("props")};
}

MapPtr InvokeMethodRequestBody::toMap() const {
  return makeMap({{"control_id", Value(controlId)},
                  {"call_id", Value(callId)},
                  {"name", Value(name)},
                  {"args", args},
                  {"timeout", Value(timeout)}});
}

InvokeMethodRequestBody InvokeMethodRequestBody::fromJson(const ValueMap& map) {
  Reader r(map, "InvokeMethodRequestBody");
  InvokeMethodRequestBody body;
  body.controlId = r.requiredInt("control_id");
  body.callId = r.requiredString("call_id");
  body.name = r.requiredString("name");
  body.args = r.optional("args");
  // The default of 10 replaces an absent or null timeout; a given number, even 0 or a negative
  // one, is kept.
  body.timeout = r.optionalInt("timeout").value_or(kDefaultTimeoutSeconds);
  return body;
}

MapPtr InvokeMethodResponseBody::toMap() const {
  return makeMap({{"control_id", Value(controlId)},
                  {"call_id", Value(callId)},
                  {"result", result},
                  {"error", orNull(error)}});
}

InvokeMethodResponseBody InvokeMethodResponseBody::fromJson(const ValueMap& map) {
  Reader r(map, "InvokeMethodResponseBody");
  InvokeMethodResponseBody body;
  body.controlId = r.requiredInt("control_id");
  body.callId = r.requiredString("call_id");
  body.result = r.optional("result");
  body.error = r.optionalString("error");
  return body;
}

MapPtr SessionCrashedBody::toMap() const { return makeMap({{"message", Value(message)}}); }

SessionCrashedBody SessionCrashedBody::fromJson(const ValueMap& map) {
  Reader r(map, "SessionCrashedBody");
  return {r.requiredString("message")};
}

MapPtr PythonOutputBody::toMap() const {
  return makeMap({{"text", Value(text)}, {"is_stderr", Value(isStderr)}});
}

PythonOutputBody PythonOutputBody::fromJson(const ValueMap& map) {
  Reader r(map, "PythonOutputBody");
  return {r.requiredString("text"), r.optionalBool("is_stderr", false)};
}

MapPtr PaddingData::toMap() const {
  return makeMap({{"top", Value(top)},
                  {"right", Value(right)},
                  {"bottom", Value(bottom)},
                  {"left", Value(left)}});
}

// A side that is absent or null counts as 0; an integer such as 8 is accepted and widened to 8.0.
PaddingData PaddingData::fromJson(const ValueMap& map) {
  Reader r(map, "PaddingData");
  return {r.optionalNumber("top", 0), r.optionalNumber("right", 0), r.optionalNumber("bottom", 0),
          r.optionalNumber("left", 0)};
}

MapPtr PageMediaData::toMap() const {
  return makeMap({{"padding", Value(padding.toMap())},
                  {"view_padding", Value(viewPadding.toMap())},
                  {"view_insets", Value(viewInsets.toMap())},
                  {"device_pixel_ratio", Value(devicePixelRatio)},
                  {"orientation", Value(orientation)},
                  {"always_use_24_hour_format", Value(alwaysUse24HourFormat)}});
}

PageMediaData PageMediaData::fromJson(const ValueMap& map) {
  Reader r(map, "PageMediaData");
  PageMediaData media;
  // An error inside the nested map names PaddingData and the side, not the key it was found under.
  if (auto* m = r.optionalMap("padding")) media.padding = PaddingData::fromJson(*m);
  if (auto* m = r.optionalMap("view_padding")) media.viewPadding = PaddingData::fromJson(*m);
  if (auto* m = r.optionalMap("view_insets")) media.viewInsets = PaddingData::fromJson(*m);
  media.devicePixelRatio = r.optionalNumber("device_pixel_ratio", 0);
  // Without the key the struct's default "portrait" stays; the text itself is not checked.
  if (auto o = r.optionalString("orientation")) media.orientation = *o;
  media.alwaysUse24HourFormat = r.optionalBool("always_use_24_hour_format", false);
  return media;
}

}  // namespace zorv
