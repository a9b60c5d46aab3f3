#pragma once

// Children in a line (Row, Column) and the children that share its free space.

#include <optional>

#include "toolkit/rendering/flex.h"
#include "toolkit/widgets/basic.h"

namespace ui {

class Flex : public MultiChildRenderObjectWidget {
 public:
  struct Args {
    Axis direction = Axis::horizontal;
    MainAxisAlignment mainAxisAlignment = MainAxisAlignment::start;
    MainAxisSize mainAxisSize = MainAxisSize::max;
    CrossAxisAlignment crossAxisAlignment = CrossAxisAlignment::center;
    // Absent: the ambient Directionality.
    std::optional<TextDirection> textDirection = {};
    VerticalDirection verticalDirection = VerticalDirection::down;
    double spacing = 0;
    TextBaseline textBaseline = TextBaseline::alphabetic;
    Clip clipBehavior = Clip::hardEdge;
    WidgetList children = {};
    KeyRef key = {};
  };
  explicit Flex(Args args)
      : MultiChildRenderObjectWidget(args.children, args.key), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 protected:
  Flex(Args args, Axis direction) : Flex(withDirection(std::move(args), direction)) {}

 private:
  static Args withDirection(Args args, Axis direction) {
    args.direction = direction;
    return args;
  }
  Args args_;
};

class Row : public Flex {
 public:
  explicit Row(Args args) : Flex(std::move(args), Axis::horizontal) {}
  explicit Row(WidgetList children) : Row(Args{.children = std::move(children)}) {}
};

class Column : public Flex {
 public:
  explicit Column(Args args) : Flex(std::move(args), Axis::vertical) {}
  explicit Column(WidgetList children) : Column(Args{.children = std::move(children)}) {}
};

// A child of a Flex with a share of the free space: tight fills its share, loose may be
// smaller.
class Flexible : public ParentDataWidget {
 public:
  Flexible(WidgetRef child, int flex = 1, FlexFit fit = FlexFit::loose, KeyRef key = nullptr)
      : ParentDataWidget(std::move(child), std::move(key)), flex_(flex), fit_(fit) {}
  int flex() const { return flex_; }
  FlexFit fit() const { return fit_; }
  bool applyParentData(RenderObject& renderObject) const override;

 private:
  int flex_;
  FlexFit fit_;
};

class Expanded : public Flexible {
 public:
  explicit Expanded(WidgetRef child, int flex = 1, KeyRef key = nullptr)
      : Flexible(std::move(child), flex, FlexFit::tight, std::move(key)) {}
};

// Empty room that takes a share of a Flex's free space.
class Spacer : public StatelessWidget {
 public:
  explicit Spacer(int flex = 1, KeyRef key = nullptr) : StatelessWidget(std::move(key)), flex_(flex) {}
  WidgetRef build(BuildContext& context) const override;

 private:
  int flex_;
};

}  // namespace ui
