#pragma once

// Text styles name the baseline too, and they live below rendering.
#include "toolkit/painting/text_baseline.h"
