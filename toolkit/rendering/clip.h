#pragma once

namespace ui {

// How content is clipped to a shape: not at all, with crisp pixel edges, with smooth edges,
// or with smooth edges and an offscreen layer (no bleeding of edge pixels between overlapping
// siblings; costs the most).
enum class Clip { none, hardEdge, antiAlias, antiAliasWithSaveLayer };

}  // namespace ui
