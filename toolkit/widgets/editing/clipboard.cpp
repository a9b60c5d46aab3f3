/*
 * Sends clipboard calls to the host as msgpack messages and turns the replies into futures. A
 * request goes through encodeCall to invokePluginMethod; the reply arrives in a continuation,
 * where readReply unpacks it and hands the result on. A failed call, an unreadable reply and a
 * refusal by the plugin all end in promise.fail, so the caller sees one kind of failure.
 */
#include "toolkit/widgets/editing/clipboard.h"

#include <msgpack.hpp>

#include <vector>

#include "toolkit/platform/embedder.h"
#include "toolkit/widgets/editing/text_offsets.h"

namespace ui {

namespace {

// Not owned: an installed clipboard has to outlive its installation, since current() dereferences
// this pointer.
Clipboard* installed = nullptr;

// Builds [method, text], with nil for a null pointer, so the array has two elements either way. An
// empty string still travels as a string.
std::vector<std::uint8_t> encodeCall(const std::string& method, const std::string* text) {
  msgpack::sbuffer buffer;
  msgpack::packer<msgpack::sbuffer> pk(buffer);
  pk.pack_array(2);
  pk.pack(method);
  if (text) {
    pk.pack(*text);
  } else {
    pk.pack_nil();
  }
  return std::vector<std::uint8_t>(buffer.data(), buffer.data() + buffer.size());
}

// A reply is [true, result] or [false, code, message]. Returns the result object, or throws
// with the plugin's message.
template <class Fn>
void readReply(const std::vector<std::uint8_t>& bytes, const std::string& method, Fn&& onResult) {
  // The handle owns the memory behind the unpacked objects, which is why the result goes to a
  // callback instead of being returned.
  msgpack::object_handle handle =
      msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const msgpack::object& reply = handle.get();
  const std::string where = "clipboard." + method;
  if (reply.type != msgpack::type::ARRAY || reply.via.array.size == 0 ||
      reply.via.array.ptr[0].type != msgpack::type::BOOLEAN) {
    throw AsyncError("Unreadable reply from " + where);
  }
  const msgpack::object_array& items = reply.via.array;
  if (!items.ptr[0].via.boolean) {
    std::string message = where + " failed";
    // Only string items join the message: [false, "denied", 7, "no display"] gives
    // "clipboard.getText failed: denied: no display".
    for (std::uint32_t i = 1; i < items.size; ++i) {
      if (items.ptr[i].type == msgpack::type::STR) message += ": " + items.ptr[i].as<std::string>();
    }
    throw AsyncError(message);
  }
  // A bare [true] is a success with a nil result, which getText reports as no text.
  static const msgpack::object nil;
  onResult(items.size > 1 ? items.ptr[1] : nil);
}

}  // namespace

Clipboard& Clipboard::current() {
  static PluginClipboard plugin;
  return installed ? *installed : plugin;
}

void Clipboard::setCurrent(Clipboard* clipboard) {
  installed = clipboard;
}

Future<std::optional<std::string>> PluginClipboard::getText() {
  Promise<std::optional<std::string>> promise;
  platform::invokePluginMethod("clipboard", encodeCall("getText", nullptr))
      .then([promise](const Future<std::vector<std::uint8_t>>& reply) {
        if (reply.hasError()) {
          promise.fail(reply.error());
          return;
        }
        try {
          readReply(reply.get(), "getText", [&](const msgpack::object& result) {
            if (result.type == msgpack::type::STR) {
              promise.complete(std::optional<std::string>(sanitizeUtf8(result.as<std::string>())));
            } else {
              promise.complete(std::optional<std::string>());
            }
          });
        } catch (...) {
          promise.fail(std::current_exception());
        }
      });
  return promise.future();
}

Future<void> PluginClipboard::setText(const std::string& text) {
  Promise<void> promise;
  platform::invokePluginMethod("clipboard", encodeCall("setText", &text))
      .then([promise](const Future<std::vector<std::uint8_t>>& reply) {
        if (reply.hasError()) {
          promise.fail(reply.error());
          return;
        }
        try {
          readReply(reply.get(), "setText", [&](const msgpack::object&) { promise.complete(); });
        } catch (...) {
          promise.fail(std::current_exception());
        }
      });
  return promise.future();
}

}  // namespace ui
