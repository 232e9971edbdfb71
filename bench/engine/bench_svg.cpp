// SVG import of the showcase screen: parsing into a document, building its views, and both.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/svg.h"
#include "engine/view.h"

namespace {

const std::string& showcasePath() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const std::string path = std::string(OZ_ASSET_DIR) + "/art/showcase.svg";
  return path;
}

const std::string& showcaseText() {
  // The file is read once, on the first call, and in binary mode so the parser gets its exact
  // bytes. The parse and build benchmarks both start from this string before their loops, which
  // keeps disk reads out of their timings.
  static const std::string text = [] {
    std::ifstream in(showcasePath(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }();
  return text;
}

size_t countViews(const oz::View& v) {
  // The count starts at 1 for v itself, so a view with two childless children gives 3.
  size_t n = 1;
  for (auto& c : v.children()) n += countViews(*c);
  return n;
}

void BM_SvgParseShowcase(benchmark::State& state) {
  const std::string& text = showcaseText();
  for (auto _ : state) {
    oz::svg::Document d = oz::svg::Document::parseString(text, "showcase.svg");
    if (!d) state.SkipWithError("the showcase does not parse");
    benchmark::DoNotOptimize(d);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SvgParseShowcase)->Unit(benchmark::kMicrosecond);

void BM_SvgBuildShowcase(benchmark::State& state) {
  // Parsed once, ahead of the loop, so the timing leaves parsing out; the iterations call build()
  // on this same document.
  oz::svg::Document d = oz::svg::Document::parseString(showcaseText(), "showcase.svg");
  if (!d) {
    state.SkipWithError("the showcase does not parse");
    return;
  }
  size_t views = 0;
  for (auto _ : state) {
    oz::ViewPtr v = d.build();
    views = countViews(*v);
    benchmark::DoNotOptimize(v);
  }
  state.counters["views"] = static_cast<double>(views);
}
BENCHMARK(BM_SvgBuildShowcase)->Unit(benchmark::kMicrosecond);

// What a screen change costs from the file: read, parse, build.
void BM_SvgLoadShowcaseFile(benchmark::State& state) {
  for (auto _ : state) {
    oz::ViewPtr v = oz::svg::loadSvgFile(showcasePath());
    if (!v) state.SkipWithError("the showcase does not load");
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_SvgLoadShowcaseFile)->Unit(benchmark::kMicrosecond);

}  // namespace
