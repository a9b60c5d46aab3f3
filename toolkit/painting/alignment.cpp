/*
 * Turns an alignment into text; the stream operator prints exactly what toString returns.
 */
#include "toolkit/painting/alignment.h"

#include <ostream>

namespace ui {

std::string Alignment::toString() const {
  return "Alignment(" + formatDouble(x) + ", " + formatDouble(y) + ")";
}

std::ostream& operator<<(std::ostream& os, const Alignment& a) {
  return os << a.toString();
}

}  // namespace ui
