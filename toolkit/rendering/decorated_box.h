#pragma once

#include <memory>

#include "toolkit/foundation/text_direction.h"
#include "toolkit/painting/decoration.h"
#include "toolkit/rendering/render_box.h"

namespace ui {

enum class DecorationPosition { background, foreground };

// Paints a decoration behind or in front of its child. Hits on the decorated shape count as
// hits on this box.
class RenderDecoratedBox : public RenderProxyBox {
 public:
  explicit RenderDecoratedBox(std::shared_ptr<const Decoration> decoration,
                              DecorationPosition position = DecorationPosition::background,
                              TextDirection textDirection = TextDirection::ltr,
                              RenderBox* child = nullptr);
  const std::shared_ptr<const Decoration>& decoration() const { return decoration_; }
  void setDecoration(std::shared_ptr<const Decoration> d);
  void setPosition(DecorationPosition p);
  void setTextDirection(TextDirection d);
  void paint(PaintingContext& context, Offset offset) override;

 protected:
  bool hitTestSelf(Offset position) override;

 private:
  void paintDecoration(PaintingContext& context, Offset offset);

  std::shared_ptr<const Decoration> decoration_;
  DecorationPosition position_;
  TextDirection textDirection_;
};

}  // namespace ui
