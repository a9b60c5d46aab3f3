// Text layout costs: 10,000 paragraphs of mixed spans (plain, bold, italic, a colored link,
// a monospace run) built, shaped and broken into lines at 320 logical pixels, first with
// nothing cached, then again with every shaped layout cached (a rebuild of unchanged text).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "toolkit/rendering/paragraph.h"
#include "toolkit/rendering/text_span.h"

namespace {

using namespace ui;

// Builds a fixed set of styled span trees once, outside the timed loops, then measures laying them
// out in three ways. Two benchmarks go through layoutAll, one clearing the paragraph cache before
// each pass and one filling it beforehand; the third wraps each span in a fresh render object.
// Each sums the heights and hands the total to the benchmark library, so the layout work cannot be
// optimized away.
constexpr int kParagraphs = 10000;

std::vector<TextSpanRef> makeParagraphs() {
  static const char* words[] = {"layout",  "paragraph", "shaping", "glyph", "baseline",
                                "kerning", "ellipsis",  "wrap",    "span",  "cursor"};
  TextStyle base;
  base.fontSize = 14;
  TextStyle bold;
  bold.fontWeight = 700;
  TextStyle italic;
  italic.fontStyle = FontStyle::italic;
  TextStyle link;
  link.color = Color(0xFF1565C0);
  link.decoration = TextDecoration::underline();
  TextStyle mono;
  mono.fontFamily = kMonospaceFontFamily;
  std::vector<TextSpanRef> out;
  out.reserve(kParagraphs);
  for (int i = 0; i < kParagraphs; ++i) {
    // Picks words by position, so runs are repeatable: i = 1 takes indexes 7, 0, 3, 6, 9, 2 for k
    // = 0 to 5. The choice repeats every ten paragraphs, but the item number keeps each text
    // distinct.
    auto word = [&](int k) { return std::string(words[(i * 7 + k * 3) % 10]); };
    TextSpan::Args root;
    root.style = base;
    root.text = "Item " + std::to_string(i) + ": the " + word(0) + " of " + word(1) + " with ";
    root.children = {
        std::make_shared<const TextSpan>(word(2) + " in bold", bold),
        std::make_shared<const TextSpan>(", then " + word(3) + " and " + word(4) + " ", italic),
        std::make_shared<const TextSpan>("a link to " + word(5), link),
        std::make_shared<const TextSpan>(" and code() " + std::to_string(i * 31), mono),
        std::make_shared<const TextSpan>(" running long enough to wrap onto a second line."),
    };
    out.push_back(std::make_shared<const TextSpan>(std::move(root)));
  }
  return out;
}

// Uses a new builder and paragraph for every span, so the only thing that can carry over between
// calls is what the paragraph cache keeps.
double layoutAll(const std::vector<TextSpanRef>& spans) {
  double height = 0;
  for (const auto& span : spans) {
    ParagraphBuilder builder{ParagraphStyle{}};
    span->build(builder);
    auto paragraph = builder.build();
    paragraph->layout(320);
    height += paragraph->height();
  }
  return height;
}

void BM_Layout10kMixedParagraphsCold(benchmark::State& state) {
  const auto spans = makeParagraphs();
  layoutAll(std::vector<TextSpanRef>(spans.begin(), spans.begin() + 10));  // load fonts
  for (auto _ : state) {
    state.PauseTiming();
    // Cleared in every iteration, since the pass before has filled the cache; the pause keeps the
    // clearing out of the time.
    Paragraph::clearCache();
    state.ResumeTiming();
    benchmark::DoNotOptimize(layoutAll(spans));
  }
  // A rate counter is divided by the elapsed time: 3 iterations of 10,000 paragraphs in 6 seconds
  // would report 5,000.
  state.counters["paragraphs/s"] =
      benchmark::Counter(double(kParagraphs) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Layout10kMixedParagraphsCold)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Relayout1kMixedParagraphsCached(benchmark::State& state) {
  const auto spans = makeParagraphs();
  // The cache holds about a thousand shaped layouts: measure a slice that fits.
  const std::vector<TextSpanRef> slice(spans.begin(), spans.begin() + 1000);
  // Starts from an empty cache, so entries left by an earlier benchmark take no room from the
  // slice; the untimed pass then fills it.
  Paragraph::clearCache();
  layoutAll(slice);
  for (auto _ : state) benchmark::DoNotOptimize(layoutAll(slice));
  state.counters["paragraphs/s"] =
      benchmark::Counter(1000.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Relayout1kMixedParagraphsCached)->Unit(benchmark::kMillisecond);

// The render object path: a paragraph render object laid out under constraints.
void BM_RenderParagraphLayout(benchmark::State& state) {
  const auto spans = makeParagraphs();
  // Cleared once, before the loop: the first iteration starts with nothing cached, and later ones
  // can reuse what it left.
  Paragraph::clearCache();
  for (auto _ : state) {
    double h = 0;
    for (int i = 0; i < 1000; ++i) {
      RenderParagraph p(spans[static_cast<std::size_t>(i)]);
      // Width may be anything up to 320 and height is unbounded, so the text wraps at the same
      // width as in layoutAll.
      p.layout(BoxConstraints(0, 320, 0, kInfinity), true);
      h += p.size().height;
    }
    benchmark::DoNotOptimize(h);
  }
}
BENCHMARK(BM_RenderParagraphLayout)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
