#include <gtest/gtest.h>

#include "toolkit/painting/box_decoration.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/flex.h"
#include "toolkit/widgets/tester.h"

namespace ui {
namespace {

// One cell of the grid: a bar whose width the test changes through the state.
class Leaf : public StatefulWidget {
 public:
  using StatefulWidget::StatefulWidget;
  std::unique_ptr<StateBase> createState() const override;
};

class LeafState : public State<Leaf> {
 public:
  double width = 4;
  WidgetRef build(BuildContext&) override {
    auto d = std::make_shared<BoxDecoration>();
    d->color = Color::fromARGB32(0xFF3366CC);
    return make<Align>(Alignment::topLeft(),
                       make<SizedBox>(width, 4.0, make<DecoratedBox>(d)));
  }
};

std::unique_ptr<StateBase> Leaf::createState() const { return std::make_unique<LeafState>(); }

// 100 rows of 100 cells, each row in a repaint boundary, each cell a tight box around a
// leaf: more than 20,000 widgets, 40,000 render objects.
WidgetRef grid() {
  WidgetList rows;
  for (int r = 0; r < 100; ++r) {
    WidgetList cells;
    for (int c = 0; c < 100; ++c) {
      cells.push_back(make<SizedBox>(10.0, 6.0, make<Leaf>(valueKey(r * 100 + c))));
    }
    rows.push_back(make<RepaintBoundary>(make<Row>(cells)));
  }
  return make<Column>(rows);
}

TEST(RebuildScopeTest, OneLeafOfALargeTreeRebuildsLaysOutAndRepaintsOnlyWithinItsBoundaries) {
  WidgetTester tester(Size(1000, 600));
  tester.pumpWidget(grid());
  ASSERT_EQ(tester.count(find::byType<Leaf>()), 10000u);

  auto& owner = tester.binding().buildOwner();
  auto& pipeline = tester.binding().pipelineOwner();
  auto& leaf = tester.state<LeafState>(find::byKey(valueKey(4242)));
  std::uint64_t rebuilds = owner.rebuildCount();
  pipeline.resetStats();

  leaf.setState([&] { leaf.width = 9; });
  tester.pump();

  EXPECT_EQ(owner.rebuildCount() - rebuilds, 1u);
  // The align, the bar and its decoration; the tight cell stops the layout there.
  EXPECT_EQ(pipeline.stats().layouts, 3u);
  // Only that row's layer is re-recorded (its 100 cells of 4 render objects at most); the
  // other 99 rows reuse theirs.
  EXPECT_EQ(pipeline.stats().layersRepainted, 1u);
  EXPECT_GT(pipeline.stats().paints, 0u);
  EXPECT_LE(pipeline.stats().paints, 402u);
  EXPECT_EQ(tester.getSize(find::descendant(find::byKey(valueKey(4242)),
                                            find::byType<DecoratedBox>())),
            Size(9, 4));

  // An idle tree schedules nothing and does no work.
  pipeline.resetStats();
  rebuilds = owner.rebuildCount();
  EXPECT_FALSE(tester.hasScheduledFrame());
  tester.pump(milliseconds(100));
  EXPECT_EQ(owner.rebuildCount(), rebuilds);
  EXPECT_EQ(pipeline.stats().layouts, 0u);
  EXPECT_EQ(pipeline.stats().paints, 0u);
}

}  // namespace
}  // namespace ui
