/*
 * Carries method calls on named channels between the app and plugins, in both directions. A call's
 * bytes are copied and posted to the main loop, where the handler for the channel is looked up;
 * its reply passes through answer, which posts it back to the caller. The registry and its
 * registrars share one RegistryCore, while posted tasks hold it weakly and check that it is still
 * open. Creating a registry records the main thread, which the C entry points require, except for
 * responding to a call. Freeing the registry closes the core and fails the calls still open.
 */
#include "embedding/include/ambrel/plugin_registry.h"

#include <msgpack.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "embedding/src/main_loop.h"
#include "embedding/src/registry_app_side.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// One call travelling in either direction. The answer is recorded here so that a second
// answer, or a call still open when the registry closes, can be told apart.
struct CallState {
  std::string channel;
  bool answered = false;
  bool cancelled = false;              // answered by the registry closing, not by the handler
  std::function<void(Bytes)> deliver;  // runs on the main loop, at most once
};

struct PluginHandler {
  AmbrelMethodCallHandler fn = nullptr;
  void* userData = nullptr;
  GDestroyNotify destroy = nullptr;
  // Runs when the last reference goes, which may be after removal from the map if a call is still
  // inside the handler.
  ~PluginHandler() {
    if (destroy) destroy(userData);
  }
};

struct AppHandler {
  AmbrelAppMethodHandler fn = nullptr;
  void* userData = nullptr;
};

// Can outlive the registry, since registrars share it; closed then tells them that it is no longer
// in service.
struct RegistryCore {
  // Held without a reference, and cleared when the registry closes.
  GtkWidget* view = nullptr;
  GtkWindow* window = nullptr;
  bool closed = false;
  std::map<std::string, std::shared_ptr<PluginHandler>> pluginHandlers;
  std::map<std::string, AppHandler> appHandlers;
  // Weak, so this list does not keep a finished call alive. It exists so that closing can find the
  // unanswered ones.
  std::vector<std::weak_ptr<CallState>> open;

  // Sweeps out finished calls before adding the new one, so the list does not grow with every call
  // ever made.
  void track(const std::shared_ptr<CallState>& call) {
    std::erase_if(open, [](const auto& w) {
      auto c = w.lock();
      return !c || c->answered;
    });
    open.push_back(call);
  }
};

// The first answer wins. It is recorded before delivery is posted, so a second one is caught even
// if the first has not been delivered yet. Delivery waits for the loop, so the caller's callback
// never runs inside the code that answers.
void answer(const std::shared_ptr<CallState>& call, Bytes reply) {
  if (call->answered) {
    if (call->cancelled) return;  // the handler was late, not wrong
    g_warning("A reply on channel \"%s\" was sent twice; the second one is dropped",
              call->channel.c_str());
    return;
  }
  call->answered = true;
  auto deliver = std::move(call->deliver);
  ambrel::postToMainLoop([deliver = std::move(deliver), reply = std::move(reply)]() mutable {
    if (deliver) deliver(std::move(reply));
  });
}

Bytes notImplemented(const std::string& channel, const char* side) {
  std::string message = "No " + std::string(side) + " handler on channel " + channel;
  return ambrel::encodeErrorReply("not_implemented", message.c_str());
}

}  // namespace

struct AmbrelPluginRegistry {
  std::shared_ptr<RegistryCore> core = std::make_shared<RegistryCore>();
};

// The count can be a plain int because ref and unref refuse calls from other threads.
struct AmbrelPluginRegistrar {
  std::shared_ptr<RegistryCore> core;
  std::string name;
  int refs = 1;
};

// Handed to the plugin's handler, which may keep it and respond later. Responding deletes it, so
// the pointer is good for one response.
struct AmbrelMethodCall {
  std::shared_ptr<CallState> state;
};

namespace ambrel {

// Packs an array of three: false, code, message. A missing app handler on channel "x" gives
// [false, "not_implemented", "No app handler on channel x"]. A null code becomes "error" and a
// null message an empty string.
std::vector<std::uint8_t> encodeErrorReply(const char* code, const char* message) {
  msgpack::sbuffer buffer;
  msgpack::packer<msgpack::sbuffer> pk(buffer);
  pk.pack_array(3);
  pk.pack(false);
  pk.pack(std::string(code ? code : "error"));
  pk.pack(std::string(message ? message : ""));
  return Bytes(buffer.data(), buffer.data() + buffer.size());
}

void registryInvokeFromApp(AmbrelPluginRegistry* registry, const char* channel,
                           const std::uint8_t* call, std::size_t length, AmbrelReplyCallback reply,
                           void* user_data) {
  auto state = std::make_shared<CallState>();
  state->channel = channel ? channel : "";
  state->deliver = [reply, user_data](Bytes bytes) {
    if (reply) reply(user_data, bytes.data(), bytes.size());
  };
  // A posted task must not prolong the core's life, so it holds a weak pointer and looks again
  // when it runs.
  std::weak_ptr<RegistryCore> weak = registry->core;
  registry->core->track(state);
  // Copied because the task runs after this function has returned, when the caller may have reused
  // its buffer.
  Bytes payload(call, call + length);
  postToMainLoop([weak, state, payload = std::move(payload)] {
    auto core = weak.lock();
    // A closed core may still be alive through a registrar. If closing has already failed this
    // call, the answer here is dropped silently.
    if (!core || core->closed) {
      answer(state, encodeErrorReply("channel_closed", "The plugin registry has closed"));
      return;
    }
    auto it = core->pluginHandlers.find(state->channel);
    if (it == core->pluginHandlers.end()) {
      answer(state, notImplemented(state->channel, "plugin"));
      return;
    }
    // Held here so that a handler that removes itself stays valid for this call.
    auto handler = it->second;
    // Ownership of the call object passes to the handler. The payload belongs to this task, so a
    // handler that finishes later must copy what it needs.
    handler->fn(new AmbrelMethodCall{state}, payload.data(), payload.size(), handler->userData);
  });
}

void registrySetAppHandler(AmbrelPluginRegistry* registry, const char* channel,
                           AmbrelAppMethodHandler handler, void* user_data) {
  if (!channel) return;
  if (handler) {
    registry->core->appHandlers[channel] = AppHandler{handler, user_data};
  } else {
    registry->core->appHandlers.erase(channel);
  }
}

}  // namespace ambrel

extern "C" {

AmbrelPluginRegistry* ambrel_plugin_registry_new(GtkWidget* view, GtkWindow* window) {
  // Has to precede the check: the first registry or view fixes the main thread, and later calls
  // are measured against it.
  ambrel::rememberMainThread();
  AMBREL_REQUIRE_MAIN_THREAD(nullptr);
  auto* registry = new AmbrelPluginRegistry();
  registry->core->view = view;
  registry->core->window = window;
  return registry;
}

void ambrel_plugin_registry_free(AmbrelPluginRegistry* registry) {
  AMBREL_REQUIRE_MAIN_THREAD();
  if (!registry) return;
  auto core = registry->core;
  // Set before any handler is destroyed, so that a destroy callback that tries to register a new
  // handler is turned away.
  core->closed = true;
  core->view = nullptr;
  core->window = nullptr;
  // Nobody can answer a call that is still open now; its caller gets an error instead of
  // waiting forever.
  for (auto& weak : core->open) {
    if (auto call = weak.lock(); call && !call->answered) {
      // Marks the answer as the registry's own, so that a handler replying later does not trigger
      // the warning about a second reply.
      call->cancelled = true;
      answer(call, ambrel::encodeErrorReply("channel_closed", "The plugin registry has closed"));
    }
  }
  core->open.clear();
  // Moved out first, so destroy callbacks that reach back through a registrar do not touch a map
  // that is being cleared.
  auto handlers = std::move(core->pluginHandlers);
  core->appHandlers.clear();
  handlers.clear();
  delete registry;
}

AmbrelPluginRegistrar* ambrel_plugin_registry_get_registrar_for_plugin(
    AmbrelPluginRegistry* registry, const char* plugin_name) {
  AMBREL_REQUIRE_MAIN_THREAD(nullptr);
  if (!registry) return nullptr;
  // The caller gets the first reference. Holding it keeps the core alive, but not open.
  return new AmbrelPluginRegistrar{registry->core, plugin_name ? plugin_name : "", 1};
}

AmbrelPluginRegistrar* ambrel_plugin_registrar_ref(AmbrelPluginRegistrar* registrar) {
  AMBREL_REQUIRE_MAIN_THREAD(nullptr);
  if (registrar) ++registrar->refs;
  return registrar;
}

void ambrel_plugin_registrar_unref(AmbrelPluginRegistrar* registrar) {
  AMBREL_REQUIRE_MAIN_THREAD();
  if (registrar && --registrar->refs == 0) delete registrar;
}

const char* ambrel_plugin_registrar_get_name(AmbrelPluginRegistrar* registrar) {
  AMBREL_REQUIRE_MAIN_THREAD(nullptr);
  return registrar ? registrar->name.c_str() : nullptr;
}

GtkWidget* ambrel_plugin_registrar_get_view(AmbrelPluginRegistrar* registrar) {
  AMBREL_REQUIRE_MAIN_THREAD(nullptr);
  return registrar ? registrar->core->view : nullptr;
}

GtkWindow* ambrel_plugin_registrar_get_window(AmbrelPluginRegistrar* registrar) {
  AMBREL_REQUIRE_MAIN_THREAD(nullptr);
  if (!registrar) return nullptr;
  if (registrar->core->window) return registrar->core->window;
  // A view learns its window only when it is added to one.
  if (GtkWidget* view = registrar->core->view) {
    GtkWidget* top = gtk_widget_get_toplevel(view);
    // For a widget outside any window, GTK returns its topmost ancestor, possibly the view itself,
    // hence the type check.
    if (GTK_IS_WINDOW(top)) return GTK_WINDOW(top);
  }
  return nullptr;
}

void ambrel_plugin_registrar_set_method_handler(AmbrelPluginRegistrar* registrar,
                                                const char* channel,
                                                AmbrelMethodCallHandler handler, void* user_data,
                                                GDestroyNotify destroy) {
  AMBREL_REQUIRE_MAIN_THREAD();
  if (!registrar || !channel) return;
  auto& core = *registrar->core;
  if (core.closed || !handler) {
    core.pluginHandlers.erase(channel);
    // No entry will own user_data, so it is released at once. With a null handler the call only
    // removes the channel, and destroy is not run.
    if (destroy && handler) destroy(user_data);
    return;
  }
  auto entry = std::make_shared<PluginHandler>();
  entry->fn = handler;
  entry->userData = user_data;
  entry->destroy = destroy;
  // Replacing an entry releases the old one and runs its destroy callback, unless a call in
  // progress still holds it.
  core.pluginHandlers[channel] = std::move(entry);
}

const char* ambrel_method_call_get_channel(AmbrelMethodCall* call) {
  AMBREL_REQUIRE_MAIN_THREAD(nullptr);
  return call ? call->state->channel.c_str() : nullptr;
}

void ambrel_method_call_respond(AmbrelMethodCall* call, const uint8_t* reply, size_t length) {
  if (!call) return;
  // Takes the call over on every path, so the caller must not use it afterwards.
  std::unique_ptr<AmbrelMethodCall> owned(call);
  Bytes bytes(reply, reply + length);
  if (!ambrel::onMainThread()) {
    // A plugin working on its own thread answers from there; the call's state belongs to the
    // main loop, so the answer is recorded there.
    ambrel::postToMainLoop([state = owned->state, bytes = std::move(bytes)]() mutable {
      answer(state, std::move(bytes));
    });
    return;
  }
  answer(owned->state, std::move(bytes));
}

void ambrel_method_call_respond_error(AmbrelMethodCall* call, const char* code,
                                      const char* message) {
  auto bytes = ambrel::encodeErrorReply(code, message);
  // Responding consumes the call here too, and from another thread it takes the same detour
  // through the main loop.
  ambrel_method_call_respond(call, bytes.data(), bytes.size());
}

void ambrel_plugin_registrar_send_to_app(AmbrelPluginRegistrar* registrar, const char* channel,
                                         const uint8_t* call, size_t length,
                                         AmbrelPluginReplyCallback reply, void* user_data) {
  AMBREL_REQUIRE_MAIN_THREAD();
  if (!registrar) return;
  auto state = std::make_shared<CallState>();
  state->channel = channel ? channel : "";
  state->deliver = [reply, user_data](Bytes bytes) {
    if (reply) reply(bytes.data(), bytes.size(), user_data);
  };
  std::weak_ptr<RegistryCore> weak = registrar->core;
  registrar->core->track(state);
  Bytes payload(call, call + length);
  ambrel::postToMainLoop([weak, state, payload = std::move(payload)] {
    auto core = weak.lock();
    // Also reached when a plugin sends through a registrar it kept after the registry was freed;
    // its callback then receives channel_closed.
    if (!core || core->closed) {
      answer(state, ambrel::encodeErrorReply("channel_closed", "The plugin registry has closed"));
      return;
    }
    auto it = core->appHandlers.find(state->channel);
    if (it == core->appHandlers.end()) {
      answer(state, notImplemented(state->channel, "app"));
      return;
    }
    // A plain C callback cannot capture, so the call's state travels as a heap-allocated shared
    // pointer. The callback frees it, which makes respondData valid for a single reply.
    auto* respondData = new std::shared_ptr<CallState>(state);
    it->second.fn(
        it->second.userData, payload.data(), payload.size(),
        [](void* data, const uint8_t* reply, size_t length) {
          std::unique_ptr<std::shared_ptr<CallState>> owned(
              static_cast<std::shared_ptr<CallState>*>(data));
          answer(*owned, Bytes(reply, reply + length));
        },
        respondData);
  });
}

}  // extern "C"
