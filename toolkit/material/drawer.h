#pragma once

// The modal navigation drawer: a host that slides a drawer in from the side of the page over a
// scrim, and the drawer surface itself.
//
// DrawerHost is declarative about what its owner wants (`open`) and tells the owner what the
// user did: a tap on the scrim, Escape or a drag that settles closed asks to close
// (`onCloseRequested`, at once, so the owner's wish follows), and `onClosed` reports that a
// drawer which was shown has finished sliding out, once per close whatever closed it.

#include <functional>
#include <optional>

#include "toolkit/animation/curves.h"
#include "toolkit/foundation/clock.h"
#include "toolkit/foundation/color.h"
#include "toolkit/material/theme_types.h"
#include "toolkit/widgets/framework.h"

namespace ui {

// Which side of the page a drawer comes from: start is the left edge in left-to-right text
// and the right edge in right-to-left text; end is the other one.
enum class DrawerAlignment { start, end };

namespace DrawerMotion {
inline constexpr Duration kEnterDuration = milliseconds(250);  // medium1
inline constexpr Duration kExitDuration = milliseconds(200);   // short4
// Releases faster than this (logical pixels per second) settle the way they were flung;
// slower ones settle by position.
inline constexpr double kMinFlingVelocity = 365.0;
// The scrim's opacity when the drawer is fully open.
inline constexpr double kScrimOpacity = 0.32;
const CurvePtr& enterCurve();  // emphasized decelerate
const CurvePtr& exitCurve();   // emphasized accelerate
}  // namespace DrawerMotion

class DrawerHost : public StatefulWidget {
 public:
  struct Args {
    WidgetRef drawer = {};
    DrawerAlignment alignment = DrawerAlignment::start;
    bool open = false;
    std::function<void()> onCloseRequested = {};
    std::function<void()> onClosed = {};
    // Unset: the theme's scrim color at kScrimOpacity.
    std::optional<Color> scrimColor = {};
    KeyRef key = {};
  };
  explicit DrawerHost(Args args) : StatefulWidget(args.key), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  std::unique_ptr<StateBase> createState() const override;

  // The alignment of the host that shows `context`, if any.
  static std::optional<DrawerAlignment> alignmentOf(BuildContext& context);

 private:
  Args args_;
};

// The drawer's surface: full height, `width` wide, rounded on the corners that face the page.
class Drawer : public StatelessWidget {
 public:
  struct Args {
    WidgetRef child = {};
    // Unset: the theme's surfaceContainerLow.
    std::optional<Color> backgroundColor = {};
    double elevation = 1.0;
    std::optional<Color> shadowColor = {};
    double width = 360.0;
    // Unset: 16 on the corners facing the page (which side that is comes from the host).
    ShapeBorderPtr shape = {};
    KeyRef key = {};
  };
  explicit Drawer(Args args) : StatelessWidget(args.key), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  WidgetRef build(BuildContext& context) const override;

 private:
  Args args_;
};

}  // namespace ui
