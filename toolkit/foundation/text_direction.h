#pragma once

namespace ui {

// The reading direction of text and of "start"/"end" in directional layouts.
enum class TextDirection { ltr, rtl };

}  // namespace ui
