/*
 * Manages cairo's reference count: copying takes another reference, moving swaps pointers, and the
 * destructor gives back the one held, if any.
 */
#include "toolkit/painting/shader.h"

#include <cairo.h>

namespace ui {

CairoPattern::CairoPattern(const CairoPattern& o)
    : p_(o.p_ ? cairo_pattern_reference(o.p_) : nullptr) {}

CairoPattern& CairoPattern::operator=(const CairoPattern& o) {
  if (this != &o) {
    CairoPattern copy(o);
    std::swap(p_, copy.p_);
  }
  return *this;
}

CairoPattern& CairoPattern::operator=(CairoPattern&& o) noexcept {
  // The old pattern is released when `o` is destroyed.
  std::swap(p_, o.p_);
  return *this;
}

CairoPattern::~CairoPattern() {
  if (p_) cairo_pattern_destroy(p_);
}

}  // namespace ui
