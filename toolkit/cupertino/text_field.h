#pragma once

// The iOS-style text field: a rounded box (white with a hairline border in light mode, black
// in dark mode) around the editable text, a placeholder while it is empty, prefix and suffix
// widgets and a clear button, each shown by its overlay visibility mode.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "toolkit/painting/box_decoration.h"
#include "toolkit/painting/edge_insets.h"
#include "toolkit/widgets/editable_text.h"
#include "toolkit/widgets/tap_region.h"

namespace ui {

// When an overlay shows: "editing" while the field holds text, "notEditing" while it is empty.
enum class OverlayVisibilityMode { never, editing, notEditing, always };

class CupertinoTextField : public StatefulWidget {
 public:
  struct Args {
    std::shared_ptr<TextEditingController> controller = {};
    std::shared_ptr<FocusNode> focusNode = {};
    // Unset: the standard rounded box for the brightness in effect.
    std::shared_ptr<const BoxDecoration> decoration = {};
    EdgeInsets padding = EdgeInsets::all(7);
    std::optional<std::string> placeholder = {};
    // Merged over the field's style in the placeholder gray.
    TextStyle placeholderStyle = {};
    WidgetRef prefix = {};
    OverlayVisibilityMode prefixMode = OverlayVisibilityMode::always;
    WidgetRef suffix = {};
    OverlayVisibilityMode suffixMode = OverlayVisibilityMode::always;
    OverlayVisibilityMode clearButtonMode = OverlayVisibilityMode::never;
    std::optional<std::string> clearButtonSemanticLabel = {};
    TextStyle style = {};
    TextAlign textAlign = TextAlign::start;
    std::optional<StrutStyle> strutStyle = {};
    std::optional<TextDirection> textDirection = {};
    bool readOnly = false;
    bool obscureText = false;
    std::string obscuringCharacter = "\xe2\x80\xa2";
    bool autofocus = false;
    int minLines = 1;
    std::optional<int> maxLines = 1;
    bool expands = false;
    std::optional<int> maxLength = {};
    TextInputFormatters inputFormatters = {};
    bool enabled = true;
    std::optional<bool> showCursor = {};
    bool enableInteractiveSelection = true;
    std::optional<Color> cursorColor = {};
    double cursorWidth = 2.0;
    std::optional<double> cursorHeight = {};
    double cursorRadius = 2.0;
    std::optional<Color> selectionColor = {};
    std::optional<ImeInputPurpose> inputPurpose = {};
    std::function<void(const std::string&)> onChanged = {};
    std::function<void(const std::string&)> onSubmitted = {};
    FocusNode::KeyEventCallback onKeyEvent = {};
    std::function<void()> onTap = {};
    // A press outside the field (and outside its context menu) while it has the focus. Unset:
    // such a press changes nothing here. Needs a TapRegionSurface above.
    TapRegionCallback onTapOutside = {};
    KeyRef key = {};
  };
  explicit CupertinoTextField(Args args) : StatefulWidget(args.key), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  std::unique_ptr<StateBase> createState() const override;

  // The standard box for `dark` or light mode.
  static std::shared_ptr<const BoxDecoration> defaultDecoration(bool dark);

 private:
  Args args_;
};

// The round gray button with a cross that empties the field.
class CupertinoClearButton : public StatelessWidget {
 public:
  explicit CupertinoClearButton(std::function<void()> onPressed, KeyRef key = nullptr)
      : StatelessWidget(std::move(key)), onPressed_(std::move(onPressed)) {}
  WidgetRef build(BuildContext& context) const override;

 private:
  std::function<void()> onPressed_;
};

}  // namespace ui
