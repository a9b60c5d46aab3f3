#pragma once

#include "ambrel/plugin_registry.h"

// Registers the six native plugins with the view's registry, in their fixed order.
void register_plugins(AmbrelPluginRegistry* registry);
