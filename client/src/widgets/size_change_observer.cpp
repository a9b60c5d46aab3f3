/*
 * Measures a child during layout and sends its size to the program as a "size_change" event,
 * throttled to an interval. The render object hands a changed size to a callback, which defers it
 * until the frame has ended; the state then sends it at once or keeps it in pending_ for a timer.
 * Each report records the size and the time that the next decision compares with.
 */
#include "client/src/widgets/size_change_observer.h"

#include "toolkit/rendering/render_box.h"
#include "toolkit/widgets/binding.h"
#include "toolkit/widgets/render_object_widget.h"

namespace zorv {

namespace {

// Passes layout through and tells its owner after every layout that changed its size.
class RenderSizeMeasure : public ui::RenderProxyBox {
 public:
  std::function<void(ui::Size)> onChange;

 protected:
  void performLayout() override {
    ui::RenderProxyBox::performLayout();
    // The empty optional makes the first layout count as a change, even when the size is zero.
    if (!measured_ || *measured_ != size()) {
      measured_ = size();
      if (onChange) onChange(size());
    }
  }

 private:
  std::optional<ui::Size> measured_;
};

class SizeMeasure : public ui::SingleChildRenderObjectWidget {
 public:
  SizeMeasure(std::function<void(ui::Size)> onChange, ui::WidgetRef child)
      : ui::SingleChildRenderObjectWidget(std::move(child)), onChange_(std::move(onChange)) {}
  std::unique_ptr<ui::RenderObject> createRenderObject(ui::BuildContext&) const override {
    auto ro = std::make_unique<RenderSizeMeasure>();
    ro->onChange = onChange_;
    return ro;
  }
  void updateRenderObject(ui::BuildContext&, ui::RenderObject& ro) const override {
    static_cast<RenderSizeMeasure&>(ro).onChange = onChange_;
  }

 private:
  std::function<void(ui::Size)> onChange_;
};

std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(ui::Clock::current().now()).count();
}

}  // namespace

std::unique_ptr<ui::StateBase> SizeChangeObserver::createState() const {
  return std::make_unique<SizeChangeObserverState>();
}

ui::WidgetRef SizeChangeObserverState::build(ui::BuildContext&) {
  std::weak_ptr<bool> alive = alive_;
  return ui::make<SizeMeasure>(
      [this, alive](ui::Size size) {
        auto* binding = ui::WidgetsBinding::instance();
        if (!binding) return;
        binding->addPostFrameCallback([this, alive, size](ui::Duration) {
          if (alive.expired()) return;
          onMeasured(size);
        });
      },
      widget().child());
}

void SizeChangeObserverState::dispose() {
  *alive_ = false;
  timer_.cancel();
}

// Asked when a size arrives and again when the timer fires, since the program may switch the event
// off, or the view may go, while a size waits.
bool SizeChangeObserverState::stillWanted() const {
  return mounted() && widget().control()->get<bool>("on_size_change", false);
}

void SizeChangeObserverState::onMeasured(ui::Size size) {
  if (!stillWanted() || (lastReported_ && *lastReported_ == size)) return;
  std::int64_t now = nowMs();
  std::int64_t interval = widget().intervalMs();
  // The first size goes out at once, and so does each new one when the interval is below 1.
  if (!lastReported_ || interval < 1 || now - lastReportMs_ >= interval) {
    report(size);
    return;
  }
  pending_ = size;
  // Waits for the rest of the interval: with 100 ms, a last report at 1000 and the clock at 1030,
  // the timer runs for 70 ms. It reads pending_ when it fires, so a newer size replaces the one
  // that started the wait.
  std::int64_t wait = std::max<std::int64_t>(0, interval + lastReportMs_ - now);
  std::weak_ptr<bool> alive = alive_;
  timer_ = ui::Timer::once(std::chrono::milliseconds(wait), [this, alive] {
    if (alive.expired() || !pending_ || !stillWanted()) return;
    report(*pending_);
  });
}

void SizeChangeObserverState::report(ui::Size size) {
  pending_.reset();
  timer_.cancel();
  lastReported_ = size;
  lastReportMs_ = nowMs();
  widget().control()->triggerEvent("size_change",
                                   Value::map({{"w", size.width}, {"h", size.height}}));
}

}  // namespace zorv
