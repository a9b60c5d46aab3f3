/*
 * The widget carries just the builder callback and creates the two objects that do the work: a
 * render object that notices when constraints change, and an element that runs the builder and
 * owns the resulting child. The builder therefore does not run when the widget is created or
 * updated, but in the layout that follows.
 */
#pragma once

// Builds its child from the constraints it receives, during layout.

#include <functional>

#include "toolkit/rendering/box_constraints.h"
#include "toolkit/widgets/render_object_widget.h"

namespace ui {

class LayoutBuilder : public RenderObjectWidget {
 public:
  using Builder = std::function<WidgetRef(BuildContext&, const BoxConstraints&)>;
  explicit LayoutBuilder(Builder builder, KeyRef key = nullptr)
      : RenderObjectWidget(std::move(key)), builder_(std::move(builder)) {}
  const Builder& builder() const { return builder_; }
  std::unique_ptr<Element> createElement() const override;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;

 private:
  Builder builder_;
};

class LayoutBuilderElement : public RenderObjectElement {
 public:
  void mount(Element* parent, Slot slot) override;
  void update(const WidgetRef& newWidget) override;
  void visitChildren(const std::function<void(Element&)>& visitor) const override;
  void insertRenderObjectChild(RenderObject& child, Slot slot) override;
  void moveRenderObjectChild(RenderObject& child, Slot oldSlot, Slot newSlot) override;
  void removeRenderObjectChild(RenderObject& child, Slot slot) override;

 protected:
  void performRebuild() override;
  void unmount() override;
  std::unique_ptr<Element> forgetChild(Element& child) override;

 private:
  // Called by the render object from within its layout, not by the element's own rebuild.
  void rebuildWithConstraints(const BoxConstraints& constraints);
  // Null until the first layout has run the builder.
  std::unique_ptr<Element> child_;
};

}  // namespace ui
