/*
 * Blends two transforms by splitting each into translation, rotation and signed scale,
 * interpolating the parts and multiplying them back together. lerpMatrix drives this: decompose
 * splits both ends, slerp turns the rotation and compose rebuilds the matrix. decompose also runs
 * compose on its own answer to check that it reproduces the input, so the two must keep the same
 * conventions. If either end cannot be split, both are blended entry by entry.
 */
#include "toolkit/animation/tweens.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace ui {

namespace {

struct Quaternion {
  double x, y, z, w;
};

// The parts as compose applies them to a point: scale, then rotation, then translation. At most
// one scale entry is negative, and it marks a mirror.
struct Decomposed {
  std::array<double, 3> translation;
  Quaternion rotation;
  std::array<double, 3> scale;
};

Quaternion fromRotation(const std::array<std::array<double, 3>, 3>& r) {
  // r[row][col]; the numerically stable branch is chosen by the largest diagonal term.
  double trace = r[0][0] + r[1][1] + r[2][2];
  Quaternion q{};
  // In each branch s is four times the component taken from the diagonal, which keeps the divisor
  // away from zero. A half-turn about z has the diagonal -1, -1, 1: the last branch gives s = 4, z
  // = 1 and w = 0, where the first would divide by the root of zero.
  if (trace > 0) {
    double s = std::sqrt(trace + 1.0) * 2.0;
    q.w = 0.25 * s;
    q.x = (r[2][1] - r[1][2]) / s;
    q.y = (r[0][2] - r[2][0]) / s;
    q.z = (r[1][0] - r[0][1]) / s;
  } else if (r[0][0] > r[1][1] && r[0][0] > r[2][2]) {
    double s = std::sqrt(1.0 + r[0][0] - r[1][1] - r[2][2]) * 2.0;
    q.w = (r[2][1] - r[1][2]) / s;
    q.x = 0.25 * s;
    q.y = (r[0][1] + r[1][0]) / s;
    q.z = (r[0][2] + r[2][0]) / s;
  } else if (r[1][1] > r[2][2]) {
    double s = std::sqrt(1.0 + r[1][1] - r[0][0] - r[2][2]) * 2.0;
    q.w = (r[0][2] - r[2][0]) / s;
    q.x = (r[0][1] + r[1][0]) / s;
    q.y = 0.25 * s;
    q.z = (r[1][2] + r[2][1]) / s;
  } else {
    double s = std::sqrt(1.0 + r[2][2] - r[0][0] - r[1][1]) * 2.0;
    q.w = (r[1][0] - r[0][1]) / s;
    q.x = (r[0][2] + r[2][0]) / s;
    q.y = (r[1][2] + r[2][1]) / s;
    q.z = 0.25 * s;
  }
  return q;
}

Matrix4 compose(const Decomposed& d) {
  const Quaternion& q = d.rotation;
  double xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  double xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  double wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  std::array<std::array<double, 3>, 3> r = {{
      {1 - 2 * (yy + zz), 2 * (xy - wz), 2 * (xz + wy)},
      {2 * (xy + wz), 1 - 2 * (xx + zz), 2 * (yz - wx)},
      {2 * (xz - wy), 2 * (yz + wx), 1 - 2 * (xx + yy)},
  }};
  Matrix4 m;
  for (int col = 0; col < 3; ++col) {
    // Scaling whole columns applies the scale before the rotation, which is why decompose measures
    // column lengths.
    for (int row = 0; row < 3; ++row) m.setEntry(row, col, r[row][col] * d.scale[col]);
  }
  for (int row = 0; row < 3; ++row) m.setEntry(row, 3, d.translation[row]);
  return m;
}

bool nearlyEqual(const Matrix4& a, const Matrix4& b) {
  for (int i = 0; i < 16; ++i) {
    // The tolerance is relative above 1 and absolute below: 1e-6 for an entry of 1000, 1e-9 for
    // one of 0.5.
    double tolerance = 1e-9 * std::max({1.0, std::abs(a[i]), std::abs(b[i])});
    if (std::abs(a[i] - b[i]) > tolerance) return false;
  }
  return true;
}

std::optional<Decomposed> decompose(const Matrix4& m) {
  if (m.entry(3, 0) != 0 || m.entry(3, 1) != 0 || m.entry(3, 2) != 0 || m.entry(3, 3) != 1) {
    return std::nullopt;  // perspective
  }
  Decomposed d{};
  for (int row = 0; row < 3; ++row) d.translation[row] = m.entry(row, 3);
  std::array<std::array<double, 3>, 3> r{};
  for (int col = 0; col < 3; ++col) {
    double len = std::sqrt(m.entry(0, col) * m.entry(0, col) + m.entry(1, col) * m.entry(1, col) +
                           m.entry(2, col) * m.entry(2, col));
    if (len < 1e-12) return std::nullopt;  // a collapsed axis has no rotation to recover
    d.scale[col] = len;
  }
  double det = m.entry(0, 0) * (m.entry(1, 1) * m.entry(2, 2) - m.entry(1, 2) * m.entry(2, 1)) -
               m.entry(0, 1) * (m.entry(1, 0) * m.entry(2, 2) - m.entry(1, 2) * m.entry(2, 0)) +
               m.entry(0, 2) * (m.entry(1, 0) * m.entry(2, 1) - m.entry(1, 1) * m.entry(2, 0));
  auto rotationFor = [&](const std::array<double, 3>& scale) {
    for (int col = 0; col < 3; ++col) {
      for (int row = 0; row < 3; ++row) r[row][col] = m.entry(row, col) / scale[col];
    }
    return fromRotation(r);
  };
  if (det < 0) {
    // A mirror: carry it in the scale of whichever axis leaves the smallest rotation, so
    // that a flip animates as a flip rather than as a half-turn.
    std::optional<Decomposed> best;
    // For a flip in x, with the diagonal -1, 1, 1, negating the x scale leaves no rotation (w =
    // 1), while negating y or z leaves a half-turn (w = 0), so x wins. On a tie the earlier axis
    // stays.
    for (int axis = 0; axis < 3; ++axis) {
      Decomposed candidate = d;
      candidate.scale[axis] = -candidate.scale[axis];
      candidate.rotation = rotationFor(candidate.scale);
      if (!best || std::abs(candidate.rotation.w) > std::abs(best->rotation.w)) best = candidate;
    }
    d = *best;
  } else {
    d.rotation = rotationFor(d.scale);
  }
  // Skewed matrices do not survive the round trip: leave them to the entry-wise lerp.
  if (!nearlyEqual(compose(d), m)) return std::nullopt;
  return d;
}

Quaternion slerp(Quaternion a, Quaternion b, double t) {
  double dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  if (dot < 0) {  // the same rotation the short way round
    b = {-b.x, -b.y, -b.z, -b.w};
    dot = -dot;
  }
  double wa, wb;
  // At such small angles sinTheta nears zero, so linear weights replace the division; the
  // normalisation below restores unit length.
  if (dot > 0.9995) {
    wa = 1 - t;
    wb = t;
  } else {
    double theta = std::acos(dot);
    double sinTheta = std::sin(theta);
    // theta is half the turn between the ends. From no turn to a quarter-turn about z it is 45
    // degrees; at t = 0.5 both weights are about 0.541 and w is 0.924, which is a 45 degree turn.
    wa = std::sin((1 - t) * theta) / sinTheta;
    wb = std::sin(t * theta) / sinTheta;
  }
  Quaternion q{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
  double len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return {q.x / len, q.y / len, q.z / len, q.w / len};
}

}  // namespace

Matrix4 lerpMatrix(const Matrix4& a, const Matrix4& b, double t) {
  auto da = decompose(a);
  auto db = decompose(b);
  if (!da || !db) {
    std::array<double, 16> out{};
    for (int i = 0; i < 16; ++i) out[i] = lerpDouble(a[i], b[i], t);
    return Matrix4::fromColumnMajor(out);
  }
  Decomposed d{};
  for (int i = 0; i < 3; ++i) {
    d.translation[i] = lerpDouble(da->translation[i], db->translation[i], t);
    d.scale[i] = lerpDouble(da->scale[i], db->scale[i], t);
  }
  d.rotation = slerp(da->rotation, db->rotation, t);
  return compose(d);
}

}  // namespace ui
