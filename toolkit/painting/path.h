#pragma once

#include <optional>
#include <vector>

#include "toolkit/foundation/geometry.h"
#include "toolkit/foundation/matrix4.h"

using cairo_t = struct _cairo;

namespace ui {

enum class PathFillType { nonZero, evenOdd };

// A vector outline made of contours of lines and curves. Conics and arcs are kept as
// curves (arcs as conics, conics split into quadratics) so that lengths and bounds are exact
// enough for dashing and hit testing.
class Path {
 public:
  enum class Verb { move, line, quad, cubic, close };

  PathFillType fillType = PathFillType::nonZero;

  void moveTo(double x, double y);
  void relativeMoveTo(double dx, double dy);
  void lineTo(double x, double y);
  void relativeLineTo(double dx, double dy);
  void quadraticBezierTo(double x1, double y1, double x2, double y2);
  void relativeQuadraticBezierTo(double x1, double y1, double x2, double y2);
  void cubicTo(double x1, double y1, double x2, double y2, double x3, double y3);
  void relativeCubicTo(double x1, double y1, double x2, double y2, double x3, double y3);
  // A rational quadratic: weight 1 is a parabola, < 1 an ellipse arc, > 1 a hyperbola.
  void conicTo(double x1, double y1, double x2, double y2, double weight);
  void relativeConicTo(double x1, double y1, double x2, double y2, double weight);
  // An arc of the oval inscribed in `rect`, angles in radians clockwise from the x axis.
  // Joins the current point with a line unless `forceMoveTo` starts a new contour.
  void arcTo(const Rect& rect, double startAngle, double sweepAngle, bool forceMoveTo);
  // An SVG-style elliptical arc from the current point to `end`.
  void arcToPoint(Offset end, Radius radius = Radius::zero(), double rotation = 0,
                  bool largeArc = false, bool clockwise = true);
  void relativeArcToPoint(Offset delta, Radius radius = Radius::zero(), double rotation = 0,
                          bool largeArc = false, bool clockwise = true);
  void close();

  void addRect(const Rect& r);
  void addOval(const Rect& r);
  void addArc(const Rect& oval, double startAngle, double sweepAngle);
  void addRRect(const RRect& rr);
  void addPolygon(const std::vector<Offset>& points, bool closed);
  // Appends `other`, moved by `offset` or transformed by `matrix` (which wins when given).
  void addPath(const Path& other, Offset offset, const std::optional<Matrix4>& matrix = {});
  // Appends `other` continuing the current contour with a line to its first point.
  void extendWithPath(const Path& other, Offset offset);

  void reset();
  bool isEmpty() const { return verbs_.empty(); }
  // The tight bounds of the outline (curve extremes, not control points).
  Rect getBounds() const;
  // Whether `p` is inside per the fill type (points on the edge count as inside).
  bool contains(Offset p) const;
  Path shift(Offset o) const;
  // Perspective matrices are applied point by point to the control points.
  Path transform(const Matrix4& m) const;
  std::optional<Offset> currentPoint() const;

  // Replays the outline into cairo's current path (after clearing it).
  void addToCairo(cairo_t* cr) const;

  const std::vector<Verb>& verbs() const { return verbs_; }
  const std::vector<Offset>& points() const { return points_; }

 private:
  std::size_t appendSegment(Verb verb, const Offset* points);
  void ensureStarted();
  void conicToQuads(Offset p0, Offset p1, Offset p2, double w, int depth);

  std::vector<Verb> verbs_;
  std::vector<Offset> points_;
  Offset last_;            // current point
  Offset contourStart_;    // where close() returns to
  bool needsMove_ = true;  // a drawing verb must first open a contour
};

// Where on a contour a distance lands, and which way it heads.
struct Tangent {
  Offset position;
  Offset vector;  // unit length
  double angle() const { return -vector.direction(); }
};

// Length queries over one contour of a path.
class ContourMetric {
 public:
  double length() const { return length_; }
  bool isClosed() const { return closed_; }
  int contourIndex() const { return index_; }
  std::optional<Tangent> getTangentForOffset(double distance) const;
  // The part of the contour between two distances (clamped to 0..length); empty when
  // start >= end. `startWithMoveTo` false continues the destination's current contour.
  Path extractPath(double start, double end, bool startWithMoveTo = true) const;

 private:
  friend class PathMetrics;
  struct Segment {
    Path::Verb verb;
    Offset p[4];
    std::vector<double> lengths;  // cumulative length at evenly spaced t, starting at 0
    double start = 0;             // distance of the segment's start along the contour
    double length = 0;
  };
  std::pair<std::size_t, double> locate(double distance) const;  // segment, t
  std::vector<Segment> segments_;
  double length_ = 0;
  bool closed_ = false;
  int index_ = 0;
};

// The contours of a path, measured. `forceClosed` measures open contours as if closed.
class PathMetrics {
 public:
  explicit PathMetrics(const Path& path, bool forceClosed = false);
  const std::vector<ContourMetric>& contours() const { return contours_; }
  double totalLength() const;

 private:
  std::vector<ContourMetric> contours_;
};

// `source` cut into dashes: the lengths alternate drawn and skipped. Every contour starts
// with a drawn piece while the place in the list of lengths carries on from the previous
// contour; `phase` shifts the start of the first one.
Path dashPath(const Path& source, const std::vector<double>& intervals, double phase = 0);

}  // namespace ui
