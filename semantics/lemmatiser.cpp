// The lemmatiser chain and the Snowball stemmer behind it.
#include "semantics/lemmatiser.h"

#include <libstemmer.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>

#include "semantics/lemmatiser_sources.h"
#include "semantics/normaliser.h"
#include "semantics/word_cache.h"
#include "text/threads.h"

namespace quillmark::semantics {
namespace {

// libstemmer's stemmers keep their work in the object: each thread has one of
// its own, so that threads never share one and never wait for one (a pool
// behind a lock cost more than the stemming on two cores).
class ThreadStemmer {
public:
    ThreadStemmer() : stemmer_(sb_stemmer_new("russian", "UTF_8")) {}
    ~ThreadStemmer() {
        if (stemmer_ != nullptr) sb_stemmer_delete(stemmer_);
    }
    ThreadStemmer(const ThreadStemmer&) = delete;
    ThreadStemmer& operator=(const ThreadStemmer&) = delete;

    std::u16string Stem(std::u16string_view word) {
        if (stemmer_ == nullptr) return std::u16string(word);
        const std::string utf8 = ToUtf8(word);
        const sb_symbol* stem =
            sb_stemmer_stem(stemmer_, reinterpret_cast<const sb_symbol*>(utf8.data()),
                            static_cast<int>(utf8.size()));
        // Out of memory: the word stands for itself.
        if (stem == nullptr) return std::u16string(word);
        return FromUtf8({reinterpret_cast<const char*>(stem),
                         static_cast<std::size_t>(sb_stemmer_length(stemmer_))});
    }

private:
    sb_stemmer* stemmer_;
};

bool SharesTheStem(std::u16string_view word, std::u16string_view stem, std::u16string_view lemma) {
    return lemma.starts_with(stem) || word.starts_with(SnowballStem(lemma));
}

// The readings of all sources together, narrowed to those a text may mean:
// an imperative gives way to any other reading (домой: not домыть); a noun or
// adjective that is itself a dictionary word keeps its own lemma before other
// nouns and adjectives (Евгения: not Евгений), while a verb or adverb it may
// be read as stays for the text to decide (начало or начать, вечером or
// вечер); and a noun or adjective whose stem is not the form's gives way to a
// noun or adjective with the form's stem (реки: река, not редкий). A verb's
// stem changes (стали: сталь or стать), and so may a noun's beside an adverb
// (днем: день or днем).
void Narrow(std::u16string_view word, std::vector<Reading>& readings) {
    const auto drop = [&readings](auto&& unwanted) { std::erase_if(readings, unwanted); };
    if (std::any_of(readings.begin(), readings.end(),
                    [](const Reading& r) { return !r.imperative; }))
        drop([](const Reading& r) { return r.imperative; });
    const auto isNominal = [](const Reading& r) {
        return r.wordClass == WordClass::Noun || r.wordClass == WordClass::Adjective;
    };
    if (std::any_of(readings.begin(), readings.end(),
                    [&](const Reading& r) { return r.lemma == word && isNominal(r); }))
        drop([&](const Reading& r) { return r.lemma != word && isNominal(r); });
    if (readings.size() < 2) return;
    const std::u16string stem = SnowballStem(word);
    if (std::any_of(readings.begin(), readings.end(), [&](const Reading& r) {
            return isNominal(r) && SharesTheStem(word, stem, r.lemma);
        }))
        drop([&](const Reading& r) { return isNominal(r) && !SharesTheStem(word, stem, r.lemma); });
}

// Its answers are kept in the word cache: a change of its rules bumps the
// cache's format (word_cache.cpp).
class ChainLemmatiser : public Lemmatiser {
public:
    explicit ChainLemmatiser(std::vector<std::unique_ptr<LemmaSource>> sources)
        : sources_(std::move(sources)) {}

    // Every source is asked: the first that knows the word gives its readings,
    // and a later one adds a lemma only when no earlier source knows that
    // lemma as a word at all. An earlier dictionary that lacks the verb мыть
    // cannot have ruled out мыла as its form; one that knows стать and still
    // reads статью only as статья has. A word known only as an imperative
    // (рой: рыть) is not known as a word of its own.
    LemmaCandidates Lookup(std::u16string_view word) const override {
        LemmaCandidates candidates;
        if (word.empty()) return candidates;
        std::vector<Reading> readings;
        for (std::size_t s = 0; s < sources_.size(); ++s) {
            const bool known = !readings.empty();
            if (known && !MayAdd(s, word, readings)) continue;
            for (Reading& reading : sources_[s]->Readings(word)) {
                if (HasLemma(readings, reading.lemma)) continue;
                if (known && KnownBefore(s, reading.lemma)) continue;
                readings.push_back(std::move(reading));
            }
        }
        Narrow(word, readings);
        if (auto noun = SubstantivisedNoun(word)) {
            candidates.lemmas.push_back(*std::move(noun));
        } else {
            for (Reading& reading : readings) candidates.lemmas.push_back(std::move(reading.lemma));
        }
        candidates.stem = SnowballStem(word);
        return candidates;
    }

private:
    static bool HasLemma(const std::vector<Reading>& readings, std::u16string_view lemma) {
        return std::any_of(readings.begin(), readings.end(),
                           [lemma](const Reading& r) { return r.lemma == lemma; });
    }

    bool MayAdd(std::size_t source, std::u16string_view word,
                const std::vector<Reading>& readings) const {
        for (const std::u16string& lemma : sources_[source]->PossibleLemmas(word))
            if (!HasLemma(readings, lemma) && !KnownBefore(source, lemma)) return true;
        return false;
    }

    bool KnownBefore(std::size_t source, std::u16string_view word) const {
        for (std::size_t s = 0; s < source; ++s)
            for (const Reading& reading : sources_[s]->Readings(word))
                if (!reading.imperative) return true;
        return false;
    }

    std::vector<std::unique_ptr<LemmaSource>> sources_;
};

// The answers as the cache keeps them: the lemmas' count, then each lemma and
// the stem as a 16-bit length and UTF-16 units.
// Empty (which Decode refuses) for an answer too long to keep.
std::string Encode(const LemmaCandidates& candidates) {
    std::string bytes;
    if (candidates.lemmas.size() > 0xFF) return {};
    bytes.push_back(static_cast<char>(candidates.lemmas.size()));
    bool fits = true;
    const auto put = [&bytes, &fits](std::u16string_view text) {
        if (text.size() > 0x7FFF) fits = false;
        const auto length = static_cast<std::uint16_t>(text.size());
        bytes.append(reinterpret_cast<const char*>(&length), 2);
        bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    };
    for (const std::u16string& lemma : candidates.lemmas) put(lemma);
    put(candidates.stem);
    return fits ? bytes : std::string();
}

std::optional<LemmaCandidates> Decode(std::string_view bytes) {
    if (bytes.empty()) return std::nullopt;
    const std::size_t count = static_cast<unsigned char>(bytes[0]);
    std::size_t at = 1;
    const auto take = [&bytes, &at](std::u16string& text) {
        std::uint16_t length;
        if (at + 2 > bytes.size()) return false;
        std::memcpy(&length, bytes.data() + at, 2);
        at += 2;
        if (at + length * 2u > bytes.size()) return false;
        text.resize(length);
        std::memcpy(text.data(), bytes.data() + at, length * 2u);
        at += length * 2u;
        return true;
    };
    LemmaCandidates candidates;
    candidates.lemmas.resize(count);
    for (std::u16string& lemma : candidates.lemmas)
        if (!take(lemma)) return std::nullopt;
    if (!take(candidates.stem) || at != bytes.size()) return std::nullopt;
    return candidates;
}

// Answers from the cache; the dictionaries open only on the first word it
// lacks, and their answers join the cache.
class CachingLemmatiser : public Lemmatiser {
public:
    CachingLemmatiser(std::shared_ptr<WordCache> cache,
                      std::function<std::unique_ptr<Lemmatiser>()> open)
        : cache_(std::move(cache)), open_(std::move(open)) {}

    LemmaCandidates Lookup(std::u16string_view word) const override {
        const std::string key = WordCache::WordKey('L', word);
        if (const auto kept = cache_->Find(key))
            if (auto candidates = Decode(*kept)) return *std::move(candidates);
        std::call_once(opened_, [this] { dictionaries_ = open_(); });
        LemmaCandidates candidates = dictionaries_->Lookup(word);
        // Words of a length no cache holds are asked every time.
        if (const std::string value = Encode(candidates); !value.empty()) cache_->Add(key, value);
        return candidates;
    }

private:
    std::shared_ptr<WordCache> cache_;
    std::function<std::unique_ptr<Lemmatiser>()> open_;
    mutable std::once_flag opened_;
    mutable std::unique_ptr<Lemmatiser> dictionaries_;
};

class IdentityLemmatiser : public Lemmatiser {
public:
    LemmaCandidates Lookup(std::u16string_view word) const override {
        return {.lemmas = {}, .stem = std::u16string(word)};
    }
};

}  // namespace

std::vector<std::u16string> LemmaSource::Lemmas(std::u16string_view normalisedWord) const {
    std::vector<std::u16string> lemmas;
    for (Reading& reading : Readings(normalisedWord)) lemmas.push_back(std::move(reading.lemma));
    return lemmas;
}

void NormaliseLemma(std::u16string& lemma) {
    for (std::size_t i = 0; i < lemma.size();) {
        const std::size_t start = i;
        UChar32 c;
        U16_NEXT(lemma.data(), i, lemma.size(), c);
        c = u_tolower(c);
        if (c == U'ё') c = U'е';
        if (U16_LENGTH(c) == static_cast<int>(i - start)) {
            std::size_t at = start;
            U16_APPEND_UNSAFE(lemma.data(), at, c);
        }
    }
}

std::u16string SnowballStem(std::u16string_view normalisedWord) {
    thread_local ThreadStemmer stemmer;
    return stemmer.Stem(normalisedWord);
}

std::unique_ptr<Lemmatiser> MakeLemmatiserChain(std::vector<std::unique_ptr<LemmaSource>> sources) {
    return std::make_unique<ChainLemmatiser>(std::move(sources));
}

std::unique_ptr<Lemmatiser> Lemmatiser::Identity() {
    return std::make_unique<IdentityLemmatiser>();
}

std::unique_ptr<Lemmatiser> MakeCachingLemmatiser(
    std::shared_ptr<WordCache> cache, std::function<std::unique_ptr<Lemmatiser>()> open) {
    return std::make_unique<CachingLemmatiser>(std::move(cache), std::move(open));
}

std::unique_ptr<Lemmatiser> Lemmatiser::OpenInstalled() {
    return MakeCachingLemmatiser(WordCache::Installed(), &OpenInstalledChain);
}

std::unique_ptr<Lemmatiser> OpenInstalledChain() {
    // The two dictionaries load side by side: together they take a few tenths
    // of a second, most of it Hunspell's. Without a spare thread it loads here.
    BackgroundJob<std::unique_ptr<LemmaSource>> hunspell(
        [] { return OpenHunspell(HunspellRussianAffixes, HunspellRussianWords); });
    std::vector<std::unique_ptr<LemmaSource>> sources;
    if (auto apertium = OpenApertium(ApertiumRussianAnalyser))
        sources.push_back(std::move(apertium));
    if (auto& loaded = hunspell.Get()) sources.push_back(std::move(loaded));
    return MakeLemmatiserChain(std::move(sources));
}

}  // namespace quillmark::semantics
