/*
 * Implements the drawing surface over a cairo context, with a stack of saved frames, clips and
 * shape drawing. Shapes are reduced to a DrawOp, which holds a path builder, a fill or stroke
 * choice and an optional image source, and drawOp decides how to render it: through a temporary
 * layer, as a blurred mask, through coverage compositing or directly. Layers redirect drawing into
 * a cairo group that restore() filters and blends back. Blurred masks of simple shapes live in a
 * process-wide cache. Saves and restores must balance, since each frame pairs with cairo state.
 */
#include "toolkit/painting/canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <list>
#include <mutex>
#include <numbers>
#include <string>
#include <unordered_map>

#include "toolkit/painting/blur.h"
#include "toolkit/painting/cairo_util.h"

namespace ui {

using detail::ContextRef;
using detail::SurfaceRef;

// One entry of the save stack. For a layer it also holds the paint used when the layer is merged
// and the device scale its filters need; a plain save leaves those at their defaults.
struct Canvas::Frame {
  bool layer = false;
  Paint paint;
  double deviceScale = 1;
};

namespace {

using AddPath = std::function<void(cairo_t*)>;

double deviceScaleOf(cairo_t* cr) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  const double det = std::abs(m.xx * m.yy - m.xy * m.yx);
  // The square root of the area factor is a single average scale: scaling by 2 and 8 gives 4. A
  // collapsed matrix reports 1 so that callers can divide by the result.
  return det > 0 ? std::sqrt(det) : 1.0;
}

Rect deviceClipExtents(cairo_t* cr) {
  cairo_save(cr);
  // Cairo reports clip extents in user space, so the identity matrix makes them device pixels.
  cairo_identity_matrix(cr);
  double x0, y0, x1, y1;
  cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
  cairo_restore(cr);
  return Rect::fromLTRB(x0, y0, x1, y1);
}

// Adds to the current path a rectangle that covers the whole clip, so that an even-odd clip
// with a shape inside it keeps everything but the shape. With no clip in force on an
// unbounded target (a layer's recording) the clip extents are "infinite", a size that
// overflows cairo's fixed-point coordinates and leaves the cover empty; a few million
// device pixels cover any real surface and stay exact.
void addClipCover(cairo_t* cr) {
  constexpr double kReach = 1 << 22;
  const Rect cover =
      deviceClipExtents(cr).intersect(Rect::fromLTRB(-kReach, -kReach, kReach, kReach)).inflate(1);
  // Only the cover is placed in device space. The caller's matrix is put back so that a shape
  // added next is still read in user coordinates.
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  cairo_identity_matrix(cr);
  cairo_rectangle(cr, cover.left, cover.top, cover.width(), cover.height());
  cairo_set_matrix(cr, &m);
}

cairo_filter_t toFilter(FilterQuality q) {
  switch (q) {
    case FilterQuality::none:
      return CAIRO_FILTER_NEAREST;
    case FilterQuality::low:
      return CAIRO_FILTER_BILINEAR;
    case FilterQuality::medium:
      return CAIRO_FILTER_GOOD;
    case FilterQuality::high:
      return CAIRO_FILTER_BEST;
  }
  return CAIRO_FILTER_BILINEAR;
}

// Runs `fn` on the pixels of `s` as an image surface (mapping it when it is not one).
void withImage(cairo_surface_t* s, const std::function<void(cairo_surface_t*)>& fn) {
  // Pending drawing has to reach the pixels before they are read directly.
  cairo_surface_flush(s);
  if (cairo_surface_get_type(s) == CAIRO_SURFACE_TYPE_IMAGE &&
      cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32) {
    fn(s);
    cairo_surface_mark_dirty(s);
    return;
  }
  // Other surfaces are edited through a mapped image, and unmapping writes the changes back. If
  // the mapped format is not ARGB32 the callback is skipped, but the unmapping still has to
  // happen.
  cairo_surface_t* img = cairo_surface_map_to_image(s, nullptr);
  if (cairo_image_surface_get_format(img) == CAIRO_FORMAT_ARGB32) fn(img);
  cairo_surface_unmap_image(s, img);
}

// Premultiplied channel-wise product of `dst` by `src` (same size), the modulate mode.
void modulatePixels(cairo_surface_t* dst, cairo_surface_t* src) {
  cairo_surface_flush(src);
  withImage(dst, [src](cairo_surface_t* d) {
    // The smaller size bounds the loop, so neither buffer is read or written past its end.
    const int w = std::min(cairo_image_surface_get_width(d), cairo_image_surface_get_width(src));
    const int h = std::min(cairo_image_surface_get_height(d), cairo_image_surface_get_height(src));
    // Rows are stepped by each surface's own stride in bytes, which may exceed four times the
    // width.
    const int ds = cairo_image_surface_get_stride(d), ss = cairo_image_surface_get_stride(src);
    std::uint8_t* dp = cairo_image_surface_get_data(d);
    const std::uint8_t* sp = cairo_image_surface_get_data(src);
    for (int y = 0; y < h; ++y) {
      auto* drow = reinterpret_cast<std::uint32_t*>(dp + std::ptrdiff_t(y) * ds);
      auto* srow = reinterpret_cast<const std::uint32_t*>(sp + std::ptrdiff_t(y) * ss);
      for (int x = 0; x < w; ++x) {
        std::uint32_t out = 0;
        for (int ch = 0; ch < 4; ++ch) {
          const unsigned a = (drow[x] >> (ch * 8)) & 0xFF, b = (srow[x] >> (ch * 8)) & 0xFF;
          // Adding 127 rounds the division: 128 times 128 gives 16511 / 255, which is 64. Alpha is
          // multiplied like the color channels, so the pixel stays premultiplied.
          out |= ((a * b + 127) / 255) << (ch * 8);
        }
        drow[x] = out;
      }
    }
  });
}

// Blends a source into the destination the way a coverage-based renderer does: inside the
// shape the mode applies, outside nothing changes, and edge pixels mix the two by coverage.
// `setSource` sets the source in the current user space; `drawCoverage` paints the shape's
// coverage (null: the whole clip).
void coverageComposite(cairo_t* cr, BlendMode mode, double alpha,
                       const std::function<void()>& setSource,
                       const std::function<void()>& drawCoverage) {
  // The target is borrowed from the context and stops being the current one once a group is
  // pushed, so it is fetched and referenced before that.
  cairo_surface_t* target = cairo_surface_reference(cairo_get_group_target(cr));
  cairo_push_group(cr);
  {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    // The group starts as an exact copy of the destination, so the blend below sees the real
    // backdrop without touching the target yet.
    cairo_set_source_surface(cr, target, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_restore(cr);
    if (mode == BlendMode::modulate) {
      // The source is drawn into a transparent group of its own so that its pixels can be
      // multiplied into the copied backdrop.
      cairo_push_group(cr);
      setSource();
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      cairo_paint_with_alpha(cr, alpha);
      cairo_pattern_t* s = cairo_pop_group(cr);
      cairo_surface_t* ss = nullptr;
      cairo_pattern_get_surface(s, &ss);
      // The surface belongs to the popped pattern, so the pattern may be destroyed only after this
      // call.
      modulatePixels(cairo_get_group_target(cr), ss);
      cairo_pattern_destroy(s);
    } else {
      setSource();
      cairo_set_operator(cr, detail::toCairoOperator(mode));
      cairo_paint_with_alpha(cr, alpha);
    }
  }
  cairo_pattern_t* blended = cairo_pop_group(cr);
  cairo_surface_destroy(target);
  cairo_pattern_t* mask = nullptr;
  if (drawCoverage) {
    // The shape is recorded as alpha alone, at full opacity. The paint's own alpha has already
    // gone into the blended copy and must not count twice.
    cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    drawCoverage();
    mask = cairo_pop_group(cr);
  }
  cairo_save(cr);
  cairo_set_source(cr, blended);
  // Under a mask, SOURCE mixes by coverage: an edge pixel at half coverage gets half the blended
  // result and half the old pixel, and pixels with zero coverage keep their value.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  if (mask) {
    cairo_mask(cr, mask);
  } else {
    cairo_paint(cr);
  }
  cairo_restore(cr);
  if (mask) cairo_pattern_destroy(mask);
  cairo_pattern_destroy(blended);
}

// Line width is in user units at the time of stroking, so this has to run with the drawing
// transform already in place.
void applyStroke(cairo_t* cr, const Paint& p) {
  double w = p.strokeWidth;
  if (w <= 0) {
    // A hairline: one device pixel whatever the transform.
    double ux = 1, uy = 0;
    cairo_device_to_user_distance(cr, &ux, &uy);
    w = std::hypot(ux, uy);
  }
  cairo_set_line_width(cr, w);
  cairo_set_line_cap(cr, p.strokeCap == StrokeCap::round    ? CAIRO_LINE_CAP_ROUND
                         : p.strokeCap == StrokeCap::square ? CAIRO_LINE_CAP_SQUARE
                                                            : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, p.strokeJoin == StrokeJoin::round   ? CAIRO_LINE_JOIN_ROUND
                          : p.strokeJoin == StrokeJoin::bevel ? CAIRO_LINE_JOIN_BEVEL
                                                              : CAIRO_LINE_JOIN_MITER);
  // Limits below 1 have no meaning for a miter ratio, so they are raised to 1.
  cairo_set_miter_limit(cr, std::max(1.0, p.strokeMiterLimit));
}

}  // namespace

Canvas::Canvas(cairo_t* cr) : cr_(cr) {}

// Unwinds frames left open, which also merges unfinished layers. The cairo context itself is not
// destroyed here.
Canvas::~Canvas() {
  restoreToCount(1);
}

// The cairo state and the frame are pushed together, so that restore() can undo one cairo_save per
// frame.
void Canvas::save() {
  cairo_save(cr_);
  auto f = std::make_unique<Frame>();
  stack_.push_back(std::move(f));
}

void Canvas::beginLayer(const std::optional<Rect>& bounds, const Paint& paint,
                        const ImageFilter* backdrop) {
  cairo_save(cr_);
  if (bounds) {
    // The outset is in device pixels while the bounds are in user units: an outset of 12 at scale
    // 2 widens them by 6.
    Rect b = *bounds;
    // A filter's output may reach past the content's bounds.
    if (paint.imageFilter) b = b.inflate(paint.imageFilter->outset() / deviceScaleOf(cr_));
    cairo_rectangle(cr_, b.left, b.top, b.width(), b.height());
    cairo_clip(cr_);
  }
  // Stored in the frame too, so the layer's filters later run with the scale that was in force
  // when the layer was opened.
  const double scale = deviceScaleOf(cr_);
  if (backdrop) {
    // Copy what lies under the clip (plus the filter's reach, so blurs read real pixels
    // at the edges), filter it, and put it back inside the clip.
    const Rect clip = deviceClipExtents(cr_);
    const Rect reach = clip.inflate(backdrop->outset()).roundOut();
    // Taken before the push, because afterwards the current group target would be the new, empty
    // group.
    cairo_surface_t* target = cairo_surface_reference(cairo_get_group_target(cr_));
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    // The caller's clip would hide the pixels around it that the filter must read. The new clip to
    // `reach` also bounds the size of the group.
    cairo_reset_clip(cr_);
    cairo_rectangle(cr_, reach.left, reach.top, reach.width(), reach.height());
    cairo_clip(cr_);
    cairo_push_group(cr_);
    cairo_set_source_surface(cr_, target, 0, 0);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr_);
    withImage(cairo_get_group_target(cr_), [&](cairo_surface_t* s) { backdrop->apply(s, scale); });
    cairo_pattern_t* filtered = cairo_pop_group(cr_);
    cairo_restore(cr_);
    cairo_surface_destroy(target);
    cairo_save(cr_);
    // Copying out and painting back both use the identity matrix, so the filtered pixels land
    // where they were read. The caller's clip is in force again and trims the extra margin.
    cairo_identity_matrix(cr_);
    cairo_set_source(cr_, filtered);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr_);
    cairo_restore(cr_);
    cairo_pattern_destroy(filtered);
  }
  // From here on drawing goes into the group. The cairo_save at the top stays open until restore()
  // closes it, which is also what removes the bounds clip.
  cairo_push_group(cr_);
  auto f = std::make_unique<Frame>();
  f->layer = true;
  f->paint = paint;
  f->deviceScale = scale;
  stack_.push_back(std::move(f));
}

void Canvas::saveLayer(const std::optional<Rect>& bounds, const Paint& paint) {
  beginLayer(bounds, paint, nullptr);
}

void Canvas::saveLayerWithBackdrop(const std::optional<Rect>& bounds, const Paint& paint,
                                   const ImageFilter& backdrop) {
  beginLayer(bounds, paint, &backdrop);
}

void Canvas::restore() {
  // An unmatched restore is ignored, so the cairo state below the first frame is left alone.
  if (stack_.empty()) return;
  std::unique_ptr<Frame> f = std::move(stack_.back());
  stack_.pop_back();
  if (!f->layer) {
    cairo_restore(cr_);
    return;
  }
  cairo_pattern_t* group = cairo_pop_group(cr_);
  const Paint& p = f->paint;
  if (p.colorFilter || p.imageFilter) {
    cairo_surface_t* s = nullptr;
    cairo_pattern_get_surface(group, &s);
    if (s) {
      withImage(s, [&](cairo_surface_t* img) {
        // The image filter runs before the color filter, so recoloring acts on the filtered
        // pixels. Opacity and blending follow when the group is painted.
        if (p.imageFilter) p.imageFilter->apply(img, f->deviceScale);
        if (p.colorFilter) p.colorFilter->apply(img);
      });
    }
  }
  // Of the layer paint's color, only the alpha matters here.
  const double alpha = std::clamp(p.color.a, 0.0, 1.0);
  // A layer covers the whole clip, so operators that clear outside the shape have no outside to
  // affect and can be used directly. Modulate has no operator and needs the composite, with no
  // coverage shape.
  if (p.blendMode == BlendMode::modulate) {
    coverageComposite(
        cr_, p.blendMode, alpha, [&] { cairo_set_source(cr_, group); }, nullptr);
  } else {
    cairo_set_source(cr_, group);
    cairo_set_operator(cr_, detail::toCairoOperator(p.blendMode));
    cairo_paint_with_alpha(cr_, alpha);
  }
  cairo_pattern_destroy(group);
  // Undoes the save from beginLayer. It comes after the painting so that the result is still cut
  // to the layer's bounds.
  cairo_restore(cr_);
}

// A count below 1 is treated as 1.
void Canvas::restoreToCount(int count) {
  while (getSaveCount() > std::max(1, count)) restore();
}

// Cairo refuses singular or non-finite matrices by putting the context into an error
// state for good, after which nothing draws. A transform that collapses everything draws
// nothing anyway, so it becomes a vanishingly small scale; a non-finite one is dropped.
void Canvas::applyMatrix(const cairo_matrix_t& m) {
  for (double v : {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0})
    if (!std::isfinite(v)) return;
  // Inverting a copy is the test for a singular matrix; the original stays intact for use.
  cairo_matrix_t probe = m;
  if (cairo_matrix_invert(&probe) == CAIRO_STATUS_SUCCESS) {
    cairo_transform(cr_, &m);
    return;
  }
  cairo_matrix_t tiny;
  // The translation is kept, so the collapsed content shrinks onto the place it would have had.
  cairo_matrix_init(&tiny, 1e-9, 0, 0, 1e-9, m.x0, m.y0);
  cairo_transform(cr_, &tiny);
}

void Canvas::translate(double dx, double dy) {
  cairo_matrix_t m;
  cairo_matrix_init_translate(&m, dx, dy);
  applyMatrix(m);
}

void Canvas::scale(double sx, double sy) {
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, sx, sy);
  applyMatrix(m);
}

void Canvas::rotate(double radians) {
  if (!std::isfinite(radians)) return;
  cairo_matrix_t m;
  cairo_matrix_init_rotate(&m, radians);
  applyMatrix(m);
}

void Canvas::skew(double sx, double sy) {
  cairo_matrix_t m;
  // Maps x to x + sx·y and y to y + sy·x: with sx = 0.5 and sy = 0, the point (0, 10) moves to (5,
  // 10).
  cairo_matrix_init(&m, 1, sy, sx, 1, 0, 0);
  applyMatrix(m);
}

// For a perspective matrix, `focus` is the point where the affine replacement is exact, so it
// should lie near the content about to be drawn.
void Canvas::transform(const Matrix4& m, Offset focus) {
  applyMatrix(detail::toCairoMatrix(m, focus));
}

Matrix4 Canvas::getTransform() const {
  cairo_matrix_t m;
  cairo_get_matrix(cr_, &m);
  return detail::fromCairoMatrix(m);
}

void Canvas::clipRect(const Rect& r, ClipOp op, bool doAntiAlias) {
  // The two settings are saved by hand, since wrapping this in cairo_save and cairo_restore would
  // undo the new clip as well.
  const cairo_antialias_t aa = cairo_get_antialias(cr_);
  const cairo_fill_rule_t rule = cairo_get_fill_rule(cr_);
  cairo_set_antialias(cr_, doAntiAlias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  cairo_new_path(cr_);
  if (op == ClipOp::difference) {
    addClipCover(cr_);
    // Inside both the cover and `r` the count is two, so that area drops out. Parts of `r` beyond
    // the cover do not matter, as the clip already in force excludes them.
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
  }
  cairo_rectangle(cr_, r.left, r.top, r.width(), r.height());
  cairo_clip(cr_);
  cairo_set_antialias(cr_, aa);
  cairo_set_fill_rule(cr_, rule);
}

void Canvas::clipRRect(const RRect& rr, bool doAntiAlias) {
  Path p;
  p.addRRect(rr);
  clipPath(p, doAntiAlias);
}

void Canvas::clipPath(const Path& path, bool doAntiAlias) {
  const cairo_antialias_t aa = cairo_get_antialias(cr_);
  const cairo_fill_rule_t rule = cairo_get_fill_rule(cr_);
  cairo_set_antialias(cr_, doAntiAlias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  // The path's own fill rule decides what counts as inside, so a path with even-odd holes keeps
  // them as holes in the clip.
  cairo_set_fill_rule(cr_, path.fillType == PathFillType::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                                  : CAIRO_FILL_RULE_WINDING);
  path.addToCairo(cr_);
  cairo_clip(cr_);
  cairo_set_antialias(cr_, aa);
  cairo_set_fill_rule(cr_, rule);
}

Rect Canvas::getLocalClipBounds() const {
  double x0, y0, x1, y1;
  // These extents are in the current user space, so they change with the transform;
  // getDestinationClipBounds gives device pixels.
  cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
  return Rect::fromLTRB(x0, y0, x1, y1);
}

Rect Canvas::getDestinationClipBounds() const {
  return deviceClipExtents(cr_);
}

// ---- drawing ------------------------------------------------------------------------

namespace {

// Describes a shape without drawing it, so that the path can be built again on another context, or
// more than once, for clipping, measuring and masks.
struct DrawOp {
  AddPath addPath;
  // Names the shape up to a translation (fills of simple shapes), so that the blurred
  // coverage of a shadow can be reused wherever the same shape is drawn again.
  std::string cacheKey;
  bool stroke = false;
  cairo_fill_rule_t fillRule = CAIRO_FILL_RULE_WINDING;
  // Sets a pattern source (images); null: the paint's color or shader.
  std::function<void()> source;
};

}  // namespace

static void drawOp(Canvas& canvas, cairo_t* cr, const DrawOp& op, const Paint& paint);

static void setPaintSource(cairo_t* cr, const DrawOp& op, const Paint& paint) {
  // An image source takes priority over a shader, and a shader over the flat color.
  if (op.source) {
    op.source();
  } else if (paint.shader) {
    cairo_set_source(cr, paint.shader->pattern().get());
  } else {
    // On a flat color a color filter can be applied to the single value, which is why drawOp needs
    // no layer for that case.
    const Color c = paint.colorFilter ? paint.colorFilter->apply(paint.color) : paint.color;
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
  }
}

// Blurred coverage masks of simple shapes, reused across paints: a list of cards with
// shadows repaints on every scroll step, and blurring is the expensive part of a shadow.
class MaskCache {
 public:
  static MaskCache& instance() {
    // One cache serves every canvas in the process, hence the lock in each operation.
    static MaskCache cache;
    return cache;
  }
  cairo_surface_t* find(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    // A hit moves to the front, so the back of the list holds the least recently used mask.
    // Splicing keeps the iterators stored in the index valid.
    entries_.splice(entries_.begin(), entries_, it->second);
    // The caller receives its own reference and must release it, so an eviction cannot free a mask
    // that is still being drawn.
    return cairo_surface_reference(it->second->second.get());
  }
  void insert(const std::string& key, cairo_surface_t* mask) {
    std::lock_guard lock(mutex_);
    // Another thread may have added the same key between a miss and this call; the first mask
    // stays and the size is not counted twice.
    if (index_.count(key)) return;
    bytes_ += sizeOf(mask);
    entries_.emplace_front(key, SurfaceRef(cairo_surface_reference(mask)));
    index_[key] = entries_.begin();
    // The newest mask is kept even when it alone exceeds the limit. The index entry is erased
    // first because it needs the key held in the list node.
    while (bytes_ > kMaxBytes && entries_.size() > 1) {
      bytes_ -= sizeOf(entries_.back().second.get());
      index_.erase(entries_.back().first);
      entries_.pop_back();
    }
  }

 private:
  static constexpr std::size_t kMaxBytes = 32u << 20;
  static std::size_t sizeOf(cairo_surface_t* s) {
    // Real memory use, including row padding. Both counting and eviction call this on an unchanged
    // surface, so the total stays consistent.
    return std::size_t(cairo_image_surface_get_stride(s)) * cairo_image_surface_get_height(s);
  }
  std::mutex mutex_;
  std::list<std::pair<std::string, SurfaceRef>> entries_;
  std::unordered_map<std::string, std::list<std::pair<std::string, SurfaceRef>>::iterator> index_;
  std::size_t bytes_ = 0;
};

// Renders the op's coverage into a new A8 surface covering `dev` (device pixels), with an
// extra device-space shift, blurred and shaped per the blur style.
SurfaceRef blurredCoverage(const DrawOp& op, const Paint& paint, const cairo_matrix_t& ctm,
                           const Rect& dev, Offset shift, double sigmaX, double sigmaY) {
  const int w = int(dev.width()), h = int(dev.height());
  // Coverage only: an alpha plane is a quarter of the work of a color one.
  SurfaceRef mask(cairo_image_surface_create(CAIRO_FORMAT_A8, w, h));
  if (cairo_surface_status(mask.get()) != CAIRO_STATUS_SUCCESS) return SurfaceRef();
  {
    ContextRef m(mask.get());
    // Moves the corner of `dev` to the mask's origin. It is set before the drawing matrix is
    // added, so the offsets are in device pixels: a shape at 110 with dev.left at 100 starts at
    // 10.
    cairo_translate(m.get(), -dev.left + shift.dx, -dev.top + shift.dy);
    cairo_transform(m.get(), &ctm);
    applyStroke(m.get(), paint);
    cairo_set_fill_rule(m.get(), op.fillRule);
    cairo_set_antialias(m.get(),
                        paint.isAntiAlias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    op.addPath(m.get());
    cairo_set_source_rgba(m.get(), 1, 1, 1, 1);
    if (op.stroke) {
      cairo_stroke(m.get());
    } else {
      cairo_fill(m.get());
    }
  }
  const BlurStyle style = paint.maskFilter->style;
  SurfaceRef original;
  if (style != BlurStyle::normal) {
    // The blur overwrites the mask in place, so the styles that compare with the sharp shape need
    // a copy beforehand.
    original = SurfaceRef(cairo_image_surface_create(CAIRO_FORMAT_A8, w, h));
    ContextRef c(original.get());
    cairo_set_source_surface(c.get(), mask.get(), 0, 0);
    cairo_set_operator(c.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(c.get());
  }
  gaussianBlur(mask.get(), sigmaX, sigmaY, TileMode::decal);
  if (style != BlurStyle::normal) {
    cairo_surface_flush(mask.get());
    cairo_surface_flush(original.get());
    std::uint8_t* mp = cairo_image_surface_get_data(mask.get());
    const std::uint8_t* op0 = cairo_image_surface_get_data(original.get());
    // One stride serves both buffers because they share format and width.
    const int stride = cairo_image_surface_get_stride(mask.get());
    for (int y = 0; y < h; ++y) {
      std::uint8_t* mrow = mp + std::ptrdiff_t(y) * stride;
      const std::uint8_t* orow = op0 + std::ptrdiff_t(y) * stride;
      for (int x = 0; x < w; ++x) {
        const unsigned blurred = mrow[x], inside = orow[x];
        unsigned a = blurred;
        // Take blurred 100. Inside the shape, at coverage 255, solid gives 255, outer gives 0 and
        // inner gives 100. Outside, at coverage 0, they give 100, 100 and 0.
        switch (style) {
          case BlurStyle::solid:
            a = std::max(blurred, inside);
            break;
          case BlurStyle::outer:
            a = blurred * (255 - inside) / 255;
            break;
          case BlurStyle::inner:
            a = blurred * inside / 255;
            break;
          case BlurStyle::normal:
            break;
        }
        mrow[x] = std::uint8_t(a);
      }
    }
    cairo_surface_mark_dirty(mask.get());
  }
  return mask;
}

static void drawBlurredMask(cairo_t* cr, const DrawOp& op, const Paint& paint) {
  cairo_matrix_t ctm;
  cairo_get_matrix(cr, &ctm);
  // The lengths of the two transformed unit axes, so a rotated or unevenly scaled context still
  // gets one blur width per axis.
  const double sx = std::hypot(ctm.xx, ctm.yx), sy = std::hypot(ctm.xy, ctm.yy);
  // Past this a blur is a flat wash; bigger sigmas would only cost memory and time.
  constexpr double kMaxSigma = 200;
  // The limit applies in device pixels: at scale 2 a sigma of 150 is cut to 100, which is 200 on
  // the device. The tiny floor prevents a division by zero.
  const double sigma = std::min(paint.maskFilter->sigma, kMaxSigma / std::max({sx, sy, 1e-9}));
  const double sigmaX = sigma * sx, sigmaY = sigma * sy;
  // The wider axis sets the margin for both, plus two spare pixels for rounding and antialiasing.
  const int reach = blurExtent(std::max(sigmaX, sigmaY)) + 2;

  // The shape's extents in device space, grown by the blur and cut to the clip's reach.
  cairo_save(cr);
  op.addPath(cr);
  double x0, y0, x1, y1;
  if (op.stroke) {
    cairo_stroke_extents(cr, &x0, &y0, &x1, &y1);
  } else {
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
  }
  cairo_new_path(cr);
  cairo_restore(cr);
  // Extents come back in user space; mapping them by the matrix gives the bounding box in device
  // pixels, also under rotation.
  const Rect shape = detail::fromCairoMatrix(ctm).transformRect(Rect::fromLTRB(x0, y0, x1, y1));
  SurfaceRef mask;
  Rect dev;
  const Rect whole = shape.inflate(reach);
  // Masks are cached for keyed fills of moderate size. Others are cut to the area near the clip,
  // which makes them unfit for reuse at another position.
  if (!op.cacheKey.empty() && !op.stroke && whole.width() * whole.height() <= 4e6) {
    // Cached masks are keyed by the shape and by where it falls within a pixel, snapped to
    // 1/32 of a pixel; the mask covers the whole blur, whatever the clip.
    const double fx = shape.left - std::floor(shape.left);
    const double fy = shape.top - std::floor(shape.top);
    // A left edge at 10.26 has a fraction of 0.26, which snaps to 8/32 = 0.25; the shape is then
    // rendered shifted by -0.01. This lets nearly equal positions share a mask.
    const double qx = std::round(fx * 32) / 32, qy = std::round(fy * 32) / 32;
    // The far edges include the snapping shift, because it may push the shape into one more pixel.
    dev = Rect::fromLTRB(std::floor(shape.left) - reach, std::floor(shape.top) - reach,
                         std::ceil(shape.right + (qx - fx)) + reach,
                         std::ceil(shape.bottom + (qy - fy)) + reach);
    // The key lists what shapes the mask: the matrix without its translation, the subpixel
    // position, the blur, antialiasing and the mask's size. Color is absent, since the mask holds
    // coverage only.
    char buf[256];
    std::snprintf(buf, sizeof buf, "|%.6g,%.6g,%.6g,%.6g|%g,%g|%.4g,%.4g|%d%d|%dx%d", ctm.xx,
                  ctm.yx, ctm.xy, ctm.yy, qx, qy, sigmaX, sigmaY, int(paint.maskFilter->style),
                  paint.isAntiAlias ? 1 : 0, int(dev.width()), int(dev.height()));
    const std::string key = op.cacheKey + buf;
    MaskCache& cache = MaskCache::instance();
    // The handle takes over the reference returned by find(); a miss leaves it empty.
    mask = SurfaceRef(cache.find(key));
    if (!mask.get()) {
      mask = blurredCoverage(op, paint, ctm, dev, Offset(qx - fx, qy - fy), sigmaX, sigmaY);
      if (!mask.get()) return;
      cache.insert(key, mask.get());
    }
  } else {
    // The clip is widened by the reach because parts of the shape just outside it still blur into
    // view. Nothing left after the cut means nothing to draw.
    dev = whole.intersect(deviceClipExtents(cr).inflate(reach)).roundOut();
    if (dev.isEmpty()) return;
    mask = blurredCoverage(op, paint, ctm, dev, Offset(), sigmaX, sigmaY);
    if (!mask.get()) return;
  }
  cairo_save(cr);
  // Must precede the switch to the identity matrix: cairo ties a pattern to the user space in
  // force when it is set, while the mask is positioned in device pixels.
  setPaintSource(cr, op, paint);
  cairo_identity_matrix(cr);
  if (detail::needsCoverageComposite(paint.blendMode)) {
    coverageComposite(
        cr, paint.blendMode, 1.0,
        [&] {
          cairo_save(cr);
          cairo_set_matrix(cr, &ctm);
          setPaintSource(cr, op, paint);
          cairo_restore(cr);
        },
        [&] { cairo_mask_surface(cr, mask.get(), dev.left, dev.top); });
  } else {
    cairo_set_operator(cr, detail::toCairoOperator(paint.blendMode));
    cairo_mask_surface(cr, mask.get(), dev.left, dev.top);
  }
  cairo_restore(cr);
}

static void drawOp(Canvas& canvas, cairo_t* cr, const DrawOp& op, const Paint& paint) {
  // Patterned sources carry no paint color, so their opacity and color filter must be applied
  // separately from the source.
  const bool patterned = op.source || paint.shader;
  // Filters over the drawn result, and opacity over a pattern, work on a layer.
  if (paint.imageFilter || (paint.colorFilter && patterned) ||
      (patterned && paint.color.a < 1 && (op.stroke || paint.maskFilter))) {
    // The layer takes over opacity, blend mode and filters, to be applied once to the finished
    // drawing when it is restored.
    Paint layer;
    layer.color = Color(std::clamp(paint.color.a, 0.0, 1.0), 0, 0, 0);
    layer.blendMode = paint.blendMode;
    layer.imageFilter = paint.imageFilter;
    if (patterned) layer.colorFilter = paint.colorFilter;
    canvas.saveLayer(std::nullopt, layer);
    // The inner paint gives up what the layer handles. None of the conditions above hold for it,
    // so the recursion is one level deep.
    Paint inner = paint;
    inner.imageFilter = nullptr;
    if (patterned) inner.colorFilter.reset();
    inner.color = paint.color.withOpacity(1);
    inner.blendMode = BlendMode::srcOver;
    drawOp(canvas, cr, op, inner);
    canvas.restore();
    return;
  }
  // A mask filter with zero sigma falls through to ordinary drawing.
  if (paint.maskFilter && paint.maskFilter->sigma > 0) {
    drawBlurredMask(cr, op, paint);
    return;
  }
  cairo_save(cr);
  applyStroke(cr, paint);
  cairo_set_fill_rule(cr, op.fillRule);
  cairo_set_antialias(cr, paint.isAntiAlias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  // A flat color already has its alpha in the source, so a separate factor is used for patterns
  // alone.
  const double alpha = patterned ? std::clamp(paint.color.a, 0.0, 1.0) : 1.0;
  auto coverage = [&] {
    op.addPath(cr);
    if (op.stroke) {
      cairo_stroke(cr);
    } else {
      cairo_fill(cr);
    }
  };
  if (detail::needsCoverageComposite(paint.blendMode)) {
    coverageComposite(
        cr, paint.blendMode, alpha, [&] { setPaintSource(cr, op, paint); }, coverage);
  } else {
    setPaintSource(cr, op, paint);
    cairo_set_operator(cr, detail::toCairoOperator(paint.blendMode));
    if (alpha < 1) {
      // Fill with a faded pattern: the shape as a clip, then a partial paint.
      op.addPath(cr);
      // Cairo's fill takes no alpha argument, so the shape becomes a clip for one faded paint. The
      // restore at the end removes that clip. Strokes with a faded pattern went through the layer
      // above.
      cairo_clip(cr);
      cairo_paint_with_alpha(cr, alpha);
    } else {
      coverage();
    }
  }
  cairo_restore(cr);
}

void Canvas::drawColor(Color c, BlendMode mode) {
  Paint p(c);
  p.blendMode = mode;
  drawPaint(p);
}

void Canvas::drawPaint(const Paint& paint) {
  Paint p = paint;
  p.style = PaintingStyle::fill;
  // The whole clip is covered, so there is no shape edge to blur, and a stroke style would have
  // nothing to outline.
  p.maskFilter.reset();
  DrawOp op;
  op.addPath = [](cairo_t* cr) {
    double x0, y0, x1, y1;
    // Measured when the path is built, so it matches whatever layer and transform are then
    // current. The extra unit on each side keeps antialiased edges out of view.
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    cairo_new_path(cr);
    cairo_rectangle(cr, x0 - 1, y0 - 1, x1 - x0 + 2, y1 - y0 + 2);
  };
  drawOp(*this, cr_, op, p);
}

void Canvas::drawLine(Offset a, Offset b, const Paint& paint) {
  DrawOp op;
  // A line has no area to fill, so it is stroked whatever the paint's style says.
  op.stroke = true;
  op.addPath = [a, b](cairo_t* cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, a.dx, a.dy);
    cairo_line_to(cr, b.dx, b.dy);
  };
  drawOp(*this, cr_, op, paint);
}

void Canvas::drawShape(const Path* path, const Paint& paint, bool forceStroke,
                       const std::string& cacheKey) {
  DrawOp op;
  op.cacheKey = cacheKey;
  op.stroke = forceStroke || paint.style == PaintingStyle::stroke;
  op.fillRule =
      path->fillType == PathFillType::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
  // Only the pointer is captured. The operation is drawn before this function returns, so the
  // caller's path just has to live for the length of the call.
  op.addPath = [path](cairo_t* cr) { path->addToCairo(cr); };
  drawOp(*this, cr_, op, paint);
}

namespace {
// The leading letter separates kinds of shape with equal numbers: a 100 by 40 rectangle is
// "R,100,40" and an oval of that size "O,100,40". Position is left out so that moved copies match.
std::string shapeKey(char kind, std::initializer_list<double> values) {
  std::string key(1, kind);
  char buf[32];
  for (double v : values) {
    std::snprintf(buf, sizeof buf, ",%.6g", v);
    key += buf;
  }
  return key;
}

// Only a blurred fill looks its shape up in the mask cache: the key is built for those alone,
// since formatting it costs more than drawing a plain rectangle.
bool wantsMaskKey(const Paint& paint) {
  return paint.maskFilter && paint.maskFilter->sigma > 0;
}
}  // namespace

void Canvas::drawRect(const Rect& r, const Paint& paint) {
  DrawOp op;
  if (wantsMaskKey(paint)) op.cacheKey = shapeKey('R', {r.width(), r.height()});
  op.stroke = paint.style == PaintingStyle::stroke;
  op.addPath = [r](cairo_t* cr) {
    cairo_new_path(cr);
    cairo_rectangle(cr, r.left, r.top, r.width(), r.height());
  };
  drawOp(*this, cr_, op, paint);
}

void Canvas::drawRRect(const RRect& rr, const Paint& paint) {
  Path p;
  p.addRRect(rr);
  if (!wantsMaskKey(paint)) {
    drawShape(&p, paint);
    return;
  }
  const RRect s = rr.scaleRadii();
  // Size alone does not identify a rounded rect, so both radii of every corner go into the key.
  drawShape(&p, paint, false,
            shapeKey('Q', {s.width(), s.height(), s.tlRadius.x, s.tlRadius.y, s.trRadius.x,
                           s.trRadius.y, s.brRadius.x, s.brRadius.y, s.blRadius.x, s.blRadius.y}));
}

void Canvas::drawDRRect(const RRect& outer, const RRect& inner, const Paint& paint) {
  Path p;
  p.addRRect(outer);
  p.addRRect(inner);
  // Even-odd turns the inner outline into a hole whichever way the two outlines run.
  p.fillType = PathFillType::evenOdd;
  drawShape(&p, paint);
}

void Canvas::drawOval(const Rect& r, const Paint& paint) {
  Path p;
  p.addOval(r);
  drawShape(&p, paint, false,
            wantsMaskKey(paint) ? shapeKey('O', {r.width(), r.height()}) : std::string());
}

void Canvas::drawCircle(Offset c, double radius, const Paint& paint) {
  drawOval(Rect::fromCircle(c, radius), paint);
}

void Canvas::drawArc(const Rect& oval, double startAngle, double sweepAngle, bool useCenter,
                     const Paint& paint) {
  Path p;
  if (useCenter) {
    // Starting at the center makes the arc join it with a straight line, and closing adds the
    // second edge, which yields a wedge. Without the center the arc begins a path of its own and
    // stays open.
    p.moveTo(oval.center().dx, oval.center().dy);
    p.arcTo(oval, startAngle, sweepAngle, false);
    p.close();
  } else {
    p.arcTo(oval, startAngle, sweepAngle, true);
  }
  drawShape(&p, paint);
}

void Canvas::drawPath(const Path& path, const Paint& paint) {
  drawShape(&path, paint);
}

void Canvas::drawPoints(PointMode mode, const std::vector<Offset>& points, const Paint& paint) {
  if (points.empty()) return;
  Paint p = paint;
  p.style = PaintingStyle::stroke;
  Path path;
  switch (mode) {
    case PointMode::points:
      // Each point is a zero-length stroke: a dot of the stroke width, square unless round.
      if (p.strokeCap == StrokeCap::butt) p.strokeCap = StrokeCap::square;
      for (Offset o : points) {
        path.moveTo(o.dx, o.dy);
        path.lineTo(o.dx, o.dy);
      }
      break;
    case PointMode::lines:
      // Points are taken in pairs, and a leftover one is ignored: five points give two segments.
      for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
        path.moveTo(points[i].dx, points[i].dy);
        path.lineTo(points[i + 1].dx, points[i + 1].dy);
      }
      break;
    case PointMode::polygon:
      // The outline is left open, so no segment joins the last point to the first.
      path.addPolygon(points, false);
      break;
  }
  // Stroking is forced in every mode, since these paths are lines and dots.
  drawShape(&path, p, true);
}

void Canvas::drawShadow(const Path& path, Color color, double elevation, bool transparentOccluder) {
  // The negated comparison also rejects a NaN elevation.
  if (!(elevation > 0) || !std::isfinite(elevation) || color.a <= 0 || path.isEmpty()) return;
  save();
  if (!transparentOccluder) {
    const cairo_fill_rule_t rule = cairo_get_fill_rule(cr_);
    path.addToCairo(cr_);
    // Together with the cover, the even-odd clip keeps the shadow out from under the shape. A
    // transparent occluder skips this, because the shadow would show through it.
    addClipCover(cr_);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr_);
    cairo_set_fill_rule(cr_, rule);
  }
  // Two soft fills make up the shadow. At elevation 10 the ambient one has sigma 5 and a fifth of
  // the color's alpha; the spot one has sigma 6, three tenths of the alpha, and sits 5 lower.
  Paint ambient(color.withOpacity(color.a * 0.2));
  ambient.maskFilter = MaskFilter::blur(BlurStyle::normal, elevation / 2);
  drawPath(path, ambient);
  Paint spot(color.withOpacity(color.a * 0.3));
  spot.maskFilter = MaskFilter::blur(BlurStyle::normal, elevation * 0.6);
  drawPath(path.shift(Offset(0, elevation * 0.5)), spot);
  restore();
}

void Canvas::drawImage(const Image& image, Offset topLeft, const Paint& paint) {
  const Rect src = Rect::fromLTWH(0, 0, image.width(), image.height());
  // The destination has the same size as the source, so one image unit covers one user unit.
  drawImageRect(image, src, src.shift(topLeft), paint);
}

void Canvas::drawImageRect(const Image& image, const Rect& src, const Rect& dst,
                           const Paint& paint) {
  if (src.isEmpty() || dst.isEmpty()) return;
  if (image.isVector()) {
    // Vectors are drawn, not sampled: stay sharp under any transform.
    const double sx = dst.width() / src.width(), sy = dst.height() / src.height();
    // Places the entire image so that `src` falls on `dst`. With src from 20 to 70 and dst from 0
    // to 100, the scale is 2, the left edge is at -40, and the clip below removes the rest.
    const Rect full = Rect::fromLTWH(dst.left - src.left * sx, dst.top - src.top * sy,
                                     image.width() * sx, image.height() * sy);
    // The vector renderer receives no paint, so opacity, blending and filters need a layer around
    // it; a plain paint avoids that cost.
    const bool plain = paint.color.a >= 1 && paint.blendMode == BlendMode::srcOver &&
                       !paint.colorFilter && !paint.imageFilter;
    if (!plain) {
      Paint layer;
      layer.color = Color(std::clamp(paint.color.a, 0.0, 1.0), 0, 0, 0);
      layer.blendMode = paint.blendMode;
      layer.colorFilter = paint.colorFilter;
      layer.imageFilter = paint.imageFilter;
      saveLayer(dst, layer);
    } else {
      save();
    }
    clipRect(dst);
    image.renderSvg(cr_, full);
    restore();
    return;
  }
  drawSurfaceRect(image.surface(), src, dst, paint);
}

void Canvas::drawSurface(cairo_surface_t* surface, const Rect& dst, const Paint& paint) {
  if (!surface) return;
  // The source size comes from cairo's image-surface getters, so the argument has to be an image
  // surface.
  drawSurfaceRect(surface,
                  Rect::fromLTWH(0, 0, cairo_image_surface_get_width(surface),
                                 cairo_image_surface_get_height(surface)),
                  dst, paint);
}

void Canvas::drawSurfaceRect(cairo_surface_t* surface, const Rect& src, const Rect& dst,
                             const Paint& paint) {
  if (!surface || dst.isEmpty() || src.isEmpty()) return;
  DrawOp op;
  op.addPath = [dst](cairo_t* cr) {
    cairo_new_path(cr);
    cairo_rectangle(cr, dst.left, dst.top, dst.width(), dst.height());
  };
  const cairo_filter_t filter = toFilter(paint.filterQuality);
  // Sample only inside the source rect: a sub-surface with padded edges keeps filtering
  // from bleeding in the neighbouring pixels of a sprite sheet or atlas.
  const int sw = cairo_image_surface_get_width(surface);
  const int sh = cairo_image_surface_get_height(surface);
  const Rect whole = Rect::fromLTWH(0, 0, sw, sh);
  // Rounded out to whole pixels and kept within the image: a source from 2.5 to 7.2 reads pixels 2
  // to 8. A source entirely outside the image draws nothing.
  const Rect area = src.roundOut().intersect(whole);
  if (area.isEmpty()) return;
  SurfaceRef sub;
  cairo_surface_t* sampled = surface;
  Rect local = src;
  if (area != whole) {
    // The handle is declared outside this block because `sampled` is a bare pointer that must stay
    // valid until the drawing is done.
    sub = SurfaceRef(cairo_surface_create_for_rectangle(surface, area.left, area.top, area.width(),
                                                        area.height()));
    sampled = sub.get();
    // Re-expressed relative to the sub-surface: a left edge of 2.5 in an area starting at 2
    // becomes 0.5.
    local = src.shift(-area.topLeft());
  }
  op.source = [this, sampled, src = local, dst, filter] {
    cairo_pattern_t* p = cairo_pattern_create_for_surface(sampled);
    // User space to image pixels: dst maps onto src.
    cairo_matrix_t m;
    // Cairo applies the last call first: subtract the dst origin, scale, add the src origin. With
    // dst starting at 10 and 100 wide, and src starting at 0 and 50 wide, user x 60 samples pixel
    // 25.
    cairo_matrix_init_translate(&m, src.left, src.top);
    cairo_matrix_scale(&m, src.width() / dst.width(), src.height() / dst.height());
    cairo_matrix_translate(&m, -dst.left, -dst.top);
    cairo_pattern_set_matrix(p, &m);
    cairo_pattern_set_filter(p, filter);
    // Pad, so that the image's edge pixels stay opaque when scaled.
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    cairo_set_source(cr_, p);
    // The context holds its own reference after cairo_set_source, so the local one can be
    // released.
    cairo_pattern_destroy(p);
  };
  Paint p = paint;
  // The image is a filled rectangle whatever style the caller's paint had, and its pixels take the
  // place of any shader.
  p.style = PaintingStyle::fill;
  p.shader = nullptr;
  drawOp(*this, cr_, op, p);
}

}  // namespace ui
