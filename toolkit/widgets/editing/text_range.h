#pragma once

// Positions and ranges are the paragraph's: editing and layout count the same code points.
#include "toolkit/painting/text_paragraph.h"
