// Hunspell's Russian dictionary. Hunspell takes microseconds to turn down a
// word it does not know, and texts are full of such words (names, new words,
// typing errors), so a gate built from the dictionary's own files turns most of
// them down first: the Russian dictionary knows a form only as a root, less
// what a suffix rule strips, followed by that rule's suffix.
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <hunspell.hxx>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_set>

#include "semantics/lemmatizer_sources.h"

namespace quillmark::semantics {
namespace {

std::u16string FromUtf8(std::string_view text) {
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    return {reinterpret_cast<const char16_t*>(u.getBuffer()), static_cast<std::size_t>(u.length())};
}

std::string ToUtf8(std::u16string_view text) {
    std::string utf8;
    icu::UnicodeString(false, text.data(), static_cast<int32_t>(text.size())).toUTF8String(utf8);
    return utf8;
}

// FNV-1a over UTF-16 units, extended one unit at a time.
constexpr std::uint64_t HashStart = 14695981039346656037ULL;
constexpr std::uint64_t HashStep(std::uint64_t hash, char16_t unit) {
    return (hash ^ unit) * 1099511628211ULL;
}

// Which words the dictionary could know: every beginning of every root, and
// every suffix its rules add. A word passes when some beginning of it is the
// beginning of a root and the rest is a suffix (or nothing). Hash collisions
// only let a word through to Hunspell, which then decides.
class DictionaryGate {
public:
    bool Load(const std::filesystem::path& affixes, const std::filesystem::path& words);
    bool MayKnow(std::u16string_view word) const;

private:
    std::vector<std::uint64_t> rootBeginnings_;  // sorted hashes
    std::unordered_set<std::u16string> suffixes_;
    std::size_t longestSuffix_ = 0;
    bool prefixRules_ = false;
};

bool DictionaryGate::Load(const std::filesystem::path& affixes,
                          const std::filesystem::path& words) {
    std::ifstream affixFile(affixes);
    std::ifstream wordFile(words);
    if (!affixFile || !wordFile) return false;
    std::string line;
    suffixes_.insert(u"");
    while (std::getline(affixFile, line)) {
        std::istringstream fields(line);
        std::string kind, flag, strip, suffix;
        if (!(fields >> kind >> flag >> strip >> suffix)) continue;
        if (kind == "PFX") prefixRules_ = true;
        if (kind != "SFX") continue;
        if (strip == "Y" || strip == "N") continue;  // the header line of a rule set
        suffix = suffix.substr(0, suffix.find('/'));
        if (suffix == "0") suffix.clear();
        std::u16string normalised = FromUtf8(suffix);
        NormaliseLemma(normalised);
        longestSuffix_ = std::max(longestSuffix_, normalised.size());
        suffixes_.insert(std::move(normalised));
    }
    std::getline(wordFile, line);  // the number of entries
    while (std::getline(wordFile, line)) {
        const std::size_t end = line.find_first_of("/\t ");
        std::u16string root = FromUtf8(std::string_view(line).substr(0, end));
        NormaliseLemma(root);
        std::uint64_t hash = HashStart;
        for (const char16_t unit : root) {
            hash = HashStep(hash, unit);
            rootBeginnings_.push_back(hash);
        }
    }
    std::sort(rootBeginnings_.begin(), rootBeginnings_.end());
    rootBeginnings_.erase(std::unique(rootBeginnings_.begin(), rootBeginnings_.end()),
                          rootBeginnings_.end());
    return !rootBeginnings_.empty();
}

bool DictionaryGate::MayKnow(std::u16string_view word) const {
    if (prefixRules_) return true;  // a dictionary with prefixes is beyond this gate
    std::uint64_t hash = HashStart;
    for (std::size_t length = 1; length <= word.size(); ++length) {
        hash = HashStep(hash, word[length - 1]);
        if (!std::binary_search(rootBeginnings_.begin(), rootBeginnings_.end(), hash)) return false;
        const std::size_t rest = word.size() - length;
        if (rest <= longestSuffix_ && suffixes_.contains(std::u16string(word.substr(length))))
            return true;
    }
    return false;
}

std::u16string Capitalised(std::u16string_view word) {
    std::u16string result(word);
    if (!result.empty() && !U16_IS_SURROGATE(result[0]))
        result[0] = static_cast<char16_t>(u_toupper(result[0]));
    return result;
}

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
        return gate_.Load(affixes, words) && hunspell_.get_dict_encoding() == "UTF-8";
    }

    std::vector<std::u16string> Lemmas(std::u16string_view word) const override;
    std::string_view Name() const override { return "Hunspell"; }

private:
    DictionaryGate gate_;
    mutable std::mutex mutex_;  // Hunspell keeps working buffers in the object
    mutable Hunspell hunspell_;
};

std::vector<std::u16string> HunspellDictionary::Lemmas(std::u16string_view word) const {
    std::vector<std::u16string> lemmas;
    if (word.empty() || !gate_.MayKnow(word)) return lemmas;
    // Proper names and abbreviations are written with capitals in the dictionary.
    for (const std::u16string& spelling :
         {std::u16string(word), Capitalised(word), AllCapitals(word)}) {
        std::vector<std::string> stems;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stems = hunspell_.stem(ToUtf8(spelling));
        }
        for (const std::string& stem : stems) {
            std::u16string lemma = FromUtf8(stem);
            NormaliseLemma(lemma);
            if (!lemma.empty() && std::find(lemmas.begin(), lemmas.end(), lemma) == lemmas.end())
                lemmas.push_back(std::move(lemma));
        }
        if (!lemmas.empty()) break;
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
