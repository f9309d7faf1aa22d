// Tag stripping and the text box round trip through UTF-16.

#include <benchmark/benchmark.h>

#include "analysis/strip_tags.h"
#include "bench/engine/corpus_cache.h"
#include "text/codepage.h"
#include "text/line_list.h"

namespace quillmark::bench {
namespace {

// Turns the benchmark argument into bytes: Arg(10) gives 10 << 20 = 10,485,760.
std::uint64_t Megabytes(const benchmark::State& state) {
    return static_cast<std::uint64_t>(state.range(0)) << 20;
}

// One line of markup megabytes long: a naive stripper is quadratic here.
void StripTagsOneLine(benchmark::State& state) {
    const Text& line = CachedCorpus(CorpusKind::HtmlLine, Megabytes(state));
    for (auto _ : state) {
        // A new flag on each iteration, so every pass over the line starts outside a tag.
        bool insideTag = false;
        benchmark::DoNotOptimize(StripTags(line, insideTag));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}
BENCHMARK(StripTagsOneLine)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// A page line by line, tags running over line breaks, as an import strips it.
void StripTagsPage(benchmark::State& state) {
    const LineList lines = SplitLines(CachedCorpus(CorpusKind::Html, Megabytes(state)));
    std::size_t bytes = 0;
    // The rate is over the sum of the line lengths rather than the corpus size.
    for (const Text& line : lines) bytes += line.size();
    for (auto _ : state) {
        // One flag is shared by all lines of a pass and reset only between passes, so whatever
        // StripTags leaves in it carries from one line to the next.
        bool insideTag = false;
        for (const Text& line : lines) benchmark::DoNotOptimize(StripTags(line, insideTag));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(StripTagsPage)->Arg(10)->Unit(benchmark::kMillisecond);

void SplitIntoLines(benchmark::State& state) {
    const Text& text = CachedCorpus(CorpusKind::Text, Megabytes(state));
    // The whole split is timed, including building the returned list.
    for (auto _ : state) benchmark::DoNotOptimize(SplitLines(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(SplitIntoLines)->Arg(16)->Unit(benchmark::kMillisecond);

// What setting and reading back a text box costs beyond the widget itself.
void ToUtf16(benchmark::State& state) {
    const Text& text = CachedCorpus(CorpusKind::Text, Megabytes(state));
    for (auto _ : state) benchmark::DoNotOptimize(Cp1251ToUtf16(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ToUtf16)->Arg(5)->Unit(benchmark::kMillisecond);

void FromUtf16(benchmark::State& state) {
    // Converted once before the loop, so only the conversion back is timed. The rate counts UTF-16
    // code units, not bytes of the CP1251 text.
    const std::u16string unicode = Cp1251ToUtf16(CachedCorpus(CorpusKind::Text, Megabytes(state)));
    for (auto _ : state) benchmark::DoNotOptimize(Utf16ToCp1251(unicode));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * unicode.size()));
}
BENCHMARK(FromUtf16)->Arg(5)->Unit(benchmark::kMillisecond);

void RoundTrip(benchmark::State& state) {
    const Text& text = CachedCorpus(CorpusKind::Text, Megabytes(state));
    // Both conversions happen in one iteration. The rate is over the size of the CP1251 input.
    for (auto _ : state) benchmark::DoNotOptimize(Utf16ToCp1251(Cp1251ToUtf16(text)));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(RoundTrip)->Arg(5)->Unit(benchmark::kMillisecond);

void ToUtf8(benchmark::State& state) {
    const Text& text = CachedCorpus(CorpusKind::Text, Megabytes(state));
    // The same CP1251 input as ToUtf16, so the two rates compare the target encodings directly.
    for (auto _ : state) benchmark::DoNotOptimize(Cp1251ToUtf8(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ToUtf8)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillmark::bench
