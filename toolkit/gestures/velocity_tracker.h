#pragma once

// Estimates how fast a pointer moves from its recent positions: a least-squares quadratic
// through the samples of the last 100 ms, differentiated at the newest sample. A pause
// before the release means the pointer stopped, so it yields no velocity.

#include <array>
#include <optional>

#include "toolkit/foundation/clock.h"
#include "toolkit/foundation/geometry.h"

namespace ui {

struct Velocity {
  Offset pixelsPerSecond;

  // The same direction with the speed clamped into [minimum, maximum].
  Velocity clampMagnitude(double minimum, double maximum) const;
  bool operator==(const Velocity&) const = default;
  static Velocity zero() { return {}; }
};

struct VelocityEstimate {
  Offset pixelsPerSecond;
  double confidence = 0;  // 0..1: how well the curve fits the samples
  Duration duration{0};   // between the oldest and newest sample used
  Offset offset;          // movement between the oldest and newest sample used
};

class VelocityTracker {
 public:
  void addPosition(Duration time, Offset position);
  // Null when there are no samples. `now` (the release, say) long after the newest sample
  // means the pointer had stopped: zero velocity.
  std::optional<VelocityEstimate> getVelocityEstimate(std::optional<Duration> now = {}) const;
  // Zero when there is no estimate.
  Velocity getVelocity(std::optional<Duration> now = {}) const;
  void reset() { count_ = 0; }

 private:
  struct Sample {
    Duration time{0};
    Offset position;
  };
  static constexpr int kHistory = 20;
  std::array<Sample, kHistory> samples_{};
  int index_ = 0;  // of the newest sample
  int count_ = 0;
};

}  // namespace ui
