/*
 * Matches key events against lists of activator and intent pairs and runs the matching intent
 * through the actions reachable from the primary focus. handleShortcutKey does this for one list
 * and serves both the Shortcuts widget and ShortcutRegistry. The registry goes through its layers
 * from newest to oldest, then its defaults, and stops at the first result other than ignored.
 * Registrations hold only a weak pointer to the registry's shared state, so either side may be
 * destroyed first.
 */
#include "toolkit/widgets/shortcuts.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "toolkit/widgets/focus_scope.h"

namespace ui {

namespace {

// Both sides of a comparison are masked with this, so a bit outside it can neither cause nor
// prevent a match.
constexpr std::uint32_t kCompared =
    KeyModifiers::shift | KeyModifiers::control | KeyModifiers::alt | KeyModifiers::meta;

// Printable keys are labelled in upper case; let "a" name the same key as "A".
std::string normalizeLabel(std::string label) {
  // Only one-byte labels are folded; a longer one such as "Tab" has to match in exact case. The
  // cast to unsigned char matters because toupper is undefined for negative char values.
  if (label.size() == 1) {
    label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
  }
  return label;
}

bool phaseAccepted(const KeyEvent& event, bool includeRepeats) {
  return event.phase == KeyPhase::down || (includeRepeats && event.phase == KeyPhase::repeat);
}

std::string describeModifiers(std::uint32_t m) {
  std::string s;
  if (m & KeyModifiers::control) s += "Ctrl+";
  if (m & KeyModifiers::alt) s += "Alt+";
  if (m & KeyModifiers::meta) s += "Meta+";
  if (m & KeyModifiers::shift) s += "Shift+";
  return s;
}

BuildContext* primaryContext() {
  FocusManager* manager = FocusManager::current();
  FocusNode* primary = manager ? manager->primaryFocus() : nullptr;
  return primary ? primary->context() : nullptr;
}

}  // namespace

SingleActivator::SingleActivator(std::string label, std::uint32_t modifiers, bool includeRepeats)
    : label_(normalizeLabel(std::move(label))),
      modifiers_(modifiers & kCompared),
      includeRepeats_(includeRepeats) {}

bool SingleActivator::accepts(const KeyEvent& event) const {
  // Modifiers are tested for equality, not as a subset: an activator for plain Tab refuses
  // Shift+Tab, so the order of those two entries in a map does not matter.
  return phaseAccepted(event, includeRepeats_) && (event.modifiers & kCompared) == modifiers_ &&
         event.label == label_;
}

std::string SingleActivator::describe() const {
  return describeModifiers(modifiers_) + (label_ == " " ? "Space" : label_);
}

CharacterActivator::CharacterActivator(std::string character, std::uint32_t modifiers,
                                       bool includeRepeats)
    : character_(std::move(character)),
      modifiers_(modifiers & kCompared & ~KeyModifiers::shift),
      includeRepeats_(includeRepeats) {}

bool CharacterActivator::accepts(const KeyEvent& event) const {
  const std::uint32_t compared = kCompared & ~KeyModifiers::shift;
  return phaseAccepted(event, includeRepeats_) && (event.modifiers & compared) == modifiers_ &&
         !character_.empty() && event.character == character_;
}

std::string CharacterActivator::describe() const {
  return describeModifiers(modifiers_) + "'" + character_ + "'";
}

ShortcutMap defaultShortcuts() {
  auto single = [](const char* label, std::uint32_t mods = 0) {
    return activator<SingleActivator>(label, mods);
  };
  auto activate = std::make_shared<const ActivateIntent>();
  return {
      {single(Keys::tab), std::make_shared<const NextFocusIntent>()},
      {single(Keys::tab, KeyModifiers::shift), std::make_shared<const PreviousFocusIntent>()},
      {single(Keys::arrowUp),
       std::make_shared<const DirectionalFocusIntent>(TraversalDirection::up)},
      {single(Keys::arrowDown),
       std::make_shared<const DirectionalFocusIntent>(TraversalDirection::down)},
      {single(Keys::arrowLeft),
       std::make_shared<const DirectionalFocusIntent>(TraversalDirection::left)},
      {single(Keys::arrowRight),
       std::make_shared<const DirectionalFocusIntent>(TraversalDirection::right)},
      {single(Keys::enter), activate},
      {single(Keys::numpadEnter), activate},
      {single(Keys::space), activate},
      {single(Keys::escape), std::make_shared<const DismissIntent>()},
  };
}

KeyEventResult handleShortcutKey(const ShortcutMap& map, const KeyEvent& event) {
  for (const Shortcut& s : map) {
    if (!s.activator || !s.intent || !s.activator->accepts(event)) continue;
    InvokeResult r = Actions::maybeInvoke(primaryContext(), *s.intent);
    // A found action ends the search even when it leaves the key unconsumed, since
    // skipRemainingHandlers also stops the registry's loop. When none is found, a later entry with
    // the same keys still gets its turn.
    if (r.found) {
      return r.consumesKey ? KeyEventResult::handled : KeyEventResult::skipRemainingHandlers;
    }
  }
  return KeyEventResult::ignored;
}

WidgetRef Shortcuts::build(BuildContext&) const {
  // The handler captures its own shared pointer, so the map outlives this widget if the handler
  // does.
  auto map = shortcuts_;
  return make<Focus>(Focus::Args{
      .child = child_,
      .onKeyEvent = [map](FocusNode&, const KeyEvent& e) { return handleShortcutKey(*map, e); },
      .canRequestFocus = false,
      .skipTraversal = true,
      .debugLabel = "Shortcuts",
  });
}

// ---- Registry ------------------------------------------------------------------------------

struct ShortcutRegistration::Shared {
  std::map<std::uint64_t, ShortcutMap> layers;  // by registration order
  ShortcutMap defaults;
  // Starts at 1 because 0 is the id of an empty registration.
  std::uint64_t nextId = 1;
};

ShortcutRegistration& ShortcutRegistration::operator=(ShortcutRegistration&& o) noexcept {
  if (this != &o) {
    // The layer held so far must go first; once id_ is overwritten nothing could erase it.
    reset();
    registry_ = std::move(o.registry_);
    id_ = std::exchange(o.id_, 0);
  }
  return *this;
}

void ShortcutRegistration::reset() {
  // The lock fails once the registry is gone, and its layers went with it. A second reset does
  // nothing.
  if (auto shared = registry_.lock()) shared->layers.erase(id_);
  registry_.reset();
  id_ = 0;
}

ShortcutRegistry::ShortcutRegistry() : shared_(std::make_shared<ShortcutRegistration::Shared>()) {
  shared_->defaults = defaultShortcuts();
}

ShortcutRegistry::~ShortcutRegistry() = default;

ShortcutRegistration ShortcutRegistry::add(ShortcutMap shortcuts) {
  std::uint64_t id = shared_->nextId++;
  shared_->layers.emplace(id, std::move(shortcuts));
  return ShortcutRegistration(shared_, id);
}

void ShortcutRegistry::setDefaults(ShortcutMap shortcuts) {
  shared_->defaults = std::move(shortcuts);
}

KeyEventResult ShortcutRegistry::handleKeyEvent(const KeyEvent& event) const {
  // Copies: an action may register or drop shortcuts while it runs.
  std::vector<ShortcutMap> layers;
  // Ids only grow and the map sorts by them, so walking backwards gives the newest layer first.
  for (auto it = shared_->layers.rbegin(); it != shared_->layers.rend(); ++it) {
    layers.push_back(it->second);
  }
  layers.push_back(shared_->defaults);
  for (const ShortcutMap& layer : layers) {
    KeyEventResult r = handleShortcutKey(layer, event);
    if (r != KeyEventResult::ignored) return r;
  }
  return KeyEventResult::ignored;
}

}  // namespace ui
