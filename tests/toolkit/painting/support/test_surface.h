#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "toolkit/foundation/color.h"
#include "toolkit/painting/canvas.h"

namespace ui::testing {

// A white-or-transparent ARGB32 surface with a canvas on it, for pixel checks.
class TestSurface {
 public:
  TestSurface(int width, int height, Color background = Color::transparent());
  ~TestSurface();
  TestSurface(const TestSurface&) = delete;
  TestSurface& operator=(const TestSurface&) = delete;

  Canvas& canvas() { return *canvas_; }
  cairo_t* cairo() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // The straight color of the pixel whose top-left corner is (x, y).
  Color pixel(int x, int y);
  // Alpha of the pixel, 0..255.
  int alpha(int x, int y) { return pixel(x, y).alpha8(); }
  void writePng(const std::string& path);

 private:
  int width_, height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
  std::unique_ptr<Canvas> canvas_;
};

// Color equality within `tolerance` 8-bit steps per channel, with a readable failure.
::testing::AssertionResult colorNear(const Color& actual, const Color& expected, int tolerance = 2);

}  // namespace ui::testing
