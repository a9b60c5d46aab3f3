#include "toolkit/painting/shader_mask.h"

#include "toolkit/painting/canvas.h"

namespace ui {

void paintShaderMask(Canvas& canvas, const Rect& bounds, const Shader& shader, BlendMode mode,
                     const std::function<void(Canvas&)>& child) {
  canvas.saveLayer(bounds, Paint());
  if (child) child(canvas);
  Paint mask;
  // The caller keeps the shader alive for the call: borrow it without owning.
  mask.shader = std::shared_ptr<const Shader>(std::shared_ptr<const Shader>(), &shader);
  mask.blendMode = mode;
  canvas.drawRect(bounds, mask);
  canvas.restore();
}

}  // namespace ui
