#pragma once

#include "ambrel/plugin_registry.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Channel "kestrum_linux": "runPython" starts the embedded Python interpreter. */
void kestrum_linux_plugin_register_with_registrar(AmbrelPluginRegistrar* registrar);

#ifdef __cplusplus
}
#endif
