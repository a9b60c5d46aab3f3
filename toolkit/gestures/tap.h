#pragma once

// Taps of the primary, secondary and tertiary (middle) button. A press reports its down
// once it wins or after a short delay while other gestures are still undecided; the up and
// the tap follow when it wins; it is cancelled when it loses after reporting its down.

#include <functional>
#include <map>
#include <optional>

#include "toolkit/gestures/details.h"
#include "toolkit/gestures/recognizer.h"

namespace ui {

using GestureTapCallback = std::function<void()>;
using GestureTapDownCallback = std::function<void(const TapDownDetails&)>;
using GestureTapUpCallback = std::function<void(const TapUpDetails&)>;

class TapGestureRecognizer : public PrimaryPointerGestureRecognizer {
 public:
  TapGestureRecognizer();

  GestureTapDownCallback onTapDown;
  GestureTapUpCallback onTapUp;
  GestureTapCallback onTap;
  GestureTapCallback onTapCancel;
  GestureTapCallback onSecondaryTap;
  GestureTapDownCallback onSecondaryTapDown;
  GestureTapUpCallback onSecondaryTapUp;
  GestureTapCallback onSecondaryTapCancel;
  GestureTapDownCallback onTertiaryTapDown;
  GestureTapUpCallback onTertiaryTapUp;
  GestureTapCallback onTertiaryTapCancel;

  bool isPointerAllowed(const PointerEvent& down) const override;
  void acceptGesture(PointerId pointer) override;
  void rejectGesture(PointerId pointer) override;
  void dispose() override;

 protected:
  void addAllowedPointer(PointerId pointer, const PointerEvent& down) override;
  void handlePrimaryPointer(const PointerEvent& event) override;
  // Giving up a press already won (it moved too far, another button joined) cancels it.
  void resolve(GestureDisposition disposition) override;
  void didExceedDeadline() override;

 private:
  void checkDown();
  void checkUp();
  void checkCancel();
  void reset();

  // A press that ended while its arena was undecided and that a newer press displaced as
  // the primary pointer: it still taps (or is cancelled) when its arena decides.
  struct Finished {
    TapDownDetails down;
    TapUpDetails up;
    PressButton button;
    bool sentTapDown;
  };
  std::map<PointerId, Finished> finished_;
  void fireDown(PressButton button, const TapDownDetails& down);
  void fireUp(PressButton button, const TapUpDetails& up);
  void fireCancel(PressButton button);

  std::optional<TapDownDetails> down_;
  std::optional<TapUpDetails> up_;
  PressButton button_ = PressButton::primary;
  std::uint32_t initialButtons_ = 0;
  bool sentTapDown_ = false;
  bool wonArena_ = false;
};

}  // namespace ui
