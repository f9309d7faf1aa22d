// The lemmatiser chain and the Snowball stemmer behind it.
#include "semantics/lemmatizer.h"

#include <libstemmer.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <mutex>

#include "semantics/lemmatizer_sources.h"

namespace quillmark::semantics {
namespace {

// libstemmer's stemmers keep their work in the object: each call borrows one
// from this pool, so that threads never share one and never wait for one.
class StemmerPool {
public:
    ~StemmerPool() {
        for (sb_stemmer* stemmer : idle_) sb_stemmer_delete(stemmer);
    }

    // Converts to UTF-8 for libstemmer and back; when no stemmer can be made, the word comes back
    // unchanged, so every caller still gets a stem.
    std::u16string Stem(std::u16string_view word) {
        std::string utf8;
        icu::UnicodeString(false, word.data(), static_cast<int32_t>(word.size()))
            .toUTF8String(utf8);
        sb_stemmer* stemmer = Borrow();
        if (stemmer == nullptr) return std::u16string(word);
        const sb_symbol* stem =
            sb_stemmer_stem(stemmer, reinterpret_cast<const sb_symbol*>(utf8.data()),
                            static_cast<int>(utf8.size()));
        std::u16string result;
        if (stem != nullptr) {
            // The stem lies in the stemmer's own buffer, so it is copied out here, before Return
            // lets another thread overwrite it.
            const icu::UnicodeString u = icu::UnicodeString::fromUTF8(
                icu::StringPiece(reinterpret_cast<const char*>(stem), sb_stemmer_length(stemmer)));
            result.assign(reinterpret_cast<const char16_t*>(u.getBuffer()),
                          static_cast<std::size_t>(u.length()));
        } else {
            result = word;  // out of memory: the word stands for itself
        }
        Return(stemmer);
        return result;
    }

private:
    // The lock covers only the idle list; a stemmer is made outside it when none is idle, so the
    // pool grows to the most callers at once and Return never shrinks it.
    sb_stemmer* Borrow() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (!idle_.empty()) {
                sb_stemmer* stemmer = idle_.back();
                idle_.pop_back();
                return stemmer;
            }
        }
        return sb_stemmer_new("russian", "UTF_8");
    }
    void Return(sb_stemmer* stemmer) {
        const std::lock_guard<std::mutex> lock(mutex_);
        idle_.push_back(stemmer);
    }

    std::mutex mutex_;
    std::vector<sb_stemmer*> idle_;
};

StemmerPool& Stemmers() {
    // Built on the first stem asked for; a function-local static is initialised once even when
    // threads race to it.
    static StemmerPool pool;
    return pool;
}

class ChainLemmatizer : public Lemmatizer {
public:
    explicit ChainLemmatizer(std::vector<std::unique_ptr<LemmaSource>> sources)
        : sources_(std::move(sources)) {}

    // An empty word gets neither lemmas nor stem. Sources are asked in order and the first
    // non-empty answer wins; when all are empty the lemmas stay empty, and the stem is added
    // either way.
    LemmaCandidates Lookup(std::u16string_view word) const override {
        LemmaCandidates candidates;
        if (word.empty()) return candidates;
        for (const auto& source : sources_) {
            candidates.lemmas = source->Lemmas(word);
            if (!candidates.lemmas.empty()) break;
        }
        candidates.stem = SnowballStem(word);
        return candidates;
    }

private:
    std::vector<std::unique_ptr<LemmaSource>> sources_;
};

class IdentityLemmatizer : public Lemmatizer {
public:
    // No dictionary: the word itself stands as its stem.
    LemmaCandidates Lookup(std::u16string_view word) const override {
        return {.lemmas = {}, .stem = std::u16string(word)};
    }
};

}  // namespace

// Works in place, code point by code point: a lowered code point is written back only when it
// takes as many UTF-16 units as before, so neither the length nor the index shifts. Ё (U+0401)
// lowers to ё (U+0451), then becomes е (U+0435), one unit each.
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
    return Stemmers().Stem(normalisedWord);
}

std::unique_ptr<Lemmatizer> MakeLemmatizerChain(std::vector<std::unique_ptr<LemmaSource>> sources) {
    return std::make_unique<ChainLemmatizer>(std::move(sources));
}

std::unique_ptr<Lemmatizer> Lemmatizer::Identity() {
    return std::make_unique<IdentityLemmatizer>();
}

// Apertium goes first, so its lemmas win whenever it knows the word; a dictionary that fails to
// open is left out, and with none the chain gives only the stem.
std::unique_ptr<Lemmatizer> Lemmatizer::OpenInstalled() {
    std::vector<std::unique_ptr<LemmaSource>> sources;
    if (auto apertium = OpenApertium(ApertiumRussianAnalyser))
        sources.push_back(std::move(apertium));
    if (auto hunspell = OpenHunspell(HunspellRussianAffixes, HunspellRussianWords))
        sources.push_back(std::move(hunspell));
    return MakeLemmatizerChain(std::move(sources));
}

}  // namespace quillmark::semantics
