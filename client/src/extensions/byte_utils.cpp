/*
 * Stateless helpers that hash and search byte spans and trim text, returning results by value and
 * leaving the input untouched.
 */
#include "client/src/extensions/byte_utils.h"

#include <algorithm>

namespace zorv {

std::uint32_t fnv1aHash(std::span<const std::uint8_t> bytes) {
  std::uint32_t hash = 0x811c9dc5u;
  for (std::uint8_t b : bytes) {
    hash ^= b;
    hash *= 16777619u;
  }
  return hash;
}

std::int64_t arrayIndexOf(std::span<const std::uint8_t> bytes,
                          std::span<const std::uint8_t> pattern) {
  if (pattern.empty()) return 0;
  auto it = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
  return it == bytes.end() ? -1 : static_cast<std::int64_t>(it - bytes.begin());
}

std::string stripBase64DataHeader(std::string_view text) {
  // A "data:" text without a comma falls through and is returned whole.
  if (text.starts_with("data:")) {
    const auto comma = text.find(',');
    if (comma != std::string_view::npos) return std::string(text.substr(comma + 1));
  }
  return std::string(text);
}

std::string trimStart(std::string_view text) {
  if (text.starts_with('/')) text.remove_prefix(1);
  return std::string(text);
}

std::string trimEnd(std::string_view text, std::string_view suffix) {
  if (!suffix.empty() && text.ends_with(suffix)) text.remove_suffix(suffix.size());
  return std::string(text);
}

// One slash goes from each end: "//a//" gives "/a/". trimStart's temporary lives until the full
// expression ends, so the view passed to trimEnd stays valid.
std::string trimSymbol(std::string_view text) {
  return trimEnd(trimStart(text), "/");
}

}  // namespace zorv
