/*
 * Shows a list of independent entries as a stack, the last one on top. The overlay's state owns
 * the order, and each entry points back to the overlay it is in and to the state of the widget
 * that displays it; these links let an entry remove or rebuild itself, and are null while it is
 * not shown. Changes to the list or to an entry's flags lead to a rebuild of the stack, whereas
 * markNeedsBuild on an entry rebuilds that entry's part alone. An entry can be in one overlay at a
 * time.
 */
#include "toolkit/widgets/overlay.h"

#include <algorithm>

#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/stack.h"
#include "toolkit/widgets/ticker_provider.h"

namespace ui {

namespace {

// Ids count up from 1 and serve as widget keys, which identify an entry independently of its
// position in the list.
std::uint64_t nextEntryId() {
  static std::uint64_t next = 1;
  return next++;
}

// One entry's place in the overlay's stack. Keyed by the entry, so that an entry keeps its
// subtree when entries above or below it come and go.
class OverlayEntryWidget : public StatefulWidget {
 public:
  OverlayEntryWidget(OverlayEntryRef entry, bool offstage, KeyRef key)
      : StatefulWidget(std::move(key)), entry_(std::move(entry)), offstage_(offstage) {}
  const OverlayEntryRef& entry() const { return entry_; }
  bool offstage() const { return offstage_; }
  std::unique_ptr<StateBase> createState() const override;

 private:
  OverlayEntryRef entry_;
  bool offstage_;
};

}  // namespace

// Registers itself with its entry so that the entry can ask for a rebuild. It stands outside the
// unnamed namespace because OverlayEntry holds a pointer to this type.
class OverlayEntryWidgetState : public State<OverlayEntryWidget> {
 public:
  void initState() override { attach(widget().entry().get()); }
  void didUpdateWidget(const OverlayEntryWidget& oldWidget) override {
    if (oldWidget.entry() != widget().entry()) {
      detach(oldWidget.entry().get());
      attach(widget().entry().get());
    }
  }
  void dispose() override { detach(widget().entry().get()); }

  WidgetRef build(BuildContext&) override {
    const bool offstage = widget().offstage();
    // The shape stays the same onstage and offstage so that the entry's subtree survives.
    std::weak_ptr<OverlayEntry> weak = widget().entry();
    // An offstage entry keeps its subtree but has its tickers switched off, so hidden animations
    // do not run. The builder closure holds the entry weakly and falls back to an empty box once
    // the entry or its builder is gone.
    return make<TickerMode>(
        !offstage, make<Offstage>(make<Builder>([weak](BuildContext& context) -> WidgetRef {
                                    auto entry = weak.lock();
                                    if (!entry || !entry->builder()) return make<SizedBox>(0, 0);
                                    return entry->builder()(context);
                                  }),
                                  offstage));
  }

  void rebuildEntry() { setState(); }

 private:
  void attach(OverlayEntry* entry) {
    if (entry) entry->widgetState_ = this;
  }
  void detach(OverlayEntry* entry) {
    // Another state may have attached to the entry in the meantime; its link must survive the
    // disposal of this one.
    if (entry && entry->widgetState_ == this) entry->widgetState_ = nullptr;
  }
};

std::unique_ptr<StateBase> OverlayEntryWidget::createState() const {
  return std::make_unique<OverlayEntryWidgetState>();
}

// ---- OverlayEntry ---------------------------------------------------------------------------

OverlayEntry::OverlayEntry(Args args) : args_(std::move(args)), id_(nextEntryId()) {}

OverlayEntry::~OverlayEntry() = default;

void OverlayEntry::setOpaque(bool opaque) {
  if (args_.opaque == opaque) return;
  args_.opaque = opaque;
  // Opacity decides which entries below are built at all, so the whole overlay has to look again,
  // not just this entry.
  if (overlay_) overlay_->entryChanged();
}

void OverlayEntry::setMaintainState(bool maintainState) {
  if (args_.maintainState == maintainState) return;
  args_.maintainState = maintainState;
  if (overlay_) overlay_->entryChanged();
}

void OverlayEntry::remove() {
  if (overlay_) overlay_->removeEntry(*this);
}

void OverlayEntry::markNeedsBuild() {
  if (widgetState_) widgetState_->rebuildEntry();
}

// ---- Overlay --------------------------------------------------------------------------------

std::unique_ptr<StateBase> Overlay::createState() const {
  return std::make_unique<OverlayState>();
}

OverlayState* Overlay::maybeOf(BuildContext& context) {
  return context.findAncestorStateOfType<OverlayState>();
}

void OverlayState::initState() {
  insertAll(widget().args().initialEntries);
}

void OverlayState::dispose() {
  // Entries may be held elsewhere and outlive the overlay. With the link cleared, a later remove()
  // does nothing and the entry can be inserted into another overlay.
  for (auto& entry : entries_) entry->overlay_ = nullptr;
  entries_.clear();
}

// The index at which new entries go in. With A, B, C in the list, inserting below B gives 1 and
// above B gives 2, while no reference entry, or an unknown one after a report, gives 3, the top.
std::size_t OverlayState::insertionIndex(const OverlayEntry* below,
                                         const OverlayEntry* above) const {
  auto indexOf = [&](const OverlayEntry* e) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].get() == e) return i;
    }
    return std::nullopt;
  };
  if (below) {
    if (auto i = indexOf(below)) return *i;
    reportFrameworkError("Overlay.insert: the entry to insert below is not in this overlay");
  }
  if (above) {
    if (auto i = indexOf(above)) return *i + 1;
    reportFrameworkError("Overlay.insert: the entry to insert above is not in this overlay");
  }
  return entries_.size();
}

void OverlayState::insert(const OverlayEntryRef& entry, const OverlayEntry* below,
                          const OverlayEntry* above) {
  insertAll({entry}, below, above);
}

void OverlayState::insertAll(const std::vector<OverlayEntryRef>& entries, const OverlayEntry* below,
                             const OverlayEntry* above) {
  if (below && above) {
    reportFrameworkError("Overlay.insert: give either an entry to insert below or one above");
    above = nullptr;
  }
  std::size_t at = insertionIndex(below, above);
  std::vector<OverlayEntryRef> added;
  for (const auto& entry : entries) {
    if (!entry) continue;
    // The link is set within this loop, so an entry listed twice in one call is also caught here
    // the second time.
    if (entry->overlay_) {
      reportFrameworkError("Overlay.insert: the entry is already in an overlay");
      continue;
    }
    entry->overlay_ = this;
    added.push_back(entry);
  }
  if (added.empty()) return;
  entries_.insert(entries_.begin() + static_cast<long>(at), added.begin(), added.end());
  if (mounted()) setState();
}

// Replaces the whole list by `entries` in their order. Entries left out lose their link first;
// those kept retain their subtree, as their keys do not change. Null and repeated entries are
// dropped silently, and one that belongs to another overlay is reported and left there.
void OverlayState::rearrange(const std::vector<OverlayEntryRef>& entries) {
  for (auto& old : entries_) {
    if (std::find(entries.begin(), entries.end(), old) == entries.end()) old->overlay_ = nullptr;
  }
  entries_.clear();
  for (const auto& entry : entries) {
    if (!entry) continue;
    if (entry->overlay_ && entry->overlay_ != this) {
      reportFrameworkError("Overlay.rearrange: the entry is already in another overlay");
      continue;
    }
    if (std::find(entries_.begin(), entries_.end(), entry) != entries_.end()) continue;
    entry->overlay_ = this;
    entries_.push_back(entry);
  }
  if (mounted()) setState();
}

void OverlayState::removeEntry(OverlayEntry& entry) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const OverlayEntryRef& e) { return e.get() == &entry; });
  // Cleared before the search, so the entry counts as removed even if it is not in the list.
  entry.overlay_ = nullptr;
  if (it == entries_.end()) return;
  // The entry may be held only by this list: keep it alive until the erase is done.
  OverlayEntryRef keep = *it;
  entries_.erase(it);
  if (mounted()) setState();
}

WidgetRef OverlayState::build(BuildContext&) {
  // From the top down: everything down to the first opaque entry is onstage; below it, only
  // the entries that keep their state stay built.
  WidgetList children;
  // With A, B (maintains state), C (opaque) and D from bottom to top, D and C are built onstage, B
  // is built offstage and A is not built at all.
  bool onstage = true;
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    const OverlayEntryRef& entry = *it;
    if (onstage || entry->maintainState()) {
      children.push_back(
          make<OverlayEntryWidget>(entry, !onstage, valueKey<std::uint64_t>(entry->id_)));
    }
    // Tested after the entry itself was added, so an opaque entry hides what is below it but not
    // itself.
    if (entry->opaque()) onstage = false;
  }
  // The entries were collected from the top down, while the stack paints its first child lowest.
  std::reverse(children.begin(), children.end());
  return make<Stack>(Stack::Args{.fit = StackFit::expand, .children = std::move(children)});
}

}  // namespace ui
