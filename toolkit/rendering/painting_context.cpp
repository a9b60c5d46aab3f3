/*
 * Turns a paint walk over render objects into a tree of layers. Drawing goes through a cairo
 * recording that starts on demand; when a layer has to go in, the open recording is closed and
 * appended first, so the container's children stay in paint order. Repaint boundaries record into
 * their own layer through a fresh context, while other children draw into the current picture.
 * Clips and transforms choose between a nested layer and canvas state, and the canvas route uses
 * the generation counter to tell whether its saved state still exists once the painter returns.
 */
#include "toolkit/rendering/painting_context.h"

#include <cairo.h>

#include "toolkit/rendering/pipeline_owner.h"
#include "toolkit/rendering/render_object.h"

namespace ui {

// The container is held by reference and receives pictures as late as the destructor, so it must
// outlive this context.
PaintingContext::PaintingContext(ContainerLayer& containerLayer, const Rect& estimatedBounds)
    : containerLayer_(containerLayer), estimatedBounds_(estimatedBounds) {}

PaintingContext::~PaintingContext() {
  stopRecordingIfNeeded();
}

// An existing layer is emptied and refilled rather than replaced, so a parent that already holds
// it gets the new content. The owner hears of the repaint while the old children are still in
// place.
void PaintingContext::repaintCompositedChild(RenderObject* child) {
  if (child->layer_ == nullptr) {
    child->layer_ = std::make_shared<OffsetLayer>();
  } else {
    if (child->owner_ != nullptr) child->owner_->willRepaint(child->layer_);
    child->layer_->removeAllChildren();
  }
  if (child->owner_ != nullptr) ++child->owner_->stats_.layersRepainted;
  PaintingContext context(*child->layer_, child->paintBounds());
  // Painted at the origin because the child's position lives in the layer's own offset. A boundary
  // that only moves can therefore keep its recording.
  child->paintWithContext(context, Offset());
  context.stopRecordingIfNeeded();
}

void PaintingContext::startRecording() {
  // Unbounded: children may paint outside their parent (shadows, overflow), and the picture
  // is replayed as vectors at whatever pixel ratio it is composited.
  ++generation_;
  recording_ = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  cr_ = cairo_create(recording_);
  canvas_ = std::make_unique<Canvas>(cr_);
}

Canvas& PaintingContext::canvas() {
  if (canvas_ == nullptr) startRecording();
  return *canvas_;
}

void PaintingContext::stopRecordingIfNeeded() {
  if (canvas_ == nullptr) return;
  // The canvas must go before the cairo context, since closing it still issues restores on that
  // context.
  canvas_.reset();  // restores what a painter left open
  cairo_destroy(cr_);
  cr_ = nullptr;
  cairo_surface_flush(recording_);
  // The picture is handed over before this context drops its own reference to the surface.
  // Clearing the pointers afterwards lets a second stop return early and the next canvas() start
  // afresh.
  containerLayer_.append(std::make_shared<PictureLayer>(recording_, estimatedBounds_));
  cairo_surface_destroy(recording_);
  recording_ = nullptr;
}

void PaintingContext::appendLayer(std::shared_ptr<Layer> layer) {
  // What was drawn so far must enter the container first; otherwise it would end up above the
  // layer it was painted before.
  stopRecordingIfNeeded();
  containerLayer_.append(std::move(layer));
}

void PaintingContext::paintChild(RenderObject* child, Offset offset) {
  if (child == nullptr) return;
  // Without a boundary the child shares this context, so its drawing lands in the same picture as
  // its parent's.
  if (!child->isRepaintBoundary()) {
    child->paintWithContext(*this, offset);
    return;
  }
  stopRecordingIfNeeded();
  // A clean boundary with a layer skips the recording, and only its offset is updated before the
  // layer is appended again.
  if (child->needsPaint() || child->layer_ == nullptr) repaintCompositedChild(child);
  child->layer_->setOffset(offset);
  appendLayer(child->layer_);
}

void PaintingContext::addLayer(std::shared_ptr<Layer> layer) {
  appendLayer(std::move(layer));
}

// The layer is attached while still empty and filled through a nested context afterwards. This
// context has no open picture at that point, so later drawing here starts a new one above the
// layer.
void PaintingContext::pushLayer(std::shared_ptr<ContainerLayer> layer, const Painter& painter,
                                Offset offset, std::optional<Rect> childPaintBounds) {
  // Effect layers are rebuilt on every paint of their boundary: start from an empty one.
  layer->removeAllChildren();
  appendLayer(layer);
  PaintingContext child(*layer, childPaintBounds.value_or(estimatedBounds_));
  painter(child, offset);
  // Closes the nested context's last picture, so the layer is complete before the caller goes on.
  child.stopRecordingIfNeeded();
}

void PaintingContext::pushClipRect(bool needsCompositing, Offset offset, const Rect& clipRect,
                                   const Painter& painter, Clip clipBehavior) {
  if (clipBehavior == Clip::none) {
    painter(*this, offset);
    return;
  }
  // The clip arrives in the painter's own coordinates and is moved along with it: a 50 by 50 rect
  // at 0,0 with offset 10,20 covers 10,20 to 60,70.
  const Rect offsetClip = clipRect.shift(offset);
  if (needsCompositing) {
    pushLayer(std::make_shared<ClipRectLayer>(offsetClip, clipBehavior), painter, offset,
              offsetClip);
    return;
  }
  Canvas& c = canvas();
  // Taken after canvas() has made sure a picture is open, so it identifies the picture that
  // receives the save below.
  const std::uint64_t generation = generation_;
  c.save();
  c.clipRect(offsetClip, ClipOp::intersect, clipBehavior != Clip::hardEdge);
  // The content is gathered in a group and the clip applied once to the result, instead of to each
  // drawing call. This adds a second level to undo.
  if (clipBehavior == Clip::antiAliasWithSaveLayer) c.saveLayer(offsetClip, Paint());
  painter(*this, offset);
  // Also guards the canvas reference, which dangles once its picture has ended. If the save was
  // made in generation 1 and the painter pushed a layer and then drew again, the counter reads 2
  // and both restores are skipped.
  if (stillRecording(generation)) {
    if (clipBehavior == Clip::antiAliasWithSaveLayer) c.restore();
    c.restore();
  }
}

// The rounded shape does the cutting, while the bounds only size the save layer or serve as the
// paint estimate of the nested context.
void PaintingContext::pushClipRRect(bool needsCompositing, Offset offset, const Rect& bounds,
                                    const RRect& clipRRect, const Painter& painter,
                                    Clip clipBehavior) {
  if (clipBehavior == Clip::none) {
    painter(*this, offset);
    return;
  }
  const RRect offsetClip = clipRRect.shift(offset);
  const Rect offsetBounds = bounds.shift(offset);
  if (needsCompositing) {
    pushLayer(std::make_shared<ClipRRectLayer>(offsetClip, clipBehavior), painter, offset,
              offsetBounds);
    return;
  }
  Canvas& c = canvas();
  const std::uint64_t generation = generation_;
  c.save();
  c.clipRRect(offsetClip, clipBehavior != Clip::hardEdge);
  if (clipBehavior == Clip::antiAliasWithSaveLayer) c.saveLayer(offsetBounds, Paint());
  painter(*this, offset);
  if (stillRecording(generation)) {
    // The inner restore composites the group while the clip is still active; the outer one then
    // removes the clip.
    if (clipBehavior == Clip::antiAliasWithSaveLayer) c.restore();
    c.restore();
  }
}

void PaintingContext::pushClipPath(bool needsCompositing, Offset offset, const Rect& bounds,
                                   const Path& clipPath, const Painter& painter,
                                   Clip clipBehavior) {
  if (clipBehavior == Clip::none) {
    painter(*this, offset);
    return;
  }
  // The shift is made on a copy, because the caller's path is const and stays in its own
  // coordinates.
  Path offsetClip;
  offsetClip.addPath(clipPath, offset);
  const Rect offsetBounds = bounds.shift(offset);
  if (needsCompositing) {
    pushLayer(std::make_shared<ClipPathLayer>(offsetClip, clipBehavior), painter, offset,
              offsetBounds);
    return;
  }
  Canvas& c = canvas();
  const std::uint64_t generation = generation_;
  c.save();
  c.clipPath(offsetClip, clipBehavior != Clip::hardEdge);
  if (clipBehavior == Clip::antiAliasWithSaveLayer) c.saveLayer(offsetBounds, Paint());
  painter(*this, offset);
  if (stillRecording(generation)) {
    if (clipBehavior == Clip::antiAliasWithSaveLayer) c.restore();
    c.restore();
  }
}

void PaintingContext::pushTransform(bool needsCompositing, Offset offset, const Matrix4& transform,
                                    const Painter& painter) {
  // Makes the offset the origin of the transform. With offset 10,20 and a scale of 2, the point
  // 10,20 stays put and 15,20 goes to 20,20.
  const Matrix4 effective = Matrix4::translation(offset.dx, offset.dy) * transform *
                            Matrix4::translation(-offset.dx, -offset.dy);
  if (needsCompositing) {
    pushLayer(std::make_shared<TransformLayer>(effective), painter, offset,
              effective.inverted() ? effective.inverted()->transformRect(estimatedBounds_)
                                   : estimatedBounds_);
    return;
  }
  Canvas& c = canvas();
  const std::uint64_t generation = generation_;
  c.save();
  c.transform(effective);
  painter(*this, offset);
  if (stillRecording(generation)) c.restore();
}

void PaintingContext::pushOpacity(Offset offset, double alpha, const Painter& painter) {
  // The offset goes to the layer, so the painter starts from zero; giving it to both would count
  // it twice.
  pushLayer(std::make_shared<OpacityLayer>(alpha, offset), painter, Offset());
}

void PaintingContext::pushColorFilter(Offset offset, const ColorFilter& filter,
                                      const Painter& painter) {
  pushLayer(std::make_shared<ColorFilterLayer>(filter), painter, offset);
}

void PaintingContext::pushImageFilter(Offset offset, std::shared_ptr<const ImageFilter> filter,
                                      const Painter& painter) {
  // As with opacity, the layer carries the offset and the painter starts from zero.
  pushLayer(std::make_shared<ImageFilterLayer>(std::move(filter), offset), painter, Offset());
}

void PaintingContext::pushBackdropFilter(Offset offset, std::shared_ptr<const ImageFilter> filter,
                                         BlendMode blendMode, const Painter& painter,
                                         std::optional<Rect> bounds) {
  pushLayer(std::make_shared<BackdropFilterLayer>(std::move(filter), blendMode, bounds), painter,
            offset);
}

void PaintingContext::pushShaderMask(Offset offset, std::shared_ptr<const Shader> shader,
                                     const Rect& maskRect, BlendMode blendMode,
                                     const Painter& painter) {
  pushLayer(std::make_shared<ShaderMaskLayer>(std::move(shader), maskRect, blendMode), painter,
            offset);
}

}  // namespace ui
