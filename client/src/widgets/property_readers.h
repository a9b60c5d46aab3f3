#pragma once

// The value parsers the frame and its renderers read their properties with, in one include.

#include <string>

#include "client/src/extensions/literal_parsers.h"
#include "client/src/extensions/misc_parsers.h"
#include "client/src/extensions/time_parsers.h"
#include "client/src/utils/border_parsers.h"
#include "client/src/utils/box_parsers.h"
#include "client/src/utils/color_parsers.h"
#include "client/src/utils/geometry_parsers.h"
#include "client/src/utils/span_parsers.h"
#include "client/src/utils/text_style_parsers.h"
#include "client/src/utils/theme_parsers.h"

namespace zorv {

std::string lowerCase(std::string text);

}  // namespace zorv
