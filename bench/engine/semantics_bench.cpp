// The semantic analysis on generated texts: the pass over the text with the
// grouping, and the views of an analysed text. The dictionaries stay out
// (every word is its own group) so that the figures are the engine's own;
// quillmark-semantics-bench times a whole run with them.

#include <benchmark/benchmark.h>

#include <map>

#include "bench/engine/corpus_cache.h"
#include "semantics/function_words.h"
#include "semantics/semantic_analysis.h"

namespace quillmark::bench {
namespace {

using namespace quillmark::semantics;

const Lexicon& PlainLexicon() {
    static const Lexicon lexicon(Lemmatiser::Identity(), semantics::detail::BuiltInFunctionWords());
    return lexicon;
}

const Text& TextCorpus(const benchmark::State& state) {
    return CachedCorpus(CorpusKind::Text, static_cast<std::uint64_t>(state.range(0)) << 20);
}

const TextAnalysis& CachedAnalysis(const benchmark::State& state) {
    static std::map<std::int64_t, TextAnalysis> cache;
    auto found = cache.find(state.range(0));
    if (found == cache.end()) {
        found = cache.emplace(state.range(0), AnalyseText(TextCorpus(state), PlainLexicon())).first;
    }
    return found->second;
}

void SemanticAnalysis(benchmark::State& state) {
    const Text& corpus = TextCorpus(state);
    for (auto _ : state) benchmark::DoNotOptimize(AnalyseText(corpus, PlainLexicon()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus.size()));
}
BENCHMARK(SemanticAnalysis)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

void SemanticCore(benchmark::State& state) {
    const TextAnalysis& analysis = CachedAnalysis(state);
    std::size_t rows = 0;
    for (auto _ : state) rows = analysis.Core({}).size();
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(SemanticCore)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

void SemanticPhrases(benchmark::State& state) {
    const TextAnalysis& analysis = CachedAnalysis(state);
    std::size_t rows = 0;
    for (auto _ : state) rows = analysis.Phrases(2, {}).size();
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(SemanticPhrases)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

void SemanticDensity(benchmark::State& state) {
    const TextAnalysis& analysis = CachedAnalysis(state);
    const std::vector<std::string> keywords =
        SplitKeywords(analysis.Core({}).front().headword + ", a b");
    for (auto _ : state) benchmark::DoNotOptimize(analysis.Density(keywords));
}
BENCHMARK(SemanticDensity)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillmark::bench
