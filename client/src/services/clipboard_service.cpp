/*
 * Turns clipboard calls into requests on one plugin channel and hands back the replies. The text
 * and image calls return the plugin's future as it is; the file list calls wrap it to settle the
 * type of the result. Data of the wrong type throws before anything is sent, and a method name
 * that matches none goes to unknownMethod.
 */
#include "client/src/services/clipboard_service.h"

#include <stdexcept>

#include "client/src/utils/plugin_method.h"

namespace zorv {

namespace {

constexpr const char* kChannel = "clipboard";

// Image bytes arrive as binary or as a list of integers 0–255.
Bytes imageBytes(const Value& data) {
  if (const Bytes* bytes = data.ifBytes()) return *bytes;
  if (const ListPtr* list = data.ifList()) {
    std::vector<std::uint8_t> out;
    out.reserve((*list)->size());
    for (const Value& item : **list) {
      // Checked before the cast, which would wrap: 256 would become 0 and -1 would become 255.
      if (!item.isInt() || item.asInt() < 0 || item.asInt() > 255) {
        throw std::runtime_error("Image data must be bytes 0-255, got " + item.toString());
      }
      out.push_back(static_cast<std::uint8_t>(item.asInt()));
    }
    return Bytes(std::move(out));
  }
  throw std::runtime_error("\"data\" must be binary or a list of bytes");
}

ui::Future<Value> setFiles(const ValueMap& args) {
  const Value& files = args.get("files");
  if (!files.isList()) throw std::runtime_error("\"files\" must be a list");
  ValueList paths;
  for (const Value& file : *files.asList()) {
    paths.push_back(file.isString() ? file : Value(file.toString()));
  }
  ui::Promise<Value> done;
  callPluginMethod(kChannel, "setFiles", Value::map({{"files", Value::list(std::move(paths))}}))
      .then([done](const ui::Future<Value>& reply) {
        // A plugin error counts as false here, and so does a reply that is not a boolean; the
        // caller sees no failure.
        done.complete(Value(!reply.hasError() && reply.get().isBool() && reply.get().asBool()));
      });
  return done.future();
}

}  // namespace

std::string ClipboardService::printedArgs(const std::string& method, const ValueMap& args) const {
  // What users copy includes passwords: the text itself is not printed.
  const Value& data = args.get("data");
  // Only the length is shown. Other calls, and a "set" whose data is not text, print through the
  // base class.
  if (method == "set" && data.isString()) {
    return "{data: <" + std::to_string(data.asString().size()) + " bytes of text>}";
  }
  return MethodService::printedArgs(method, args);
}

ui::Future<Value> ClipboardService::call(const std::string& method, const ValueMap& args) {
  if (method == "set") {
    const Value& data = args.get("data");
    if (!data.isString()) throw std::runtime_error("\"data\" must be a text");
    return callPluginMethod(kChannel, "setText", Value::map({{"text", data}}));
  }
  if (method == "get") return callPluginMethod(kChannel, "getText", Value());
  if (method == "set_image") {
    return callPluginMethod(kChannel, "setImage",
                            Value::map({{"png", Value(imageBytes(args.get("data")))}}));
  }
  if (method == "get_image") return callPluginMethod(kChannel, "getImage", Value());
  if (method == "set_files") return setFiles(args);
  if (method == "get_files") {
    ui::Promise<Value> done;
    callPluginMethod(kChannel, "getFiles", Value()).then([done](const ui::Future<Value>& reply) {
      if (reply.hasError()) {
        done.fail(reply.error());
      } else {
        // A reply that is not a list, such as null, becomes an empty list, while an error is
        // passed on, unlike in setFiles.
        done.complete(reply.get().isList() ? reply.get() : Value::list());
      }
    });
    return done.future();
  }
  return unknownMethod(method);
}

}  // namespace zorv
