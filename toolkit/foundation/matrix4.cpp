/*
 * Builds, combines, inverts and applies 4x4 transforms. The factories start from the identity that
 * the default constructor gives and overwrite only the entries that differ, and the in-place
 * methods multiply by a factory's result on the right. Determinant and inverse share one set of
 * 2x2 minors, while rectangles are mapped through the point transform, which takes z as 0.
 */
#include "toolkit/foundation/matrix4.h"

#include <cmath>
#include <ostream>
#include <sstream>

namespace ui {

Matrix4 Matrix4::fromColumnMajor(const std::array<double, 16>& values) {
  Matrix4 m;
  m.m_ = values;
  return m;
}

Matrix4 Matrix4::zero() {
  // Empty braces value-initialise the array, so the last diagonal entry is 0 too, unlike in a
  // default-constructed matrix.
  return fromColumnMajor({});
}

Matrix4 Matrix4::translation(double x, double y, double z) {
  Matrix4 m;
  m.m_[12] = x;
  m.m_[13] = y;
  m.m_[14] = z;
  return m;
}

Matrix4 Matrix4::scaling(double sx, double sy, double sz) {
  Matrix4 m;
  m.m_[0] = sx;
  m.m_[5] = sy;
  m.m_[10] = sz;
  return m;
}

Matrix4 Matrix4::rotationX(double a) {
  Matrix4 m;
  const double c = std::cos(a), s = std::sin(a);
  m.setEntry(1, 1, c);
  m.setEntry(1, 2, -s);
  m.setEntry(2, 1, s);
  m.setEntry(2, 2, c);
  return m;
}

Matrix4 Matrix4::rotationY(double a) {
  Matrix4 m;
  const double c = std::cos(a), s = std::sin(a);
  m.setEntry(0, 0, c);
  m.setEntry(0, 2, s);
  m.setEntry(2, 0, -s);
  m.setEntry(2, 2, c);
  return m;
}

// A positive angle turns the x axis towards the y axis: a quarter turn takes (1, 0) to about (0,
// 1), which looks clockwise where y points down.
Matrix4 Matrix4::rotationZ(double a) {
  Matrix4 m;
  const double c = std::cos(a), s = std::sin(a);
  m.setEntry(0, 0, c);
  m.setEntry(0, 1, -s);
  m.setEntry(1, 0, s);
  m.setEntry(1, 1, c);
  return m;
}

// With alpha at 45 degrees and beta 0, the point (0, 10) moves to about (10, 10).
Matrix4 Matrix4::skew(double alpha, double beta) {
  Matrix4 m;
  m.setEntry(0, 1, std::tan(alpha));
  m.setEntry(1, 0, std::tan(beta));
  return m;
}

// The arguments run down the columns, so yx, the second one, lands in row 1, column 0.
Matrix4 Matrix4::affine(double xx, double yx, double xy, double yy, double x0, double y0) {
  Matrix4 m;
  m.setEntry(0, 0, xx);
  m.setEntry(1, 0, yx);
  m.setEntry(0, 1, xy);
  m.setEntry(1, 1, yy);
  m.setEntry(0, 3, x0);
  m.setEntry(1, 3, y0);
  return m;
}

Matrix4 Matrix4::operator*(const Matrix4& o) const {
  // The product goes into a separate matrix because each sum still reads the operands, which also
  // lets a matrix be multiplied by itself.
  Matrix4 r = zero();
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += entry(row, k) * o.entry(k, col);
      r.setEntry(row, col, sum);
    }
  return r;
}

Matrix4& Matrix4::multiply(const Matrix4& other) {
  return *this = *this * other;
}
// The new step acts before what the matrix already does, so call order matters: scaling(2, 2)
// followed by translate(10, 0) takes x = 3 to 26, whereas translation(10, 0) followed by scale(2,
// 2) takes it to 16.
Matrix4& Matrix4::translate(double x, double y, double z) {
  return multiply(translation(x, y, z));
}
Matrix4& Matrix4::scale(double sx, double sy, double sz) {
  return multiply(scaling(sx, sy, sz));
}
Matrix4& Matrix4::rotateZ(double radians) {
  return multiply(rotationZ(radians));
}

namespace {

// Cofactor expansion over 2x2 minors of the top and bottom row pairs.
struct Minors {
  double b[12];
};

// Slots 0 to 5 come from rows 0 and 1, slots 6 to 11 from rows 2 and 3, each over the column pairs
// 01, 02, 03, 12, 13, 23. The determinant and inverse formulas index by this order, so it can't
// change alone.
Minors minors(const std::array<double, 16>& m) {
  // Named as rows (a) of a column-major array: a_rc = m[c*4 + r].
  auto a = [&m](int r, int c) { return m[c * 4 + r]; };
  Minors n;
  n.b[0] = a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0);
  n.b[1] = a(0, 0) * a(1, 2) - a(0, 2) * a(1, 0);
  n.b[2] = a(0, 0) * a(1, 3) - a(0, 3) * a(1, 0);
  n.b[3] = a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1);
  n.b[4] = a(0, 1) * a(1, 3) - a(0, 3) * a(1, 1);
  n.b[5] = a(0, 2) * a(1, 3) - a(0, 3) * a(1, 2);
  n.b[6] = a(2, 0) * a(3, 1) - a(2, 1) * a(3, 0);
  n.b[7] = a(2, 0) * a(3, 2) - a(2, 2) * a(3, 0);
  n.b[8] = a(2, 0) * a(3, 3) - a(2, 3) * a(3, 0);
  n.b[9] = a(2, 1) * a(3, 2) - a(2, 2) * a(3, 1);
  n.b[10] = a(2, 1) * a(3, 3) - a(2, 3) * a(3, 1);
  n.b[11] = a(2, 2) * a(3, 3) - a(2, 3) * a(3, 2);
  return n;
}

}  // namespace

double Matrix4::determinant() const {
  const Minors n = minors(m_);
  const double* b = n.b;
  // Each top minor is paired with the bottom minor over the other two columns, for example columns
  // 01 with 23.
  return b[0] * b[11] - b[1] * b[10] + b[2] * b[9] + b[3] * b[8] - b[4] * b[7] + b[5] * b[6];
}

std::optional<Matrix4> Matrix4::inverted() const {
  const Minors n = minors(m_);
  const double* b = n.b;
  const double det =
      b[0] * b[11] - b[1] * b[10] + b[2] * b[9] + b[3] * b[8] - b[4] * b[7] + b[5] * b[6];
  // Only an exact zero counts as singular; a tiny determinant still gives an inverse, with large
  // entries. The finite test also turns away NaN and overflow.
  if (det == 0 || !std::isfinite(det)) return std::nullopt;
  auto a = [this](int r, int c) { return entry(r, c); };
  const double inv = 1.0 / det;
  Matrix4 r;
  // Each entry is a signed 3x3 cofactor, taken from the transposed position and divided by the
  // determinant. For scaling(2, 4) the determinant is 8 and this entry is 4 * 1 / 8 = 0.5.
  r.setEntry(0, 0, (a(1, 1) * b[11] - a(1, 2) * b[10] + a(1, 3) * b[9]) * inv);
  r.setEntry(0, 1, (-a(0, 1) * b[11] + a(0, 2) * b[10] - a(0, 3) * b[9]) * inv);
  r.setEntry(0, 2, (a(3, 1) * b[5] - a(3, 2) * b[4] + a(3, 3) * b[3]) * inv);
  r.setEntry(0, 3, (-a(2, 1) * b[5] + a(2, 2) * b[4] - a(2, 3) * b[3]) * inv);
  r.setEntry(1, 0, (-a(1, 0) * b[11] + a(1, 2) * b[8] - a(1, 3) * b[7]) * inv);
  r.setEntry(1, 1, (a(0, 0) * b[11] - a(0, 2) * b[8] + a(0, 3) * b[7]) * inv);
  r.setEntry(1, 2, (-a(3, 0) * b[5] + a(3, 2) * b[2] - a(3, 3) * b[1]) * inv);
  r.setEntry(1, 3, (a(2, 0) * b[5] - a(2, 2) * b[2] + a(2, 3) * b[1]) * inv);
  r.setEntry(2, 0, (a(1, 0) * b[10] - a(1, 1) * b[8] + a(1, 3) * b[6]) * inv);
  r.setEntry(2, 1, (-a(0, 0) * b[10] + a(0, 1) * b[8] - a(0, 3) * b[6]) * inv);
  r.setEntry(2, 2, (a(3, 0) * b[4] - a(3, 1) * b[2] + a(3, 3) * b[0]) * inv);
  r.setEntry(2, 3, (-a(2, 0) * b[4] + a(2, 1) * b[2] - a(2, 3) * b[0]) * inv);
  r.setEntry(3, 0, (-a(1, 0) * b[9] + a(1, 1) * b[7] - a(1, 2) * b[6]) * inv);
  r.setEntry(3, 1, (a(0, 0) * b[9] - a(0, 1) * b[7] + a(0, 2) * b[6]) * inv);
  r.setEntry(3, 2, (-a(3, 0) * b[3] + a(3, 1) * b[1] - a(3, 2) * b[0]) * inv);
  r.setEntry(3, 3, (a(2, 0) * b[3] - a(2, 1) * b[1] + a(2, 2) * b[0]) * inv);
  return r;
}

Matrix4 Matrix4::transposed() const {
  Matrix4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) r.setEntry(row, col, entry(col, row));
  return r;
}

bool Matrix4::isIdentity() const {
  // The comparison is exact, so rounding left over from a rotation and its reverse can make this
  // false.
  return *this == Matrix4();
}

bool Matrix4::isAffine2D() const {
  // Row 2 and column 2 untouched (z passes through) and no perspective row.
  return entry(3, 0) == 0 && entry(3, 1) == 0 && entry(3, 3) == 1 && entry(2, 0) == 0 &&
         entry(2, 1) == 0 && entry(0, 2) == 0 && entry(1, 2) == 0 && entry(2, 2) == 1 &&
         entry(2, 3) == 0 && entry(3, 2) == 0;
}

// Takes the longest of the three upper column vectors, z included, so scaling(3, 2) gives 3 but
// scaling(0.5, 0.5) gives 1 from its default z scale.
double Matrix4::getMaxScaleOnAxis() const {
  auto len = [this](int col) {
    return std::sqrt(entry(0, col) * entry(0, col) + entry(1, col) * entry(1, col) +
                     entry(2, col) * entry(2, col));
  };
  return std::max({len(0), len(1), len(2)});
}

Offset Matrix4::transformPoint(Offset p) const {
  const double x = entry(0, 0) * p.dx + entry(0, 1) * p.dy + entry(0, 3);
  const double y = entry(1, 0) * p.dx + entry(1, 1) * p.dy + entry(1, 3);
  const double w = entry(3, 0) * p.dx + entry(3, 1) * p.dy + entry(3, 3);
  // A w of 1 needs no division, and a w of 0 would divide by zero, so both return x and y as they
  // are. With w = 2, (10, 4) becomes (5, 2).
  if (w == 1.0 || w == 0.0) return {x, y};
  return {x / w, y / w};
}

Rect Matrix4::transformRect(const Rect& r) const {
  const Offset a = transformPoint(r.topLeft()), b = transformPoint(r.topRight()),
               c = transformPoint(r.bottomLeft()), d = transformPoint(r.bottomRight());
  // All four corners are needed because a rotation or skew can make any of them the extreme one; a
  // negative scale still yields ordered edges.
  return Rect::fromLTRB(std::min({a.dx, b.dx, c.dx, d.dx}), std::min({a.dy, b.dy, c.dy, d.dy}),
                        std::max({a.dx, b.dx, c.dx, d.dx}), std::max({a.dy, b.dy, c.dy, d.dy}));
}

std::string Matrix4::toString() const {
  // Prints row by row although storage is by column, at the stream's default six significant
  // digits, so the text may not restore the exact values.
  std::ostringstream os;
  os << "Matrix4(";
  for (int row = 0; row < 4; ++row) {
    os << (row ? "; " : "");
    for (int col = 0; col < 4; ++col) os << (col ? ", " : "") << entry(row, col);
  }
  os << ")";
  return os.str();
}

std::ostream& operator<<(std::ostream& os, const Matrix4& m) {
  return os << m.toString();
}

}  // namespace ui
