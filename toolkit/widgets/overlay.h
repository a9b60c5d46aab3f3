#pragma once

// An Overlay is a stack of independently managed entries: routes, tooltips and hero flights
// put their own layers on top of the page without the page's widgets knowing. An opaque entry
// hides the entries below it; those that maintain their state stay built, offstage and with
// their tickers muted.

#include <functional>
#include <memory>
#include <vector>

#include "toolkit/widgets/framework.h"

namespace ui {

class OverlayState;
class OverlayEntryWidgetState;

class OverlayEntry : public std::enable_shared_from_this<OverlayEntry> {
 public:
  using BuilderFn = std::function<WidgetRef(BuildContext&)>;
  struct Args {
    BuilderFn builder = {};
    // Covers the whole overlay: the entries below it need not be built or painted.
    bool opaque = false;
    // Stays built (offstage) while an opaque entry above hides it.
    bool maintainState = false;
  };

  explicit OverlayEntry(Args args);
  ~OverlayEntry();
  static std::shared_ptr<OverlayEntry> create(Args args) {
    return std::make_shared<OverlayEntry>(std::move(args));
  }
  OverlayEntry(const OverlayEntry&) = delete;
  OverlayEntry& operator=(const OverlayEntry&) = delete;

  const BuilderFn& builder() const { return args_.builder; }
  bool opaque() const { return args_.opaque; }
  void setOpaque(bool opaque);
  bool maintainState() const { return args_.maintainState; }
  void setMaintainState(bool maintainState);

  // In an overlay (its widget may not be built yet).
  bool inserted() const { return overlay_ != nullptr; }
  // Its widget is in the tree (onstage or offstage).
  bool mounted() const { return widgetState_ != nullptr; }
  OverlayState* overlay() const { return overlay_; }

  // Takes the entry out of its overlay; harmless when it is in none.
  void remove();
  // Rebuilds this entry alone in the next frame.
  void markNeedsBuild();

 private:
  friend class OverlayState;
  friend class OverlayEntryWidgetState;
  Args args_;
  OverlayState* overlay_ = nullptr;
  OverlayEntryWidgetState* widgetState_ = nullptr;
  std::uint64_t id_;
};

using OverlayEntryRef = std::shared_ptr<OverlayEntry>;

class Overlay : public StatefulWidget {
 public:
  struct Args {
    // Taken when the overlay is first built; afterwards use insert, remove and rearrange.
    std::vector<OverlayEntryRef> initialEntries = {};
    KeyRef key = {};
  };
  explicit Overlay(Args args) : StatefulWidget(args.key), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  std::unique_ptr<StateBase> createState() const override;

  // The nearest overlay above `context`, or null.
  static OverlayState* maybeOf(BuildContext& context);

 private:
  Args args_;
};

class OverlayState : public State<Overlay> {
 public:
  void initState() override;
  void dispose() override;
  WidgetRef build(BuildContext& context) override;

  // Inserts on top, or just below `below`, or just above `above` (at most one of the two).
  void insert(const OverlayEntryRef& entry, const OverlayEntry* below = nullptr,
              const OverlayEntry* above = nullptr);
  void insertAll(const std::vector<OverlayEntryRef>& entries, const OverlayEntry* below = nullptr,
                 const OverlayEntry* above = nullptr);
  // Makes `entries` the overlay's entries in that order (bottom first). Entries that were in
  // the overlay and are missing from the list are removed; entries that stay keep their
  // state whatever their new place.
  void rearrange(const std::vector<OverlayEntryRef>& entries);
  // Bottom first.
  const std::vector<OverlayEntryRef>& entries() const { return entries_; }

 private:
  friend class OverlayEntry;
  void removeEntry(OverlayEntry& entry);
  void entryChanged() { setState(); }
  std::size_t insertionIndex(const OverlayEntry* below, const OverlayEntry* above) const;

  std::vector<OverlayEntryRef> entries_;
};

}  // namespace ui
