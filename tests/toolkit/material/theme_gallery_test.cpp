// Renders every color role as a box, in the light and dark schemes of three seeds, and writes
// the page to /tmp/theme_gallery.png (or $AMBREL_THEME_GALLERY_PNG) for a person to look at.
// Labels join when text lands; the boxes keep the role table's order, four per family.

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

#include "toolkit/material/theme.h"
#include "toolkit/painting/box_border.h"
#include "toolkit/painting/box_decoration.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/container.h"
#include "toolkit/widgets/flex.h"
#include "toolkit/widgets/tester.h"

namespace ui {
namespace {

constexpr double kBox = 32, kGap = 4, kPad = 12;
constexpr int kColumns = 8;

// One box in the color of a role of the theme above it.
class RoleBox : public StatelessWidget {
 public:
  explicit RoleBox(ColorRole role) : StatelessWidget(nullptr), role_(role) {}
  WidgetRef build(BuildContext& context) const override {
    const ColorScheme& s = Theme::of(context).colorScheme;
    auto d = std::make_shared<BoxDecoration>();
    d->color = s.role(role_);
    d->borderRadius = BorderRadius::circular(6);
    // Outlined so that roles equal to the panel's surface still show their place.
    d->border = std::make_shared<Border>(Border::all(s.outlineVariant(), 1.0));
    return make<Container>(Container::Args{
        .decoration = d, .width = kBox, .height = kBox, .margin = EdgeInsets::all(kGap / 2)});
  }

 private:
  ColorRole role_;
};

// The boxes of one scheme on its own surface.
class SchemePanel : public StatelessWidget {
 public:
  SchemePanel() : StatelessWidget(nullptr) {}
  WidgetRef build(BuildContext& context) const override {
    WidgetList rows, row;
    for (const auto& info : colorRoles()) {
      row.push_back(make<RoleBox>(info.role));
      if (row.size() == kColumns)
        rows.push_back(make<Row>(Flex::Args{.children = std::exchange(row, {})}));
    }
    if (!row.empty()) rows.push_back(make<Row>(Flex::Args{.children = std::move(row)}));
    const ThemeData& theme = Theme::of(context);
    auto d = std::make_shared<BoxDecoration>();
    d->color = theme.colorScheme.surfaceContainerLow();
    d->borderRadius = BorderRadius::circular(12);
    return make<Container>(Container::Args{
        .padding = EdgeInsets::all(kPad),
        .decoration = d,
        .margin = EdgeInsets::all(10),
        .child = make<Column>(Flex::Args{.crossAxisAlignment = CrossAxisAlignment::start,
                                         .children = std::move(rows)})});
  }
};

// Where the box of `role` is drawn in the panel at (column, row) of the page.
Offset boxCenter(int panelColumn, int panelRow, ColorRole role) {
  const double panelW = kColumns * (kBox + kGap) + 2 * kPad + 20;
  const double panelH = 6 * (kBox + kGap) + 2 * kPad + 20;
  const int i = static_cast<int>(role);
  return {
      20 + panelColumn * panelW + 10 + kPad + (i % kColumns) * (kBox + kGap) + kGap / 2 + kBox / 2,
      20 + panelRow * panelH + 10 + kPad + (i / kColumns) * (kBox + kGap) + kGap / 2 + kBox / 2};
}

TEST(ThemeGallery, EveryRoleOfThreeSeedsInLightAndDark) {
  const std::uint32_t seeds[] = {0xFF2196F3u, 0xFF6750A4u, 0xFFFF9800u};
  std::vector<ThemeData> themes;
  WidgetList pageRows;
  for (Brightness b : {Brightness::light, Brightness::dark}) {
    WidgetList panels;
    for (std::uint32_t seed : seeds) {
      themes.emplace_back(ThemeData::Options{.seed = Color(seed), .brightness = b});
      panels.push_back(make<Theme>(themes.back(), make<SchemePanel>()));
    }
    pageRows.push_back(make<Row>(Flex::Args{.crossAxisAlignment = CrossAxisAlignment::start,
                                            .children = std::move(panels)}));
  }
  WidgetTester tester(Size(1280, 720));
  tester.pumpWidget(make<Container>(Container::Args{
      .padding = EdgeInsets::all(20),
      .color = Color(0xFFE8E8E8u),
      .child = make<Column>(Flex::Args{.crossAxisAlignment = CrossAxisAlignment::start,
                                       .children = std::move(pageRows)})}));
  const char* path = std::getenv("AMBREL_THEME_GALLERY_PNG");
  ASSERT_TRUE(tester.writeFramePng(path ? path : "/tmp/theme_gallery.png"));

  for (int panel = 0; panel < 6; ++panel) {
    const ColorScheme& s = themes[panel].colorScheme;
    for (ColorRole role :
         {ColorRole::primary, ColorRole::onPrimaryContainer, ColorRole::tertiaryFixed,
          ColorRole::surfaceContainerHighest, ColorRole::inversePrimary}) {
      EXPECT_EQ(tester.pixelAt(boxCenter(panel % 3, panel / 3, role)), s.role(role))
          << "panel " << panel << " role " << colorRoles()[std::size_t(role)].camelName;
    }
  }
}

}  // namespace
}  // namespace ui
