#pragma once

// The two icon lists in wire order (generated at build time from data/icons).

namespace zorv::icon_tables {

inline constexpr int kMaterialCount = 8825;
inline constexpr int kCupertinoCount = 1322;

// The Material glyph's text and its font: 0 regular, 1 outlined, 2 round, 3 sharp.
struct MaterialGlyph {
  const char* text;
  unsigned char style;
};

extern const MaterialGlyph kMaterial[kMaterialCount];
extern const char* const kCupertino[kCupertinoCount];

}  // namespace zorv::icon_tables
