/*
 * Resolves integer icon codes to a glyph and a font family, loading the icon fonts on the way.
 * builtInIconData splits a code into set and index, and for a valid one calls ensureFonts before
 * it returns the glyph. The font directory is shared static state, so it should be set before the
 * first icon is asked for.
 */
#include "client/src/utils/icons.h"

#include <glib.h>

#include <array>
#include <span>
#include <utility>

#include "client/src/utils/debug_print.h"
#include "client/src/utils/icon_tables.h"
#include "toolkit/painting/text_fonts.h"

namespace zorv {

namespace {

// Indexed by MaterialGlyph::style, so the order must stay regular, outlined, round, sharp.
constexpr std::array<const char*, 4> kMaterialFamilies = {
    kMaterialIconsFamily, kMaterialIconsOutlinedFamily, kMaterialIconsRoundFamily,
    kMaterialIconsSharpFamily};

std::string& fontDirectory() {
  static std::string directory;
  return directory;
}

// Once per directory: a missing font leaves its icons undrawn (and says why under --debug),
// it does not stop the page.
void ensureFonts() {
  static std::string registeredFrom;
  static bool registered = false;
  const std::string& dir = fontDirectory();
  // The flag is needed beside the path because an unset directory is empty, just like the initial
  // registeredFrom. Setting both before loading means a missing file is not tried again for each
  // icon; a changed directory starts a new pass.
  if (registered && registeredFrom == dir) return;
  registered = true;
  registeredFrom = dir;
  const std::array<std::pair<const char*, const char*>, 5> files = {{
      {kMaterialIconsFamily, "material-icons.woff2"},
      {kMaterialIconsOutlinedFamily, "material-icons-outlined.woff2"},
      {kMaterialIconsRoundFamily, "material-icons-round.woff2"},
      {kMaterialIconsSharpFamily, "material-icons-sharp.woff2"},
      {kCupertinoIconsFamily, "Framework7Icons-Regular.ttf"},
  }};
  for (const auto& [family, file] : files) {
    const std::string path = dir + "/" + file;
    gchar* contents = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(path.c_str(), &contents, &length, nullptr)) {
      debugPrint("Icon font is missing: " + path);
      continue;
    }
    try {
      // Through the bytes: web fonts are unpacked for the shaper on the way.
      ui::fonts::registerBytes(
          family,
          std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(contents), length));
    } catch (const ui::FontError& e) {
      debugPrint("Icon font " + path + " is not usable: " + e.what());
    }
    g_free(contents);
  }
}

}  // namespace

// Nothing is loaded here; a new directory takes effect at the next valid icon code.
void setIconFontDirectory(std::string directory) {
  fontDirectory() = std::move(directory);
}

const std::string& iconFontDirectory() {
  return fontDirectory();
}

// Code 65541 is 0x10005: set 1, index 5 of the Material list. Bits above 23 are ignored, and the
// mask keeps the index from being negative, so only the upper bound is tested.
std::optional<ui::IconData> builtInIconData(std::int64_t code) {
  // Rejected before masking, since the low 24 bits of a negative number can look like a valid
  // code.
  if (code < 0) return std::nullopt;
  const int set = static_cast<int>((code >> 16) & 0xFF);
  const int index = static_cast<int>(code & 0xFFFF);
  if (set == kMaterialIconSet && index < icon_tables::kMaterialCount) {
    ensureFonts();
    const icon_tables::MaterialGlyph& g = icon_tables::kMaterial[index];
    return ui::IconData{g.text, kMaterialFamilies[g.style]};
  }
  if (set == kCupertinoIconSet && index < icon_tables::kCupertinoCount) {
    ensureFonts();
    return ui::IconData{icon_tables::kCupertino[index], kCupertinoIconsFamily};
  }
  return std::nullopt;
}

}  // namespace zorv
