#pragma once

// Widgets that configure render objects: the element creates the render object once, updates
// it when a matching widget replaces the old one, and links it below the render object of
// the nearest render-object ancestor element.

#include <memory>
#include <typeinfo>
#include <vector>

#include "toolkit/rendering/container_box.h"
#include "toolkit/rendering/render_box.h"
#include "toolkit/widgets/framework.h"

namespace ui {

class ParentDataElement;

class RenderObjectWidget : public Widget {
 public:
  using Widget::Widget;
  virtual std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const = 0;
  virtual void updateRenderObject(BuildContext& context, RenderObject& renderObject) const {
    (void)context;
    (void)renderObject;
  }
  virtual void didUnmountRenderObject(RenderObject& renderObject) const { (void)renderObject; }
};

class RenderObjectElement : public Element {
 public:
  ~RenderObjectElement() override;
  RenderObject* ownRenderObject() const override { return renderObject_; }
  RenderObject& renderObject() const { return *renderObject_; }

  void mount(Element* parent, Slot slot) override;
  void update(const WidgetRef& newWidget) override;

  // Child render objects below this element's render object.
  virtual void insertRenderObjectChild(RenderObject& child, Slot slot) = 0;
  virtual void moveRenderObjectChild(RenderObject& child, Slot oldSlot, Slot newSlot) = 0;
  virtual void removeRenderObjectChild(RenderObject& child, Slot slot) = 0;

 protected:
  void performRebuild() override;
  void updateSlot(Slot slot) override;
  void attachRenderObject(Slot slot) override;
  void detachRenderObject() override;
  void unmount() override;
  // Creates the render object this element shows; the root element overrides it to adopt a
  // render object that outlives the tree (the view).
  virtual RenderObject* obtainRenderObject();
  const RenderObjectWidget& renderObjectWidget() const {
    return static_cast<const RenderObjectWidget&>(widget());
  }

 private:
  friend class ParentDataElement;
  RenderObjectElement* findAncestorRenderObjectElement() const;
  void applyParentDataFromAncestors();

  RenderObject* renderObject_ = nullptr;
  std::unique_ptr<RenderObject> ownedRenderObject_;
  RenderObjectElement* ancestorRenderObjectElement_ = nullptr;
};

// ---- Leaf ---------------------------------------------------------------------------------

class LeafRenderObjectWidget : public RenderObjectWidget {
 public:
  using RenderObjectWidget::RenderObjectWidget;
  std::unique_ptr<Element> createElement() const override;
};

class LeafRenderObjectElement : public RenderObjectElement {
 public:
  void visitChildren(const std::function<void(Element&)>&) const override {}
  void insertRenderObjectChild(RenderObject&, Slot) override {}
  void moveRenderObjectChild(RenderObject&, Slot, Slot) override {}
  void removeRenderObjectChild(RenderObject&, Slot) override {}

 protected:
  std::unique_ptr<Element> forgetChild(Element&) override { return nullptr; }
};

// ---- Single child -------------------------------------------------------------------------

// The render object must be a RenderBoxWithChild (proxy and shifted boxes are).
class SingleChildRenderObjectWidget : public RenderObjectWidget {
 public:
  explicit SingleChildRenderObjectWidget(WidgetRef child = nullptr, KeyRef key = nullptr)
      : RenderObjectWidget(std::move(key)), child_(std::move(child)) {}
  const WidgetRef& child() const { return child_; }
  std::unique_ptr<Element> createElement() const override;

 private:
  WidgetRef child_;
};

class SingleChildRenderObjectElement : public RenderObjectElement {
 public:
  void mount(Element* parent, Slot slot) override;
  void update(const WidgetRef& newWidget) override;
  void visitChildren(const std::function<void(Element&)>& visitor) const override;
  void insertRenderObjectChild(RenderObject& child, Slot slot) override;
  void moveRenderObjectChild(RenderObject& child, Slot oldSlot, Slot newSlot) override;
  void removeRenderObjectChild(RenderObject& child, Slot slot) override;

 protected:
  std::unique_ptr<Element> forgetChild(Element& child) override;

 private:
  std::unique_ptr<Element> child_;
};

// ---- Multiple children --------------------------------------------------------------------

class MultiChildRenderObjectWidget : public RenderObjectWidget {
 public:
  explicit MultiChildRenderObjectWidget(WidgetList children = {}, KeyRef key = nullptr)
      : RenderObjectWidget(std::move(key)), children_(std::move(children)) {}
  const WidgetList& children() const { return children_; }
  // The render object must be a RenderBoxContainer.
  std::unique_ptr<Element> createElement() const override;

 private:
  WidgetList children_;
};

class MultiChildRenderObjectElement : public RenderObjectElement {
 public:
  void mount(Element* parent, Slot slot) override;
  void update(const WidgetRef& newWidget) override;
  void visitChildren(const std::function<void(Element&)>& visitor) const override;
  void insertRenderObjectChild(RenderObject& child, Slot slot) override;
  void moveRenderObjectChild(RenderObject& child, Slot oldSlot, Slot newSlot) override;
  void removeRenderObjectChild(RenderObject& child, Slot slot) override;
  const std::vector<std::unique_ptr<Element>>& children() const { return children_; }

 protected:
  std::unique_ptr<Element> forgetChild(Element& child) override;
  // Reconciles the children with `widgets`: both ends first, then by key in the middle.
  std::vector<std::unique_ptr<Element>> updateChildren(
      std::vector<std::unique_ptr<Element>> oldChildren, const WidgetList& widgets);

 private:
  RenderBoxContainer* container();
  std::vector<std::unique_ptr<Element>> children_;
};

// ---- Parent data --------------------------------------------------------------------------

// Writes data into the parent data of the render object below it (a flex factor, a stack
// position) for the enclosing render object to read.
class ParentDataWidget : public ProxyWidget {
 public:
  using ProxyWidget::ProxyWidget;
  std::unique_ptr<Element> createElement() const override;
  // Returns true when something changed (the parent then lays out again).
  virtual bool applyParentData(RenderObject& renderObject) const = 0;
};

class ParentDataElement : public ProxyElement {
 public:
  // Applies the widget to the render objects directly below this element.
  void applyToRenderObjects();

 protected:
  void updated(const ProxyWidget& oldWidget) override;
};

// A red box shown in place of a subtree whose build failed.
class ErrorWidget : public LeafRenderObjectWidget {
 public:
  explicit ErrorWidget(std::string message) : message_(std::move(message)) {}
  const std::string& message() const { return message_; }
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;

 private:
  std::string message_;
};

}  // namespace ui
