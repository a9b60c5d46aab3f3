#pragma once

// Key combinations that stand for intents. A Shortcuts widget maps keys for the focused
// subtree below it; the focus manager's registry maps them for the whole application and
// is tried last. A combination whose intent finds no enabled action is passed over, so the
// same key can mean one thing in a text field and another elsewhere.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/platform/input_events.h"
#include "toolkit/widgets/actions.h"
#include "toolkit/widgets/focus_manager.h"

namespace ui {

class ShortcutActivator {
 public:
  virtual ~ShortcutActivator() = default;
  // `event` carries the modifiers in effect (as the hardware keyboard reports them).
  virtual bool accepts(const KeyEvent& event) const = 0;
  virtual std::string describe() const = 0;
};
using ShortcutActivatorRef = std::shared_ptr<const ShortcutActivator>;

// One key with exactly these modifiers (KeyModifiers bits; Caps Lock and Num Lock are not
// looked at): SingleActivator("Tab", KeyModifiers::shift).
class SingleActivator : public ShortcutActivator {
 public:
  explicit SingleActivator(std::string label, std::uint32_t modifiers = 0,
                           bool includeRepeats = true);
  bool accepts(const KeyEvent& event) const override;
  std::string describe() const override;
  const std::string& label() const { return label_; }
  std::uint32_t modifiers() const { return modifiers_; }

 private:
  std::string label_;
  std::uint32_t modifiers_;
  bool includeRepeats_;
};

// The key that types `character` ("?" whichever keys make it on this layout); Shift is
// part of the character and not compared, the other modifiers must match exactly.
class CharacterActivator : public ShortcutActivator {
 public:
  explicit CharacterActivator(std::string character, std::uint32_t modifiers = 0,
                              bool includeRepeats = true);
  bool accepts(const KeyEvent& event) const override;
  std::string describe() const override;

 private:
  std::string character_;
  std::uint32_t modifiers_;
  bool includeRepeats_;
};

template <class A, class... Args>
ShortcutActivatorRef activator(Args&&... args) {
  return std::make_shared<const A>(std::forward<Args>(args)...);
}

struct Shortcut {
  ShortcutActivatorRef activator;
  IntentRef intent;
};
using ShortcutMap = std::vector<Shortcut>;

// The keys every application understands: Tab / Shift+Tab, the arrows, Enter, the keypad's
// Enter and Space (activate), Escape (dismiss).
ShortcutMap defaultShortcuts();

// Offers `event` to the intents of `map` that accept it, in order, with the primary focus
// as the place to look for actions.
KeyEventResult handleShortcutKey(const ShortcutMap& map, const KeyEvent& event);

class Shortcuts : public StatelessWidget {
 public:
  Shortcuts(ShortcutMap shortcuts, WidgetRef child, KeyRef key = nullptr)
      : StatelessWidget(std::move(key)),
        shortcuts_(std::make_shared<const ShortcutMap>(std::move(shortcuts))),
        child_(std::move(child)) {}
  const ShortcutMap& shortcuts() const { return *shortcuts_; }
  WidgetRef build(BuildContext& context) const override;

 private:
  std::shared_ptr<const ShortcutMap> shortcuts_;
  WidgetRef child_;
};

// Removes its shortcuts from the registry when destroyed.
class ShortcutRegistration {
 public:
  ShortcutRegistration() = default;
  ~ShortcutRegistration() { reset(); }
  ShortcutRegistration(ShortcutRegistration&& o) noexcept { *this = std::move(o); }
  ShortcutRegistration& operator=(ShortcutRegistration&& o) noexcept;
  void reset();

 private:
  friend class ShortcutRegistry;
  struct Shared;
  ShortcutRegistration(std::weak_ptr<Shared> registry, std::uint64_t id)
      : registry_(std::move(registry)), id_(id) {}
  std::weak_ptr<Shared> registry_;
  std::uint64_t id_ = 0;
};

// The application-wide shortcuts (held by the focus manager). Editing, menus and other
// parts add theirs; a later registration is tried before an earlier one.
class ShortcutRegistry {
 public:
  ShortcutRegistry();
  ~ShortcutRegistry();
  ShortcutRegistry(const ShortcutRegistry&) = delete;
  ShortcutRegistry& operator=(const ShortcutRegistry&) = delete;

  // Keep the returned handle as long as the shortcuts should apply.
  [[nodiscard]] ShortcutRegistration add(ShortcutMap shortcuts);
  // Replaces the defaults (tried after every registration).
  void setDefaults(ShortcutMap shortcuts);
  KeyEventResult handleKeyEvent(const KeyEvent& event) const;

 private:
  std::shared_ptr<ShortcutRegistration::Shared> shared_;
};

}  // namespace ui
