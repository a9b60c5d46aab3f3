#pragma once

#include <limits>
#include <optional>
#include <string>

#include "toolkit/foundation/geometry.h"
#include "toolkit/painting/edge_insets.h"

namespace ui {

inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

// What a parent allows its child box to be: a width range and a height range. Constraints go
// down the tree, sizes come back up; a size is valid when it lies inside both ranges.
struct BoxConstraints {
  double minWidth = 0;
  double maxWidth = kInfinity;
  double minHeight = 0;
  double maxHeight = kInfinity;

  constexpr BoxConstraints() = default;
  constexpr BoxConstraints(double minW, double maxW, double minH, double maxH)
      : minWidth(minW), maxWidth(maxW), minHeight(minH), maxHeight(maxH) {}

  static BoxConstraints tight(Size size);
  // Tight along the given axes, unconstrained along a missing one.
  static BoxConstraints tightFor(std::optional<double> width = std::nullopt,
                                 std::optional<double> height = std::nullopt);
  // Tight along the finite given axes (infinite ones are left open).
  static BoxConstraints tightForFinite(double width = kInfinity, double height = kInfinity);
  static BoxConstraints loose(Size size);
  // As large as possible along the axes not given.
  static BoxConstraints expand(std::optional<double> width = std::nullopt,
                               std::optional<double> height = std::nullopt);

  // Clamps these constraints into `c` (the result always satisfies `c`).
  BoxConstraints enforce(const BoxConstraints& c) const;
  // Tightens toward the given values but stays inside these constraints.
  BoxConstraints tighten(std::optional<double> width = std::nullopt,
                         std::optional<double> height = std::nullopt) const;
  BoxConstraints deflate(const EdgeInsets& insets) const;
  BoxConstraints loosen() const { return {0, maxWidth, 0, maxHeight}; }
  BoxConstraints flipped() const { return {minHeight, maxHeight, minWidth, maxWidth}; }
  BoxConstraints widthConstraints() const { return {minWidth, maxWidth, 0, kInfinity}; }
  BoxConstraints heightConstraints() const { return {0, kInfinity, minHeight, maxHeight}; }
  // Makes min <= max and both non-negative; used on constraints built from outside values.
  BoxConstraints normalize() const;

  double constrainWidth(double width = kInfinity) const;
  double constrainHeight(double height = kInfinity) const;
  Size constrain(Size size) const;
  Size constrainDimensions(double width, double height) const;
  // The largest size that keeps the aspect ratio of `size` and fits these constraints.
  Size constrainSizeAndAttemptToPreserveAspectRatio(Size size) const;

  Size biggest() const { return Size(constrainWidth(), constrainHeight()); }
  Size smallest() const { return Size(constrainWidth(0), constrainHeight(0)); }

  bool hasTightWidth() const { return minWidth >= maxWidth; }
  bool hasTightHeight() const { return minHeight >= maxHeight; }
  bool isTight() const { return hasTightWidth() && hasTightHeight(); }
  bool hasBoundedWidth() const { return maxWidth < kInfinity; }
  bool hasBoundedHeight() const { return maxHeight < kInfinity; }
  bool hasInfiniteWidth() const { return minWidth >= kInfinity; }
  bool hasInfiniteHeight() const { return minHeight >= kInfinity; }
  bool isNormalized() const;
  bool isSatisfiedBy(Size size) const;

  BoxConstraints operator*(double factor) const;
  bool operator==(const BoxConstraints&) const = default;

  std::string toString() const;
};

// Interpolates each bound; an infinite bound stays infinite only when both ends are.
BoxConstraints lerp(const BoxConstraints& a, const BoxConstraints& b, double t);

}  // namespace ui
