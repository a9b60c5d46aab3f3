/*
 * Feeds known bytes to Image and checks what comes back, first as decoded pixels and then as
 * painted ones. The encoded input is made at run time by gdk-pixbuf, held in byte arrays or
 * written as SVG text, so no picture files are read. Decoding tests look at the result through
 * toRgba, while painting tests draw on a TestSurface and sample on either side of a known color
 * boundary. Placement is also checked by itself, as the rectangles that layoutImage returns,
 * before any test paints with such options.
 */
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/test_surface.h"
#include "toolkit/painting/decoration_image.h"

namespace ui {
namespace {

using testing::colorNear;
using testing::TestSurface;
using Bytes = std::vector<std::uint8_t>;

const Color kRed(0xFFFF0000u), kBlue(0xFF0000FFu), kGreen(0xFF00FF00u);

// A 4x2 picture: left half red, right half blue, saved by gdk-pixbuf in `format`.
Bytes encoded(const char* format) {
  // FALSE leaves out the alpha channel, so a pixel is three bytes; the x * 3 below depends on it.
  GdkPixbuf* pb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 4, 2);
  guchar* px = gdk_pixbuf_get_pixels(pb);
  // Rows can be padded. Four pixels need 12 bytes, but the next row starts one stride further on,
  // not 12 bytes further.
  const int stride = gdk_pixbuf_get_rowstride(pb);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      guchar* p = px + y * stride + x * 3;
      p[0] = x < 2 ? 255 : 0;
      p[1] = 0;
      p[2] = x < 2 ? 0 : 255;
    }
  gchar* buf = nullptr;
  gsize len = 0;
  GError* err = nullptr;
  // Only JPEG is given a quality option, set to 100 to keep its loss small. Both argument lists
  // must end in nullptr, since the function is variadic.
  const bool ok =
      std::string(format) == "jpeg"
          ? gdk_pixbuf_save_to_buffer(pb, &buf, &len, format, &err, "quality", "100", nullptr)
          : gdk_pixbuf_save_to_buffer(pb, &buf, &len, format, &err, nullptr);
  g_object_unref(pb);
  // A failed save gives an empty vector, which RasterFormats asserts against before it decodes.
  if (!ok) {
    if (err) g_error_free(err);
    return {};
  }
  // The caller owns the buffer that GLib allocated, so its bytes are copied out before g_free.
  Bytes out(buf, buf + len);
  g_free(buf);
  return out;
}

// Two 3x2 frames, red then blue.
const Bytes kTwoFrameGif = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x3,  0x0,  0x2,  0x0,  0x81, 0x0,  0x0,  0xff, 0x0,  0x0,
    0x0,  0x0,  0x0,  0x0,  0x0,  0x0,  0x0,  0x0,  0x0,  0x21, 0xff, 0xb,  0x4e, 0x45, 0x54, 0x53,
    0x43, 0x41, 0x50, 0x45, 0x32, 0x2e, 0x30, 0x3,  0x1,  0x0,  0x0,  0x0,  0x21, 0xf9, 0x4,  0x0,
    0xa,  0x0,  0x0,  0x0,  0x2c, 0x0,  0x0,  0x0,  0x0,  0x3,  0x0,  0x2,  0x0,  0x0,  0x8,  0x6,
    0x0,  0x1,  0x8,  0x1c, 0x18, 0x10, 0x0,  0x21, 0xf9, 0x4,  0x0,  0xa,  0x0,  0x0,  0x0,  0x2c,
    0x0,  0x0,  0x0,  0x0,  0x3,  0x0,  0x2,  0x0,  0x81, 0x0,  0x0,  0xff, 0x0,  0x0,  0x0,  0x0,
    0x0,  0x0,  0x0,  0x0,  0x0,  0x8,  0x6,  0x0,  0x1,  0x8,  0x1c, 0x18, 0x10, 0x0,  0x3b};

// A 2x2 green lossy WebP.
const Bytes kWebp = {0x52, 0x49, 0x46, 0x46, 0x3e, 0x0,  0x0,  0x0,  0x57, 0x45, 0x42, 0x50,
                     0x56, 0x50, 0x38, 0x20, 0x32, 0x0,  0x0,  0x0,  0xd0, 0x1,  0x0,  0x9d,
                     0x1,  0x2a, 0x2,  0x0,  0x2,  0x0,  0x1,  0x40, 0x26, 0x25, 0xa0, 0x2,
                     0x74, 0xba, 0x1,  0xf8, 0x0,  0x3,  0xb0, 0x0,  0xfe, 0xe9, 0x22, 0x1f,
                     0xfb, 0xcf, 0x9f, 0xb9, 0xf3, 0xf7, 0x3e, 0x7f, 0xd1, 0x9f, 0xff, 0x94,
                     0xfd, 0xf2, 0x38, 0xfe, 0x47, 0x1f, 0xfc, 0xa0, 0x40, 0x0};

Bytes text(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

// Converts the whole image to packed RGBA and picks one pixel at (y * width + x) * 4: in the 4x2
// picture, (3, 1) starts at byte 28. Alpha is the last of the four bytes but the first argument of
// fromARGB. Nothing checks x and y, so they must lie inside the image.
Color pixelOf(const Image& img, int x, int y) {
  const auto rgba = img.toRgba();
  const std::size_t i = (std::size_t(y) * img.width() + x) * 4;
  return Color::fromARGB(rgba[i + 3], rgba[i], rgba[i + 1], rgba[i + 2]);
}

TEST(ImageDecode, RasterFormats) {
  for (const char* format : {"png", "jpeg", "bmp"}) {
    const Bytes data = encoded(format);
    ASSERT_FALSE(data.empty()) << format;
    const auto r = Image::decode(data);
    ASSERT_TRUE(r) << format << ": " << r.error();
    EXPECT_EQ(r.image()->width(), 4) << format;
    EXPECT_EQ(r.image()->height(), 2) << format;
    // JPEG loses some color even at quality 100, so it gets 40 steps of slack, while PNG and BMP
    // must match exactly.
    const int tol = std::string(format) == "jpeg" ? 40 : 0;
    // Opposite corners are sampled, so swapped red and blue channels or a mirrored picture would
    // both fail.
    EXPECT_TRUE(colorNear(pixelOf(*r.image(), 0, 0), kRed, tol)) << format;
    EXPECT_TRUE(colorNear(pixelOf(*r.image(), 3, 1), kBlue, tol)) << format;
    EXPECT_FALSE(r.image()->isVector());
  }
  // An animated GIF gives its first frame.
  const auto gif = Image::decode(kTwoFrameGif);
  ASSERT_TRUE(gif) << gif.error();
  EXPECT_EQ(gif.image()->size(), Size(3, 2));
  EXPECT_TRUE(colorNear(pixelOf(*gif.image(), 1, 1), kRed));
}

TEST(ImageDecode, BadDataIsAnErrorValue) {
  Bytes truncated = encoded("png");
  // Half a PNG keeps its signature, so the format is still recognizable and the failure has to
  // come from the data ending early.
  truncated.resize(truncated.size() / 2);
  const Bytes cases[] = {{},
                         text("not an image at all"),
                         truncated,
                         text("<svg xmlns='http://www.w3.org/2000/svg'><rect"),
                         Bytes(kTwoFrameGif.begin(), kTwoFrameGif.begin() + 20)};
  for (const Bytes& b : cases) {
    const auto r = Image::decode(b);
    // A failure has to show in three ways that agree: the result is false, it carries a message,
    // and its image is null.
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.error().empty());
    EXPECT_EQ(r.image(), nullptr);
  }
  // The set-up installs gdk-pixbuf's WebP loader.
  const auto webp = Image::decode(kWebp);
  ASSERT_TRUE(webp) << webp.error();
  EXPECT_TRUE(colorNear(pixelOf(*webp.image(), 0, 0), kGreen, 12));
}

const char* kSvg = R"(<?xml version="1.0"?>
<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" viewBox="0 0 20 10">
  <rect x="0" y="0" width="10" height="10" fill="#ff0000"/>
  <rect x="10" y="0" width="10" height="10" fill="#0000ff"/>
</svg>)";

TEST(ImageDecode, SvgStaysVectorAndSharpAtAnyRatio) {
  const auto r = Image::decode(text(kSvg));
  ASSERT_TRUE(r) << r.error();
  // This refers to the image that r holds, so r must outlive it.
  const Image& img = *r.image();
  EXPECT_TRUE(img.isVector());
  EXPECT_EQ(img.size(), Size(20, 10));
  // Raster forms at ratio 1 and 2 double the pixels.
  cairo_surface_t* x2 = img.surface(2);
  EXPECT_EQ(cairo_image_surface_get_width(x2), 40);
  // Drawn at 8x through a transform, the color boundary stays one pixel sharp.
  TestSurface s(160, 80);
  s.canvas().scale(8);
  s.canvas().drawImage(img, {}, Paint());
  // The halves meet at x = 10, which the scale moves to 80: column 79 is the last red one and
  // column 80 the first blue. A 20x10 bitmap enlarged with smoothing would blend the two here.
  EXPECT_TRUE(colorNear(s.pixel(79, 40), kRed));
  EXPECT_TRUE(colorNear(s.pixel(80, 40), kBlue));
  // Rasterizing at a size gives exactly that many pixels.
  const auto raster = Image::rasterizeSvg(text(kSvg), {20, 10}, 3);
  ASSERT_TRUE(raster);
  EXPECT_EQ(raster.image()->size(), Size(60, 30));
  EXPECT_FALSE(raster.image()->isVector());
  // A document without a size takes its view box.
  const auto boxed = Image::decode(
      text("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 30 15'><rect width='30' "
           "height='15'/></svg>"));
  ASSERT_TRUE(boxed) << boxed.error();
  EXPECT_EQ(boxed.image()->size(), Size(30, 15));
}

TEST(ImageRoundTrip, RgbaAndPng) {
  const Bytes rgba = {255, 0, 0, 255, 0, 0, 255, 128};
  auto img = Image::fromRgba(2, 1, rgba);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->toRgba(), rgba);
  // Passing true asks for premultiplied channels. The blue pixel becomes 255 * 128 / 255 = 128,
  // and the opaque red one is unchanged.
  EXPECT_EQ(img->toRgba(true), (Bytes{255, 0, 0, 255, 0, 0, 128, 128}));
  // PNG stores straight alpha, so the half-transparent pixel can come back byte for byte.
  const auto back = Image::decode(img->encodePng());
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back.image()->toRgba(), rgba);
  EXPECT_FALSE(Image::fromRgba(4, 4, rgba));  // too few bytes for the size
}

// The 200x100 image meets a 100x100 box. Contain scales by 0.5 to 100x50 and leaves 50 px of
// height, so centered it starts at 10 + 25 = 35 and bottom-aligned at 60. Cover needs scale 1 to
// fill the height, so it crops the width to 100 and the alignment picks which part. FitHeight also
// ends at scale 1, and centering starts its crop at (200 - 100) / 2 = 50.
TEST(PaintImage, FitAndAlignmentPlaceTheImage) {
  const Rect box = Rect::fromLTWH(10, 10, 100, 100);
  const Size image(200, 100);
  struct Case {
    BoxFit fit;
    Alignment align;
    // The destination is in canvas coordinates, including the box's own offset; the source is in
    // image pixels.
    Rect destination, source;
  } cases[] = {
      {BoxFit::contain, Alignment::center(), Rect::fromLTWH(10, 35, 100, 50),
       Rect::fromLTWH(0, 0, 200, 100)},
      {BoxFit::contain, Alignment::bottomRight(), Rect::fromLTWH(10, 60, 100, 50),
       Rect::fromLTWH(0, 0, 200, 100)},
      {BoxFit::cover, Alignment::centerLeft(), Rect::fromLTWH(10, 10, 100, 100),
       Rect::fromLTWH(0, 0, 100, 100)},
      {BoxFit::cover, Alignment::centerRight(), Rect::fromLTWH(10, 10, 100, 100),
       Rect::fromLTWH(100, 0, 100, 100)},
      {BoxFit::fill, Alignment::center(), box, Rect::fromLTWH(0, 0, 200, 100)},
      {BoxFit::none, Alignment::topLeft(), box, Rect::fromLTWH(0, 0, 100, 100)},
      {BoxFit::fitHeight, Alignment::center(), box, Rect::fromLTWH(50, 0, 100, 100)},
  };
  for (const auto& k : cases) {
    ImagePaintOptions o;
    o.fit = k.fit;
    o.alignment = k.align;
    const ImagePlacement p = layoutImage(box, image, o);
    EXPECT_EQ(p.destination, k.destination) << int(k.fit) << " " << k.align;
    EXPECT_EQ(p.source, k.source) << int(k.fit) << " " << k.align;
  }
  // Scale: a 2x asset is half as big in logical pixels.
  ImagePaintOptions hi;
  hi.scale = 2;
  // 40 / 2 = 20 logical pixels, centered by default: 10 + (100 - 20) / 2 = 50.
  EXPECT_EQ(layoutImage(box, {40, 40}, hi).destination, Rect::fromLTWH(50, 50, 20, 20));
}

TEST(PaintImage, PixelsRepeatFilterAndTint) {
  auto img = Image::decode(encoded("png")).image();
  ASSERT_TRUE(img);
  // Fill with nearest-neighbour sampling: crisp halves.
  {
    TestSurface s(40, 20);
    ImagePaintOptions o;
    o.fit = BoxFit::fill;
    // The picture grows tenfold, so its boundary moves from x = 2 to x = 20. Without smoothing,
    // columns 19 and 20 hold pure colors.
    o.filterQuality = FilterQuality::none;
    paintImage(s.canvas(), Rect::fromLTWH(0, 0, 40, 20), *img, o);
    EXPECT_TRUE(colorNear(s.pixel(19, 10), kRed));
    EXPECT_TRUE(colorNear(s.pixel(20, 10), kBlue));
    EXPECT_TRUE(colorNear(s.pixel(0, 0), kRed));  // edges stay opaque when scaled
  }
  // Repeat in x only: copies side by side, nothing above or below.
  {
    TestSurface s(40, 20);
    ImagePaintOptions o;
    // With no fit set, each copy keeps its 4x2 size. The tenth covers columns 36 to 39, so x = 38
    // is in its blue half, and row 5 is below the strip.
    o.repeat = ImageRepeat::repeatX;
    o.alignment = Alignment::topLeft();
    paintImage(s.canvas(), Rect::fromLTWH(0, 0, 40, 20), *img, o);
    EXPECT_TRUE(colorNear(s.pixel(0, 0), kRed));
    EXPECT_TRUE(colorNear(s.pixel(4, 0), kRed));    // second copy
    EXPECT_TRUE(colorNear(s.pixel(38, 1), kBlue));  // tenth copy
    EXPECT_EQ(s.alpha(2, 5), 0);
  }
  // Opacity, tint and inversion.
  {
    TestSurface s(8, 4);
    ImagePaintOptions o;
    o.fit = BoxFit::fill;
    o.opacity = 0.5;
    // srcIn keeps the image's alpha and replaces its color, so red and blue both turn green before
    // the opacity halves the alpha.
    o.colorFilter = ColorFilter::mode(kGreen, BlendMode::srcIn);
    paintImage(s.canvas(), Rect::fromLTWH(0, 0, 8, 4), *img, o);
    EXPECT_TRUE(colorNear(s.pixel(1, 1), kGreen.withOpacity(0.5)));
    TestSurface t(8, 4);
    ImagePaintOptions inv;
    inv.fit = BoxFit::fill;
    inv.invertColors = true;
    inv.filterQuality = FilterQuality::none;
    paintImage(t.canvas(), Rect::fromLTWH(0, 0, 8, 4), *img, inv);
    // Inverting red (255, 0, 0) gives cyan (0, 255, 255); alpha is not inverted.
    EXPECT_TRUE(colorNear(t.pixel(0, 0), Color(0xFF00FFFFu)));
  }
  // A sub-rect of the image: only the blue half, stretched over the whole box.
  {
    TestSurface s(10, 10);
    s.canvas().drawImageRect(*img, Rect::fromLTWH(2, 0, 2, 2), Rect::fromLTWH(0, 0, 10, 10),
                             Paint());
    // Column 1 is close to the edge where red would bleed in if sampling reached outside the
    // source rectangle.
    EXPECT_TRUE(colorNear(s.pixel(1, 5), kBlue));
    EXPECT_TRUE(colorNear(s.pixel(9, 5), kBlue));
  }
}

}  // namespace
}  // namespace ui
