/*
 * Funnels the session id setter into a private setter that stores nothing and only prints a debug
 * line.
 */
#include "client/src/session_store.h"

#include "client/src/utils/debug_print.h"

namespace zorv {

void SessionStore::setSessionId(const std::optional<std::string>& id) {
  set("zorv_session_id", id);
}

void SessionStore::set(const std::string&, const std::optional<std::string>&) {
  debugPrint("Do not set cookie!");
}

}  // namespace zorv
