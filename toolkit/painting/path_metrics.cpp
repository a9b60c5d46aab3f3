/*
 * Measures paths by arc length and cuts them by distance. The PathMetrics constructor walks the
 * verbs and turns each contour into segments that hold their points, their start distance and a
 * table of cumulative lengths. locate() maps a distance through those tables to a segment and a
 * curve parameter, and both getTangentForOffset() and extractPath() start from it. Cut pieces are
 * built by subCurve() and written by emit(); dashPath() strings such cuts together along each
 * contour.
 */
#include <algorithm>
#include <cmath>

#include "toolkit/painting/path.h"

namespace ui {

namespace {

using Verb = Path::Verb;

// Weights the points with Bernstein factors that add up to 1, so t = 0 gives p[0] and t = 1 the
// last point; a quad at t = 0.5 uses 0.25, 0.5 and 0.25. `p` must hold pointCount(verb) points.
Offset pointAt(Verb verb, const Offset* p, double t) {
  const double u = 1 - t;
  switch (verb) {
    case Verb::quad:
      return p[0] * (u * u) + p[1] * (2 * u * t) + p[2] * (t * t);
    case Verb::cubic:
      return p[0] * (u * u * u) + p[1] * (3 * u * u * t) + p[2] * (3 * u * t * t) +
             p[3] * (t * t * t);
    default:
      return p[0] + (p[1] - p[0]) * t;
  }
}

// The derivative by t, not a unit vector: for a line it is the whole chord whatever t is. On a
// curve it can be zero, for example at t = 0 when p[0] and p[1] coincide.
Offset derivativeAt(Verb verb, const Offset* p, double t) {
  const double u = 1 - t;
  switch (verb) {
    case Verb::quad:
      return (p[1] - p[0]) * (2 * u) + (p[2] - p[1]) * (2 * t);
    case Verb::cubic:
      return (p[1] - p[0]) * (3 * u * u) + (p[2] - p[1]) * (6 * u * t) +
             (p[3] - p[2]) * (3 * t * t);
    default:
      return p[1] - p[0];
  }
}

// The count includes the start point, which a verb does not store itself because it is where the
// previous segment ended.
int pointCount(Verb v) {
  return v == Verb::cubic ? 4 : v == Verb::quad ? 3 : 2;
}

// The piece of a curve between t0 and t1 (de Casteljau, twice).
void splitLeft(Verb v, const Offset* p, double t, Offset* out) {
  if (v == Verb::line) {
    out[0] = p[0];
    out[1] = p[0] + (p[1] - p[0]) * t;
  } else if (v == Verb::quad) {
    const Offset a = Offset::lerp(p[0], p[1], t), b = Offset::lerp(p[1], p[2], t);
    out[0] = p[0];
    out[1] = a;
    out[2] = Offset::lerp(a, b, t);
  } else {
    // The first point of each interpolation level (a, then d, then the last lerp) becomes a
    // control point of the left piece.
    const Offset a = Offset::lerp(p[0], p[1], t), b = Offset::lerp(p[1], p[2], t),
                 c = Offset::lerp(p[2], p[3], t);
    const Offset d = Offset::lerp(a, b, t), e = Offset::lerp(b, c, t);
    out[0] = p[0];
    out[1] = a;
    out[2] = d;
    out[3] = Offset::lerp(d, e, t);
  }
}

void splitRight(Verb v, const Offset* p, double t, Offset* out) {
  // The right part of p at t is the reversed left part of the reversed curve at 1 - t.
  const int n = pointCount(v);
  Offset rev[4], left[4];
  for (int i = 0; i < n; ++i) rev[i] = p[n - 1 - i];
  splitLeft(v, rev, 1 - t, left);
  for (int i = 0; i < n; ++i) out[i] = left[n - 1 - i];
}

void subCurve(Verb v, const Offset* p, double t0, double t1, Offset* out) {
  Offset left[4];
  splitLeft(v, p, t1, left);
  // With t1 at 0 the division below would be by zero; the piece is a single point, repeated for
  // every control point.
  if (t1 <= 0) {
    for (int i = 0; i < pointCount(v); ++i) out[i] = p[0];
    return;
  }
  // `left` runs from 0 to t1 of the original curve, so t0 has to be rescaled to it: for t0 = 0.25
  // and t1 = 0.5 the cut falls at 0.5 of `left`.
  splitRight(v, left, t0 / t1, out);
}

// p[0] is not written: the path's current point must already be there, as it is after the previous
// piece or the opening move.
void emit(Path& path, Verb v, const Offset* p) {
  switch (v) {
    case Verb::quad:
      path.quadraticBezierTo(p[1].dx, p[1].dy, p[2].dx, p[2].dy);
      break;
    case Verb::cubic:
      path.cubicTo(p[1].dx, p[1].dy, p[2].dx, p[2].dy, p[3].dx, p[3].dy);
      break;
    default:
      path.lineTo(p[1].dx, p[1].dy);
      break;
  }
}

}  // namespace

PathMetrics::PathMetrics(const Path& path, bool forceClosed) {
  const auto& verbs = path.verbs();
  const auto& pts = path.points();
  // Index of the next unread point. A move or line takes one, a quad two, a cubic three and a
  // close none; a wrong step would shift every later segment.
  std::size_t pi = 0;
  ContourMetric current;
  Offset cur, start;
  bool open = false;
  int index = 0;
  auto addSegment = [&](Verb v, const Offset* p) {
    ContourMetric::Segment s;
    s.verb = v;
    const int n = pointCount(v);
    for (int i = 0; i < n; ++i) s.p[i] = p[i];
    double poly = 0;
    for (int i = 1; i < n; ++i) poly += (p[i] - p[i - 1]).distance();
    // A segment whose points all coincide has no length or direction, so it is not stored; the
    // caller still advances `cur`.
    if (poly <= 0) return;
    // The control polygon is never shorter than the curve, so it sets the sample count, about one
    // per unit: a polygon of 5 gives 16 steps, 300.2 gives 301 and 5000 gives 1024. A line needs
    // only its two ends.
    const int steps = v == Verb::line ? 1 : std::clamp(int(std::ceil(poly)), 16, 1024);
    s.lengths.reserve(steps + 1);
    s.lengths.push_back(0);
    Offset prev = p[0];
    double acc = 0;
    for (int i = 1; i <= steps; ++i) {
      const Offset q = pointAt(v, p, double(i) / steps);
      acc += (q - prev).distance();
      s.lengths.push_back(acc);
      prev = q;
    }
    // The start is read before the contour length grows, which keeps the starts in ascending order
    // for the search in locate().
    s.start = current.length_;
    s.length = acc;
    current.length_ += acc;
    current.segments_.push_back(std::move(s));
  };
  auto finish = [&](bool closed) {
    if (!open) return;
    // The closing edge counts as a real line: three sides of a square of 10 measure 30, and
    // closing adds the last 10. Nothing is added when the contour already ended at its start.
    if ((closed || forceClosed) && (cur - start).distance() > 0) {
      const Offset line[2] = {cur, start};
      addSegment(Verb::line, line);
    }
    current.closed_ = closed || forceClosed;
    // Contours without length are dropped and use up no index, so the indices stay consecutive.
    if (current.length_ > 0) {
      current.index_ = index++;
      contours_.push_back(std::move(current));
    }
    current = ContourMetric();
    open = false;
  };
  for (Verb v : verbs) {
    switch (v) {
      case Verb::move:
        finish(false);
        cur = start = pts[pi++];
        open = true;
        break;
      case Verb::line: {
        const Offset p[2] = {cur, pts[pi]};
        addSegment(Verb::line, p);
        cur = pts[pi++];
        break;
      }
      case Verb::quad: {
        const Offset p[3] = {cur, pts[pi], pts[pi + 1]};
        addSegment(Verb::quad, p);
        cur = pts[pi + 1];
        pi += 2;
        break;
      }
      case Verb::cubic: {
        const Offset p[4] = {cur, pts[pi], pts[pi + 1], pts[pi + 2]};
        addSegment(Verb::cubic, p);
        cur = pts[pi + 2];
        pi += 3;
        break;
      }
      case Verb::close:
        finish(true);
        cur = start;
        break;
    }
  }
  finish(false);
}

double PathMetrics::totalLength() const {
  double sum = 0;
  for (const auto& c : contours_) sum += c.length();
  return sum;
}

std::pair<std::size_t, double> ContourMetric::locate(double distance) const {
  distance = std::clamp(distance, 0.0, length_);
  // Finds the last segment starting at or before the distance. With starts 0 and 10, a distance of
  // 10 lands at the beginning of the second segment, not at the end of the first.
  auto it = std::upper_bound(segments_.begin(), segments_.end(), distance,
                             [](double d, const Segment& s) { return d < s.start; });
  std::size_t si = it == segments_.begin() ? 0 : std::size_t(it - segments_.begin()) - 1;
  const Segment& s = segments_[si];
  const double local = std::clamp(distance - s.start, 0.0, s.length);
  const auto& L = s.lengths;
  auto lt = std::lower_bound(L.begin(), L.end(), local);
  if (lt == L.begin()) return {si, 0.0};
  if (lt == L.end()) return {si, 1.0};
  const std::size_t k = std::size_t(lt - L.begin());
  const double span = L[k] - L[k - 1];
  const double frac = span > 0 ? (local - L[k - 1]) / span : 0;
  const double steps = double(L.size() - 1);
  // Samples are evenly spaced in t, so the table position divided by the step count is the
  // parameter. A line of length 20 with a local distance of 2 has the table {0, 20}, so k = 1,
  // frac = 0.1 and t = 0.1.
  return {si, (double(k - 1) + frac) / steps};
}

std::optional<Tangent> ContourMetric::getTangentForOffset(double distance) const {
  // NaN passes both range comparisons, hence the separate test.
  if (segments_.empty() || distance < 0 || distance > length_ || std::isnan(distance)) {
    return std::nullopt;
  }
  const auto [si, t] = locate(distance);
  const Segment& s = segments_[si];
  Offset d = derivativeAt(s.verb, s.p, t);
  // Where the derivative vanishes, the chord from first to last point gives the direction; if that
  // is zero too, the tangent points along +x.
  if (d.distance() == 0) d = s.p[pointCount(s.verb) - 1] - s.p[0];
  const double len = d.distance();
  return Tangent{pointAt(s.verb, s.p, t), len > 0 ? d / len : Offset(1, 0)};
}

Path ContourMetric::extractPath(double start, double end, bool startWithMoveTo) const {
  Path out;
  start = std::max(0.0, start);
  end = std::min(length_, end);
  // Bounds outside the contour were cut to it above; a range that is empty or reversed gives an
  // empty path.
  if (segments_.empty() || !(start < end)) return out;
  const auto [s0, t0] = locate(start);
  const auto [s1, t1] = locate(end);
  const Offset first = pointAt(segments_[s0].verb, segments_[s0].p, t0);
  if (startWithMoveTo) {
    out.moveTo(first.dx, first.dy);
  } else {
    out.lineTo(first.dx, first.dy);
  }
  for (std::size_t i = s0; i <= s1; ++i) {
    const Segment& s = segments_[i];
    const double a = i == s0 ? t0 : 0.0;
    const double b = i == s1 ? t1 : 1.0;
    // An end that falls exactly on a joint is located at t = 0 of the following segment, which
    // then adds nothing.
    if (b <= a) continue;
    Offset piece[4];
    subCurve(s.verb, s.p, a, b, piece);
    emit(out, s.verb, piece);
  }
  return out;
}

Path dashPath(const Path& source, const std::vector<double>& intervals, double phase) {
  Path out;
  double period = 0;
  for (double v : intervals) period += std::max(0.0, v);
  // Negative intervals count as zero. A pattern with no positive, finite period could never
  // advance along the path, so the source is returned undashed.
  if (intervals.empty() || !(period > 0) || !std::isfinite(period)) return source;
  // Dashes far finer than a pixel over a long outline would mean millions of pieces; such a
  // pattern is drawn as the solid line it looks like.
  constexpr double kMaxDashes = 50000;
  if (PathMetrics(source).totalLength() / period * double(intervals.size()) > kMaxDashes) {
    return source;
  }
  const PathMetrics metrics(source);
  // The pattern's position carries over from one contour to the next, but every contour
  // starts by drawing. `phase` shifts the pattern on the first contour only.
  double offset = std::fmod(phase, period);
  // fmod keeps the sign of the phase. With intervals {10, 5}, phase -3 becomes 12; the loop below
  // takes off 10 and stops 2 into the gap, so the first contour starts with 3 units of gap.
  if (offset < 0) offset += period;
  std::size_t idx = 0;
  while (offset >= std::max(0.0, intervals[idx])) {
    offset -= std::max(0.0, intervals[idx]);
    idx = (idx + 1) % intervals.size();
  }
  bool first = true;
  for (const ContourMetric& c : metrics.contours()) {
    bool draw = first ? idx % 2 == 0 : true;
    first = false;
    double d = 0;
    while (d < c.length()) {
      const double len = std::max(0.0, intervals[idx]) - offset;
      offset = 0;
      // extractPath() cuts a dash that runs past the contour's end, and a zero-length dash adds
      // nothing.
      if (draw) out.addPath(c.extractPath(d, d + len), Offset::zero());
      d += len;
      draw = !draw;
      idx = (idx + 1) % intervals.size();
    }
  }
  return out;
}

}  // namespace ui
