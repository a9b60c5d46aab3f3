/*
 * Puts off building a subtree until layout, when the size limits are known. The element installs a
 * callback on its render object; an update or rebuild of the element only marks that render
 * object, and the next layout calls back into the element, which runs the builder and reconciles
 * the result with its child. The render object then lays out whatever child it holds and takes its
 * size from it. The callback refers to the element, so it is set after the base mount and cleared
 * before the base unmount.
 */
#include "toolkit/widgets/layout_builder.h"

#include <exception>

#include "toolkit/rendering/proxy_box.h"

namespace ui {

namespace {

// Runs the element's build from inside its own layout, when the constraints changed or the
// element asked for a rebuild, then lays the child out like a proxy box.
class RenderLayoutBuilder : public RenderProxyBox {
 public:
  std::function<void(const BoxConstraints&)> callback;

  void markNeedsBuild() {
    needsBuild_ = true;
    markNeedsLayout();
  }

 protected:
  void performLayout() override {
    // With equal constraints and no request pending the builder is skipped and only the child is
    // laid out: a second pass at a width of 300 reuses the child, a pass at 200 builds again.
    if (callback && (needsBuild_ || !built_ || constraints() != builtFor_)) {
      // Cleared before the callback runs, so that a rebuild requested during the build is kept for
      // the next layout.
      needsBuild_ = false;
      built_ = true;
      builtFor_ = constraints();
      invokeLayoutCallback([&] { callback(constraints()); });
    }
    if (child()) {
      child()->layout(constraints(), true);
      setSize(constraints().constrain(child()->size()));
    } else {
      setSize(constraints().smallest());
    }
  }
  // Intrinsics would need the child the constraints have not built yet.
  double computeMinIntrinsicWidth(double) const override { return 0; }
  double computeMaxIntrinsicWidth(double) const override { return 0; }
  double computeMinIntrinsicHeight(double) const override { return 0; }
  double computeMaxIntrinsicHeight(double) const override { return 0; }

 private:
  bool needsBuild_ = true;
  bool built_ = false;
  BoxConstraints builtFor_;
};

RenderLayoutBuilder& renderOf(const RenderObjectElement& e) {
  return static_cast<RenderLayoutBuilder&>(e.renderObject());
}

}  // namespace

std::unique_ptr<Element> LayoutBuilder::createElement() const {
  return std::make_unique<LayoutBuilderElement>();
}

std::unique_ptr<RenderObject> LayoutBuilder::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderLayoutBuilder>();
}

void LayoutBuilderElement::mount(Element* parent, Slot slot) {
  RenderObjectElement::mount(parent, slot);
  renderOf(*this).callback = [this](const BoxConstraints& c) { rebuildWithConstraints(c); };
}

void LayoutBuilderElement::update(const WidgetRef& newWidget) {
  RenderObjectElement::update(newWidget);
  renderOf(*this).markNeedsBuild();
}

void LayoutBuilderElement::performRebuild() {
  // A dependency changed: the builder runs again at the next layout.
  renderOf(*this).markNeedsBuild();
  RenderObjectElement::performRebuild();
}

void LayoutBuilderElement::unmount() {
  // The callback captures this element and must not outlive it.
  renderOf(*this).callback = nullptr;
  RenderObjectElement::unmount();
}

void LayoutBuilderElement::rebuildWithConstraints(const BoxConstraints& constraints) {
  if (!owner()) return;
  owner()->buildScope([&] {
    WidgetRef built;
    // A builder that throws a standard exception or returns null still yields a widget, so the
    // error shows in the child's place and layout goes on.
    try {
      built = static_cast<const LayoutBuilder&>(widget()).builder()(*this, constraints);
    } catch (const std::exception& e) {
      reportFrameworkError("LayoutBuilder's builder failed: " + std::string(e.what()));
      built = make<ErrorWidget>(e.what());
    }
    if (!built) built = make<ErrorWidget>("LayoutBuilder built nothing");
    child_ = updateChild(std::move(child_), built, Slot{});
  });
}

void LayoutBuilderElement::visitChildren(const std::function<void(Element&)>& visitor) const {
  if (child_) visitor(*child_);
}

std::unique_ptr<Element> LayoutBuilderElement::forgetChild(Element& child) {
  // Ownership moves to the caller and leaves this element without a child; for an element that is
  // not the child the answer is null.
  if (child_.get() != &child) return nullptr;
  return std::move(child_);
}

void LayoutBuilderElement::insertRenderObjectChild(RenderObject& child, Slot) {
  if (auto* box = dynamic_cast<RenderBox*>(&child)) renderOf(*this).setChild(box);
}

void LayoutBuilderElement::moveRenderObjectChild(RenderObject&, Slot, Slot) {}

void LayoutBuilderElement::removeRenderObjectChild(RenderObject& child, Slot) {
  // Another child may have taken the place already, so the link is cleared only if it still points
  // at the one being removed.
  if (renderOf(*this).child() == &child) renderOf(*this).setChild(nullptr);
}

}  // namespace ui
