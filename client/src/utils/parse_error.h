#pragma once

#include <stdexcept>

namespace zorv {

// A styling value of the wrong shape inside a property (a gradient without colors, a matrix
// with an unknown operation). It fails the renderer that read it, which shows it in place.
class ParseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace zorv
