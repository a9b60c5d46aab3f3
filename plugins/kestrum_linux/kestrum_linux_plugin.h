#pragma once

#include "ambrel/plugin_registry.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Channel "kestrum_linux": "runPython" starts the embedded Python interpreter. */
void kestrum_linux_plugin_register_with_registrar(AmbrelPluginRegistrar* registrar);

/* Ends the process at once with `status` (standard streams flushed, no exit handlers) when an
   interpreter was started here, and returns otherwise. The normal exit path would run the
   process's exit handlers (OpenSSL's cleanup among them) while Python may still use what they
   tear down. */
void kestrum_linux_plugin_exit_if_running(int status);

#ifdef __cplusplus
}
#endif
