/*
 * Normalizes an application cursor name and looks it up in a fixed table of CSS names. For
 * example, "resize_Left-Right" becomes "resizeleftright" and yields "ew-resize".
 */
#include "toolkit/gestures/mouse_cursor.h"

#include <cctype>
#include <unordered_map>

namespace ui {

std::string cssCursorName(std::string_view name) {
  // Built on the first call and kept for the life of the process, so lookups stay valid even while
  // static objects are being destroyed. Keys must be lowercase without underscores or hyphens, or
  // the normalized name cannot match them.
  static const auto* table = new std::unordered_map<std::string, std::string>{
      {"alias", "alias"},
      {"allscroll", "all-scroll"},
      {"basic", "default"},
      {"cell", "cell"},
      {"click", "pointer"},
      {"contextmenu", "context-menu"},
      {"copy", "copy"},
      // An item about to vanish when dropped; desktop themes have no such cursor.
      {"disappearing", "default"},
      {"forbidden", "not-allowed"},
      {"grab", "grab"},
      {"grabbing", "grabbing"},
      {"help", "help"},
      {"move", "move"},
      {"nodrop", "no-drop"},
      {"none", "none"},
      {"precise", "crosshair"},
      {"progress", "progress"},
      {"resizecolumn", "col-resize"},
      {"resizedown", "s-resize"},
      {"resizedownleft", "sw-resize"},
      {"resizedownright", "se-resize"},
      {"resizeleft", "w-resize"},
      {"resizeleftright", "ew-resize"},
      {"resizeright", "e-resize"},
      {"resizerow", "row-resize"},
      {"resizeup", "n-resize"},
      {"resizeupdown", "ns-resize"},
      {"resizeupleft", "nw-resize"},
      {"resizeupleftdownright", "nwse-resize"},
      {"resizeupright", "ne-resize"},
      {"resizeuprightdownleft", "nesw-resize"},
      {"text", "text"},
      {"verticaltext", "vertical-text"},
      {"wait", "wait"},
      {"zoomin", "zoom-in"},
      {"zoomout", "zoom-out"},
  };
  std::string key;
  key.reserve(name.size());
  for (char c : name) {
    if (c == '_' || c == '-') continue;
    // The cast matters because std::tolower is undefined for negative values other than EOF, which
    // a signed char can hold for non-ASCII bytes.
    key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  auto it = table->find(key);
  // An unknown name gives an empty string, which differs from "none", the CSS name that hides the
  // cursor.
  return it == table->end() ? std::string() : it->second;
}

}  // namespace ui
