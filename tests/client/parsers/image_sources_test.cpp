// Image sources as the program gives them, and where they point.
#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include "client/src/utils/image_sources.h"

namespace zorv {
namespace {

// Text is tried as inline data before it counts as a location. A source ends up with bytes, a
// location or an error, or is empty when there is nothing to load.
TEST(ImageSourcesTest, ValuesResolveToBytesLocationsErrorsOrNothing) {
  // A 1x1 PNG as base64, with and without a data-URL header.
  const std::string png =
      "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJg"
      "gg==";
  ResolvedAssetSource plain = ResolvedAssetSource::from(Value(png));
  ASSERT_TRUE(plain.bytes);
  // The second byte of the PNG signature is the letter P, which shows that the text was decoded
  // and not just copied.
  EXPECT_EQ((*plain.bytes)[1], 'P');
  ResolvedAssetSource dataUrl = ResolvedAssetSource::from(Value("data:image/png;base64," + png));
  ASSERT_TRUE(dataUrl.bytes);
  EXPECT_EQ(*dataUrl.bytes, *plain.bytes);

  // Surrounding blanks are trimmed before the location is stored.
  EXPECT_EQ(ResolvedAssetSource::from(Value("  images/logo.png ")).location, "images/logo.png");
  EXPECT_EQ(ResolvedAssetSource::from(Value("https://example.com/x")).location,
            "https://example.com/x");
  // No "." and not base64 (a stray character): a location after all.
  EXPECT_EQ(ResolvedAssetSource::from(Value("icons/back*arrow")).location, "icons/back*arrow");

  ResolvedAssetSource list = ResolvedAssetSource::from(Value::list({1, 2, 255}));
  ASSERT_TRUE(list.bytes);
  EXPECT_EQ(*list.bytes, (std::vector<std::uint8_t>{1, 2, 255}));
  // One item that is not a number spoils the whole list: the result is an error and not the bytes
  // read so far.
  EXPECT_EQ(ResolvedAssetSource::from(Value::list({1, "two"})).error,
            "List is not a supported source type.");
  EXPECT_EQ(ResolvedAssetSource::from(Value(3)).error, "int is not a supported source type.");
  // Blank text, an empty list and null are no error; they just leave nothing to show.
  EXPECT_TRUE(ResolvedAssetSource::from(Value("   ")).isEmpty());
  EXPECT_TRUE(ResolvedAssetSource::from(Value::list({})).isEmpty());
  EXPECT_TRUE(ResolvedAssetSource::from(Value()).isEmpty());
}

TEST(ImageSourcesTest, LocationsPointIntoTheAssetsOrNextToThePage) {
  const PageUri page = PageUri::parse("http://localhost:8550/app");
  EXPECT_EQ(getAssetSource("logo.png", page, "/srv/assets"),
            (AssetSource{"/srv/assets/logo.png", true}));
  // Backslashes become slashes, and neither the leading slash of the name nor the trailing one of
  // the directory is doubled.
  EXPECT_EQ(getAssetSource("/img\\logo.png", page, "/srv/assets/"),
            (AssetSource{"/srv/assets/img/logo.png", true}));
  // Without an assets directory the name is appended to the page's full path. Ordinary relative
  // resolution would have replaced "app".
  EXPECT_EQ(getAssetSource("logo.png", page, ""),
            (AssetSource{"http://localhost:8550/app/logo.png", false}));
  EXPECT_EQ(getAssetSource("https://cdn.example.com/a.svg", page, "/srv/assets"),
            (AssetSource{"https://cdn.example.com/a.svg", false}));
  // Two leading slashes mark a network address without a scheme, so this is not treated as a path
  // in the assets.
  EXPECT_EQ(getAssetSource("//cdn.example.com/a.png", page, ""),
            (AssetSource{"//cdn.example.com/a.png", false}));
  // An existing file is used where it is.
  gchar* dir = g_dir_make_tmp("image-sources-XXXXXX", nullptr);
  const std::string file = std::string(dir) + "/here.png";
  g_file_set_contents(file.c_str(), "x", 1, nullptr);
  // The file has to exist for this: its absolute path is then kept and not placed under the assets
  // directory.
  EXPECT_EQ(getAssetSource(file, page, "/srv/assets"), (AssetSource{file, true}));
  EXPECT_EQ(getAssetSource(file, page, "").toString(),
            "AssetSource(path: " + file + ", isFile: true)");
  // g_rmdir removes empty directories only, so the file goes first; `dir` is freed last because
  // both calls still need the path.
  g_remove(file.c_str());
  g_rmdir(dir);
  g_free(dir);
}

TEST(ImageSourcesTest, ProvidersByKindAndSvgFilesShareOneProvider) {
  const PageUri page = PageUri::parse("http://localhost:8550/");
  auto provider = [&](const Value& v, const std::string& assets) {
    return imageProviderFor(ResolvedAssetSource::from(v), page, assets);
  };
  // Bytes load from memory. The same relative name is a network image without an assets directory
  // and a file image with one.
  EXPECT_TRUE(std::dynamic_pointer_cast<const ui::MemoryImage>(provider(Value::list({1}), "")));
  EXPECT_TRUE(std::dynamic_pointer_cast<const ui::NetworkImage>(provider(Value("a.png"), "")));
  EXPECT_TRUE(std::dynamic_pointer_cast<const ui::FileImage>(provider(Value("a.png"), "/srv")));
  const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2\" height=\"2\"/>";
  EXPECT_TRUE(hasSvgNamespace(svg));
  // SVG markup counts as inline data, even though an assets directory is set.
  EXPECT_TRUE(std::dynamic_pointer_cast<const ui::MemoryImage>(provider(Value(svg), "/srv")));
  EXPECT_EQ(provider(Value(3), ""), nullptr);

  auto a = provider(Value("icons/a.svg"), "/srv");
  auto b = provider(Value("icons/./a.svg"), "/srv");
  EXPECT_EQ(a, b) << "the same file by another spelling";
  // The cache is shared by the whole process, so other tests may have added to it; the check on
  // `before` therefore asks for at least the one entry made above.
  const std::size_t before = SvgFileCache::instance().size();
  // Opening more distinct files than the cache can hold pushes out everything older, including
  // icons/a.svg.
  for (std::size_t i = 0; i < SvgFileCache::kCapacity + 5; ++i) {
    SvgFileCache::instance().open("/srv/many/" + std::to_string(i) + ".svg");
  }
  EXPECT_EQ(SvgFileCache::instance().size(), SvgFileCache::kCapacity);
  EXPECT_GE(before, 1u);
  // `a` still keeps the old provider alive, so a new one cannot reuse its address and the
  // comparison is reliable.
  EXPECT_NE(provider(Value("icons/a.svg"), "/srv"), a) << "dropped as the least recently used";
}

}  // namespace
}  // namespace zorv
