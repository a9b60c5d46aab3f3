/*
 * Makes application fonts known to fontconfig and Pango under family names chosen by the program.
 * Bytes pass through toSfnt(), which unpacks web fonts, then go to a file in a temporary directory
 * and on to registerFile(), which renames the faces and tells Pango that the font set changed. The
 * family list, the generation counter and one Pango context per text direction are shared by the
 * whole process.
 */
#include "toolkit/painting/text_fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <glib.h>
#include <glib/gstdio.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "toolkit/painting/text_pango.h"

namespace ui {

namespace {

std::vector<std::string>& families() {
  static std::vector<std::string> list;
  return list;
}

std::uint64_t& generationCounter() {
  static std::uint64_t g = 0;
  return g;
}

// Reads big-endian, the byte order of font files, whatever the machine uses; four bytes must be
// readable at `p`.
std::uint32_t readU32(const std::uint8_t* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
         p[3];
}

void putU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(std::uint8_t(v >> 8));
  out.push_back(std::uint8_t(v));
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  putU16(out, v >> 16);
  putU16(out, v & 0xFFFF);
}

// Adds the data up as big-endian words, wrapping at 32 bits. A short last word is filled with
// zeros: the bytes 00 00 00 01 02 give 1 + 0x02000000 = 0x02000001.
std::uint32_t tableChecksum(const std::uint8_t* data, std::size_t length) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < length; i += 4) {
    std::uint8_t word[4] = {0, 0, 0, 0};
    std::memcpy(word, data + i, std::min<std::size_t>(4, length - i));
    sum += readU32(word);
  }
  return sum;
}

// A failed start leaves `lib` null, which toSfnt() tests before use.
struct FtLibrary {
  FT_Library lib = nullptr;
  FtLibrary() {
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
  }
  ~FtLibrary() {
    if (lib) FT_Done_FreeType(lib);
  }
};

// A private directory for fonts given as bytes; removed when the process ends.
const std::string& fontDirectory() {
  // Never destroyed: the clean-up at exit reads it after static objects are gone.
  static const std::string& dir = *new std::string([] {
    GError* error = nullptr;
    gchar* path = g_dir_make_tmp("ambrel-fonts-XXXXXX", &error);
    if (!path) {
      std::string message = error ? error->message : "unknown error";
      g_clear_error(&error);
      // Leaving a static initializer by exception keeps it uninitialized, so the next call tries
      // again.
      throw FontError("Cannot create a directory for fonts: " + message);
    }
    std::string result = path;
    g_free(path);
    // Registered once, since the initializer completes once. The files go first because g_rmdir()
    // removes only an empty directory.
    std::atexit([] {
      GDir* d = g_dir_open(fontDirectory().c_str(), 0, nullptr);
      if (d) {
        while (const gchar* name = g_dir_read_name(d)) {
          gchar* file = g_build_filename(fontDirectory().c_str(), name, nullptr);
          g_remove(file);
          g_free(file);
        }
        g_dir_close(d);
      }
      g_rmdir(fontDirectory().c_str());
    });
    return result;
  }());
  return dir;
}

}  // namespace

namespace detail {

// Contexts are created on first use and kept for the life of the process; the caller borrows the
// pointer and must not unref it.
PangoContext* pangoContext(TextDirection direction) {
  static PangoContext* contexts[2] = {nullptr, nullptr};
  PangoContext*& ctx = contexts[direction == TextDirection::rtl ? 1 : 0];
  if (!ctx) {
    ctx = pango_font_map_create_context(pango_cairo_font_map_get_default());
    cairo_font_options_t* options = cairo_font_options_create();
    // Without hinting, and with unrounded glyph positions below, text widths grow in proportion to
    // the font size instead of jumping by whole pixels.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(ctx, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(ctx, FALSE);
    pango_context_set_base_dir(
        ctx, direction == TextDirection::rtl ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR);
  }
  return ctx;
}

}  // namespace detail

namespace fonts {

std::vector<std::uint8_t> toSfnt(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 4) throw FontError("Not a font file (too short)");
  const std::uint32_t magic = readU32(bytes.data());
  const bool web = magic == 0x774F4646u /* wOFF */ || magic == 0x774F4632u /* wOF2 */;
  // Anything that is not a web font is copied unchanged and unchecked; fontconfig judges it when
  // the file is added.
  if (!web) return {bytes.begin(), bytes.end()};

  static FtLibrary ft;
  if (!ft.lib) throw FontError("Font engine unavailable");
  FT_Face face = nullptr;
  // FreeType reads from `bytes` without copying them, so they must stay valid until
  // FT_Done_Face().
  if (FT_New_Memory_Face(ft.lib, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face) != 0) {
    throw FontError("Not a readable web font");
  }
  struct Table {
    FT_ULong tag;
    std::vector<std::uint8_t> data;
  };
  std::vector<Table> tables;
  for (FT_UInt i = 0;; ++i) {
    FT_ULong tag = 0, length = 0;
    // Asking for an index past the last table fails, and that ends the loop.
    if (FT_Sfnt_Table_Info(face, i, &tag, &length) != 0) break;
    Table t{tag, std::vector<std::uint8_t>(length)};
    // Empty tables are not loaded, because FreeType takes a length of 0 as a request for the size.
    if (length > 0 && FT_Load_Sfnt_Table(face, tag, 0, t.data.data(), &length) != 0) {
      FT_Done_Face(face);
      throw FontError("A table of the web font cannot be read");
    }
    tables.push_back(std::move(t));
  }
  FT_Done_Face(face);
  if (tables.empty()) throw FontError("The web font has no tables");
  // The table directory has to be in ascending tag order, since readers may search it by halving.
  std::sort(tables.begin(), tables.end(),
            [](const Table& a, const Table& b) { return a.tag < b.tag; });

  const bool cff = std::any_of(tables.begin(), tables.end(), [](const Table& t) {
    return t.tag == FT_MAKE_TAG('C', 'F', 'F', ' ') || t.tag == FT_MAKE_TAG('C', 'F', 'F', '2');
  });
  const std::uint32_t n = static_cast<std::uint32_t>(tables.size());
  std::uint32_t entrySelector = 0;
  while ((2u << entrySelector) <= n) ++entrySelector;
  // With 12 tables the loop stops at entrySelector = 3, so searchRange is 8 * 16 = 128 and the
  // remaining field is 192 - 128 = 64.
  const std::uint32_t searchRange = (1u << entrySelector) * 16;

  std::vector<std::uint8_t> out;
  putU32(out, cff ? 0x4F54544Fu /* OTTO */ : 0x00010000u);
  putU16(out, n);
  putU16(out, searchRange);
  putU16(out, entrySelector);
  putU16(out, n * 16 - searchRange);
  // Table data begins after the 12-byte header and one 16-byte record per table: at byte 204 for
  // 12 tables.
  std::size_t offset = 12 + 16 * n;
  std::size_t headOffset = 0;
  for (const Table& t : tables) {
    putU32(out, static_cast<std::uint32_t>(t.tag));
    std::uint32_t sum = tableChecksum(t.data.data(), t.data.size());
    if (t.tag == FT_MAKE_TAG('h', 'e', 'a', 'd') && t.data.size() >= 12) {
      // The checksum of head is taken with its adjustment field zeroed.
      sum -= readU32(t.data.data() + 8);
      headOffset = offset;
    }
    putU32(out, sum);
    putU32(out, static_cast<std::uint32_t>(offset));
    putU32(out, static_cast<std::uint32_t>(t.data.size()));
    // Tables start on 4-byte boundaries, so a table of 54 bytes takes up 56. The record keeps the
    // unpadded size.
    offset += (t.data.size() + 3) & ~std::size_t(3);
  }
  // Must follow the same order and padding as the loop above, or the recorded offsets would point
  // elsewhere.
  for (const Table& t : tables) {
    out.insert(out.end(), t.data.begin(), t.data.end());
    out.resize((out.size() + 3) & ~std::size_t(3), 0);
  }
  // Zero means there was no usable head table, as real offsets come after the directory.
  if (headOffset != 0) {
    // The field must be zero while the whole file is summed. Storing the difference there makes
    // the finished file add up to the constant.
    std::memset(out.data() + headOffset + 8, 0, 4);
    const std::uint32_t adjust = 0xB1B0AFBAu - tableChecksum(out.data(), out.size());
    for (int i = 0; i < 4; ++i) out[headOffset + 8 + i] = std::uint8_t(adjust >> (24 - 8 * i));
  }
  return out;
}

void registerFile(const std::string& family, const std::string& path) {
  if (family.empty()) throw FontError("A font family name is required");
  FcConfig* config = FcConfigGetCurrent();
  // New faces are appended to the application set, so the old count marks where they begin. The
  // set can be null before the first font is added, and is fetched again afterwards.
  FcFontSet* before = FcConfigGetFonts(config, FcSetApplication);
  const int start = before ? before->nfont : 0;
  if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str()))) {
    throw FontError("Not a usable font file: " + path);
  }
  FcFontSet* set = FcConfigGetFonts(config, FcSetApplication);
  if (!set || set->nfont <= start) throw FontError("The font file has no faces: " + path);
  // Fontconfig knows a face by the names inside it; the program asks for it by the family it
  // registered, so that name replaces them.
  for (int i = start; i < set->nfont; ++i) {
    FcPattern* p = set->fonts[i];
    FcPatternDel(p, FC_FAMILY);
    FcPatternDel(p, FC_FAMILYLANG);
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  }
  // Pango caches font lookups, so the map and both contexts are told of the change, and only once
  // the faces carry their new name.
  pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(pango_cairo_font_map_get_default()));
  for (PangoContext* ctx :
       {detail::pangoContext(TextDirection::ltr), detail::pangoContext(TextDirection::rtl)}) {
    pango_context_changed(ctx);
  }
  // Registering another file for the same family, such as a bold one, adds its faces but lists the
  // name once.
  if (std::find(families().begin(), families().end(), family) == families().end()) {
    families().push_back(family);
  }
  // Reached only on success, so a changed value means that fonts were really added.
  ++generationCounter();
}

void registerBytes(const std::string& family, std::span<const std::uint8_t> bytes) {
  if (family.empty()) throw FontError("A font family name is required");
  std::vector<std::uint8_t> sfnt = toSfnt(bytes);
  static int counter = 0;
  // The counter gives each font its own file. It stays on disk after registration, because
  // fontconfig refers to fonts by path, and is removed at exit.
  gchar* path = g_strdup_printf("%s/font-%d.ttf", fontDirectory().c_str(), ++counter);
  std::string file = path;
  g_free(path);
  GError* error = nullptr;
  if (!g_file_set_contents(file.c_str(), reinterpret_cast<const gchar*>(sfnt.data()),
                           static_cast<gssize>(sfnt.size()), &error)) {
    std::string message = error ? error->message : "unknown error";
    g_clear_error(&error);
    throw FontError("Cannot store the font: " + message);
  }
  try {
    registerFile(family, file);
  } catch (const FontError&) {
    // A rejected file is deleted at once, and the new message names the family, since the caller
    // never saw the temporary path.
    g_remove(file.c_str());
    throw FontError("The bytes given for \"" + family + "\" are not a usable font");
  }
}

// Returns a copy in order of first registration; later registrations do not change it.
std::vector<std::string> registeredFamilies() {
  return families();
}

// Starts at 0 and rises by one per registered file, so a stored value can be compared to see
// whether fonts were added since.
std::uint64_t generation() {
  return generationCounter();
}

}  // namespace fonts

}  // namespace ui
