/*
 * Gives the view read access to a project's entry arguments.
 */
#pragma once

#include <string>
#include <vector>

#include "ambrel/embedding.h"

namespace ambrel {

const std::vector<std::string>& projectArguments(AmbrelProject* project);

}  // namespace ambrel
