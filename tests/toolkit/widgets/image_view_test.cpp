// Pictures loaded from memory, files and a real HTTP server, decoded off the event loop and
// shared through the cache.
#include <glib.h>
#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <functional>

#include "toolkit/painting/image_provider.h"
#include "toolkit/rendering/image_box.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/image_view.h"
#include "toolkit/widgets/tester.h"

namespace ui {
namespace {

// The path ends without a slash: both the server and the tests put one in front of the file name.
const std::string kFixtures = AMBREL_SOURCE_DIR "/tests/toolkit/widgets/fixtures/images";

// Serves the fixture pictures over real HTTP on a port of its own; anything else is a 404.
class PictureServer {
 public:
  // Listens before it returns, so url() is usable at once. Requests are answered only while the
  // GLib main loop runs, which is why the tests wait through Screen::until and never block.
  PictureServer() {
    server_ = soup_server_new(nullptr, nullptr);
    soup_server_add_handler(
        server_, nullptr,
        [](SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer) {
          // A lambda without captures converts to the plain function pointer libsoup wants;
          // kFixtures is at namespace scope and needs no capture.
          gchar* contents = nullptr;
          gsize length = 0;
          // The request path starts with a slash, so "/red.png" is appended to the directory as it
          // is.
          const std::string file = kFixtures + path;
          if (g_file_get_contents(file.c_str(), &contents, &length, nullptr)) {
            soup_server_message_set_status(msg, 200, nullptr);
            // SOUP_MEMORY_TAKE hands the buffer to the message, which frees it with g_free;
            // freeing it here as well would release it twice. The generic content type gives no
            // hint of the picture's format.
            soup_server_message_set_response(msg, "application/octet-stream", SOUP_MEMORY_TAKE,
                                             contents, length);
          } else {
            soup_server_message_set_status(msg, 404, nullptr);
          }
        },
        nullptr, nullptr);
    GError* error = nullptr;
    // Port 0 lets the system choose a free port, so test programs running side by side do not
    // collide. The real number is read back from the server's URIs below.
    soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error);
    EXPECT_EQ(error, nullptr);
    GSList* uris = soup_server_get_uris(server_);
    gchar* text = g_uri_to_string(static_cast<GUri*>(uris->data));
    base_ = text;
    g_free(text);
    // The list and the URIs in it belong to the caller. base_ already holds its own copy of the
    // text, so everything can go.
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    // The server's URI ends in a slash and url() adds one; without the trim the path would become
    // "//red.png".
    if (!base_.empty() && base_.back() == '/') base_.pop_back();
  }
  ~PictureServer() {
    // Closes the listening socket and open connections before the last reference is given up.
    soup_server_disconnect(server_);
    g_object_unref(server_);
  }
  std::string url(const std::string& name) const { return base_ + "/" + name; }

 private:
  SoupServer* server_ = nullptr;
  std::string base_;
};

// A widget tester that starts from an empty picture cache, with shortcuts to the one RawImage that
// an ImageView shows its picture through.
struct Screen {
  WidgetTester tester;
  // The cache is one instance for the whole process. A picture left by an earlier test would
  // appear in the first frame and break the checks that expect a wait for the decoder.
  Screen() { ImageCache::instance().clear(); }

  bool until(const std::function<bool()>& done) { return tester.runUntil(done); }
  // Null when the tree holds no RawImage, as with an error view. The object is looked up on each
  // call because a pump may have replaced it, so don't keep the pointer across pumps.
  RenderImage* picture() {
    if (!tester.any(find::byType<RawImage>())) return nullptr;
    return dynamic_cast<RenderImage*>(&tester.renderObject(find::byType<RawImage>()));
  }
  // The render object can be there without a picture while a load is still running, so both are
  // checked.
  bool showing() {
    RenderImage* p = picture();
    return p && p->image();
  }
};

// An opaque white picture. Equal sizes give equal bytes, so calling it again with the same size
// names the same cache entry, and different sizes tell pictures apart.
std::vector<std::uint8_t> pngOf(int width, int height) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height * 4), 0xFF);
  return Image::fromRgba(width, height, rgba)->encodePng();
}

TEST(ImageViewTest, MemoryPicturesDecodeOffTheLoopOnceAndShowAtTheirSize) {
  Screen s;
  auto bytes = pngOf(40, 20);
  std::vector<bool> synchronous;
  // Makes a new provider each time, so a cache hit has to come from equal bytes and not from a
  // shared provider object.
  auto view = [&](std::optional<int> cacheWidth) {
    auto provider = std::make_shared<MemoryImage>(bytes);
    provider->cacheWidth = cacheWidth;
    return make<Align>(Alignment::topLeft(),
                       make<ImageView>(ImageView::Args{
                           .image = provider,
                           .frameBuilder =
                               [&](BuildContext&, WidgetRef child, bool loaded, bool sync) {
                                 // Builds before the picture has arrived are left out; the list
                                 // holds, for each loaded build, whether the picture was there
                                 // without waiting.
                                 if (loaded) synchronous.push_back(sync);
                                 return child;
                               },
                       }));
  };
  s.tester.pumpWidget(view(std::nullopt));
  EXPECT_FALSE(s.showing()) << "the first frame does not wait for the decoder";
  ASSERT_TRUE(s.until([&] { return s.showing(); }));
  EXPECT_EQ(s.picture()->size(), Size(40, 20));
  EXPECT_EQ(synchronous, std::vector<bool>{false});

  // The same bytes again are in the cache: shown in the first frame.
  s.tester.pumpWidget(SizedBox::shrink());
  s.tester.pumpWidget(view(std::nullopt));
  EXPECT_TRUE(s.showing());
  EXPECT_EQ(synchronous.back(), true);
  // The second view found the first one's entry and added none of its own.
  EXPECT_EQ(ImageCache::instance().size(), 1u);

  // Decoded at a smaller size, keeping the proportions.
  s.tester.pumpWidget(view(10));
  // The width is part of the condition, so the full 40 pixel picture cannot end the wait. The
  // height follows from the proportions: 20 * 10 / 40 = 5.
  ASSERT_TRUE(s.until([&] { return s.showing() && s.picture()->image()->width() == 10; }));
  EXPECT_EQ(s.picture()->image()->height(), 5);
}

TEST(ImageViewTest, EveryFormatArrivesOverHttpAndA404ShowsTheErrorView) {
  Screen s;
  PictureServer server;
  struct Case {
    std::string name;
    Size size;
  };
  for (const Case& c :
       {Case{"red.png", {8, 6}}, Case{"green.jpg", {8, 6}}, Case{"blue.gif", {8, 6}},
        Case{"yellow.webp", {8, 6}}, Case{"magenta.svg", {10, 20}}}) {
    SCOPED_TRACE(c.name);
    s.tester.pumpWidget(make<Align>(Alignment::topLeft(),
                                    make<ImageView>(ImageView::Args{
                                        .image = std::make_shared<NetworkImage>(server.url(c.name)),
                                    })));
    // Server and client share this thread's main loop, so the wait has to keep it running for the
    // response to be sent at all.
    ASSERT_TRUE(s.until([&] { return s.showing(); }));
    EXPECT_EQ(s.picture()->size(), c.size);
  }

  std::string error;
  s.tester.pumpWidget(
      make<Align>(Alignment::topLeft(),
                  make<ImageView>(ImageView::Args{
                      .image = std::make_shared<NetworkImage>(server.url("missing.png")),
                      .errorBuilder = [&](BuildContext&, const std::string& e) -> WidgetRef {
                        error = e;
                        return SizedBox::square(5);
                      },
                  })));
  ASSERT_TRUE(s.until([&] { return !error.empty(); }));
  EXPECT_NE(error.find("HTTP 404"), std::string::npos) << error;
  // Network pictures are keyed by "url:" and their address. A failed load must leave no entry, or
  // the next attempt would be given the old failure.
  EXPECT_FALSE(ImageCache::instance().contains("url:" + server.url("missing.png")))
      << "a failure is tried again next time";

  // With no errorBuilder a failed load falls back to BrokenImage, which takes the width and height
  // asked for in the look.
  s.tester.pumpWidget(
      make<Align>(Alignment::topLeft(),
                  make<ImageView>(ImageView::Args{
                      .image = std::make_shared<FileImage>(kFixtures + "/nothing-here.png"),
                      .look = {.width = 30, .height = 30},
                  })));
  ASSERT_TRUE(s.until([&] { return s.tester.any(find::byType<BrokenImage>()); }));
  EXPECT_EQ(s.tester.getSize(find::byType<BrokenImage>()), Size(30, 30));
}

TEST(ImageViewTest, GaplessPlaybackKeepsTheOldPictureUntilTheNewOneArrives) {
  Screen s;
  // The flag is that of the widget being shown, so it decides what happens to the picture of the
  // widget before it.
  auto show = [&](std::vector<std::uint8_t> bytes, bool gapless) {
    s.tester.pumpWidget(make<Align>(Alignment::topLeft(),
                                    make<ImageView>(ImageView::Args{
                                        .image = std::make_shared<MemoryImage>(std::move(bytes)),
                                        .gaplessPlayback = gapless,
                                    })));
  };
  show(pngOf(4, 4), false);
  ASSERT_TRUE(s.until([&] { return s.showing(); }));
  show(pngOf(6, 6), true);
  EXPECT_EQ(s.picture()->image()->width(), 4) << "still the old picture";
  // picture() and its image are used without a null check: gapless playback keeps the 4 pixel
  // picture in place until the 6 pixel one replaces it.
  ASSERT_TRUE(s.until([&] { return s.picture()->image()->width() == 6; }));
  show(pngOf(8, 8), false);
  EXPECT_FALSE(s.showing()) << "without gapless playback the box empties at once";
}

// Loads three pictures into a cache limited to two and checks which ones stay. Screen is here to
// empty the cache and to run the loop.
TEST(ImageCacheTest, KeepsTheMostRecentWithinItsBudgets) {
  Screen s;
  ImageCache& cache = ImageCache::instance();
  cache.maximumSize = 2;
  std::vector<Future<ImageDecodeResult>> loads;
  for (int side : {3, 4, 5}) {
    // The provider is gone after each turn of the loop; the future alone is kept to follow the
    // load.
    MemoryImage image(pngOf(side, side));
    loads.push_back(image.resolve());
  }
  ASSERT_TRUE(s.until([&] {
    for (auto& f : loads) {
      if (!f.isReady()) return false;
    }
    return true;
  }));
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_FALSE(cache.contains(MemoryImage(pngOf(3, 3)).key()));
  EXPECT_TRUE(cache.contains(MemoryImage(pngOf(5, 5)).key()));
  // The budget counts decoded pixels at four bytes each, not the PNG data: 64 for the 4 by 4
  // picture and 100 for the 5 by 5 one, 164 in all.
  EXPECT_EQ(cache.bytes(), std::size_t(4 * 4 * 4 + 5 * 5 * 4));
  // The limit belongs to the shared cache, so it is raised again for the tests that follow.
  cache.maximumSize = 1000;
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

// Runs once with a raster and once with an SVG of the same shape, a red left half and a clear
// right half, because both kinds must take a tint alike.
TEST(RawImageTest, ATintPaintsThePicturesShapeInTheTintColor) {
  for (bool vector : {false, true}) {
    SCOPED_TRACE(vector ? "svg" : "raster");
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\">"
        "<rect width=\"10\" height=\"20\" fill=\"#ff0000\"/></svg>";
    // All zero is fully transparent; only the ten left columns are made opaque red.
    std::vector<std::uint8_t> rgba(20 * 20 * 4, 0);
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 10; ++x) {
        std::uint8_t* p = &rgba[static_cast<std::size_t>((y * 20 + x) * 4)];
        p[0] = 255;
        p[3] = 255;
      }
    }
    // Both pictures are made right here, without provider or cache, so the first frame already
    // shows them.
    std::shared_ptr<const Image> image =
        vector ? Image::decode(
                     std::span(reinterpret_cast<const std::uint8_t*>(svg.data()), svg.size()))
                     .image()
               : Image::fromRgba(20, 20, rgba);
    ASSERT_TRUE(image);
    WidgetTester tester;
    tester.pumpWidget(make<Align>(Alignment::topLeft(),
                                  make<RawImage>(image, ImageLook{.color = Color(0xFF008080u)})));
    EXPECT_EQ(tester.pixelAt(Offset(5, 10)), Color(0xFF008080u));
    // (100, 100) lies outside the 20 by 20 picture, so it gives the background to compare with,
    // whatever its colour.
    EXPECT_EQ(tester.pixelAt(Offset(15, 10)), tester.pixelAt(Offset(100, 100)))
        << "nothing where the picture is clear";
  }
}

}  // namespace
}  // namespace ui
