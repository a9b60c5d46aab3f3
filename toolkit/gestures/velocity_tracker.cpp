#include "toolkit/gestures/velocity_tracker.h"

#include <cmath>
#include <vector>

namespace ui {

namespace {

constexpr Duration kHorizon = milliseconds(100);
// A pointer that paused this long before its newest sample had stopped moving.
constexpr Duration kAssumeStopped = milliseconds(40);
constexpr int kMinSamples = 3;

// Fits y = c0 + c1 x + ... + c_degree x^degree to weighted points by least squares (QR by
// modified Gram-Schmidt). Returns false when the points do not determine the curve.
bool fitPolynomial(const std::vector<double>& x, const std::vector<double>& y, int degree,
                   std::vector<double>& coefficients, double& confidence) {
  const std::size_t m = x.size();
  const int n = degree + 1;
  if (static_cast<int>(m) < n) return false;
  // a[j][i]: column j (power j of x_i); q orthonormal columns, r upper triangle.
  std::vector<std::vector<double>> a(n, std::vector<double>(m));
  for (std::size_t i = 0; i < m; ++i) {
    a[0][i] = 1.0;
    for (int j = 1; j < n; ++j) a[j][i] = a[j - 1][i] * x[i];
  }
  std::vector<std::vector<double>> q(n, std::vector<double>(m));
  std::vector<std::vector<double>> r(n, std::vector<double>(n, 0.0));
  for (int j = 0; j < n; ++j) {
    q[j] = a[j];
    for (int k = 0; k < j; ++k) {
      double dot = 0;
      for (std::size_t i = 0; i < m; ++i) dot += q[j][i] * q[k][i];
      for (std::size_t i = 0; i < m; ++i) q[j][i] -= dot * q[k][i];
    }
    double norm = 0;
    for (std::size_t i = 0; i < m; ++i) norm += q[j][i] * q[j][i];
    norm = std::sqrt(norm);
    if (norm < 1e-9) return false;  // the samples are degenerate (too few distinct times)
    for (std::size_t i = 0; i < m; ++i) q[j][i] /= norm;
    for (int k = 0; k < n; ++k) {
      double dot = 0;
      for (std::size_t i = 0; i < m; ++i) dot += q[j][i] * a[k][i];
      r[j][k] = k < j ? 0.0 : dot;
    }
  }
  // Solve R c = Q^T y by back substitution.
  coefficients.assign(n, 0.0);
  for (int j = n - 1; j >= 0; --j) {
    double v = 0;
    for (std::size_t i = 0; i < m; ++i) v += q[j][i] * y[i];
    for (int k = j + 1; k < n; ++k) v -= r[j][k] * coefficients[k];
    coefficients[j] = v / r[j][j];
  }
  // Coefficient of determination: how much of the variation the curve explains.
  double mean = 0;
  for (double v : y) mean += v;
  mean /= static_cast<double>(m);
  double residual = 0, total = 0;
  for (std::size_t i = 0; i < m; ++i) {
    double fit = 0, power = 1;
    for (int j = 0; j < n; ++j) {
      fit += coefficients[j] * power;
      power *= x[i];
    }
    residual += (y[i] - fit) * (y[i] - fit);
    total += (y[i] - mean) * (y[i] - mean);
  }
  confidence = total <= 1e-12 ? 1.0 : std::max(0.0, 1.0 - residual / total);
  return true;
}

}  // namespace

Velocity Velocity::clampMagnitude(double minimum, double maximum) const {
  double speed = pixelsPerSecond.distance();
  if (speed == 0) return *this;
  if (speed > maximum) return Velocity{pixelsPerSecond * (maximum / speed)};
  if (speed < minimum) return Velocity{pixelsPerSecond * (minimum / speed)};
  return *this;
}

void VelocityTracker::addPosition(Duration time, Offset position) {
  index_ = (index_ + 1) % kHistory;
  samples_[index_] = Sample{time, position};
  if (count_ < kHistory) ++count_;
}

std::optional<VelocityEstimate> VelocityTracker::getVelocityEstimate(
    std::optional<Duration> now) const {
  if (count_ == 0) return std::nullopt;
  if (now && *now - samples_[index_].time > kAssumeStopped) {
    VelocityEstimate stopped;
    stopped.confidence = 1.0;
    return stopped;
  }
  std::vector<double> t, xs, ys;
  const Sample& newest = samples_[index_];
  const Sample* oldest = &newest;
  Duration previousTime = newest.time;
  for (int i = 0; i < count_; ++i) {
    const Sample& s = samples_[(index_ - i + kHistory) % kHistory];
    Duration age = newest.time - s.time;
    Duration gap = previousTime - s.time;
    if (age > kHorizon || gap > kAssumeStopped) break;
    previousTime = s.time;
    oldest = &s;
    // Seconds before the newest sample, negative going back.
    t.push_back(-std::chrono::duration<double>(age).count());
    xs.push_back(s.position.dx);
    ys.push_back(s.position.dy);
  }
  VelocityEstimate estimate;
  estimate.duration = newest.time - oldest->time;
  estimate.offset = newest.position - oldest->position;
  if (static_cast<int>(t.size()) >= kMinSamples || t.size() == 2) {
    int degree = t.size() >= kMinSamples ? 2 : 1;
    std::vector<double> cx, cy;
    double confX = 0, confY = 0;
    if (fitPolynomial(t, xs, degree, cx, confX) && fitPolynomial(t, ys, degree, cy, confY)) {
      estimate.pixelsPerSecond = Offset(cx[1], cy[1]);
      estimate.confidence = confX * confY;
      return estimate;
    }
  }
  // One usable sample (or all at one instant): the pointer is known to be here, not moving.
  estimate.confidence = 1.0;
  return estimate;
}

Velocity VelocityTracker::getVelocity(std::optional<Duration> now) const {
  auto estimate = getVelocityEstimate(now);
  if (!estimate || estimate->pixelsPerSecond == Offset()) return Velocity::zero();
  return Velocity{estimate->pixelsPerSecond};
}

}  // namespace ui
