/*
 * Builds full-page widgets for the times without a page: a spinner with a fixed text, a bare
 * background, an error with a copy button, and a loading page that doubles as an error box. Each
 * takes its colours from the enclosing theme during build and fills the page with the scheme's
 * surface colour through fullPage(). Only the error screen keeps state, for the notice shown after
 * copying; the others are built afresh from their arguments and the theme.
 */
#include "client/src/widgets/screens.h"

#include <cmath>

#include "client/src/utils/icons.h"
#include "toolkit/foundation/clock.h"
#include "toolkit/material/theme.h"
#include "toolkit/painting/box_decoration.h"
#include "toolkit/rendering/custom_paint.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/container.h"
#include "toolkit/widgets/editing/clipboard.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/flex.h"
#include "toolkit/widgets/gesture_detector.h"
#include "toolkit/widgets/pointer_listener.h"
#include "toolkit/widgets/stack.h"
#include "toolkit/widgets/text.h"

namespace zorv {

namespace {

// The type scale's small body and medium title, until the theme carries its text theme.
ui::TextStyle bodySmall(const ui::ThemeData& theme) {
  return ui::TextStyle{.color = theme.colorScheme.onSurface(), .fontSize = 12};
}
ui::TextStyle titleMedium(const ui::ThemeData& theme) {
  return ui::TextStyle{.color = theme.colorScheme.onSurface(), .fontSize = 16, .fontWeight = 500};
}

// Draws a still, open ring. The colour is its only input, so shouldRepaint() compares nothing
// else; a new field that affects the drawing must be compared there too.
class SpinnerPainter : public ui::CustomPainter {
 public:
  explicit SpinnerPainter(ui::Color color) : color_(color) {}
  void paint(ui::Canvas& canvas, ui::Size size) override {
    ui::Paint paint = ui::Paint::stroke(color_, 3);
    paint.strokeCap = ui::StrokeCap::round;
    // The stroke is centred on the oval's edge, so half its width, 1.5, is taken off each side: at
    // 30 × 30 the oval is 27 × 27 and the 3-pixel line ends at the bounds.
    ui::Rect oval = ui::Rect::fromLTWH(1.5, 1.5, size.width - 3, size.height - 3);
    // The sweep of 1.5π is three quarters of a full turn, which leaves a quarter of the ring open.
    canvas.drawArc(oval, -M_PI / 2, M_PI * 1.5, false, paint);
  }
  bool shouldRepaint(const ui::CustomPainter& old) const override {
    return static_cast<const SpinnerPainter&>(old).color_ != color_;
  }

 private:
  ui::Color color_;
};

// `child` may be null, as it is for BlankScreen and for a LoadingPage with nothing to show; only
// the background is left then.
ui::WidgetRef fullPage(ui::Color background, ui::WidgetRef child) {
  return ui::make<ui::Container>(ui::Container::Args{.color = background, .child = child});
}

// Title and text are read from the widget on each build and each copy, so a replaced widget shows
// and copies its new text with no state to update here.
class ErrorScreenState : public ui::State<ErrorScreen> {
 public:
  ui::WidgetRef build(ui::BuildContext& context) override {
    const ui::ThemeData& theme = ui::Theme::of(context);
    auto copy = ui::make<ui::MouseRegion>(ui::MouseRegion::Args{
        .cursor = "pointer",
        .child = ui::make<ui::GestureDetector>(ui::GestureDetector::Args{
            .onTap = [this] { copyText(); },
            .child = ui::make<ui::Padding>(
                ui::EdgeInsets::symmetric(12, 8),
                ui::make<ui::Text>(
                    "Copy",
                    ui::Text::Args{.style = ui::TextStyle{.color = theme.colorScheme.primary(),
                                                          .fontSize = 14,
                                                          .fontWeight = 500}})),
        }),
    });
    // The expanded title takes the width the copy button leaves and so pushes the button to the
    // end of the row. The text gets the height below that row and is clipped when longer, while
    // copyText() still copies all of it.
    ui::WidgetList rows{
        ui::make<ui::Row>(ui::Row::Args{
            .children = {ui::make<ui::Expanded>(ui::make<ui::Text>(
                             widget().title(), ui::Text::Args{.style = titleMedium(theme)})),
                         copy}}),
        ui::make<ui::Expanded>(ui::make<ui::ClipRect>(ui::make<ui::Align>(
            ui::Alignment::topLeft(),
            ui::make<ui::Text>(widget().text(), ui::Text::Args{.style = bodySmall(theme)})))),
    };
    ui::WidgetList layers{ui::make<ui::Padding>(
        ui::EdgeInsets::all(8),
        ui::make<ui::Column>(ui::Column::Args{.crossAxisAlignment = ui::CrossAxisAlignment::start,
                                              .children = std::move(rows)}))};
    // Being the last layer of the stack, the notice is painted over the text. Left, right and
    // bottom are set but not the top, so it spans the width less 8 on each side and its height
    // follows its content.
    if (noticeShown_) {
      layers.push_back(ui::make<ui::Positioned>(ui::Positioned::Args{
          .left = 8,
          .right = 8,
          .bottom = 8,
          .child = ui::make<ui::Container>(ui::Container::Args{
              .padding = ui::EdgeInsets::all(14),
              .color = theme.colorScheme.inverseSurface(),
              .child = ui::make<ui::Text>(
                  "Copied to clipboard",
                  ui::Text::Args{.style =
                                     ui::TextStyle{.color = theme.colorScheme.onInverseSurface(),
                                                   .fontSize = 14}})}),
      }));
    }
    return fullPage(theme.colorScheme.surface(), ui::make<ui::Stack>(std::move(layers)));
  }

 private:
  // Copies the text without the title, then shows the notice for four seconds. Both changes of the
  // flag go through setState(), since build() must run again to add or remove the layer.
  void copyText() {
    ui::Clipboard::current().setText(widget().text());
    setState([this] { noticeShown_ = true; });
    noticeTimer_ = ui::Timer::once(std::chrono::seconds(4),
                                   [this] { setState([this] { noticeShown_ = false; }); });
  }

  bool noticeShown_ = false;
  ui::Timer noticeTimer_;
};

// The Material "error_outline" icon (its place in the built-in list, in the Material set).
constexpr std::int64_t kErrorOutlineIcon = (std::int64_t{kMaterialIconSet} << 16) | 2536;

// The lookup may find no icon; an empty box of the same 30 × 30 then keeps the message beside it
// in the same place.
ui::WidgetRef errorIcon(ui::Color color) {
  if (auto icon = builtInIconData(kErrorOutlineIcon)) return ui::make<ui::Icon>(*icon, 30.0, color);
  return ui::make<ui::SizedBox>(30.0, 30.0);
}

}  // namespace

// The Builder supplies a context from the place where the spinner is inserted, so callers pass
// none and the colour follows the theme in force there.
ui::WidgetRef progressSpinner() {
  return ui::make<ui::Builder>([](ui::BuildContext& context) -> ui::WidgetRef {
    return ui::make<ui::CustomPaint>(ui::CustomPaint::Args{
        .painter = std::make_shared<SpinnerPainter>(ui::Theme::of(context).colorScheme.primary()),
        .size = ui::Size(30, 30)});
  });
}

ui::WidgetRef BootScreen::build(ui::BuildContext& context) const {
  const ui::ThemeData& theme = ui::Theme::of(context);
  return fullPage(
      theme.colorScheme.surface(),
      ui::make<ui::Center>(ui::make<ui::Column>(ui::Column::Args{
          .mainAxisAlignment = ui::MainAxisAlignment::center,
          .mainAxisSize = ui::MainAxisSize::min,
          .children = {progressSpinner(), ui::make<ui::SizedBox>(std::nullopt, 10.0),
                       ui::make<ui::Text>(kMessage, ui::Text::Args{.style = bodySmall(theme)})}})));
}

ui::WidgetRef BlankScreen::build(ui::BuildContext& context) const {
  return fullPage(ui::Theme::of(context).colorScheme.surface(), nullptr);
}

std::unique_ptr<ui::StateBase> ErrorScreen::createState() const {
  return std::make_unique<ErrorScreenState>();
}

// There are three outcomes: loading gives the spinner, with the message below it if there is one;
// not loading with a message gives the error box; not loading without a message leaves `content`
// null and the page blank.
ui::WidgetRef LoadingPage::build(ui::BuildContext& context) const {
  const ui::ThemeData& theme = ui::Theme::of(context);
  ui::WidgetRef content;
  if (loading_) {
    ui::WidgetList children{progressSpinner()};
    if (!message_.empty()) {
      children.push_back(ui::make<ui::SizedBox>(std::nullopt, 10.0));
      children.push_back(ui::make<ui::Text>(message_, ui::Text::Args{.style = bodySmall(theme)}));
    }
    content =
        ui::make<ui::Column>(ui::Column::Args{.mainAxisAlignment = ui::MainAxisAlignment::center,
                                              .mainAxisSize = ui::MainAxisSize::min,
                                              .children = std::move(children)});
  } else if (!message_.empty()) {
    const auto& scheme = theme.colorScheme;
    auto box = std::make_shared<ui::BoxDecoration>();
    box->color = scheme.errorContainer();
    box->borderRadius = ui::BorderRadius::circular(8);
    ui::Color onBox = scheme.onErrorContainer();
    // The row shrinks to fit a short message, while Flexible holds a long one to the width left
    // beside the icon.
    content = ui::make<ui::Container>(ui::Container::Args{
        .padding = ui::EdgeInsets::all(10),
        .decoration = box,
        .margin = ui::EdgeInsets::all(20),
        .child = ui::make<ui::Row>(ui::Row::Args{
            .mainAxisSize = ui::MainAxisSize::min,
            .children = {
                errorIcon(onBox), ui::make<ui::SizedBox>(8.0, std::nullopt),
                ui::make<ui::Flexible>(ui::make<ui::Text>(
                    message_, ui::Text::Args{.style = ui::TextStyle{.color = onBox}}))}})});
  }
  return fullPage(theme.colorScheme.surface(), content ? ui::make<ui::Center>(content) : nullptr);
}

}  // namespace zorv
