#pragma once

// AnimatedCrossFade: shows one of two children and cross-fades between them when told to
// show the other, while its size moves from the first child's to the second's.

#include <functional>
#include <optional>

#include "toolkit/animation/animation_controller.h"
#include "toolkit/painting/alignment.h"
#include "toolkit/widgets/ticker_provider.h"

namespace ui {

enum class CrossFadeState { showFirst, showSecond };

class AnimatedCrossFade : public StatefulWidget {
 public:
  // Arranges the child fading in (`top`) over the one fading out (`bottom`); each must be
  // given its key so that the two keep their state when they swap places.
  using LayoutBuilder = std::function<WidgetRef(WidgetRef top, KeyRef topKey, WidgetRef bottom,
                                                KeyRef bottomKey)>;

  struct Args {
    WidgetRef firstChild = nullptr;
    WidgetRef secondChild = nullptr;
    CrossFadeState crossFadeState = CrossFadeState::showFirst;
    Duration duration{0};
    std::optional<Duration> reverseDuration = std::nullopt;
    CurvePtr firstCurve = nullptr;   // linear when absent
    CurvePtr secondCurve = nullptr;  // linear when absent
    CurvePtr sizeCurve = nullptr;    // linear when absent
    Alignment alignment = Alignment::topCenter();
    LayoutBuilder layoutBuilder = nullptr;  // the top child sizes, the bottom one is laid over
    KeyRef key = nullptr;
  };

  explicit AnimatedCrossFade(Args args);
  const Args& args() const { return args_; }
  std::unique_ptr<StateBase> createState() const override;

  static WidgetRef defaultLayout(WidgetRef top, KeyRef topKey, WidgetRef bottom, KeyRef bottomKey);

 private:
  Args args_;
};

}  // namespace ui
