#pragma once

#include <optional>
#include <string>

namespace zorv {

// The error text that views show for `error`: its first line goes into "{message}", the
// remaining lines into "{details}"; without details the placeholder and the line ends in
// front of it disappear. Empty for an empty error.
std::string formatAppErrorMessage(const std::string& error,
                                  const std::optional<std::string>& messageTemplate);

}  // namespace zorv
