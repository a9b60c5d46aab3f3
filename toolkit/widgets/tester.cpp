/*
 * Turns calls such as tap, drag or pressKey into pointer and key events, stamps them with a manual
 * clock's time and passes them to a headless platform. The plain senders leave the clock alone;
 * pump advances it and runs a pending frame, and the timed gestures call it between their events.
 * Lookups evaluate a finder against the binding's element tree and go from element to render
 * object to box, throwing TesterError where a step fails. The scheduler and the error reporter are
 * shared by the process, so the constructor claims them and the destructor gives them up.
 */
#include "toolkit/widgets/tester.h"

#include <glib.h>

#include <cmath>

#include "toolkit/foundation/frame_scheduler.h"
#include "toolkit/gestures/constants.h"
#include "toolkit/painting/image.h"
#include "toolkit/rendering/layer.h"
#include "toolkit/rendering/render_box.h"
#include "toolkit/widgets/focus_manager.h"
#include "toolkit/widgets/hardware_keyboard.h"

namespace ui {

// ---- TestGesture ---------------------------------------------------------------------------

void TestGesture::send(PointerChange change, std::uint32_t buttons) {
  PointerEvent e;
  e.change = change;
  e.kind = kind_;
  e.device = device_;
  e.position = position_;
  e.buttons = buttons;
  tester_->sendPointer(e);
}

void TestGesture::moveTo(Offset position) {
  if (!down_) return;
  position_ = position;
  send(PointerChange::move, buttons_);
}

void TestGesture::up() {
  if (!down_) return;
  down_ = false;
  send(PointerChange::up, 0);
}

void TestGesture::cancel() {
  if (!down_) return;
  down_ = false;
  send(PointerChange::cancel, 0);
}

// ---- WidgetTester --------------------------------------------------------------------------

WidgetTester::WidgetTester(Size viewSize, double pixelRatio) : scopedClock_(clock_) {
  // Earlier users of the process-wide scheduler may have left callbacks behind.
  FrameScheduler::instance().reset();
  setFrameworkErrorReporter([this](const std::string& m) { errors_.push_back(m); });
  platform_ = std::make_unique<HeadlessPlatform>(viewSize, pixelRatio);
  binding_ = std::make_unique<WidgetsBinding>(*platform_);
}

WidgetTester::~WidgetTester() {
  // The binding was built on the platform, so it goes first.
  binding_.reset();
  platform_.reset();
  // Cancel the scheduler's clock timer while this clock still exists.
  FrameScheduler::instance().reset();
  // The reporter captures this tester and must not outlive it.
  setFrameworkErrorReporter(nullptr);
}

void WidgetTester::pumpWidget(WidgetRef widget, Duration duration) {
  binding_->runApp(std::move(widget));
  pump(duration);
}

bool WidgetTester::hasScheduledFrame() const {
  return FrameScheduler::instance().hasScheduledFrame();
}

void WidgetTester::pump(Duration duration) {
  clock_.pump(duration);
  // Checked once, not in a loop: an animation asks for a new frame each time and a loop would
  // never end.
  if (FrameScheduler::instance().hasScheduledFrame()) {
    FrameScheduler::instance().handleFrame(clock_.now());
  }
}

bool WidgetTester::runUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
  // The guard source writes to this local, so it must be gone before the function returns: either
  // it fired and removed itself, or it is removed below.
  bool expired = false;
  const guint guard = g_timeout_add_seconds(
      static_cast<guint>(limit.count()),
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &expired);
  pump();
  while (!done() && !expired) {
    // Blocks until some source is ready; the guard makes sure that one eventually is, even if no
    // result arrives.
    g_main_context_iteration(nullptr, TRUE);
    pump();
  }
  // A fired guard has already left the context, and GLib complains about removing an id that no
  // longer exists.
  if (!expired) g_source_remove(guard);
  return done();
}

int WidgetTester::pumpAndSettle(Duration step, Duration timeout) {
  // Measured on the manual clock, so the limit works only with a step above zero. With the
  // defaults, 100 ms and 600 s, 6000 pumps may run before the next check throws.
  Duration end = clock_.now() + timeout;
  int pumps = 0;
  do {
    if (clock_.now() >= end) {
      throw TesterError("pumpAndSettle: frames were still scheduled after the timeout");
    }
    pump(step);
    ++pumps;
  } while (hasScheduledFrame());
  return pumps;
}

std::vector<Element*> WidgetTester::elements(const Finder& finder) const {
  return finder.evaluate(binding_->rootElement());
}

Element& WidgetTester::element(const Finder& finder) const {
  auto found = elements(finder);
  if (found.size() != 1) {
    throw TesterError("Expected exactly one element for " + finder.description() + ", found " +
                      std::to_string(found.size()));
  }
  return *found.front();
}

RenderObject& WidgetTester::renderObject(const Finder& finder) const {
  RenderObject* ro = element(finder).findRenderObject();
  if (!ro) throw TesterError("No render object for " + finder.description());
  return *ro;
}

RenderBox& WidgetTester::renderBox(const Finder& finder) const {
  auto* box = dynamic_cast<RenderBox*>(&renderObject(finder));
  if (!box || !box->hasSize()) {
    throw TesterError("No laid-out box for " + finder.description());
  }
  return *box;
}

Rect WidgetTester::getRect(const Finder& finder) const {
  RenderBox& box = renderBox(finder);
  const Matrix4 m = box.getTransformTo(nullptr);
  // Most paths only translate. Taken directly, an infinite size stays infinite (corner
  // transforms would make it NaN and read as 0 wide, hiding the fault).
  if (m.isAffine2D() && m.entry(0, 0) == 1 && m.entry(1, 1) == 1 && m.entry(0, 1) == 0 &&
      m.entry(1, 0) == 0) {
    return Rect::fromOriginSize(m.transformPoint(Offset()), box.size());
  }
  return m.transformRect(Rect::fromOriginSize(Offset(), box.size()));
}

Size WidgetTester::getSize(const Finder& finder) const {
  // The box's own layout size, untouched by transforms: a 100 x 50 box under a 2x scale gives 100
  // x 50 here and 200 x 100 from getRect.
  return renderBox(finder).size();
}

void WidgetTester::sendPointer(PointerEvent event) {
  event.timeStamp = clock_.now();
  platform_->sendPointer(event);
}

void WidgetTester::tap(const Finder& finder, std::uint32_t buttons) {
  tapAt(getCenter(finder), buttons);
}

void WidgetTester::tapAt(Offset position, std::uint32_t buttons) {
  TestGesture g = startGesture(position, PointerDeviceKind::mouse, buttons);
  g.up();
}

TestGesture WidgetTester::startGesture(Offset position, PointerDeviceKind kind,
                                       std::uint32_t buttons) {
  // Each gesture of another kind than mouse gets a new device number, 100, 101 and so on, so
  // several can be down at once; the mouse keeps its one number.
  std::int64_t device = kind == PointerDeviceKind::mouse ? kMouseDevice : nextTouchDevice_++;
  if (kind == PointerDeviceKind::mouse) {
    mouseInside_ = true;
    mousePosition_ = position;
  }
  PointerEvent e;
  e.change = PointerChange::down;
  e.kind = kind;
  e.device = device;
  e.position = position;
  e.buttons = buttons;
  sendPointer(e);
  return TestGesture(*this, device, kind, buttons, position);
}

void WidgetTester::drag(const Finder& finder, Offset delta, int steps) {
  dragFrom(getCenter(finder), delta, steps);
}

void WidgetTester::dragFrom(Offset start, Offset delta, int steps) {
  TestGesture g = startGesture(start);
  steps = std::max(1, steps);
  // Each point is computed from the start, so rounding does not add up and the last move lands on
  // start + delta. A delta of 100 in 5 steps gives 20, 40, 60, 80, 100. The clock stands still
  // meanwhile.
  for (int i = 1; i <= steps; ++i) g.moveTo(start + delta * (double(i) / steps));
  g.up();
}

void WidgetTester::hoverAt(Offset position) {
  PointerEvent e;
  e.kind = PointerDeviceKind::mouse;
  e.device = kMouseDevice;
  e.position = position;
  // The mouse has to enter before it can hover, so the first call sends two events.
  if (!mouseInside_) {
    e.change = PointerChange::add;
    sendPointer(e);
    mouseInside_ = true;
  }
  e.change = PointerChange::hover;
  sendPointer(e);
  mousePosition_ = position;
}

void WidgetTester::moveMouseOut() {
  if (!mouseInside_) return;
  PointerEvent e;
  e.change = PointerChange::remove;
  e.kind = PointerDeviceKind::mouse;
  e.device = kMouseDevice;
  e.position = mousePosition_;
  sendPointer(e);
  mouseInside_ = false;
}

void WidgetTester::scrollAt(Offset position, Offset scrollDelta, std::uint32_t modifiers) {
  PointerEvent e;
  e.change = PointerChange::scroll;
  e.kind = PointerDeviceKind::mouse;
  e.device = kMouseDevice;
  e.position = position;
  e.scrollDelta = scrollDelta;
  e.modifiers = modifiers;
  sendPointer(e);
}

void WidgetTester::scaleByWheelAt(Offset position, double factor) {
  // The logarithm makes factors add up: two turns by 2 scroll as far as one by 4. A factor above 1
  // gives a negative delta, 1 gives none, and it must be greater than 0.
  scrollAt(position, Offset(0, -std::log(factor) * kScrollToScaleDistance), KeyModifiers::control);
}

void WidgetTester::timedDragFrom(Offset start, Offset delta, Duration duration, int steps) {
  TestGesture g = startGesture(start);
  steps = std::max(1, steps);
  for (int i = 1; i <= steps; ++i) {
    pump(duration / steps);
    g.moveTo(start + delta * (double(i) / steps));
  }
  g.up();
}

void WidgetTester::fling(const Finder& finder, Offset delta, double speed) {
  flingFrom(getCenter(finder), delta, speed);
}

void WidgetTester::flingFrom(Offset start, Offset delta, double speed) {
  // Moves every 10 ms, like a pointer sampled at 100 Hz.
  auto duration = Duration(static_cast<std::int64_t>(delta.distance() / speed * 1e6));
  // Speed must be above zero. 300 pixels at 1000 per second take 300 ms, thus 30 steps; under 20
  // ms the count is raised to two.
  int steps = std::max(2, static_cast<int>(duration / milliseconds(10)));
  timedDragFrom(start, delta, duration, steps);
}

void WidgetTester::longPress(const Finder& finder, std::uint32_t buttons) {
  longPressAt(getCenter(finder), buttons);
}

void WidgetTester::longPressAt(Offset position, std::uint32_t buttons) {
  TestGesture g = startGesture(position, PointerDeviceKind::mouse, buttons);
  // Goes 10 ms past the timeout, so that its timer has run before the release.
  pump(kLongPressTimeout + milliseconds(10));
  g.up();
}

void WidgetTester::doubleTap(const Finder& finder) {
  doubleTapAt(getCenter(finder));
}

void WidgetTester::doubleTapAt(Offset position) {
  tapAt(position);
  pump(milliseconds(100));
  tapAt(position);
}

void WidgetTester::trackpadScrollAt(Offset position, Offset scrollDelta, ScrollPhase phase) {
  PointerEvent e;
  e.change = PointerChange::scroll;
  e.kind = PointerDeviceKind::trackpad;
  e.device = kTrackpadDevice;
  e.position = position;
  e.scrollDelta = phase == ScrollPhase::end ? Offset() : scrollDelta;
  e.scrollPhase = phase;
  sendPointer(e);
}

bool WidgetTester::sendKeyDown(const std::string& label, std::uint32_t modifiers,
                               const std::string& character) {
  KeyEvent k;
  k.phase = KeyPhase::down;
  k.timeStamp = clock_.now();
  k.label = label;
  k.modifiers = modifiers;
  k.character = character;
  return platform_->sendKey(k);
}

bool WidgetTester::sendKeyUp(const std::string& label, std::uint32_t modifiers) {
  KeyEvent k;
  k.phase = KeyPhase::up;
  k.timeStamp = clock_.now();
  k.label = label;
  k.modifiers = modifiers;
  return platform_->sendKey(k);
}

bool WidgetTester::sendKeyEvent(KeyEvent event) {
  event.timeStamp = clock_.now();
  return platform_->sendKey(event);
}

bool WidgetTester::pressKey(const std::string& label, std::uint32_t modifiers,
                            const std::string& character) {
  static constexpr struct {
    std::uint32_t bit;
    const char* label;
  } kModifierKeys[] = {{KeyModifiers::control, Keys::controlLeft},
                       {KeyModifiers::alt, Keys::altLeft},
                       {KeyModifiers::meta, Keys::metaLeft},
                       {KeyModifiers::shift, Keys::shiftLeft}};
  // The platform reports the modifiers held before each event, as GDK does.
  std::uint32_t held = 0;
  // For control and shift the order is: control down with nothing held, shift down with control
  // held, then the key down and up with both. The loop below releases shift with both reported,
  // then control with only itself.
  for (const auto& m : kModifierKeys) {
    if (!(modifiers & m.bit)) continue;
    sendKeyDown(m.label, held);
    held |= m.bit;
  }
  bool handled = sendKeyDown(label, held, character);
  sendKeyUp(label, held);
  for (auto it = std::rbegin(kModifierKeys); it != std::rend(kModifierKeys); ++it) {
    if (!(modifiers & it->bit)) continue;
    sendKeyUp(it->label, held);
    held &= ~it->bit;
  }
  return handled;
}

bool WidgetTester::pressTab(bool shift) {
  return pressKey(Keys::tab, shift ? KeyModifiers::shift : 0);
}

FocusNode* WidgetTester::primaryFocus() const {
  return binding_->focusManager().primaryFocus();
}

Element* WidgetTester::focusedElement() const {
  FocusNode* node = primaryFocus();
  return node ? dynamic_cast<Element*>(node->context()) : nullptr;
}

std::shared_ptr<Image> WidgetTester::frameImage() const {
  return platform_->lastFrame();
}

std::vector<std::uint8_t> WidgetTester::captureFramePng() const {
  auto image = frameImage();
  if (!image) throw TesterError("No frame was presented yet");
  return image->encodePng();
}

bool WidgetTester::writeFramePng(const std::string& path) const {
  auto png = captureFramePng();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // The bytes are buffered, so a full disk may show only at fclose; closing comes first in the
  // expression so that it happens even after a short write.
  return std::fclose(f) == 0 && ok;
}

Color WidgetTester::pixelAt(Offset position) const {
  auto image = frameImage();
  if (!image) throw TesterError("No frame was presented yet");
  double ratio = platform_->metrics().pixelRatio;
  // Uses floor, not a plain cast, which would turn -0.5 into 0 and let a point just outside pass
  // as the first pixel. At ratio 2, a dx of 10.5 is column 21.
  int x = static_cast<int>(std::floor(position.dx * ratio));
  int y = static_cast<int>(std::floor(position.dy * ratio));
  if (x < 0 || y < 0 || x >= image->width() || y >= image->height()) {
    throw TesterError("Pixel outside the frame: " + position.toString());
  }
  auto rgba = image->toRgba();
  // Four bytes per pixel in the order red, green, blue, alpha, row after row: in an 800 wide frame
  // pixel (3, 2) starts at (2 * 800 + 3) * 4 = 6412. The channels are then repacked with alpha on
  // top.
  const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * image->width() + x) * 4;
  return Color::fromARGB32((std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) |
                           (std::uint32_t(p[1]) << 8) | std::uint32_t(p[2]));
}

std::shared_ptr<Image> WidgetTester::captureElement(const Finder& finder, double pixelRatio) const {
  RenderObject* ro = &renderObject(finder);
  while (ro && !ro->isRepaintBoundary()) ro = ro->parent();
  if (!ro || !ro->layer()) throw TesterError("Nothing painted for " + finder.description());
  // Covers the whole boundary, which may be larger than the element asked for.
  return ro->layer()->toImage(ro->paintBounds(), pixelRatio);
}

std::vector<std::uint8_t> WidgetTester::captureElementPng(const Finder& finder,
                                                          double pixelRatio) const {
  return captureElement(finder, pixelRatio)->encodePng();
}

std::vector<std::string> WidgetTester::takeErrors() {
  auto out = std::move(errors_);
  // A moved-from vector has unspecified content; clearing makes it surely empty for the next
  // errors.
  errors_.clear();
  return out;
}

}  // namespace ui
