#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace ui {

// A font that could not be registered (unreadable, not a font, ...).
class FontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Fonts added while the program runs, found by the family name they were registered under
// (not the name inside the file). TrueType, OpenType and collections load as they are; WOFF
// and WOFF2 are unpacked to plain TrueType first, since the shaper skips web fonts. Later
// paragraphs see the new families; paragraphs already laid out keep their glyphs.
namespace fonts {

// Each face in the file joins `family`. Throws FontError.
void registerFile(const std::string& family, const std::string& path);
// The same from the bytes of a font file (copied to a private file that lives as long as the
// process). Throws FontError.
void registerBytes(const std::string& family, std::span<const std::uint8_t> bytes);
// Families registered so far, in order.
std::vector<std::string> registeredFamilies();
// Bumped by every registration: text laid out before a newer generation may have used a
// fallback for a family that exists now.
std::uint64_t generation();

// The bytes of a WOFF or WOFF2 font as a plain sfnt (TrueType/OpenType) file. Other input is
// returned unchanged. Throws FontError when the input is no font.
std::vector<std::uint8_t> toSfnt(std::span<const std::uint8_t> bytes);

}  // namespace fonts

}  // namespace ui
