/*
 * Makes lookups by host name through GIO's default resolver end in G_RESOLVER_ERROR_NOT_FOUND
 * without any network traffic. Class initialisation points the lookup slots of a GResolver
 * subclass at the functions here, and the scope object installs an instance as the process-wide
 * default. Its destructor puts the previous resolver back, so nested scopes must end in reverse
 * order of creation.
 */
#include "support/failing_resolver.h"

namespace {

struct FailingResolver {
  GResolver parent;
};
struct FailingResolverClass {
  GResolverClass parent;
};

G_DEFINE_TYPE(FailingResolver, failing_resolver, G_TYPE_RESOLVER)

GList* lookupSync(GResolver*, const gchar* name, GCancellable*, GError** error) {
  g_set_error(error, G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, "Unknown host %s", name);
  return nullptr;
}

GList* lookupSyncFlags(GResolver* r, const gchar* name, GResolverNameLookupFlags, GCancellable* c,
                       GError** error) {
  return lookupSync(r, name, c, error);
}

void lookupAsync(GResolver* resolver, const gchar* name, GCancellable* cancellable,
                 GAsyncReadyCallback callback, gpointer data) {
  // The task is completed in the same main-loop turn that created it, so GTask defers the callback
  // to a later turn instead of running it inside this call.
  GTask* task = g_task_new(resolver, cancellable, callback, data);
  g_task_return_new_error(task, G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, "Unknown host %s",
                          name);
  g_object_unref(task);
}

void lookupAsyncFlags(GResolver* resolver, const gchar* name, GResolverNameLookupFlags,
                      GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
  lookupAsync(resolver, name, cancellable, callback, data);
}

// Serves both async variants, since each leaves its result in a GTask; propagating moves the error
// to the caller and yields null.
GList* lookupFinish(GResolver*, GAsyncResult* result, GError** error) {
  return static_cast<GList*>(g_task_propagate_pointer(G_TASK(result), error));
}

void failing_resolver_class_init(FailingResolverClass* klass) {
  auto* r = G_RESOLVER_CLASS(klass);
  r->lookup_by_name = lookupSync;
  r->lookup_by_name_async = lookupAsync;
  r->lookup_by_name_finish = lookupFinish;
  r->lookup_by_name_with_flags = lookupSyncFlags;
  r->lookup_by_name_with_flags_async = lookupAsyncFlags;
  r->lookup_by_name_with_flags_finish = lookupFinish;
}

void failing_resolver_init(FailingResolver*) {}

}  // namespace

namespace zorv::testutil {

// The getter returns a reference of our own, which keeps the old resolver alive until the
// destructor restores it.
ScopedFailingResolver::ScopedFailingResolver() : previous_(g_resolver_get_default()) {
  GResolver* failing = G_RESOLVER(g_object_new(failing_resolver_get_type(), nullptr));
  g_resolver_set_default(failing);
  g_object_unref(failing);
}

ScopedFailingResolver::~ScopedFailingResolver() {
  g_resolver_set_default(previous_);
  g_object_unref(previous_);
}

}  // namespace zorv::testutil
