#pragma once

namespace ui {

// Which horizontal line text sits on: Latin letters sit on the alphabetic one, CJK ideographs
// on the (lower) ideographic one.
enum class TextBaseline { alphabetic, ideographic };

}  // namespace ui
