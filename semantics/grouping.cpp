// Word forms to groups. Each distinct word is looked up once, on every core,
// in blocks that keep the dictionaries' answers few in memory at a time.
//
// The lemma of a word the dictionaries give several for (стали: сталь or
// стать) is the candidate most frequent in the text already: the one with the
// most tokens whose words have it as their only lemma, then the one with the
// most tokens whose words have it among their candidates, then the first the
// dictionaries offer. A listed function word keeps only the lemmas that are
// function words too (им: он, оно, они), or stands as its own lemma.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <thread>

#include "semantics/analysis_data.h"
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
    constexpr std::size_t kShare = 64;              // words a thread takes at a time
    constexpr std::size_t kWorthThreads = 256;      // fewer words are looked up on one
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

}  // namespace

std::shared_ptr<const TextAnalysis::Data> BuildAnalysis(const Lexicon& lexicon, WordTable words,
                                                        TokenStream tokens, std::int64_t characters,
                                                        std::int64_t nonSpaceCharacters,
                                                        std::stop_token stop,
                                                        const std::function<void(int)>& progress) {
    auto data = std::make_shared<TextAnalysis::Data>();
    data->lexicon = &lexicon;
    const auto n = static_cast<std::uint32_t>(words.size());

    // Candidates of every word as lemma ids (flat), or its stem id.
    std::vector<std::uint32_t> candidateStart(n + 1, 0);
    std::vector<std::uint32_t> candidates;
    std::vector<std::uint32_t> stemOf(n, WordTable::NotFound);  // first: a place in `stems`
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
            const bool functionWord = lexicon.IsFunctionWord(word);
            for (const std::u16string& lemma : block[k].lemmas) {
                NormaliseWordInto(lemma, normalised);
                if (normalised.empty()) continue;
                if (functionWord && !lexicon.IsFunctionWord(normalised)) continue;
                const std::uint32_t lemmaId = data->lemmas.Intern(normalised);
                if (std::find(candidates.begin() + candidateStart[id], candidates.end(), lemmaId) ==
                    candidates.end()) {
                    candidates.push_back(lemmaId);
                }
            }
            if (functionWord && candidates.size() == candidateStart[id]) {
                candidates.push_back(data->lemmas.Intern(word));  // its own lemma
            }
            if (candidates.size() == candidateStart[id]) {
                NormaliseWordInto(block[k].stem, normalised);
                const std::u16string_view stem =
                    normalised.empty() ? word : std::u16string_view(normalised);
                stems.push_back({WordTable::Hash(stem),
                                 static_cast<std::uint32_t>(stemChars.size()),
                                 static_cast<std::uint32_t>(stem.size())});
                stemChars.append(stem);
                stemOf[id] = static_cast<std::uint32_t>(stems.size() - 1);
            }
            candidateStart[id + 1] = static_cast<std::uint32_t>(candidates.size());
        }
        ReportProgress(progress, static_cast<int>(80.0 * (first + block.size()) / n));
    }
    block.clear();
    block.shrink_to_fit();

    // How often each lemma is the only one, and one of several.
    std::vector<std::int64_t> only(data->lemmas.size(), 0);
    std::vector<std::int64_t> any(data->lemmas.size(), 0);
    for (std::uint32_t id = 0; id < n; ++id) {
        const std::uint32_t begin = candidateStart[id];
        const std::uint32_t end = candidateStart[id + 1];
        if (end - begin == 1) only[candidates[begin]] += words.Count(id);
        for (std::uint32_t c = begin; c < end; ++c) any[candidates[c]] += words.Count(id);
    }

    data->lemmaGroup.assign(data->lemmas.size(), WordTable::NotFound);
    SortStems(*data, std::move(stems), std::move(stemChars), stemOf);
    data->stemGroup.assign(data->stems.size(), WordTable::NotFound);
    data->wordGroup.assign(n, 0);
    data->groups.reserve(n);  // at most one a word; no copies while it grows
    for (std::uint32_t id = 0; id < n; ++id) {
        const std::uint32_t begin = candidateStart[id];
        const std::uint32_t end = candidateStart[id + 1];
        std::uint32_t* group = nullptr;
        std::uint32_t lemma = WordTable::NotFound;
        if (begin < end) {
            lemma = candidates[begin];
            for (std::uint32_t c = begin + 1; c < end; ++c) {
                const std::uint32_t l = candidates[c];
                if (only[l] > only[lemma] || (only[l] == only[lemma] && any[l] > any[lemma]))
                    lemma = l;
            }
            group = &data->lemmaGroup[lemma];
        } else {
            group = &data->stemGroup[stemOf[id]];
        }
        if (*group == WordTable::NotFound) {
            *group = static_cast<std::uint32_t>(data->groups.size());
            WordGroup g;
            g.lemma = lemma;
            g.functionWord =
                lemma != WordTable::NotFound && lexicon.IsFunctionWord(data->lemmas.Word(lemma));
            data->groups.push_back(g);
        }
        WordGroup& g = data->groups[*group];
        g.count += words.Count(id);
        ++g.wordCount;
        data->wordGroup[id] = *group;
    }
    if (stop.stop_requested()) throw AnalysisCancelled{};
    candidates = {};
    candidateStart = {};
    stemOf = {};

    // The words of each group, one group after another, most frequent first.
    std::uint32_t next = 0;
    for (WordGroup& g : data->groups) {
        g.firstWord = next;
        next += g.wordCount;
        g.wordCount = 0;
    }
    data->groupWords.resize(n);
    for (std::uint32_t id = 0; id < n; ++id) {
        WordGroup& g = data->groups[data->wordGroup[id]];
        data->groupWords[g.firstWord + g.wordCount++] = id;
    }
    for (const WordGroup& g : data->groups) {
        const auto first = data->groupWords.begin() + g.firstWord;
        std::sort(first, first + g.wordCount, [&words](std::uint32_t a, std::uint32_t b) {
            if (words.Count(a) != words.Count(b)) return words.Count(a) > words.Count(b);
            return words.Word(a) < words.Word(b);
        });
    }
    data->wordIsFunction.resize(n);
    for (std::uint32_t id = 0; id < n; ++id) {
        data->wordIsFunction[id] = data->groups[data->wordGroup[id]].functionWord ? 1 : 0;
    }
    ReportProgress(progress, 95);

    data->words = std::move(words);
    data->tokens = std::move(tokens);
    data->metrics = Measure(*data, characters, nonSpaceCharacters);
    ReportProgress(progress, 100);
    return data;
}

std::uint32_t GroupOfWord(const TextAnalysis::Data& data, std::u16string_view word) {
    const std::uint32_t id = data.words.Find(word);
    if (id != WordTable::NotFound) return data.wordGroup[id];
    if (data.lexicon == nullptr) return WordTable::NotFound;
    // A form the text lacks: the candidate lemma most frequent in the text.
    const LemmaCandidates found = data.lexicon->lemmatiser().Lookup(word);
    const bool functionWord = data.lexicon->IsFunctionWord(word);
    std::uint32_t best = WordTable::NotFound;
    std::vector<std::u16string> lemmas;
    for (const std::u16string& lemma : found.lemmas) lemmas.push_back(NormaliseWord(lemma));
    if (functionWord) lemmas.emplace_back(word);
    for (const std::u16string& lemma : lemmas) {
        if (functionWord && !data.lexicon->IsFunctionWord(lemma)) continue;
        const std::uint32_t lemmaId = data.lemmas.Find(lemma);
        if (lemmaId == WordTable::NotFound) continue;
        const std::uint32_t group = data.lemmaGroup[lemmaId];
        if (group == WordTable::NotFound) continue;
        if (best == WordTable::NotFound || data.groups[group].count > data.groups[best].count) {
            best = group;
        }
    }
    if (best != WordTable::NotFound || !found.lemmas.empty()) return best;
    const std::u16string stem =
        NormaliseWord(found.stem.empty() ? std::u16string(word) : found.stem);
    const std::uint64_t hash = WordTable::Hash(stem);
    auto at = std::lower_bound(
        data.stems.begin(), data.stems.end(), hash,
        [](const TextAnalysis::Data::Stem& s, std::uint64_t h) { return s.hash < h; });
    for (; at != data.stems.end() && at->hash == hash; ++at) {
        if (data.StemText(*at) == stem)
            return data.stemGroup[static_cast<std::size_t>(at - data.stems.begin())];
    }
    return WordTable::NotFound;
}

}  // namespace quillmark::semantics::detail
