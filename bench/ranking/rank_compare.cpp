// quillmark-rank-compare: times the near-linear ranking against the literal
// exchange double loop and checks that both give the same order, twice: on
// frequency entries (count and word, as the analysis ranks them) and on bare
// counts. The literal loop makes n * n comparisons: 60,000 entries take seconds.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/ranking.h"
#include "analysis/word_analysis.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// Counts as the entries of a text have them, in the word order that the
// counting leaves (unrelated to the counts): most words occur once or twice,
// a few very often (P(count >= k) ~ 1/k), so there are long runs of ties.
std::vector<std::int32_t> TextLikeCounts(std::size_t n, std::uint64_t seed) {
    std::vector<std::int32_t> counts(n);
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ULL + 1;
    for (auto& count : counts) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const double u = static_cast<double>((state >> 11) + 1) * 0x1.0p-53;
        count = static_cast<std::int32_t>(std::min(1.0 / u, 1e7));
    }
    return counts;
}

// The loop exactly as the ranking is described: every pass compares the entry
// at j with every entry and exchanges when it is greater.
template <class Entry, class CountOf>
void LiteralRank(std::vector<Entry>& entries, CountOf countOf) {
    const std::size_t n = entries.size();
    for (std::size_t j = 0; j < n; ++j) {
        for (std::size_t i = 0; i < n; ++i) {
            if (countOf(entries[j]) > countOf(entries[i])) std::swap(entries[j], entries[i]);
        }
    }
}

// Words that tell the entries apart, as the analysis leaves them: every
// entry a different word.
std::vector<quillmark::FrequencyEntry> Entries(const std::vector<std::int32_t>& counts) {
    std::vector<quillmark::FrequencyEntry> entries(counts.size());
    for (std::size_t i = 0; i < counts.size(); ++i) {
        entries[i] = {counts[i], "\xF1\xEB\xEE\xE2\xEE" + std::to_string(i)};
    }
    return entries;
}

template <class Run>
double BestOf(int runs, Run run) {
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        const Clock::time_point start = Clock::now();
        run();
        best = std::min(best, Seconds(Clock::now() - start));
    }
    return best;
}

struct Outcome {
    double fast;
    double literal;
    bool same;
};

// The analysis's ranking step against the loop over the same entries.
Outcome CompareOnEntries(const std::vector<std::int32_t>& counts) {
    const std::vector<quillmark::FrequencyEntry> input = Entries(counts);
    std::vector<quillmark::FrequencyEntry> fast;
    // A copy of the input is made before each timed run, outside the clock.
    double fastSeconds = 1e9;
    for (int run = 0; run < 20; ++run) {
        fast = input;
        fastSeconds = std::min(fastSeconds, BestOf(1, [&] { quillmark::RankByCount(fast); }));
    }
    std::vector<quillmark::FrequencyEntry> literal = input;
    const double literalSeconds = BestOf(1, [&] {
        LiteralRank(literal, [](const quillmark::FrequencyEntry& e) { return e.count; });
    });
    const auto same = std::equal(
        fast.begin(), fast.end(), literal.begin(), literal.end(),
        [](const auto& a, const auto& b) { return a.count == b.count && a.word == b.word; });
    return {fastSeconds, literalSeconds, same};
}

// The order alone, on counts with their original positions.
Outcome CompareOnCounts(const std::vector<std::int32_t>& counts) {
    std::vector<std::size_t> fast;
    const double fastSeconds = BestOf(20, [&] { fast = quillmark::ExchangeRankOrder(counts); });
    struct Entry {
        std::int32_t count;
        std::uint32_t index;
    };
    std::vector<Entry> literal(counts.size());
    for (std::size_t i = 0; i < counts.size(); ++i) {
        literal[i] = {counts[i], static_cast<std::uint32_t>(i)};
    }
    const double literalSeconds =
        BestOf(1, [&] { LiteralRank(literal, [](const Entry& e) { return e.count; }); });
    bool same = fast.size() == literal.size();
    for (std::size_t i = 0; same && i < fast.size(); ++i) same = fast[i] == literal[i].index;
    return {fastSeconds, literalSeconds, same};
}

void Print(const char* what, const Outcome& outcome) {
    std::printf("%s: ranking %.6f s, literal loop %.3f s, speed-up %.0fx, same order %s\n", what,
                outcome.fast, outcome.literal, outcome.literal / outcome.fast,
                outcome.same ? "yes" : "NO");
}

int Usage() {
    std::fprintf(stderr, "usage: quillmark-rank-compare [--entries N] [--seed N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t n = 60000;
    std::uint64_t seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view option = argv[i];
        const unsigned long long value = std::strtoull(argv[i + 1], nullptr, 10);
        if (option == "--entries" && value > 0) {
            n = static_cast<std::size_t>(value);
        } else if (option == "--seed") {
            seed = value;
        } else {
            return Usage();
        }
    }
    if (argc % 2 == 0) return Usage();

    const std::vector<std::int32_t> counts = TextLikeCounts(n, seed);
    std::printf("entries %zu\n", n);
    const Outcome entries = CompareOnEntries(counts);
    Print("entries", entries);
    const Outcome bare = CompareOnCounts(counts);
    Print("counts", bare);
    return entries.same && bare.same ? 0 : 1;
}
