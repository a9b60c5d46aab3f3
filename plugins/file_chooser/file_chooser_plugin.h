/*
 * Declares the C-linkage function that installs the file chooser's method handlers on a registrar.
 */
#pragma once

#include "ambrel/plugin_registry.h"

#ifdef __cplusplus
extern "C" {
#endif

void file_chooser_plugin_register_with_registrar(AmbrelPluginRegistrar* registrar);

#ifdef __cplusplus
}
#endif
