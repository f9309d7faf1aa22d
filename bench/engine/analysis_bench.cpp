// The word analysis step by step, and as a whole, on generated texts.

#include <benchmark/benchmark.h>

#include <map>

#include "analysis/ranking.h"
#include "analysis/word_analysis.h"
#include "analysis/word_counter.h"
#include "bench/engine/corpus_cache.h"
#include "text/line_list.h"

namespace quillmark::bench {
namespace {

// Passed as the minimum word length to CountRuns and to FindFrequentWordsInText, so the step
// benchmarks and the whole analysis run with the same setting.
constexpr std::int32_t kMinWordLength = 3;
// The minimum repeat count given to SelectResults and to the whole analysis.
constexpr std::int32_t kMinRepeats = 3;

// The benchmark argument is a size in megabytes. Shifting by 20 turns Arg(16) into 16 << 20 =
// 16,777,216 bytes, and the corpus cache makes each size only once.
const Text& TextCorpus(const benchmark::State& state) {
    return CachedCorpus(CorpusKind::Text, static_cast<std::uint64_t>(state.range(0)) << 20);
}

// The intermediate forms of one corpus, each made from the one before.
struct Steps {
    std::vector<WordRun> counted;  // distinct words, unsorted
    AnalysisState sorted;          // WordList sorted, nothing counted yet
    AnalysisState ranked;          // FrequencyList ranked
    // The FrequencyList as CountRuns leaves it. It is copied before RankByCount, so Rank starts
    // every iteration from the unranked order.
    std::vector<FrequencyEntry> unranked;
};

// Builds every intermediate form once per size and keeps it in a static map. std::map never moves
// its elements, so the references handed to the benchmarks stay valid for the rest of the process.
const Steps& CachedSteps(const benchmark::State& state) {
    static std::map<std::int64_t, Steps> cache;
    auto found = cache.find(state.range(0));
    if (found != cache.end()) return found->second;
    // operator[] inserts an empty Steps, and the lines below fill it in order: counting, copy and
    // sort, counting runs, then ranking.
    Steps& steps = cache[state.range(0)];
    WordCounter counter;
    counter.AddText(TextCorpus(state));
    steps.counted = counter.TakeWords();
    steps.sorted.WordList = steps.counted;
    SortWordList(steps.sorted.WordList);
    steps.sorted.RepeatCount = 1;
    // ranked starts as a full copy of sorted, so sorted keeps its empty FrequencyList for
    // CountRunsStep to start from.
    steps.ranked = steps.sorted;
    CountRuns(steps.ranked, kMinWordLength);
    steps.unranked = steps.ranked.FrequencyList;
    RankByCount(steps.ranked.FrequencyList);
    return steps;
}

void SplitAndCount(benchmark::State& state) {
    const Text& corpus = TextCorpus(state);
    std::size_t distinct = 0;
    for (auto _ : state) {
        WordCounter counter;
        counter.AddText(corpus);
        // Taking the words ends each counter's work. The size from the last iteration is what the
        // distinct counter reports.
        distinct = counter.TakeWords().size();
    }
    // The rate is over the whole corpus: iterations times corpus size.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus.size()));
    state.counters["distinct"] = static_cast<double>(distinct);
}
BENCHMARK(SplitAndCount)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

// The line-at-a-time form, as the window hands its text box lines over.
void SplitAndCountLines(benchmark::State& state) {
    // The split happens once, outside the timed loop. Only feeding lines to AddLine and taking the
    // words is measured.
    const LineList lines = SplitLines(TextCorpus(state));
    std::size_t bytes = 0;
    // Bytes are the sum of the line lengths, so the rate covers what the lines hold rather than
    // the corpus size.
    for (const Text& line : lines) bytes += line.size();
    for (auto _ : state) {
        WordCounter counter;
        for (const Text& line : lines) counter.AddLine(line);
        benchmark::DoNotOptimize(counter.TakeWords());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(SplitAndCountLines)->Arg(16)->Unit(benchmark::kMillisecond);

void Sort(benchmark::State& state) {
    const Steps& steps = CachedSteps(state);
    for (auto _ : state) {
        // The copy is made with the clock paused. SortWordList sorts in place, so without a fresh
        // copy every iteration after the first would sort an already sorted list.
        state.PauseTiming();
        std::vector<WordRun> words = steps.counted;
        state.ResumeTiming();
        SortWordList(words);
        benchmark::DoNotOptimize(words.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * steps.counted.size()));
}
BENCHMARK(Sort)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

void CountRunsStep(benchmark::State& state) {
    const Steps& steps = CachedSteps(state);
    // Copied once, outside the loop. Each iteration clears the outputs and resets the counts
    // below, so every run starts from the state after sorting, with WordList reused as it is.
    AnalysisState analysis = steps.sorted;
    for (auto _ : state) {
        analysis.FrequencyList.clear();
        analysis.RepeatCount = 1;
        analysis.ResultCount = 0;
        CountRuns(analysis, kMinWordLength);
        benchmark::DoNotOptimize(analysis.FrequencyList.data());
    }
    state.SetItemsProcessed(
        static_cast<std::int64_t>(state.iterations() * steps.sorted.WordList.size()));
}
BENCHMARK(CountRunsStep)->Name("CountRuns")->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

void Rank(benchmark::State& state) {
    const Steps& steps = CachedSteps(state);
    // The progress callback only stores the last value it gets, so reporting progress costs
    // something in the figure but prints nothing.
    int lastProgress = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh unranked copy for each iteration, made outside the clock, because RankByCount
        // reorders the entries in place.
        std::vector<FrequencyEntry> entries = steps.unranked;
        state.ResumeTiming();
        RankByCount(entries, [&lastProgress](int progress) { lastProgress = progress; });
        benchmark::DoNotOptimize(entries.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * steps.unranked.size()));
    state.counters["entries"] = static_cast<double>(steps.unranked.size());
}
BENCHMARK(Rank)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

// The ranking alone on counts shaped like a text's: many ones, few large counts.
void RankOrder(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<std::int32_t> counts(n);
    // The seed is fixed, so every run and both arguments draw the same sequence of counts.
    std::uint64_t x = 12345;
    for (auto& count : counts) {
        // A 64-bit linear congruential step. The top 53 bits become u in (0, 1], never 0, so 1 / u
        // stays finite.
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        const double u = static_cast<double>((x >> 11) + 1) * 0x1.0p-53;
        // Examples: u = 0.5 gives 1 / u = 2 and a count of 3; u = 1 gives 2; u = 0.001 gives 1001.
        count = static_cast<std::int32_t>(1.0 / u) % 100000 + 1;  // P(count >= k) ~ 1/k
    }
    // Only ExchangeRankOrder is timed; the counts are built before the loop.
    for (auto _ : state) benchmark::DoNotOptimize(ExchangeRankOrder(counts));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}
BENCHMARK(RankOrder)->Arg(60000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void Select(benchmark::State& state) {
    const Steps& steps = CachedSteps(state);
    // A copy of the ranked state, made once. SelectResults gets this same state on each iteration.
    AnalysisState analysis = steps.ranked;
    for (auto _ : state) benchmark::DoNotOptimize(SelectResults(analysis, kMinRepeats));
    state.SetItemsProcessed(
        static_cast<std::int64_t>(state.iterations() * analysis.FrequencyList.size()));
}
BENCHMARK(Select)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

void WholeAnalysis(benchmark::State& state) {
    const Text& corpus = TextCorpus(state);
    for (auto _ : state) {
        // A fresh AnalysisState on each iteration, so no run starts from what the previous one
        // left.
        AnalysisState analysis;
        benchmark::DoNotOptimize(
            FindFrequentWordsInText(corpus, kMinWordLength, kMinRepeats, analysis));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus.size()));
}
BENCHMARK(WholeAnalysis)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillmark::bench
