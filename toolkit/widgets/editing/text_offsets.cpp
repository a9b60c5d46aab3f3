#include "toolkit/widgets/editing/text_offsets.h"

#include <glib.h>

#include <algorithm>

namespace ui {

namespace {

// Valid UTF-8 is assumed here (values are sanitized on the way in): a lead byte tells the
// length of its sequence.
inline bool isContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

inline std::size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

}  // namespace

int codePointCount(std::string_view text) {
  int n = 0;
  for (unsigned char c : text) n += isContinuation(c) ? 0 : 1;
  return n;
}

std::size_t byteIndexOf(std::string_view text, int offset) {
  if (offset <= 0) return 0;
  std::size_t i = 0;
  int seen = 0;
  while (i < text.size() && seen < offset) {
    i += sequenceLength(static_cast<unsigned char>(text[i]));
    ++seen;
  }
  return std::min(i, text.size());
}

int codePointOffsetOf(std::string_view text, std::size_t byteIndex) {
  byteIndex = std::min(byteIndex, text.size());
  int n = 0;
  for (std::size_t i = 0; i < byteIndex; ++i) {
    n += isContinuation(static_cast<unsigned char>(text[i])) ? 0 : 1;
  }
  // An index inside a sequence belongs to the code point that started before it.
  if (byteIndex < text.size() && byteIndex > 0 &&
      isContinuation(static_cast<unsigned char>(text[byteIndex]))) {
    return n - 1;
  }
  return n;
}

int utf16OffsetOf(std::string_view text, int offset) {
  int units = 0;
  int seen = 0;
  std::size_t i = 0;
  while (i < text.size() && seen < offset) {
    std::size_t len = sequenceLength(static_cast<unsigned char>(text[i]));
    units += len == 4 ? 2 : 1;  // only four-byte sequences lie outside the BMP
    i += len;
    ++seen;
  }
  return units;
}

int codePointOffsetFromUtf16(std::string_view text, int utf16Offset) {
  int units = 0;
  int seen = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t len = sequenceLength(static_cast<unsigned char>(text[i]));
    int w = len == 4 ? 2 : 1;
    if (units + w > utf16Offset) break;
    units += w;
    i += len;
    ++seen;
  }
  return seen;
}

std::string_view codePointSlice(std::string_view text, int start, int end) {
  std::size_t b = byteIndexOf(text, start);
  std::size_t e = byteIndexOf(text, std::max(start, end));
  return text.substr(b, e - b);
}

bool isValidUtf8(std::string_view text) {
  return g_utf8_validate_len(text.data(), text.size(), nullptr);
}

std::string sanitizeUtf8(std::string_view text) {
  // GLib counts an embedded NUL as ill-formed too, which is what we want: it would cut the
  // text short in Pango and GTK.
  if (isValidUtf8(text)) return std::string(text);
  gchar* fixed = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string out(fixed);
  g_free(fixed);
  return out;
}

}  // namespace ui
