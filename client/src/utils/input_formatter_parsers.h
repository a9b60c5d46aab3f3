#pragma once

// The text filters of a field: the "input_filter" map and the capitalization formatter.

#include <memory>
#include <optional>
#include <string>

#include "client/src/models/control.h"
#include "client/src/protocol/value.h"
#include "toolkit/widgets/editing/text_input_formatter.h"

namespace zorv {

// The "input_filter" map as sent.
struct InputFilter {
  std::string regexString;
  bool multiline = false;
  bool caseSensitive = true;
  bool unicode = false;
  bool dotAll = false;
  // Carried; the rule below does not depend on them.
  bool allow = true;
  std::string replacementString;
};

// Nothing unless the value is a map with a non-null "regex_string".
std::optional<InputFilter> parseInputFilter(const Value& value);

// Takes an edit whole when the filter's expression finds a match anywhere in the new text,
// and rejects it (keeping the old text and selection) otherwise. A pattern that does not
// compile throws std::invalid_argument.
class CustomFilteringTextInputFormatter : public ui::MatchingTextInputFormatter {
 public:
  explicit CustomFilteringTextInputFormatter(InputFilter filter);
  const InputFilter& filter() const { return filter_; }

 private:
  InputFilter filter_;
};

// The toolkit's capitalization formatter is the one the fields use.
using TextCapitalizationFormatter = ui::TextCapitalizationFormatter;

// The field's formatters in their order: the input filter, then capitalization.
struct InputFormatterParsers {
  static ui::TextInputFormatters formatters(const Control& c);
};

}  // namespace zorv
