#pragma once

// The five common Material buttons. Each is the shared button core with its own defaults
// (Material 3 or 2 after the theme) and its own component theme; the `icon` forms put an icon
// before the label with the paddings the icon form asks for.

#include "toolkit/material/button_style_button.h"

namespace ui {

class ElevatedButton : public ButtonStyleButton {
 public:
  using ButtonStyleButton::ButtonStyleButton;
  static std::shared_ptr<const ElevatedButton> icon(Args args, WidgetRef icon, WidgetRef label);
  ButtonStyle defaultStyleOf(BuildContext& context) const override;
  std::optional<ButtonStyle> themeStyleOf(BuildContext& context) const override;
};

class FilledButton : public ButtonStyleButton {
 public:
  explicit FilledButton(Args args, bool tonal = false)
      : ButtonStyleButton(std::move(args)), tonal_(tonal) {}
  static std::shared_ptr<const FilledButton> icon(Args args, WidgetRef icon, WidgetRef label,
                                                  bool tonal = false);
  bool tonal() const { return tonal_; }
  ButtonStyle defaultStyleOf(BuildContext& context) const override;
  std::optional<ButtonStyle> themeStyleOf(BuildContext& context) const override;

 private:
  bool tonal_;
};

class OutlinedButton : public ButtonStyleButton {
 public:
  using ButtonStyleButton::ButtonStyleButton;
  static std::shared_ptr<const OutlinedButton> icon(Args args, WidgetRef icon, WidgetRef label);
  ButtonStyle defaultStyleOf(BuildContext& context) const override;
  std::optional<ButtonStyle> themeStyleOf(BuildContext& context) const override;
};

class TextButton : public ButtonStyleButton {
 public:
  using ButtonStyleButton::ButtonStyleButton;
  static std::shared_ptr<const TextButton> icon(Args args, WidgetRef icon, WidgetRef label);
  ButtonStyle defaultStyleOf(BuildContext& context) const override;
  std::optional<ButtonStyle> themeStyleOf(BuildContext& context) const override;
};

// A state property that is `disabled` in the disabled state and `enabled` otherwise.
template <class T>
WidgetStateProperty<T> enabledOrDisabled(T enabled, T disabled) {
  return WidgetStateProperty<T>::resolveWith([enabled, disabled](const WidgetStates& s) {
    return std::optional<T>(s.contains(WidgetState::disabled) ? disabled : enabled);
  });
}

// The click cursor, or the basic one while disabled.
WidgetStateProperty<MouseCursorName> buttonMouseCursor();

}  // namespace ui
