#pragma once

#include <memory>
#include <utility>

using cairo_pattern_t = struct _cairo_pattern;

namespace ui {

// Owns one reference to a cairo pattern.
class CairoPattern {
 public:
  CairoPattern() = default;
  // Takes over the reference the caller holds.
  explicit CairoPattern(cairo_pattern_t* p) : p_(p) {}
  CairoPattern(const CairoPattern& o);
  CairoPattern& operator=(const CairoPattern& o);
  CairoPattern(CairoPattern&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  CairoPattern& operator=(CairoPattern&& o) noexcept;
  ~CairoPattern();
  cairo_pattern_t* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  cairo_pattern_t* p_ = nullptr;
};

// A source of colors in canvas coordinates: gradients and images, resolved to a rect.
class Shader {
 public:
  virtual ~Shader() = default;
  // The pattern to paint with, in the coordinates the shader was created for.
  virtual CairoPattern pattern() const = 0;
};

// A shader over an already built pattern (gradients and image shaders build one).
class PatternShader final : public Shader {
 public:
  explicit PatternShader(CairoPattern p) : pattern_(std::move(p)) {}
  CairoPattern pattern() const override { return pattern_; }

 private:
  CairoPattern pattern_;
};

}  // namespace ui
