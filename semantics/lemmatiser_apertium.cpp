// Apertium's Russian morphological analyser, read through lttoolbox. The
// transducer is copied into flat arrays once: lttoolbox's own State allocates
// on every step, which made a rejected word cost microseconds, and the flat
// copy can be walked from any number of threads without a lock.
#include <lttoolbox/alphabet.h>
#include <lttoolbox/file_utils.h>
#include <lttoolbox/transducer.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <map>
#include <set>

#include "semantics/lemmatiser_sources.h"

namespace quillmark::semantics {
namespace {

// Longest analysis followed: guards against epsilon loops in a damaged file.
constexpr std::size_t MaxOutputSymbols = 160;
// More analyses than any Russian form has; stops a pathological walk.
constexpr std::size_t MaxAnalyses = 64;
// Longer words are in no dictionary.
constexpr std::size_t MaxLetters = 48;

struct Arc {
    std::int32_t input;   // a character, or 0 for none
    std::int32_t output;  // a character, a tag (negative), or 0 for none
    std::uint32_t target;
};

class ApertiumAnalyser : public LemmaSource {
public:
    bool Load(const std::filesystem::path& path);

    std::vector<Reading> Readings(std::u16string_view word) const override;
    std::string_view Name() const override { return "Apertium"; }

private:
    // One look-up's state, kept on the stack: a word the dictionary does not
    // know costs no allocation.
    struct Walk {
        std::array<std::int32_t, MaxLetters> word;
        std::array<std::uint64_t, MaxLetters + 1> need;  // the mask bit each position needs
        std::size_t length = 0;
        std::array<std::int32_t, MaxOutputSymbols + 1> output;
        std::size_t outputLength = 0;
        std::vector<Reading> readings;
        std::size_t analyses = 0;
    };
    void Follow(std::uint32_t state, std::size_t position, Walk& walk) const;
    void FollowArc(const Arc& arc, std::size_t position, Walk& walk) const;
    void Emit(Walk& walk) const;
    void LoadTags(Alphabet& alphabet);

    // The tags that tell a reading's kind of word, by their symbols.
    std::map<std::int32_t, WordClass> classTags_;
    std::int32_t imperativeTag_ = 0;

    std::vector<std::uint32_t> firstArc_;  // per state, and one past the last
    std::vector<Arc> arcs_;                // each state's arcs sorted by input
    std::vector<bool> final_;
    std::vector<std::uint32_t> initial_;
    // Per state: the letters that can come next, each through any number of
    // arcs that read nothing, and whether the word may end here. A made-up word
    // is turned down at its first impossible letter instead of after a search
    // through every reading the dictionary could still produce.
    std::vector<std::uint64_t> next_;
};

constexpr int EndBit = 63;
constexpr int OtherBit = 62;

// Lower and upper case share a bit: the mask only has to let through what may match.
int LetterBit(std::int32_t c) {
    const auto in = [c](char32_t first, char32_t last) {
        return c >= static_cast<std::int32_t>(first) && c <= static_cast<std::int32_t>(last);
    };
    const auto from = [c](char32_t first) {
        return static_cast<int>(c - static_cast<std::int32_t>(first));
    };
    if (in(U'а', U'я')) return from(U'а');
    if (in(U'А', U'Я')) return from(U'А');
    if (in(U'ё', U'ё') || in(U'Ё', U'Ё')) return 32;
    if (in(U'a', U'z')) return 33 + from(U'a');
    if (in(U'A', U'Z')) return 33 + from(U'A');
    return OtherBit;
}

// The dictionary numbers homonymous lemmas with superscript digits (заговорить¹);
// they are not part of the word.
bool IsHomonymNumber(std::int32_t c) {
    return c == 0xB2 || c == 0xB3 || c == 0xB9 || (c >= 0x2070 && c <= 0x2079);
}

std::uint64_t Bit(int bit) { return std::uint64_t{1} << bit; }

bool ApertiumAnalyser::Load(const std::filesystem::path& path) {
    std::set<UChar32> letters;
    Alphabet alphabet;
    std::map<UString, Transducer> transducers;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    try {
        readTransducerSet(file, letters, alphabet, transducers);
    } catch (const std::exception&) {
        std::fclose(file);
        return false;
    }
    std::fclose(file);

    std::uint32_t offset = 0;
    for (auto& [name, transducer] : transducers) {
        const auto states = static_cast<std::uint32_t>(transducer.size());
        firstArc_.resize(offset + states);
        next_.resize(offset + states);
        final_.resize(offset + states);
        for (const auto& [state, weight] : transducer.getFinals()) {
            final_[offset + state] = true;
            next_[offset + state] = Bit(EndBit);
        }
        initial_.push_back(offset + static_cast<std::uint32_t>(transducer.getInitial()));
        for (std::uint32_t state = 0; state < states; ++state) {
            firstArc_[offset + state] = static_cast<std::uint32_t>(arcs_.size());
            const auto& all = transducer.getTransitions();
            const auto found = all.find(static_cast<int>(state));
            if (found == all.end()) continue;
            const std::size_t first = arcs_.size();
            for (const auto& [label, destination] : found->second) {
                const auto& [input, output] = alphabet.decode(label);
                if (input < 0) continue;  // a tag on the surface side never matches a letter
                arcs_.push_back(
                    {input, output, offset + static_cast<std::uint32_t>(destination.first)});
            }
            std::sort(arcs_.begin() + static_cast<std::ptrdiff_t>(first), arcs_.end(),
                      [](const Arc& a, const Arc& b) { return a.input < b.input; });
        }
        offset += states;
    }
    firstArc_.push_back(static_cast<std::uint32_t>(arcs_.size()));
    LoadTags(alphabet);
    for (std::uint32_t state = 0; state < offset; ++state)
        for (std::uint32_t a = firstArc_[state]; a < firstArc_[state + 1]; ++a)
            if (arcs_[a].input != 0) next_[state] |= Bit(LetterBit(arcs_[a].input));
    for (bool changed = true; changed;) {
        changed = false;
        for (std::uint32_t state = 0; state < offset; ++state)
            for (std::uint32_t a = firstArc_[state];
                 a < firstArc_[state + 1] && arcs_[a].input == 0; ++a) {
                const std::uint64_t merged = next_[state] | next_[arcs_[a].target];
                changed = changed || merged != next_[state];
                next_[state] = merged;
            }
    }
    return !initial_.empty() && !arcs_.empty();
}

void ApertiumAnalyser::LoadTags(Alphabet& alphabet) {
    const auto tag = [&alphabet](std::u16string_view name) -> std::int32_t {
        const UString text(name.begin(), name.end());
        return alphabet.isSymbolDefined(text) ? alphabet(UStringView(text)) : 0;
    };
    const std::pair<std::u16string_view, WordClass> classes[] = {
        {u"<n>", WordClass::Noun},        {u"<np>", WordClass::Noun},
        {u"<adj>", WordClass::Adjective}, {u"<vblex>", WordClass::Verb},
        {u"<vbser>", WordClass::Verb},    {u"<vbmod>", WordClass::Verb},
        {u"<vbhaver>", WordClass::Verb}};
    for (const auto& [name, wordClass] : classes)
        if (const std::int32_t symbol = tag(name); symbol != 0) classTags_[symbol] = wordClass;
    imperativeTag_ = tag(u"<imp>");
}

void ApertiumAnalyser::Emit(Walk& walk) const {
    std::u16string lemma;
    std::size_t i = 0;
    for (; i < walk.outputLength; ++i) {
        const std::int32_t symbol = walk.output[i];
        // The lemma ends at its first tag; '#' starts the fixed part of a multiword.
        if (symbol < 0 || symbol == U'#' || symbol == U'+') break;
        if (symbol == 0 || IsHomonymNumber(symbol)) continue;
        if (U16_LENGTH(symbol) == 2) {
            lemma.push_back(static_cast<char16_t>(U16_LEAD(symbol)));
            lemma.push_back(static_cast<char16_t>(U16_TRAIL(symbol)));
        } else {
            lemma.push_back(static_cast<char16_t>(symbol));
        }
    }
    if (lemma.empty()) return;
    NormaliseLemma(lemma);
    // The first tag names the kind of word; <imp> may come anywhere after it.
    Reading reading{.lemma = std::move(lemma)};
    bool first = true;
    for (; i < walk.outputLength; ++i) {
        const std::int32_t symbol = walk.output[i];
        if (symbol >= 0) {
            if (symbol == U'+') break;  // a joined second word's tags are not this one's
            continue;
        }
        if (first) {
            const auto found = classTags_.find(symbol);
            if (found != classTags_.end()) reading.wordClass = found->second;
            first = false;
        }
        if (symbol == imperativeTag_) reading.imperative = true;
    }
    // One reading a lemma: imperative only when every analysis of it is.
    const auto same = std::find_if(walk.readings.begin(), walk.readings.end(),
                                   [&](const Reading& r) { return r.lemma == reading.lemma; });
    if (same == walk.readings.end()) {
        walk.readings.push_back(std::move(reading));
    } else if (same->imperative && !reading.imperative) {
        *same = std::move(reading);
    }
}

void ApertiumAnalyser::FollowArc(const Arc& arc, std::size_t position, Walk& walk) const {
    if ((next_[arc.target] & walk.need[position]) == 0) return;
    if (walk.outputLength == MaxOutputSymbols) return;
    walk.output[walk.outputLength++] = arc.output;
    Follow(arc.target, position, walk);
    --walk.outputLength;
}

void ApertiumAnalyser::Follow(std::uint32_t state, std::size_t position, Walk& walk) const {
    if (walk.analyses >= MaxAnalyses) return;
    const bool atEnd = position == walk.length;
    if (atEnd && final_[state]) {
        ++walk.analyses;
        Emit(walk);
    }
    const Arc* begin = arcs_.data() + firstArc_[state];
    const Arc* end = arcs_.data() + firstArc_[state + 1];
    for (const Arc* arc = begin; arc != end && arc->input == 0; ++arc)
        FollowArc(*arc, position, walk);
    if (atEnd) return;
    // The dictionary writes proper names with a capital; the words arrive in lower case.
    const std::int32_t letter = walk.word[position];
    const std::int32_t capital = position == 0 ? u_toupper(letter) : letter;
    for (const std::int32_t wanted : {letter, capital}) {
        const Arc* arc = std::lower_bound(
            begin, end, wanted, [](const Arc& a, std::int32_t input) { return a.input < input; });
        for (; arc != end && arc->input == wanted; ++arc) FollowArc(*arc, position + 1, walk);
        if (capital == letter) break;
    }
}

std::vector<Reading> ApertiumAnalyser::Readings(std::u16string_view word) const {
    Walk walk;
    for (std::size_t i = 0; i < word.size();) {
        if (walk.length == MaxLetters) return {};
        UChar32 c;
        U16_NEXT(word.data(), i, word.size(), c);
        walk.need[walk.length] = Bit(LetterBit(c));
        walk.word[walk.length++] = c;
    }
    walk.need[walk.length] = Bit(EndBit);
    for (const std::uint32_t initial : initial_)
        if ((next_[initial] & walk.need[0]) != 0) Follow(initial, 0, walk);
    return std::move(walk.readings);
}

}  // namespace

std::unique_ptr<LemmaSource> OpenApertium(const std::filesystem::path& analyser) {
    auto source = std::make_unique<ApertiumAnalyser>();
    if (!source->Load(analyser)) return nullptr;
    return source;
}

}  // namespace quillmark::semantics
