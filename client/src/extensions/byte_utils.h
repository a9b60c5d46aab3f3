#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zorv {

// FNV-1a over the bytes (32 bits): tells images given as bytes apart cheaply.
std::uint32_t fnv1aHash(std::span<const std::uint8_t> bytes);

// The first position of `pattern` in `bytes`; 0 for an empty pattern, -1 when absent.
std::int64_t arrayIndexOf(std::span<const std::uint8_t> bytes,
                          std::span<const std::uint8_t> pattern);

// The text after the first "," of a "data:" URL; any other text unchanged.
std::string stripBase64DataHeader(std::string_view text);
// One leading "/" off.
std::string trimStart(std::string_view text);
// One trailing `suffix` off.
std::string trimEnd(std::string_view text, std::string_view suffix);
// trimStart, then trimEnd("/").
std::string trimSymbol(std::string_view text);

}  // namespace zorv
