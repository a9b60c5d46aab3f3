/*
 * Converts between ARGB colors and hue, chroma and tone. solveToArgb answers colorless or extreme
 * requests with a gray, then tries findResultByJ, a short Newton iteration for the exact color,
 * and falls back to bisectToLimit when that returns 0. The fallback takes the polygon that a plane
 * of constant luminance cuts from the RGB cube, picks the segment whose hues enclose the target
 * and halves it on 8-bit boundaries. Both searches work in linear RGB from 0 to 100 and aim for
 * the same luminance y, which is how tone survives when chroma cannot.
 */
#include "toolkit/material/hct.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "toolkit/material/cam16.h"

namespace ui::material {

namespace {

using color_math::Vec3;
constexpr double kPi = std::numbers::pi;

// Linear RGB (0..100) to the cone responses scaled by the standard conditions' discount and
// luminance factor, and back. Folding the conditions into one matrix keeps the solver's inner
// loop to a few multiplications.
constexpr double kScaledDiscountFromLinrgb[3][3] = {
    {0.001200833568784504, 0.002389694492170889, 0.0002795742885861124},
    {0.0005891086651375999, 0.0029785502573438758, 0.0003270666104008398},
    {0.00010146692491640572, 0.0005364214359186694, 0.0032979401770712076},
};
// The inverse of the matrix above; a change to one requires recomputing the other, or
// findResultByJ and hueOf would disagree.
constexpr double kLinrgbFromScaledDiscount[3][3] = {
    {1373.2198709594231, -1100.4251190754821, -7.278681089101213},
    {-271.815969077903, 559.6580465940733, -32.46047482791194},
    {1.9622899599665666, -57.173814538844006, 308.7233197812385},
};
// The weights add up to 1, so white at (100, 100, 100) has a luminance of 100.
constexpr double kYFromLinrgb[3] = {0.2126, 0.7152, 0.0722};

Vec3 multiply(const Vec3& v, const double (&m)[3][3]) {
  return {v[0] * m[0][0] + v[1] * m[0][1] + v[2] * m[0][2],
          v[0] * m[1][0] + v[1] * m[1][1] + v[2] * m[1][2],
          v[0] * m[2][0] + v[1] * m[2][1] + v[2] * m[2][2]};
}

double signum(double x) {
  return x < 0 ? -1.0 : x > 0 ? 1.0 : 0.0;
}

// fmod keeps the sign of its first argument, so four full turns are added first. Any angle above
// -8 pi then lands in [0, 2 pi): -pi/2 becomes 3 pi/2.
double sanitizeRadians(double angle) {
  return std::fmod(angle + kPi * 8, kPi * 2);
}

// The linear value of the boundary between two 8-bit steps: where rounding flips.
double criticalPlane(int i) {
  // Step 127 gives 127.5 / 255 = 0.5 and a linear value of about 21.4. Step 0 gives about 0.002,
  // which takes the linear branch near black.
  const double normalized = (i + 0.5) / 255.0;
  return normalized <= 0.040449936 ? normalized / 12.92 * 100.0
                                   : std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
}

// The 256 channel values have 255 boundaries between them, so valid indices run from 0 to 254. The
// table is built once, on first use.
const std::array<double, 255>& criticalPlanes() {
  static const std::array<double, 255> planes = [] {
    std::array<double, 255> p{};
    for (int i = 0; i < 255; ++i) p[i] = criticalPlane(i);
    return p;
  }();
  return planes;
}

double trueDelinearized(double rgbComponent) {
  return color_math::delinearized(rgbComponent);
}

// The sign is taken off and put back because pow of a negative base with a fractional exponent is
// NaN. The result stays between -400 and 400.
double chromaticAdaptation(double component) {
  const double af = std::pow(std::abs(component), 0.42);
  return signum(component) * 400.0 * af / (af + 27.13);
}

// Returns radians from -pi to pi. Only the ratio of a and b matters to atan2, so no common scale
// factor is applied.
double hueOf(const Vec3& linrgb) {
  const Vec3 sd = multiply(linrgb, kScaledDiscountFromLinrgb);
  const double rA = chromaticAdaptation(sd[0]);
  const double gA = chromaticAdaptation(sd[1]);
  const double bA = chromaticAdaptation(sd[2]);
  const double a = (11.0 * rA + -12.0 * gA + bA) / 11.0;
  const double b = (rA + gA - 2.0 * bA) / 9.0;
  return std::atan2(b, a);
}

// Asks whether b comes before c when turning upward from a. In degrees, a = 350, b = 10, c = 20
// compares 20 with 30 and is true, where plain comparison would fail at the wrap.
bool areInCyclicOrder(double a, double b, double c) {
  return sanitizeRadians(b - a) < sanitizeRadians(c - a);
}

// Moves all three channels by the same fraction, so the point stays on the line and keeps its
// luminance when both ends share one. The ends must differ on `axis`, or this divides by zero.
Vec3 setCoordinate(const Vec3& source, double coordinate, const Vec3& target, int axis) {
  const double t = (coordinate - source[axis]) / (target[axis] - source[axis]);
  return {source[0] + (target[0] - source[0]) * t, source[1] + (target[1] - source[1]) * t,
          source[2] + (target[2] - source[2]) * t};
}

bool isBounded(double x) {
  return 0.0 <= x && x <= 100.0;
}

// The n-th of the 12 edges of the RGB cube crossed by the plane of luminance y, or none.
Vec3 nthVertex(double y, int n) {
  const double kR = kYFromLinrgb[0], kG = kYFromLinrgb[1], kB = kYFromLinrgb[2];
  // n / 4 picks the free channel and n % 4 sets the other two to 0 or 100. For y = 50, n = 4 fixes
  // red and blue at 0 and gives green = 50 / 0.7152, about 69.9; n = 2 would need a negative red
  // and is rejected.
  const double coordA = n % 4 <= 1 ? 0.0 : 100.0;
  const double coordB = n % 2 == 0 ? 0.0 : 100.0;
  if (n < 4) {
    const double r = (y - coordA * kG - coordB * kB) / kR;
    return isBounded(r) ? Vec3{r, coordA, coordB} : Vec3{-1, -1, -1};
  }
  if (n < 8) {
    const double g = (y - coordB * kR - coordA * kB) / kG;
    return isBounded(g) ? Vec3{coordB, g, coordA} : Vec3{-1, -1, -1};
  }
  const double b = (y - coordA * kR - coordB * kG) / kB;
  return isBounded(b) ? Vec3{coordA, coordB, b} : Vec3{-1, -1, -1};
}

// The two vertices of the constant-luminance polygon whose hues enclose the target hue.
std::array<Vec3, 2> bisectToSegment(double y, double targetHue) {
  Vec3 left{-1, -1, -1}, right = left;
  double leftHue = 0, rightHue = 0;
  bool initialized = false, uncut = true;
  for (int n = 0; n < 12; ++n) {
    const Vec3 mid = nthVertex(y, n);
    // A negative first channel marks an edge that the plane misses; real vertices lie within 0 to
    // 100.
    if (mid[0] < 0) continue;
    const double midHue = hueOf(mid);
    if (!initialized) {
      // The first vertex serves as both ends. The cyclic test can accept nothing between two equal
      // hues, so `uncut` lets the second vertex through to split the full circle.
      left = right = mid;
      leftHue = rightHue = midHue;
      initialized = true;
      continue;
    }
    if (uncut || areInCyclicOrder(leftHue, midHue, rightHue)) {
      uncut = false;
      // Keeps the arc that contains the target. Later vertices matter only if they fall inside
      // that arc, so each accepted one narrows it.
      if (areInCyclicOrder(leftHue, targetHue, midHue)) {
        right = mid;
        rightHue = midHue;
      } else {
        left = mid;
        leftHue = midHue;
      }
    }
  }
  return {left, right};
}

Vec3 midpoint(const Vec3& a, const Vec3& b) {
  return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
}

// Boundary i sits at i + 0.5 on the 0 to 255 scale: 100.2 has boundary 99 below it and 100 above.
// Values under 0.5 give -1 here.
int criticalPlaneBelow(double x) {
  return static_cast<int>(std::floor(x - 0.5));
}
int criticalPlaneAbove(double x) {
  return static_cast<int>(std::ceil(x - 0.5));
}

// Narrows the segment along each axis, stepping only on 8-bit boundaries, until the ends
// round to the same color.
Vec3 bisectToLimit(double y, double targetHue) {
  auto segment = bisectToSegment(y, targetHue);
  Vec3 left = segment[0];
  double leftHue = hueOf(left);
  Vec3 right = segment[1];
  for (int axis = 0; axis < 3; ++axis) {
    // Equal ends leave nothing to narrow and would make setCoordinate divide by zero.
    if (left[axis] == right[axis]) continue;
    int lPlane, rPlane;
    // Both planes are rounded outward, so they enclose the segment whichever way it runs along the
    // axis.
    if (left[axis] < right[axis]) {
      lPlane = criticalPlaneBelow(trueDelinearized(left[axis]));
      rPlane = criticalPlaneAbove(trueDelinearized(right[axis]));
    } else {
      lPlane = criticalPlaneAbove(trueDelinearized(left[axis]));
      rPlane = criticalPlaneBelow(trueDelinearized(right[axis]));
    }
    // The planes start at most 256 apart, from -1 to 255, so eight halvings bring them to
    // neighbors.
    for (int i = 0; i < 8; ++i) {
      if (std::abs(rPlane - lPlane) <= 1) break;
      const int mPlane = static_cast<int>(std::floor((lPlane + rPlane) / 2.0));
      const double coordinate = criticalPlanes()[std::clamp(mPlane, 0, 254)];
      const Vec3 mid = setCoordinate(left, coordinate, right, axis);
      const double midHue = hueOf(mid);
      if (areInCyclicOrder(leftHue, targetHue, midHue)) {
        right = mid;
        rPlane = mPlane;
      } else {
        left = mid;
        // Only the left hue is tracked, since the cyclic test measures from it.
        leftHue = midHue;
        lPlane = mPlane;
      }
    }
  }
  return midpoint(left, right);
}

double inverseChromaticAdaptation(double adapted) {
  const double adaptedAbs = std::abs(adapted);
  // Solves the adaptation formula for its power term. Beyond a magnitude of 400 the quotient turns
  // negative, and max keeps pow from receiving a negative base.
  const double base = std::max(0.0, 27.13 * adaptedAbs / (400.0 - adaptedAbs));
  return signum(adapted) * std::pow(base, 1.0 / 0.42);
}

// Newton's method on J for the exact color; 0 when it falls outside sRGB.
std::uint32_t findResultByJ(double hueRadians, double chroma, double y) {
  double j = std::sqrt(y) * 11.0;
  const ViewingConditions& vc = ViewingConditions::standard();
  const double tInnerCoeff = 1.0 / std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
  const double eHue = 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
  const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
  const double hSin = std::sin(hueRadians);
  const double hCos = std::cos(hueRadians);
  for (int iteration = 0; iteration < 5; ++iteration) {
    const double jNormalized = j / 100.0;
    // A zero chroma or j skips the division by the square root of j.
    const double alpha = chroma == 0.0 || j == 0.0 ? 0.0 : chroma / std::sqrt(jNormalized);
    const double t = std::pow(alpha * tInnerCoeff, 1.0 / 0.9);
    const double ac = vc.aw * std::pow(jNormalized, 1.0 / vc.c / vc.z);
    const double p2 = ac / vc.nbb;
    // gamma is the length of the (a, b) vector. Its direction comes from hCos and hSin alone, so
    // the iterations adjust lightness without choosing another hue.
    const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11 * t * hCos + 108.0 * t * hSin);
    const double a = gamma * hCos;
    const double b = gamma * hSin;
    const double rA = (460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0;
    const double gA = (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0;
    const double bA = (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0;
    const Vec3 scaled{inverseChromaticAdaptation(rA), inverseChromaticAdaptation(gA),
                      inverseChromaticAdaptation(bA)};
    const Vec3 linrgb = multiply(scaled, kLinrgbFromScaledDiscount);
    if (linrgb[0] < 0 || linrgb[1] < 0 || linrgb[2] < 0) return 0;
    const double fnj =
        kYFromLinrgb[0] * linrgb[0] + kYFromLinrgb[1] * linrgb[1] + kYFromLinrgb[2] * linrgb[2];
    // Also protects the Newton step below, which divides by fnj.
    if (fnj <= 0) return 0;
    // The fifth round accepts whatever it has reached. A channel may exceed 100 by 0.01 to absorb
    // rounding; anything above that counts as outside the gamut.
    if (iteration == 4 || std::abs(fnj - y) < 0.002) {
      if (linrgb[0] > 100.01 || linrgb[1] > 100.01 || linrgb[2] > 100.01) return 0;
      return color_math::argbFromLinrgb(linrgb);
    }
    // Converges quadratically, with y as a function of J taken as roughly J squared.
    j = j - (fnj - y) * j / (2 * fnj);
  }
  return 0;
}

}  // namespace

std::uint32_t Hct::solveToArgb(double hueDegrees, double chroma, double lstar) {
  // A gray has no usable hue, and at the ends of the tone range the luminance plane only touches a
  // corner of the cube. Returning early keeps y strictly inside for bisectToSegment.
  if (chroma < 0.0001 || lstar < 0.0001 || lstar > 99.9999) {
    return color_math::argbFromLstar(lstar);
  }
  hueDegrees = color_math::sanitizeDegrees(hueDegrees);
  const double hueRadians = hueDegrees / 180.0 * kPi;
  const double y = color_math::yFromLstar(lstar);
  if (const std::uint32_t exact = findResultByJ(hueRadians, chroma, y); exact != 0) return exact;
  return color_math::argbFromLinrgb(bisectToLimit(y, hueRadians));
}

Hct::Hct(std::uint32_t argb) : argb_(argb) {
  const Cam16 cam = Cam16::fromArgb(argb);
  hue_ = cam.hue;
  chroma_ = cam.chroma;
  tone_ = color_math::lstarFromArgb(argb);
}

Hct Hct::fromArgb(std::uint32_t argb) {
  return Hct(argb);
}

Hct Hct::from(double hue, double chroma, double tone) {
  // The solved color is measured again, so hue(), chroma() and tone() describe what was reached,
  // and chroma may be lower than requested.
  return Hct(solveToArgb(hue, chroma, tone));
}

}  // namespace ui::material
