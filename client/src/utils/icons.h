#pragma once

// Icons travel as integer codes: bits 16-23 name the set (1 Material, 2 the iOS-style set),
// bits 0-15 the place in that set's list. The lists and their fonts ship with the shell.

#include <cstdint>
#include <optional>
#include <string>

#include "toolkit/widgets/icon.h"

namespace zorv {

inline constexpr int kMaterialIconSet = 1;
inline constexpr int kCupertinoIconSet = 2;

// The glyph of a code in the built-in sets; nothing for another set or an index past the end
// of its list.
std::optional<ui::IconData> builtInIconData(std::int64_t code);

// Where the icon fonts are (the bundle's assets/fonts). They are registered with the text
// layer on the first icon asked for.
void setIconFontDirectory(std::string directory);
const std::string& iconFontDirectory();

// The families the icon fonts are registered under.
inline constexpr const char* kMaterialIconsFamily = "MaterialIcons";
inline constexpr const char* kMaterialIconsOutlinedFamily = "MaterialIconsOutlined";
inline constexpr const char* kMaterialIconsRoundFamily = "MaterialIconsRound";
inline constexpr const char* kMaterialIconsSharpFamily = "MaterialIconsSharp";
inline constexpr const char* kCupertinoIconsFamily = "CupertinoIcons";

}  // namespace zorv
