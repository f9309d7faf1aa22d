// Hunspell's Russian dictionary. Hunspell takes microseconds to turn down a
// word it does not know, and texts are full of such words (names, new words,
// typing errors), and ten times longer to find the roots of one it knows; a
// quick reading of the dictionary's own files tells which words it cannot know
// and which roots it could give, so that most words never reach Hunspell.
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <hunspell.hxx>

#include <algorithm>
#include <mutex>
#include <string>

#include "semantics/lemmatiser_sources.h"
#include "semantics/normaliser.h"
#include "semantics/root_finder.h"
#include "semantics/spelling_words.h"

namespace quillmark::semantics {
namespace {

// Abbreviations the dictionary writes in capitals (ЧПУ, ГОСТ) are short.
constexpr std::size_t LongestAbbreviation = 6;

std::u16string AllCapitals(std::u16string_view word) {
    icu::UnicodeString u(false, word.data(), static_cast<int32_t>(word.size()));
    u.toUpper(icu::Locale::getRoot());
    return {reinterpret_cast<const char16_t*>(u.getBuffer()), static_cast<std::size_t>(u.length())};
}

class HunspellDictionary : public LemmaSource {
public:
    HunspellDictionary(const std::filesystem::path& affixes, const std::filesystem::path& words)
        : hunspell_(affixes.c_str(), words.c_str()) {}
    bool Load(const std::filesystem::path& affixes, const std::filesystem::path& words) {
        return roots_.Load(affixes, words) && hunspell_.get_dict_encoding() == "UTF-8";
    }

    std::vector<std::u16string> Lemmas(std::u16string_view word) const override;
    std::vector<std::u16string> PossibleLemmas(std::u16string_view word) const override {
        auto roots = roots_.PossibleRoots(word);
        return roots ? std::move(*roots) : Lemmas(word);
    }
    std::string_view Name() const override { return "Hunspell"; }

private:
    detail::RootFinder roots_;
    mutable std::mutex mutex_;  // Hunspell keeps working buffers in the object
    mutable Hunspell hunspell_;
};

std::vector<std::u16string> HunspellDictionary::Lemmas(std::u16string_view word) const {
    std::vector<std::u16string> lemmas;
    if (word.empty()) return lemmas;
    const auto roots = roots_.PossibleRoots(word);
    if (roots && roots->empty()) return lemmas;
    // Proper names and abbreviations are written with capitals in the dictionary.
    // Spelling is checked first: it takes a tenth of the time of stem(). A word
    // the dictionary accepts with only one possible root has that root as its
    // one stem, and needs no stem() at all.
    std::vector<std::u16string> spellings = {std::u16string(word), detail::Capitalised(word)};
    if (word.size() <= LongestAbbreviation) spellings.push_back(AllCapitals(word));
    std::vector<std::string> stems;
    for (const std::u16string& spelling : spellings) {
        const std::string utf8 = ToUtf8(spelling);
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!hunspell_.spell(utf8)) continue;
        if (roots && roots->size() == 1) return *roots;
        stems = hunspell_.stem(utf8);
        if (!stems.empty()) break;
    }
    for (const std::string& stem : stems) {
        std::u16string lemma = FromUtf8(stem);
        NormaliseLemma(lemma);
        if (!lemma.empty() && std::find(lemmas.begin(), lemmas.end(), lemma) == lemmas.end())
            lemmas.push_back(std::move(lemma));
    }
    // The Russian dictionary keeps some plurals as roots of their own (пчелы
    // beside пчела). When the word is its own first root and another root has
    // the same stem, that other root is the dictionary form more likely meant;
    // a root of another stem is another word (стекло, стечь) and keeps its place.
    if (lemmas.size() > 1 && lemmas.front() == word) {
        const std::u16string stem = SnowballStem(word);
        const auto sameWord =
            std::find_if(lemmas.begin() + 1, lemmas.end(),
                         [&](const auto& lemma) { return SnowballStem(lemma) == stem; });
        if (sameWord != lemmas.end()) std::iter_swap(lemmas.begin(), sameWord);
    }
    return lemmas;
}

}  // namespace

std::unique_ptr<LemmaSource> OpenHunspell(const std::filesystem::path& affixes,
                                          const std::filesystem::path& words) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(affixes, error) ||
        !std::filesystem::is_regular_file(words, error))
        return nullptr;
    auto source = std::make_unique<HunspellDictionary>(affixes, words);
    if (!source->Load(affixes, words)) return nullptr;
    return source;
}

}  // namespace quillmark::semantics
