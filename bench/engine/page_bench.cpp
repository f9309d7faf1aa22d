// The page builder with a large page text, and the page's text as it is saved.

#include <benchmark/benchmark.h>

#include "bench/engine/corpus_cache.h"
#include "page/page_builder.h"
#include "text/line_list.h"

namespace quillmark::bench {
namespace {

// Times BuildPage on a page text of range(0) megabytes, split into lines once before the loop;
// Arg(5) gives a 5 MiB text.
void BuildLargePage(benchmark::State& state) {
    const Text& text =
        CachedCorpus(CorpusKind::Text, static_cast<std::uint64_t>(state.range(0)) << 20);
    const LineList lines = SplitLines(text);
    const Text keywords = "\xF1\xEB\xEE\xE2\xEE, \xE4\xF0\xF3\xE3\xEE\xE5, \"quoted\"";
    // The output list lives outside the loop, so each BuildPage call writes into the list the
    // previous call filled. Its size after the last call is the page_lines counter.
    LineList page;
    for (auto _ : state) {
        BuildPage("Title", keywords, "A \"description\"", lines, "Quillmark 1.0",
                  "https://quillmark.org/", page);
        benchmark::DoNotOptimize(page.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["page_lines"] = static_cast<double>(page.size());
}
BENCHMARK(BuildLargePage)->Arg(5)->Unit(benchmark::kMillisecond);

// Builds the page once, with empty keywords and description, then times only JoinLines on it. No
// byte rate is set.
void JoinPageLines(benchmark::State& state) {
    const LineList lines = SplitLines(
        CachedCorpus(CorpusKind::Text, static_cast<std::uint64_t>(state.range(0)) << 20));
    LineList page;
    BuildPage("Title", "", "", lines, "Quillmark 1.0", "https://quillmark.org/", page);
    for (auto _ : state) benchmark::DoNotOptimize(JoinLines(page));
}
BENCHMARK(JoinPageLines)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillmark::bench
