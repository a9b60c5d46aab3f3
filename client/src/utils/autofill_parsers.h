#pragma once

// Autofill hints and the dispose action of an autofill group.

#include <optional>
#include <string>
#include <vector>

#include "client/src/models/control.h"
#include "client/src/protocol/value.h"

namespace zorv {

// Null: no hints; a list: one per element; a string: one; anything else: an empty list.
// Each hint is matched without regard to case against the standard autofill hint names and
// given in their spelling; unknown hints are dropped.
std::optional<std::vector<std::string>> parseAutofillHints(const Value& value);

enum class AutofillContextAction { commit, cancel };
AutofillContextAction parseAutofillContextAction(const Value& value);

struct AutofillParsers {
  static std::optional<std::vector<std::string>> hints(const Control& c) {
    return parseAutofillHints(c.get("autofill_hints"));
  }
  static AutofillContextAction disposeAction(const Control& c) {
    return parseAutofillContextAction(c.get("dispose_action"));
  }
};

}  // namespace zorv
