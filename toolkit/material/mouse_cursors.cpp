/*
 * Translates cursor names through a fixed table that is built on the first call and shared by
 * later ones. The argument is lower-cased into a local copy and looked up there, so the table's
 * keys must be written in lower case to be found. For example, "resizeLeftRight" becomes
 * "resizeleftright" and yields "ew-resize".
 */
#include "toolkit/material/mouse_cursors.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

namespace ui {

std::string cssCursorName(std::string_view systemName) {
  static const std::unordered_map<std::string_view, std::string_view> table{
      {"alias", "alias"},
      {"allscroll", "all-scroll"},
      {"basic", "default"},
      {"cell", "cell"},
      {"click", "pointer"},
      {"contextmenu", "context-menu"},
      {"copy", "copy"},
      // Shown while a dragged item would vanish on drop; GDK has no such cursor.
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
  // The parameter is a view of the caller's text, so the case change needs a copy. Taking each
  // char as unsigned matters because std::tolower is undefined for negative values other than EOF,
  // which bytes above 127 would be where char is signed.
  std::string lower(systemName);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  // An unknown name ends as an empty string, which differs from the entry "none", itself a cursor
  // name.
  auto it = table.find(lower);
  return it == table.end() ? std::string() : std::string(it->second);
}

}  // namespace ui
