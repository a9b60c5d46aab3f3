#pragma once

#include <array>
#include <iosfwd>
#include <optional>
#include <string>

#include "toolkit/foundation/geometry.h"

namespace ui {

// A 4x4 transform of doubles stored column-major: entry(row, col) is m[col * 4 + row], so the
// translation sits in m[12], m[13], m[14]. Points are column vectors: a * b applies b first.
class Matrix4 {
 public:
  // The identity.
  constexpr Matrix4() : m_{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
  // Sixteen values in column-major order.
  static Matrix4 fromColumnMajor(const std::array<double, 16>& values);

  static Matrix4 identity() { return {}; }
  static Matrix4 zero();
  static Matrix4 translation(double x, double y, double z = 0);
  static Matrix4 translation(Offset o) { return translation(o.dx, o.dy); }
  static Matrix4 scaling(double sx, double sy, double sz = 1);
  static Matrix4 rotationX(double radians);
  static Matrix4 rotationY(double radians);
  static Matrix4 rotationZ(double radians);
  // Shears x by tan(alpha) per unit of y and y by tan(beta) per unit of x.
  static Matrix4 skew(double alpha, double beta);
  static Matrix4 skewX(double alpha) { return skew(alpha, 0); }
  static Matrix4 skewY(double beta) { return skew(0, beta); }
  // A 2D affine transform in cairo's order (xx, yx, xy, yy, x0, y0).
  static Matrix4 affine(double xx, double yx, double xy, double yy, double x0, double y0);

  double entry(int row, int col) const { return m_[col * 4 + row]; }
  void setEntry(int row, int col, double v) { m_[col * 4 + row] = v; }
  double operator[](int i) const { return m_[i]; }
  const std::array<double, 16>& storage() const { return m_; }

  // this = this * other: `other` applies first, in this matrix's space.
  Matrix4& multiply(const Matrix4& other);
  Matrix4& translate(double x, double y, double z = 0);
  Matrix4& scale(double sx, double sy, double sz = 1);
  Matrix4& rotateZ(double radians);
  Matrix4 operator*(const Matrix4& other) const;

  double determinant() const;
  // Nothing when the matrix is singular (a zero scale, a 90-degree x/y rotation).
  std::optional<Matrix4> inverted() const;
  Matrix4 transposed() const;

  bool isIdentity() const;
  // True when z and perspective play no part: the matrix is a 2D affine transform.
  bool isAffine2D() const;
  Offset getTranslation() const { return {m_[12], m_[13]}; }
  // The largest factor by which the transform stretches a unit vector on any axis.
  double getMaxScaleOnAxis() const;

  // Applies the full transform, perspective divide included.
  Offset transformPoint(Offset p) const;
  // The bounding box of the four transformed corners.
  Rect transformRect(const Rect& r) const;

  bool operator==(const Matrix4& o) const { return m_ == o.m_; }
  std::string toString() const;

 private:
  std::array<double, 16> m_;
};

std::ostream& operator<<(std::ostream& os, const Matrix4& m);

}  // namespace ui
