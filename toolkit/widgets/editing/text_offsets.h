#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ui {

// Editing offsets count Unicode code points, the unit the client's Python program counts
// characters in and the one the paragraph's carets use. Text itself stays UTF-8; these
// helpers move between the units. Offsets outside the text are clamped to it.

// Code points in `text`.
int codePointCount(std::string_view text);
// The byte index of code point `offset` (text.size() past the end).
std::size_t byteIndexOf(std::string_view text, int offset);
// The code point offset of `byteIndex`; an index inside a sequence counts the code point
// that starts before it.
int codePointOffsetOf(std::string_view text, std::size_t byteIndex);
// UTF-16 code units before code point `offset` (what a UTF-16 based peer would count).
int utf16OffsetOf(std::string_view text, int offset);
// The code point offset of UTF-16 unit `utf16Offset`; an offset that splits a surrogate pair
// counts as the start of that pair.
int codePointOffsetFromUtf16(std::string_view text, int utf16Offset);
// The code points [start, end) of `text`.
std::string_view codePointSlice(std::string_view text, int start, int end);

// `text` with every ill-formed byte sequence replaced by U+FFFD, so that whatever arrives
// (a paste, a program's value) can be shaped and counted.
std::string sanitizeUtf8(std::string_view text);
bool isValidUtf8(std::string_view text);

}  // namespace ui
