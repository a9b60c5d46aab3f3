/*
 * Builds the text that describes keys: strings gain quotes, identity keys show part of their
 * address.
 */
#include "toolkit/foundation/key.h"

#include <cstdio>

namespace ui {

namespace {
std::string addressText(const void* p) {
  char buf[32];
  // The mask keeps 20 bits, so distinct keys can print alike.
  std::snprintf(buf, sizeof buf, "#%05zx", reinterpret_cast<std::size_t>(p) & 0xfffff);
  return buf;
}
}  // namespace

std::string describeValue(const std::string& v) { return "'" + v + "'"; }

std::string UniqueKey::describe() const { return "[UniqueKey " + addressText(this) + "]"; }

std::string GlobalKey::describe() const { return "[GlobalKey " + addressText(this) + "]"; }

}  // namespace ui
