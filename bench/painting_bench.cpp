// Costs of the painting primitives that run on every frame of a busy page.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include "toolkit/painting/blur.h"
#include "toolkit/painting/box_decoration.h"
#include "toolkit/painting/canvas.h"

namespace {

// Owns an ARGB32 image surface and the context drawing on it. The surface must stay declared
// before the context: members initialise in declaration order, and cairo_create needs the finished
// surface.
struct Target {
  cairo_surface_t* surface;
  cairo_t* cr;
  Target(int w, int h)
      : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), cr(cairo_create(surface)) {}
  ~Target() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
};

void BM_GaussianBlur(benchmark::State& state) {
  const int size = int(state.range(0));
  const double sigma = double(state.range(1));
  Target t(size, size);
  cairo_set_source_rgb(t.cr, 1, 0, 0);
  // At size 256 this is a 128 px square at (64, 64), with a 64 px margin on every side. It is
  // drawn once, so each iteration starts from what the previous call left.
  cairo_rectangle(t.cr, size / 4, size / 4, size / 2, size / 2);
  cairo_fill(t.cr);
  for (auto _ : state) ui::gaussianBlur(t.surface, sigma, sigma);
  // Items are pixels, 65,536 an iteration at size 256.
  state.SetItemsProcessed(state.iterations() * size * size);
}
BENCHMARK(BM_GaussianBlur)->Args({256, 2})->Args({256, 8})->Args({512, 20});

// A card: rounded corners, a border, a soft shadow; the common decorated box.
void BM_CardDecoration(benchmark::State& state) {
  Target t(300, 200);
  ui::Canvas canvas(t.cr);
  ui::BoxDecoration d;
  d.color = ui::Color(0xFFFFFFFFu);
  d.borderRadius = ui::BorderRadius::circular(12);
  d.border = std::make_shared<ui::Border>(ui::Border::all(ui::Color(0xFFDDDDDDu), 1));
  d.boxShadow = {ui::BoxShadow{ui::Color(0x33000000u), ui::Offset(0, 2), 8, 0}};
  // Leaves 30 px of the 300x200 target on every side, where the shadow can fall.
  const ui::Rect r = ui::Rect::fromLTWH(30, 30, 240, 140);
  for (auto _ : state) {
    d.paint(canvas, r);
    cairo_surface_flush(t.surface);
  }
}
BENCHMARK(BM_CardDecoration);

void BM_SweepGradientFill(benchmark::State& state) {
  Target t(200, 200);
  ui::Canvas canvas(t.cr);
  ui::SweepGradient g;
  // Red comes first and last so that the sweep closes without a seam.
  g.colors = {ui::Color(0xFFFF0000u), ui::Color(0xFF00FF00u), ui::Color(0xFF0000FFu),
              ui::Color(0xFFFF0000u)};
  const ui::Rect r = ui::Rect::fromLTWH(0, 0, 200, 200);
  for (auto _ : state) {
    ui::Paint p;
    // Made anew in each iteration, so the timing includes creating the shader.
    p.shader = g.createShader(r);
    canvas.drawRect(r, p);
    cairo_surface_flush(t.surface);
  }
}
BENCHMARK(BM_SweepGradientFill);

void BM_DashedRoundedBorder(benchmark::State& state) {
  ui::Path outline;
  outline.addRRect(ui::RRect::fromRectXY(ui::Rect::fromLTWH(0, 0, 240, 140), 12, 12));
  // The outline is built once outside the loop; only the dashing is timed, with nothing drawn.
  for (auto _ : state) benchmark::DoNotOptimize(ui::dashPath(outline, {6, 4}));
}
BENCHMARK(BM_DashedRoundedBorder);

}  // namespace

BENCHMARK_MAIN();
