/*
 * Native plugins and the named method channels between them and the app.
 *
 * A plugin gets a registrar by its registration name, installs handlers for the channels
 * it serves, and may send calls of its own to the app. Payloads are MessagePack:
 *   call  = [method (str), args (any)]
 *   reply = [true, result]  or  [false, error_code (str), error_message (str)]
 *
 * Threading: every function here must be called on the GTK main thread; a call from another
 * thread is refused with a critical message. The one exception is answering a call
 * (ambrel_method_call_respond*), which a plugin may do from its own thread: the answer is
 * handed to the main loop. Handlers run and replies are delivered from the main loop, never
 * from inside the call that caused them.
 */
#ifndef AMBREL_PLUGIN_REGISTRY_H
#define AMBREL_PLUGIN_REGISTRY_H

#include <gtk/gtk.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct AmbrelPluginRegistry AmbrelPluginRegistry;
typedef struct AmbrelPluginRegistrar AmbrelPluginRegistrar;
/* One incoming call; the handler owns it until it responds. */
typedef struct AmbrelMethodCall AmbrelMethodCall;

/* A registry that belongs to no view (tests, tools); the view owns its own. */
AmbrelPluginRegistry* ambrel_plugin_registry_new(GtkWidget* view, GtkWindow* window);
void ambrel_plugin_registry_free(AmbrelPluginRegistry* registry);

/* Returns a new reference; release it with ambrel_plugin_registrar_unref. */
AmbrelPluginRegistrar* ambrel_plugin_registry_get_registrar_for_plugin(
    AmbrelPluginRegistry* registry, const char* plugin_name);

AmbrelPluginRegistrar* ambrel_plugin_registrar_ref(AmbrelPluginRegistrar* registrar);
void ambrel_plugin_registrar_unref(AmbrelPluginRegistrar* registrar);
const char* ambrel_plugin_registrar_get_name(AmbrelPluginRegistrar* registrar);
/* The view and its toplevel window; NULL in a registry that has none. */
GtkWidget* ambrel_plugin_registrar_get_view(AmbrelPluginRegistrar* registrar);
GtkWindow* ambrel_plugin_registrar_get_window(AmbrelPluginRegistrar* registrar);

/* Called with the raw call bytes. The handler must answer `call` exactly once, now or
   later, with ambrel_method_call_respond*; the call is consumed by the answer. */
typedef void (*AmbrelMethodCallHandler)(AmbrelMethodCall* call, const uint8_t* payload,
                                        size_t length, void* user_data);

/* Installs (or with a NULL handler removes) the handler of `channel`. `destroy`, when not
   NULL, is called on user_data when the handler is replaced, removed or the registry ends. */
void ambrel_plugin_registrar_set_method_handler(AmbrelPluginRegistrar* registrar,
                                                const char* channel,
                                                AmbrelMethodCallHandler handler, void* user_data,
                                                GDestroyNotify destroy);

const char* ambrel_method_call_get_channel(AmbrelMethodCall* call);
/* Answers with ready-made reply bytes. */
void ambrel_method_call_respond(AmbrelMethodCall* call, const uint8_t* reply, size_t length);
/* Answers [false, code, message]. */
void ambrel_method_call_respond_error(AmbrelMethodCall* call, const char* code,
                                      const char* message);

/* Sends a call to the app's handler of `channel`. `reply` (may be NULL) receives the reply
   bytes later on the main loop; [false, "not_implemented", ...] when the app has no handler. */
typedef void (*AmbrelPluginReplyCallback)(const uint8_t* reply, size_t length, void* user_data);
void ambrel_plugin_registrar_send_to_app(AmbrelPluginRegistrar* registrar, const char* channel,
                                         const uint8_t* call, size_t length,
                                         AmbrelPluginReplyCallback reply, void* user_data);

#ifdef __cplusplus
}
#endif

#endif /* AMBREL_PLUGIN_REGISTRY_H */
