// Renders every button look in the light and dark themes, enabled, hovered, pressed and
// disabled, and writes the page to /tmp/buttons_gallery.png (or $AMBREL_BUTTONS_GALLERY_PNG)
// for a person to look at. Icons are drawn as dots in the icon color and size the button gives.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "toolkit/cupertino/button.h"
#include "toolkit/material/buttons.h"
#include "toolkit/material/floating_action_button.h"
#include "toolkit/material/icon_button.h"
#include "toolkit/material/material.h"
#include "toolkit/material/theme.h"
#include "toolkit/painting/box_decoration.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/container.h"
#include "toolkit/widgets/flex.h"
#include "toolkit/widgets/icon_theme.h"
#include "toolkit/widgets/tester.h"
#include "toolkit/widgets/text.h"

namespace ui {
namespace {

// Takes its color and size from the icon theme around it, so the picture shows what each button
// passes down to its icon.
class Dot : public StatelessWidget {
 public:
  Dot() : StatelessWidget(nullptr) {}
  WidgetRef build(BuildContext& context) const override {
    const IconThemeData icons = IconTheme::of(context);
    const double size = icons.size.value_or(24);
    auto d = std::make_shared<BoxDecoration>();
    d->color = icons.color.value_or(Color::black());
    d->shape = BoxShape::circle;
    // The padding and the circle add up to the full icon size, so the button's layout is that of a
    // real icon: for 24, 3.6 + 16.8 + 3.6 = 24.
    return make<Padding>(EdgeInsets::all(size * 0.15),
                         make<SizedBox>(size * 0.7, size * 0.7, make<DecoratedBox>(d)));
  }
};

// `pressed` is built just like `enabled`; the test presses those buttons with real gestures once
// the page is laid out.
enum class Cell { enabled, hovered, pressed, disabled };

using Maker = std::function<WidgetRef(Cell)>;

// A button without `onPressed` is disabled, so that cell leaves the handler unset. Hover is forced
// through `states` because one mouse could not hover a whole column at once.
ButtonStyleButton::Args argsFor(Cell cell, WidgetRef child) {
  ButtonStyleButton::Args a{.child = std::move(child)};
  if (cell != Cell::disabled) a.onPressed = [] {};
  if (cell == Cell::hovered) a.states = {WidgetState::hovered};
  return a;
}

// Returns factories and not widgets, since each look is built anew for four cells in two themes.
// The lambdas that use `label` capture it by copy, as they outlive this call.
std::vector<std::pair<const char*, Maker>> looks() {
  auto label = [] { return make<Text>("Label"); };
  return {
      {"Elevated", [=](Cell c) { return make<ElevatedButton>(argsFor(c, label())); }},
      {"Filled", [=](Cell c) { return make<FilledButton>(argsFor(c, label())); }},
      {"Tonal", [=](Cell c) { return make<FilledButton>(argsFor(c, label()), true); }},
      {"Outlined", [=](Cell c) { return make<OutlinedButton>(argsFor(c, label())); }},
      {"Text", [=](Cell c) { return make<TextButton>(argsFor(c, label())); }},
      {"Icon + label",
       [=](Cell c) { return FilledButton::icon(argsFor(c, nullptr), make<Dot>(), label()); }},
      {"Icon buttons",
       [](Cell c) {
         WidgetList row;
         for (auto v : {IconButtonVariant::standard, IconButtonVariant::filled,
                        IconButtonVariant::filledTonal, IconButtonVariant::outlined}) {
           // An empty optional makes a button that is not a toggle, and `true` a selected one.
           // `!selected` asks whether the optional is empty, not whether it holds false, so the
           // plain standard button is left out and the row has 1 + 3 × 2 = 7 buttons.
           for (std::optional<bool> selected : {std::optional<bool>(), std::optional<bool>(true)}) {
             if (!selected && v == IconButtonVariant::standard) continue;
             IconButton::Args a{.variant = v, .icon = make<Dot>(), .isSelected = selected};
             if (c != Cell::disabled) a.onPressed = [] {};
             if (c == Cell::hovered) a.states = {WidgetState::hovered};
             row.push_back(make<IconButton>(std::move(a)));
           }
         }
         return make<Row>(Row::Args{
             .mainAxisSize = MainAxisSize::min, .spacing = 4, .children = std::move(row)});
       }},
      {"FABs",
       [](Cell c) {
         WidgetList row;
         for (auto size : {FloatingActionButtonSize::small, FloatingActionButtonSize::regular,
                           FloatingActionButtonSize::extended}) {
           // The extended kind is the one that gets a label; the others pass null and show the dot
           // alone.
           FloatingActionButton::Args a{.size = size,
                                        .child = make<Dot>(),
                                        .label = size == FloatingActionButtonSize::extended
                                                     ? make<Text>("Create")
                                                     : nullptr};
           if (c != Cell::disabled) a.onPressed = [] {};
           if (c == Cell::hovered) a.states = {WidgetState::hovered};
           row.push_back(make<FloatingActionButton>(std::move(a)));
         }
         return make<Row>(Row::Args{
             .mainAxisSize = MainAxisSize::min, .spacing = 8, .children = std::move(row)});
       }},
      {"iOS",
       [](Cell c) {
         WidgetList row;
         for (auto look : {CupertinoButtonLook::plain, CupertinoButtonLook::filled,
                           CupertinoButtonLook::tinted}) {
           // No `states` are passed here, so the hovered cell is built like the enabled one.
           CupertinoButton::Args a{
               .look = look, .size = CupertinoButtonSize::medium, .child = make<Text>("Go")};
           if (c != Cell::disabled) a.onPressed = [] {};
           row.push_back(make<CupertinoButton>(std::move(a)));
         }
         return make<Row>(Row::Args{
             .mainAxisSize = MainAxisSize::min, .spacing = 4, .children = std::move(row)});
       }},
  };
}

WidgetRef panel(const ThemeData& theme) {
  WidgetList rows;
  for (auto& [name, maker] : looks()) {
    // The name column and four cells take 90 + 4 × 330 = 1410 pixels, and the panel's padding adds
    // 24. That makes 1434, which fits the test's 1440-pixel page; widen a cell and the page must
    // grow too.
    WidgetList cells{make<SizedBox>(90.0, std::nullopt, make<Text>(name))};
    for (Cell c : {Cell::enabled, Cell::hovered, Cell::pressed, Cell::disabled}) {
      WidgetRef cell = maker(c);
      // The same key marks this cell in each row of both panels, so one finder reaches the whole
      // pressed column.
      if (c == Cell::pressed) cell = make<KeyedSubtree>(cell, valueKey<std::string>("pressed"));
      // Align loosens the fixed 330 width, so the button keeps its natural size and is not
      // stretched across the cell.
      cells.push_back(
          make<SizedBox>(330.0, std::nullopt, make<Align>(Alignment::centerLeft(), cell)));
    }
    rows.push_back(make<Row>(Row::Args{.children = std::move(cells)}));
  }
  return make<Theme>(
      theme, make<Container>(Container::Args{
                 .padding = EdgeInsets::all(12),
                 .color = theme.colorScheme.surface(),
                 .child = make<Column>(Column::Args{.mainAxisSize = MainAxisSize::min,
                                                    .crossAxisAlignment = CrossAxisAlignment::start,
                                                    .spacing = 10,
                                                    .children = std::move(rows)})}));
}

TEST(ButtonsGallery, EveryLookInEveryStateInLightAndDark) {
  WidgetTester tester(Size(1440, 1000));
  tester.pumpWidget(make<Column>(
      Column::Args{.crossAxisAlignment = CrossAxisAlignment::start,
                   .children = {panel(ThemeData::light()), panel(ThemeData::dark())}}));
  // Press the middle of every button in the pressed column, each with its own finger.
  std::vector<TestGesture> fingers;
  // Looks for `Material` below the marked cells, so what gets pressed is the button surface
  // itself. The elements are collected before the first press.
  for (Element* e : tester.elements(find::descendant(find::byKey(valueKey<std::string>("pressed")),
                                                     find::byType<Material>()))) {
    // Matches by address, because type and key are shared by many buttons and would not single out
    // this one.
    const Rect r =
        tester.getRect(find::byElementPredicate([e](const Element& x) { return &x == e; }));
    fingers.push_back(tester.startGesture(r.center()));
  }
  // Gives the press effects time to spread before the frame is written, while all the fingers are
  // still down.
  tester.pump(std::chrono::milliseconds(400));
  const char* path = std::getenv("AMBREL_BUTTONS_GALLERY_PNG");
  ASSERT_TRUE(tester.writeFramePng(path ? path : "/tmp/buttons_gallery.png"));
  // Without this check, a finder that matched nothing would still write a picture, with no button
  // in it pressed.
  EXPECT_GT(fingers.size(), 10u);
  // The fingers lift after the picture is taken; settling then runs the release animations, so
  // errors they raise are caught below.
  for (TestGesture& g : fingers) g.up();
  tester.pumpAndSettle();
  EXPECT_TRUE(tester.errors().empty());
}

}  // namespace
}  // namespace ui
