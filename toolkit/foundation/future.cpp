/*
 * Turns a stored exception into text, empty for a null pointer, and makes a timed future whose
 * scheduled closure keeps the shared state alive.
 */
#include "toolkit/foundation/future.h"

namespace ui {

std::string errorText(const std::exception_ptr& error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (const std::string& s) {
    return s;
  } catch (...) {
    return "Unknown error";
  }
}

Future<void> delay(Duration d) {
  Promise<void> p;
  Clock::current().schedule(d, [p] { p.complete(); });
  return p.future();
}

}  // namespace ui
