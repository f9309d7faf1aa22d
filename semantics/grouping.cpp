// Word forms to groups. Each distinct word is looked up once, on every core,
// in blocks that keep the dictionaries' answers few in memory at a time; the
// lemma of each word is then chosen by the text (lemma_lookup.h), and the
// groups, their words and the text's metrics follow.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "semantics/analysis_data.h"
#include "semantics/lemma_lookup.h"
#include "semantics/normaliser.h"
#include "text/threads.h"

namespace quillmark::semantics::detail {
namespace {

constexpr std::size_t kBlock = 8192;

void ReportProgress(const std::function<void(int)>& progress, int value) {
    if (progress) progress(value);
}

// Looks up words [first, first + out.size()) on several threads.
void LookUpBlock(const Lemmatiser& lemmatiser, const WordTable& words, std::uint32_t first,
                 std::vector<LemmaCandidates>& out, std::stop_token stop) {
    constexpr std::size_t kShare = 64;          // words a thread takes at a time
    constexpr std::size_t kWorthThreads = 256;  // fewer words are looked up on one
    constexpr unsigned kMostThreads = 8;
    std::atomic<std::size_t> next{0};
    const unsigned threads = out.size() < kWorthThreads ? 1 : UsefulThreads(kMostThreads);
    RunOnThreads(threads, [&] {
        for (std::size_t i = next.fetch_add(kShare); i < out.size(); i = next.fetch_add(kShare)) {
            if (stop.stop_requested()) return;
            const std::size_t end = std::min(out.size(), i + kShare);
            for (std::size_t k = i; k < end; ++k) {
                out[k] = lemmatiser.Lookup(words.Word(first + static_cast<std::uint32_t>(k)));
            }
        }
    });
}

std::int64_t MaxCount(const std::vector<WordGroup>& groups, bool significant) {
    std::int64_t best = 0;
    for (const WordGroup& g : groups) {
        if (g.functionWord != significant) best = std::max(best, g.count);
    }
    return best;
}

// Sorts the stems of the words by hash and text, keeps each stem once (the
// characters stay where they are), and turns stemOf from places in `stems`
// into places among the distinct stems.
void SortStems(TextAnalysis::Data& data, std::vector<TextAnalysis::Data::Stem> stems,
               std::u16string chars, std::vector<std::uint32_t>& stemOf) {
    data.stemChars = std::move(chars);
    std::vector<std::uint32_t> order(stems.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (stems[a].hash != stems[b].hash) return stems[a].hash < stems[b].hash;
        return data.StemText(stems[a]) < data.StemText(stems[b]);
    });
    std::vector<std::uint32_t> distinctOf(stems.size());
    for (const std::uint32_t i : order) {
        const bool same = !data.stems.empty() && data.stems.back().hash == stems[i].hash &&
                          data.StemText(data.stems.back()) == data.StemText(stems[i]);
        if (!same) data.stems.push_back(stems[i]);
        distinctOf[i] = static_cast<std::uint32_t>(data.stems.size() - 1);
    }
    for (std::uint32_t& place : stemOf) {
        if (place != WordTable::NotFound) place = distinctOf[place];
    }
}

TextMetrics Measure(const TextAnalysis::Data& data, std::int64_t characters,
                    std::int64_t nonSpaceCharacters) {
    TextMetrics m;
    m.characters = characters;
    m.charactersWithoutSpaces = nonSpaceCharacters;
    m.distinctWords = static_cast<std::int64_t>(data.words.size());
    m.distinctLemmas = static_cast<std::int64_t>(data.groups.size());
    std::int64_t repeated = 0;
    for (const WordGroup& g : data.groups) {
        m.words += g.count;
        if (g.functionWord) {
            m.functionWords += g.count;
        } else if (g.count >= 2) {
            repeated += g.count;
        }
    }
    if (m.words > 0) {
        const auto words = static_cast<double>(m.words);
        m.waterPercent = static_cast<double>(m.functionWords) / words * 100;
        m.academicNausea = static_cast<double>(repeated) / words * 100;
    }
    m.classicNausea = std::sqrt(static_cast<double>(MaxCount(data.groups, true)));
    return m;
}

// Every word's candidate lemmas as lemma ids (flat, in the dictionaries'
// order), or, for a word without any, its stem.
struct WordCandidates {
    std::vector<std::uint32_t> start;  // per word, and one past the last
    std::vector<std::uint32_t> lemmas;
    std::vector<std::uint32_t> stemOf;  // a place in Data::stems; NotFound for a word with lemmas
    std::span<const std::uint32_t> Of(std::uint32_t word) const {
        return std::span<const std::uint32_t>(lemmas).subspan(start[word],
                                                              start[word + 1] - start[word]);
    }
};

// Looks every word up and interns the lemmas it may take.
WordCandidates LookUpCandidates(TextAnalysis::Data& data, const WordTable& words,
                                std::stop_token stop, const std::function<void(int)>& progress) {
    const Lexicon& lexicon = *data.lexicon;
    const auto n = static_cast<std::uint32_t>(words.size());
    WordCandidates c;
    c.start.assign(n + 1, 0);
    c.stemOf.assign(n, WordTable::NotFound);  // first: a place in `stems`
    std::vector<TextAnalysis::Data::Stem> stems;
    std::u16string stemChars;
    std::vector<LemmaCandidates> block;
    std::u16string normalised;
    for (std::uint32_t first = 0; first < n; first += kBlock) {
        if (stop.stop_requested()) throw AnalysisCancelled{};
        block.assign(std::min<std::size_t>(kBlock, n - first), LemmaCandidates{});
        LookUpBlock(lexicon.lemmatiser(), words, first, block, stop);
        if (stop.stop_requested()) throw AnalysisCancelled{};
        for (std::size_t k = 0; k < block.size(); ++k) {
            const std::uint32_t id = first + static_cast<std::uint32_t>(k);
            const std::u16string_view word = words.Word(id);
            ForEachUsableLemma(lexicon, word, block[k], normalised, [&](std::u16string_view lemma) {
                const std::uint32_t lemmaId = data.lemmas.Intern(lemma);
                if (std::find(c.lemmas.begin() + c.start[id], c.lemmas.end(), lemmaId) ==
                    c.lemmas.end())
                    c.lemmas.push_back(lemmaId);
            });
            if (c.lemmas.size() == c.start[id]) {
                NormaliseWordInto(block[k].stem, normalised);
                const std::u16string_view stem =
                    normalised.empty() ? word : std::u16string_view(normalised);
                stems.push_back({WordTable::Hash(stem),
                                 static_cast<std::uint32_t>(stemChars.size()),
                                 static_cast<std::uint32_t>(stem.size())});
                stemChars.append(stem);
                c.stemOf[id] = static_cast<std::uint32_t>(stems.size() - 1);
            }
            c.start[id + 1] = static_cast<std::uint32_t>(c.lemmas.size());
        }
        ReportProgress(progress, static_cast<int>(80.0 * (first + block.size()) / n));
    }
    SortStems(data, std::move(stems), std::move(stemChars), c.stemOf);
    return c;
}

LemmaUse CountLemmaUse(const WordCandidates& c, const WordTable& words, std::size_t lemmas) {
    LemmaUse use{.only = std::vector<std::int64_t>(lemmas, 0),
                 .any = std::vector<std::int64_t>(lemmas, 0)};
    for (std::uint32_t id = 0; id < words.size(); ++id) {
        const auto offered = c.Of(id);
        if (offered.size() == 1) use.only[offered.front()] += words.Count(id);
        for (const std::uint32_t lemma : offered) use.any[lemma] += words.Count(id);
    }
    return use;
}

// Each word's lemma id, or NotFound for a word keyed by its stem.
std::vector<std::uint32_t> ChooseLemmas(const WordCandidates& c, const LemmaUse& use) {
    std::vector<std::uint32_t> lemmaOf(c.stemOf.size(), WordTable::NotFound);
    for (std::uint32_t id = 0; id < lemmaOf.size(); ++id) {
        const auto offered = c.Of(id);
        if (!offered.empty()) lemmaOf[id] = ChooseLemma(offered, use);
    }
    return lemmaOf;
}

// A word that is itself a lemma some word took takes that lemma too, so that
// every headword names its own group.
void JoinOwnLemmas(const TextAnalysis::Data& data, const WordTable& words,
                   std::vector<std::uint32_t>& lemmaOf) {
    std::vector<bool> taken(data.lemmas.size(), false);
    for (const std::uint32_t lemma : lemmaOf)
        if (lemma != WordTable::NotFound) taken[lemma] = true;
    for (std::uint32_t id = 0; id < lemmaOf.size(); ++id) {
        const std::uint32_t own = data.lemmas.Find(words.Word(id));
        if (own != WordTable::NotFound && taken[own]) lemmaOf[id] = own;
    }
}

void FormGroups(TextAnalysis::Data& data, const WordTable& words,
                const std::vector<std::uint32_t>& lemmaOf, const WordCandidates& candidates) {
    const Lexicon& lexicon = *data.lexicon;
    const auto n = static_cast<std::uint32_t>(words.size());
    data.lemmaGroup.assign(data.lemmas.size(), WordTable::NotFound);
    data.stemGroup.assign(data.stems.size(), WordTable::NotFound);
    data.wordGroup.assign(n, 0);
    data.groups.reserve(n);  // at most one a word; no copies while it grows
    for (std::uint32_t id = 0; id < n; ++id) {
        const std::uint32_t lemma = lemmaOf[id];
        std::uint32_t& group = lemma != WordTable::NotFound ? data.lemmaGroup[lemma]
                                                            : data.stemGroup[candidates.stemOf[id]];
        if (group == WordTable::NotFound) {
            group = static_cast<std::uint32_t>(data.groups.size());
            WordGroup g;
            g.lemma = lemma;
            g.functionWord =
                lemma != WordTable::NotFound && lexicon.IsFunctionWord(data.lemmas.Word(lemma));
            data.groups.push_back(g);
        }
        WordGroup& g = data.groups[group];
        g.count += words.Count(id);
        ++g.wordCount;
        data.wordGroup[id] = group;
    }
}

// The words of each group, one group after another, most frequent first.
void ListGroupWords(TextAnalysis::Data& data, const WordTable& words) {
    const auto n = static_cast<std::uint32_t>(words.size());
    std::uint32_t next = 0;
    for (WordGroup& g : data.groups) {
        g.firstWord = next;
        next += g.wordCount;
        g.wordCount = 0;
    }
    data.groupWords.resize(n);
    for (std::uint32_t id = 0; id < n; ++id) {
        WordGroup& g = data.groups[data.wordGroup[id]];
        data.groupWords[g.firstWord + g.wordCount++] = id;
    }
    for (const WordGroup& g : data.groups) {
        const auto first = data.groupWords.begin() + g.firstWord;
        std::sort(first, first + g.wordCount, [&words](std::uint32_t a, std::uint32_t b) {
            if (words.Count(a) != words.Count(b)) return words.Count(a) > words.Count(b);
            return words.Word(a) < words.Word(b);
        });
    }
    data.wordIsFunction.resize(n);
    for (std::uint32_t id = 0; id < n; ++id)
        data.wordIsFunction[id] = data.groups[data.wordGroup[id]].functionWord ? 1 : 0;
}

// The words whose most frequent spelling has ё: a word's spellings with ё
// against the rest of its count, written with е; a tie goes to ё.
std::vector<std::pair<std::uint32_t, std::uint64_t>> MostFrequentSpellings(
    const WordTable& words, const SpellingCounts& spellings) {
    struct Best {
        std::uint64_t yo = 0;
        std::int64_t count = 0;
        std::int64_t withYo = 0;
    };
    std::unordered_map<std::uint32_t, Best> best;
    spellings.ForEach([&](std::uint32_t id, std::uint64_t yo, std::int64_t count) {
        Best& b = best[id];
        b.withYo += count;
        if (count > b.count || (count == b.count && yo < b.yo)) {
            b.count = count;
            b.yo = yo;
        }
    });
    std::vector<std::pair<std::uint32_t, std::uint64_t>> written;
    for (const auto& [id, b] : best)
        if (b.count >= words.Count(id) - b.withYo) written.emplace_back(id, b.yo);
    std::sort(written.begin(), written.end());
    return written;
}

}  // namespace

std::shared_ptr<const TextAnalysis::Data> BuildAnalysis(
    const Lexicon& lexicon, WordTable words, const SpellingCounts& spellings, TokenStream tokens,
    std::int64_t characters, std::int64_t nonSpaceCharacters, std::int64_t sentences,
    std::stop_token stop, const std::function<void(int)>& progress) {
    auto data = std::make_shared<TextAnalysis::Data>();
    data->lexicon = &lexicon;
    WordCandidates candidates = LookUpCandidates(*data, words, stop, progress);
    data->lemmaUse = CountLemmaUse(candidates, words, data->lemmas.size());
    std::vector<std::uint32_t> lemmaOf = ChooseLemmas(candidates, data->lemmaUse);
    JoinOwnLemmas(*data, words, lemmaOf);
    if (stop.stop_requested()) throw AnalysisCancelled{};
    FormGroups(*data, words, lemmaOf, candidates);
    data->candidateStart = std::move(candidates.start);
    data->candidateLemmas = std::move(candidates.lemmas);
    data->wordStem = std::move(candidates.stemOf);
    ListGroupWords(*data, words);
    data->writtenWithYo = MostFrequentSpellings(words, spellings);
    candidates = {};
    lemmaOf = {};
    if (words.size() > kFewWordsToTrim) ReturnFreePages();
    ReportProgress(progress, 95);

    data->words = std::move(words);
    data->tokens = std::move(tokens);
    data->sentences = sentences;
    data->metrics = Measure(*data, characters, nonSpaceCharacters);
    MeasureReadability(*data, data->metrics);
    ReportProgress(progress, 100);
    return data;
}

}  // namespace quillmark::semantics::detail
