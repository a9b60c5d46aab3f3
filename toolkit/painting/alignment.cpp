#include "toolkit/painting/alignment.h"

#include <ostream>

namespace ui {

std::string Alignment::toString() const {
  return "Alignment(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

std::ostream& operator<<(std::ostream& os, const Alignment& a) { return os << a.toString(); }

}  // namespace ui
