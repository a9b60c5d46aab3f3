#pragma once

// Painting-layer internals shared between the drawing files; not part of the toolkit's API.

#include <cairo.h>

#include <cstdint>

#include "toolkit/foundation/matrix4.h"
#include "toolkit/painting/blend_mode.h"

namespace ui::detail {

// Cairo's operator for a mode; modulate has none (see needsCoverageComposite).
cairo_operator_t toCairoOperator(BlendMode mode);
// Modes where cairo's semantics differ from "blend inside the shape, leave the rest":
// cairo's unbounded operators clear what lies outside the shape, and modulate has no
// operator at all. These are composited through a coverage mask instead.
bool needsCoverageComposite(BlendMode mode);

// Owning handles for cairo objects.
struct SurfaceRef {
  cairo_surface_t* s = nullptr;
  SurfaceRef() = default;
  explicit SurfaceRef(cairo_surface_t* x) : s(x) {}
  SurfaceRef(const SurfaceRef&) = delete;
  SurfaceRef& operator=(const SurfaceRef&) = delete;
  SurfaceRef(SurfaceRef&& o) noexcept : s(o.s) { o.s = nullptr; }
  SurfaceRef& operator=(SurfaceRef&& o) noexcept {
    std::swap(s, o.s);
    return *this;
  }
  ~SurfaceRef() {
    if (s) cairo_surface_destroy(s);
  }
  cairo_surface_t* get() const { return s; }
};

struct ContextRef {
  cairo_t* c = nullptr;
  explicit ContextRef(cairo_surface_t* target) : c(cairo_create(target)) {}
  ContextRef(const ContextRef&) = delete;
  ContextRef& operator=(const ContextRef&) = delete;
  ~ContextRef() { cairo_destroy(c); }
  cairo_t* get() const { return c; }
};

// The 2D affine form of `m`. A perspective matrix has none: it is replaced by the affine map
// that matches it at `at` (its linearization there), exact at that point and close near it.
cairo_matrix_t toCairoMatrix(const Matrix4& m, Offset at = {});
Matrix4 fromCairoMatrix(const cairo_matrix_t& m);

// Straight <-> premultiplied pixel helpers over ARGB32 words.
struct Rgba {
  double r, g, b, a;  // straight, 0..1
};
Rgba unpremultiply(std::uint32_t px);
std::uint32_t premultiply(const Rgba& c);

}  // namespace ui::detail
