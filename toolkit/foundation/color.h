#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace ui {

// A straight (not premultiplied) sRGB color, each channel a double in 0..1.
struct Color {
  double a = 0;
  double r = 0;
  double g = 0;
  double b = 0;

  constexpr Color() = default;
  constexpr Color(double alpha, double red, double green, double blue)
      : a(alpha), r(red), g(green), b(blue) {}
  // 0xAARRGGBB, as colors are written in code: Color(0xFF2196F3).
  explicit constexpr Color(std::uint32_t argb)
      : a(((argb >> 24) & 0xFF) / 255.0),
        r(((argb >> 16) & 0xFF) / 255.0),
        g(((argb >> 8) & 0xFF) / 255.0),
        b((argb & 0xFF) / 255.0) {}

  static constexpr Color fromARGB32(std::uint32_t argb) { return Color(argb); }
  static constexpr Color fromARGB(int a, int r, int g, int b) {
    return Color(a / 255.0, r / 255.0, g / 255.0, b / 255.0);
  }
  static constexpr Color fromRGBO(int r, int g, int b, double opacity) {
    return Color(opacity, r / 255.0, g / 255.0, b / 255.0);
  }
  static constexpr Color transparent() { return {}; }
  static constexpr Color black() { return Color(0xFF000000u); }
  static constexpr Color white() { return Color(0xFFFFFFFFu); }

  // Channels clamp to 0..1 and round to the nearest 8-bit value.
  std::uint32_t toARGB32() const;
  int alpha8() const;
  int red8() const;
  int green8() const;
  int blue8() const;
  double opacity() const { return a; }

  Color withOpacity(double opacity) const;
  Color withAlpha(int alpha8) const;
  Color withRed(int red8) const;
  Color withGreen(int green8) const;
  Color withBlue(int blue8) const;

  // Relative luminance per WCAG (0 black .. 1 white), for contrast decisions.
  double computeLuminance() const;
  bool isOpaque() const { return a >= 1.0; }
  bool isTransparent() const { return a <= 0.0; }

  // Equal when the 8-bit forms match: colors parsed or lerped to the same pixel are equal.
  bool operator==(const Color& o) const { return toARGB32() == o.toARGB32(); }

  static Color lerp(const Color& from, const Color& to, double t);
  // `foreground` painted over an opaque-or-not `background` with source-over.
  static Color alphaBlend(const Color& foreground, const Color& background);
  std::string toString() const;
};

std::ostream& operator<<(std::ostream& os, const Color& c);

// Color between two optional colors: a missing end fades the other in or out.
std::optional<Color> lerpOptionalColor(const std::optional<Color>& a, const std::optional<Color>& b,
                                       double t);

}  // namespace ui
