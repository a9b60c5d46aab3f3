#pragma once

// Children on top of each other; positioned children place themselves by their edges.

#include <optional>

#include "toolkit/rendering/stack.h"
#include "toolkit/widgets/basic.h"

namespace ui {

class Stack : public MultiChildRenderObjectWidget {
 public:
  struct Args {
    AlignmentGeometry alignment = AlignmentDirectional::topStart();
    std::optional<TextDirection> textDirection = {};  // absent: the ambient direction
    StackFit fit = StackFit::loose;
    Clip clipBehavior = Clip::hardEdge;
    WidgetList children = {};
    KeyRef key = {};
  };
  explicit Stack(Args args)
      : MultiChildRenderObjectWidget(args.children, args.key), args_(std::move(args)) {}
  explicit Stack(WidgetList children) : Stack(Args{.children = std::move(children)}) {}
  const Args& args() const { return args_; }
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 protected:
  Args args_;
};

// Shows only the child at `index` (none when absent), keeping the others alive; sized like
// a stack of all of them.
class IndexedStack : public Stack {
 public:
  IndexedStack(std::optional<int> index, Args args) : Stack(std::move(args)), index_(index) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 private:
  std::optional<int> index_;
};

// A child of a Stack placed by any of its edges and size.
class Positioned : public ParentDataWidget {
 public:
  struct Args {
    std::optional<double> left = {}, top = {}, right = {}, bottom = {}, width = {},
                          height = {};
    WidgetRef child = {};
    KeyRef key = {};
  };
  explicit Positioned(Args args)
      : ParentDataWidget(args.child, args.key), args_(std::move(args)) {}
  // Fills the stack, inset by the given distances.
  static std::shared_ptr<const Positioned> fill(WidgetRef child, double left = 0, double top = 0,
                                                double right = 0, double bottom = 0);
  const Args& args() const { return args_; }
  bool applyParentData(RenderObject& renderObject) const override;

 private:
  Args args_;
};

}  // namespace ui
