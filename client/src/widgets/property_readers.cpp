/*
 * Lowercases text byte by byte, casting first because std::tolower must not get negative values.
 */
#include "client/src/widgets/property_readers.h"

#include <cctype>

namespace zorv {

std::string lowerCase(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace zorv
