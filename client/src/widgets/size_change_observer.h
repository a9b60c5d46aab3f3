#pragma once

// Reports the size of a control's view to the Python program ("size_change"), at most once
// per interval, always delivering the last size.

#include <cstdint>
#include <optional>

#include "client/src/models/control.h"
#include "toolkit/foundation/clock.h"
#include "toolkit/foundation/geometry.h"
#include "toolkit/widgets/framework.h"

namespace zorv {

class SizeChangeObserver : public ui::StatefulWidget {
 public:
  SizeChangeObserver(ControlPtr control, std::int64_t intervalMs, ui::WidgetRef child)
      : control_(std::move(control)), intervalMs_(intervalMs), child_(std::move(child)) {}
  const ControlPtr& control() const { return control_; }
  std::int64_t intervalMs() const { return intervalMs_; }
  const ui::WidgetRef& child() const { return child_; }
  std::unique_ptr<ui::StateBase> createState() const override;

 private:
  ControlPtr control_;
  std::int64_t intervalMs_;
  ui::WidgetRef child_;
};

class SizeChangeObserverState : public ui::State<SizeChangeObserver> {
 public:
  ui::WidgetRef build(ui::BuildContext& context) override;
  void dispose() override;
  // A measured size, once the frame that measured it is over.
  void onMeasured(ui::Size size);

 private:
  void report(ui::Size size);
  bool stillWanted() const;

  std::optional<ui::Size> lastReported_;
  std::optional<ui::Size> pending_;
  std::int64_t lastReportMs_ = 0;
  ui::Timer timer_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zorv
