#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/foundation/geometry.h"
#include "toolkit/foundation/matrix4.h"
#include "toolkit/painting/image.h"
#include "toolkit/painting/paint.h"
#include "toolkit/painting/path.h"

using cairo_t = struct _cairo;
using cairo_matrix_t = struct _cairo_matrix;

namespace ui {

enum class ClipOp { intersect, difference };
enum class PointMode { points, lines, polygon };

// Drawing commands over a cairo context. The canvas borrows the context; the caller keeps
// it alive and owns its target. Every save/saveLayer must be balanced by a restore (the
// destructor restores what is left open so that a failing painter cannot unbalance cairo).
class Canvas {
 public:
  explicit Canvas(cairo_t* cr);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cairo() const { return cr_; }

  void save();
  // Draws what follows into an offscreen layer, composited on restore with the paint's
  // opacity (color alpha), blend mode, color filter and image filter. `bounds` limits the
  // layer (and so its cost); without it the layer covers the clip.
  void saveLayer(const std::optional<Rect>& bounds, const Paint& paint);
  // Like saveLayer, but first replaces what lies under the layer (inside the clip) by
  // `backdrop` applied to it: frosted glass.
  void saveLayerWithBackdrop(const std::optional<Rect>& bounds, const Paint& paint,
                             const ImageFilter& backdrop);
  void restore();
  int getSaveCount() const { return static_cast<int>(stack_.size()) + 1; }
  void restoreToCount(int count);

  void translate(double dx, double dy);
  void scale(double sx, double sy);
  void scale(double s) { scale(s, s); }
  void rotate(double radians);
  void skew(double sx, double sy);
  // Applies `m`. Cairo draws only affine transforms: a perspective matrix is replaced by
  // the affine map that matches it at `focus` (pass the center of what is drawn).
  void transform(const Matrix4& m, Offset focus = {});
  Matrix4 getTransform() const;

  // Anti-aliased clips feather the edge; hard clips snap to whole device pixels.
  void clipRect(const Rect& r, ClipOp op = ClipOp::intersect, bool doAntiAlias = true);
  void clipRRect(const RRect& rr, bool doAntiAlias = true);
  void clipPath(const Path& p, bool doAntiAlias = true);
  // The clip in local coordinates (conservative bounds).
  Rect getLocalClipBounds() const;
  Rect getDestinationClipBounds() const;

  void drawColor(Color c, BlendMode mode = BlendMode::srcOver);
  void drawPaint(const Paint& paint);
  void drawLine(Offset p1, Offset p2, const Paint& paint);
  void drawRect(const Rect& r, const Paint& paint);
  void drawRRect(const RRect& rr, const Paint& paint);
  // The area between two rounded rects (`inner` inside `outer`).
  void drawDRRect(const RRect& outer, const RRect& inner, const Paint& paint);
  void drawOval(const Rect& r, const Paint& paint);
  void drawCircle(Offset c, double radius, const Paint& paint);
  void drawArc(const Rect& oval, double startAngle, double sweepAngle, bool useCenter,
               const Paint& paint);
  void drawPath(const Path& path, const Paint& paint);
  void drawPoints(PointMode mode, const std::vector<Offset>& points, const Paint& paint);
  // The soft shadow an object with outline `path` casts when raised to `elevation`: a wide
  // faint ambient shadow plus a darker one from a light above, offset downward. An opaque
  // occluder hides the shadow under itself, so only a transparent one gets it drawn there.
  void drawShadow(const Path& path, Color color, double elevation, bool transparentOccluder);
  void drawImage(const Image& image, Offset topLeft, const Paint& paint);
  void drawImageRect(const Image& image, const Rect& src, const Rect& dst, const Paint& paint);
  // Draws a whole ARGB32 surface scaled into `dst`, sampled per the paint.
  void drawSurface(cairo_surface_t* surface, const Rect& dst, const Paint& paint);
  // The part `src` (in surface pixels) of an ARGB32 surface into `dst`.
  void drawSurfaceRect(cairo_surface_t* surface, const Rect& src, const Rect& dst,
                       const Paint& paint);

 private:
  struct Frame;
  void drawShape(const Path* path, const Paint& paint, bool forceStroke = false,
                 const std::string& cacheKey = {});
  void applyMatrix(const cairo_matrix_t& m);
  void beginLayer(const std::optional<Rect>& bounds, const Paint& paint,
                  const ImageFilter* backdrop);

  cairo_t* cr_;
  std::vector<std::unique_ptr<Frame>> stack_;
};

}  // namespace ui
