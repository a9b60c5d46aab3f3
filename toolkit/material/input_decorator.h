#pragma once

// The Material decoration around a text field: the container with its fill and border, the
// label that rests in the input line and floats above it once the field is focused or holds
// text, the hint, the icon outside the border, prefix and suffix (texts or widgets, icons or
// not) and, below the container, the helper or error text and the counter.

#include <optional>
#include <string>

#include "toolkit/material/component_themes.h"
#include "toolkit/material/input_border.h"
#include "toolkit/painting/edge_insets.h"
#include "toolkit/painting/text_style.h"
#include "toolkit/rendering/box_constraints.h"
#include "toolkit/widgets/framework.h"

namespace ui {

class ThemeData;

// What to show around the field. A widget wins over the text of the same element. Unset
// fields fall back to the theme's input decoration theme, then to the Material 3 defaults.
struct InputDecoration {
  WidgetRef icon = {};
  std::optional<Color> iconColor = {};

  WidgetRef label = {};
  std::optional<std::string> labelText = {};
  std::optional<TextStyle> labelStyle = {};
  std::optional<TextStyle> floatingLabelStyle = {};
  // With a multi-line field, the resting label sits at the top like the hint instead of at
  // the vertical center.
  std::optional<bool> alignLabelWithHint = {};

  std::optional<std::string> hintText = {};
  std::optional<TextStyle> hintStyle = {};
  std::optional<int> hintMaxLines = {};
  Duration hintFadeDuration = std::chrono::milliseconds(20);

  WidgetRef helper = {};
  std::optional<std::string> helperText = {};
  std::optional<TextStyle> helperStyle = {};
  std::optional<int> helperMaxLines = {};

  // A set error (widget or text) puts the field in its error state; it replaces the helper.
  WidgetRef error = {};
  std::optional<std::string> errorText = {};
  std::optional<TextStyle> errorStyle = {};
  std::optional<int> errorMaxLines = {};

  WidgetRef counter = {};
  std::optional<std::string> counterText = {};
  std::optional<TextStyle> counterStyle = {};

  WidgetRef prefix = {};
  std::optional<std::string> prefixText = {};
  std::optional<TextStyle> prefixStyle = {};
  WidgetRef suffix = {};
  std::optional<std::string> suffixText = {};
  std::optional<TextStyle> suffixStyle = {};
  WidgetRef prefixIcon = {};
  std::optional<BoxConstraints> prefixIconConstraints = {};
  std::optional<Color> prefixIconColor = {};
  WidgetRef suffixIcon = {};
  std::optional<BoxConstraints> suffixIconConstraints = {};
  std::optional<Color> suffixIconColor = {};

  std::optional<bool> filled = {};
  std::optional<Color> fillColor = {};
  std::optional<Color> focusColor = {};
  std::optional<Color> hoverColor = {};
  std::optional<EdgeInsets> contentPadding = {};
  std::optional<bool> isDense = {};
  // No padding, no border, no label: only the input (and its hint) is left.
  std::optional<bool> isCollapsed = {};
  std::optional<BoxConstraints> constraints = {};

  // The general border; the state borders below replace it in their state. Their colors and
  // widths are taken as given; an unset state border is `border` with the state's side.
  std::optional<InputBorder> border = {};
  std::optional<InputBorder> enabledBorder = {};
  std::optional<InputBorder> focusedBorder = {};
  std::optional<InputBorder> errorBorder = {};
  std::optional<InputBorder> focusedErrorBorder = {};
  std::optional<InputBorder> disabledBorder = {};

  bool enabled = true;

  bool hasError() const { return error != nullptr || errorText.has_value(); }
  bool hasLabel() const { return label != nullptr || labelText.has_value(); }
  // This decoration with the theme's values in its unset fields.
  InputDecoration applyDefaults(const InputDecorationThemeData& theme) const;
};

// The state a decoration is drawn for.
struct InputDecoratorState {
  bool focused = false;
  bool hovered = false;
  bool enabled = true;
  bool error = false;
};

// The Material 3 look, per state, that a decoration without its own values takes.
struct InputDecoratorDefaults {
  static BorderSide borderSide(const ThemeData& theme, InputBorderKind kind,
                               const InputDecoratorState& state);
  static Color labelColor(const ThemeData& theme, const InputDecoratorState& state, bool floating);
  static Color fillColor(const ThemeData& theme, const InputDecoratorState& state);
  static Color supportingColor(const ThemeData& theme, const InputDecoratorState& state);
  static Color iconColor(const ThemeData& theme, const InputDecoratorState& state);
  static Color inputColor(const ThemeData& theme, const InputDecoratorState& state);
};

// The geometry of the decoration for one field: where the input sits and where the label
// rests and floats, all in the container's coordinates.
struct InputDecoratorLayout {
  EdgeInsets contentPadding;
  // Top of the label's box while resting (outline: on the input line; filled or underlined:
  // centered in a one-line container) and while floating.
  double labelRestingTop = 0;
  double labelFloatingTop = 0;
  static constexpr double kFloatingLabelScale = 0.75;
  static InputDecoratorLayout resolve(const InputDecoration& decoration, double inputLineHeight);
};

class InputDecorator : public StatefulWidget {
 public:
  struct Args {
    InputDecoration decoration = {};
    // The field's text style (the label rests in it and the hint is drawn in it).
    TextStyle baseStyle = {};
    TextAlign textAlign = TextAlign::start;
    // -1 top to 1 bottom, for the input inside a container taller than it; unset: top for
    // several lines, centered for one.
    std::optional<double> textAlignVertical = {};
    bool isFocused = false;
    bool isHovering = false;
    // Nothing typed yet: the label rests and the hint shows.
    bool isEmpty = true;
    // The container takes all the height it is given (a field that expands).
    bool expands = false;
    WidgetRef child = {};
    KeyRef key = {};
  };
  explicit InputDecorator(Args args) : StatefulWidget(args.key), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  std::unique_ptr<StateBase> createState() const override;

  // How long the label takes to float or settle.
  static constexpr Duration kTransitionDuration = std::chrono::milliseconds(150);

 private:
  Args args_;
};

}  // namespace ui
