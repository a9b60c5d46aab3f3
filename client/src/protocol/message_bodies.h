#pragma once

// The bodies of the protocol's messages. Received bodies are read with `fromJson`, which
// throws ProtocolError on a missing required key or a value of the wrong kind (integers must
// be integers: a floating-point "id" is an error); sent bodies are built with `toMap`, whose
// keys come in the order the peer expects.

#include <cstdint>
#include <optional>
#include <string>

#include "client/src/protocol/message.h"
#include "client/src/protocol/value.h"

namespace zorv {

struct RegisterClientRequestBody {
  std::optional<std::string> sessionId;  // this client always starts fresh (nil)
  std::string pageName;
  MapPtr page;

  MapPtr toMap() const;
  static RegisterClientRequestBody fromJson(const ValueMap& map);
};

struct RegisterClientResponseBody {
  std::optional<std::string> sessionId;
  MapPtr pagePatch;  // a fresh map, never null
  std::optional<std::string> error;

  // Nil and the empty text both mean success.
  bool succeeded() const { return !error || error->empty(); }

  MapPtr toMap() const;
  static RegisterClientResponseBody fromJson(const ValueMap& map);
  // The same for a body the caller gives up: "page_patch" is taken over, not copied.
  static RegisterClientResponseBody fromJson(ValueMap&& map);
};

struct PatchControlRequestBody {
  std::int64_t id = 0;
  ListPtr patch;  // a fresh list, never null

  MapPtr toMap() const;
  static PatchControlRequestBody fromJson(const ValueMap& map);
  // The same for a body the caller gives up: the patch list is taken over, not copied.
  static PatchControlRequestBody fromJson(ValueMap&& map);
};

struct ControlEventBody {
  std::int64_t target = 0;
  std::string name;  // without the "on_" prefix
  Value data;

  MapPtr toMap() const;
  static ControlEventBody fromJson(const ValueMap& map);
};

struct UpdateControlBody {
  std::int64_t id = 0;
  MapPtr props;

  MapPtr toMap() const;
  static UpdateControlBody fromJson(const ValueMap& map);
};

struct InvokeMethodRequestBody {
  static constexpr std::int64_t kDefaultTimeoutSeconds = 10;

  std::int64_t controlId = 0;
  std::string callId;
  std::string name;
  Value args;
  std::int64_t timeout = kDefaultTimeoutSeconds;  // seconds to wait for a method handler

  MapPtr toMap() const;
  static InvokeMethodRequestBody fromJson(const ValueMap& map);
};

struct InvokeMethodResponseBody {
  std::int64_t controlId = 0;
  std::string callId;
  Value result;
  std::optional<std::string> error;

  MapPtr toMap() const;
  static InvokeMethodResponseBody fromJson(const ValueMap& map);
};

struct SessionCrashedBody {
  std::string message;

  MapPtr toMap() const;
  static SessionCrashedBody fromJson(const ValueMap& map);
};

struct PythonOutputBody {
  std::string text;
  bool isStderr = false;

  MapPtr toMap() const;
  static PythonOutputBody fromJson(const ValueMap& map);
};

struct PaddingData {
  double top = 0;
  double right = 0;
  double bottom = 0;
  double left = 0;

  MapPtr toMap() const;
  static PaddingData fromJson(const ValueMap& map);
  bool operator==(const PaddingData&) const = default;
};

struct PageMediaData {
  PaddingData padding;
  PaddingData viewPadding;
  PaddingData viewInsets;
  double devicePixelRatio = 0;
  std::string orientation = "portrait";
  bool alwaysUse24HourFormat = false;

  MapPtr toMap() const;
  static PageMediaData fromJson(const ValueMap& map);
  bool operator==(const PageMediaData&) const = default;
};

}  // namespace zorv
