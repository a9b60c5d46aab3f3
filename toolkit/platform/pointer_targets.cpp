/*
 * Registers each live target's address with a unique serial, so a remembered pointer can be
 * checked without dereferencing it.
 */
#include "toolkit/platform/pointer_targets.h"

#include <unordered_map>

namespace ui {

namespace {
std::unordered_map<const TrackedTarget*, std::uint64_t>& liveTargets() {
  // Never deleted, so targets destroyed during program exit can still unregister.
  static auto* live = new std::unordered_map<const TrackedTarget*, std::uint64_t>();
  return *live;
}
std::uint64_t g_nextSerial = 1;
}  // namespace

TrackedTarget::TrackedTarget() : serial_(g_nextSerial++) { liveTargets()[this] = serial_; }

TrackedTarget::~TrackedTarget() { liveTargets().erase(this); }

bool TrackedTarget::isAlive(const TrackedTarget* target, std::uint64_t serial) {
  auto it = liveTargets().find(target);
  // A reused address fails on its newer serial.
  return it != liveTargets().end() && it->second == serial;
}

}  // namespace ui
