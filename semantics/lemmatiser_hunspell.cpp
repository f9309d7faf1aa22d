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
#include <array>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>

#include "semantics/lemmatiser_sources.h"
#include "semantics/normaliser.h"

namespace quillmark::semantics {
namespace {

// FNV-1a over UTF-16 units, extended one unit at a time.
constexpr std::uint64_t HashStart = 14695981039346656037ULL;
constexpr std::uint64_t HashStep(std::uint64_t hash, char16_t unit) {
    return (hash ^ unit) * 1099511628211ULL;
}

// The roots the dictionary could give for a word, found without Hunspell: the
// Russian dictionary knows a form only as a root, less what a suffix rule
// strips, followed by that rule's suffix, when the root allows that rule. This
// ignores the rules' conditions, so it finds every root Hunspell would give and
// sometimes more. A Bloom filter of a megabyte over the beginnings of every
// root, which stays in the processor's cache, turns most made-up words down
// before that; its false hits only cost a few more look-ups. Roots are told
// apart by 64-bit hashes, whose collisions are too rare to matter.
class RootFinder {
public:
    bool Load(const std::filesystem::path& affixes, const std::filesystem::path& words);
    // Nothing when the dictionary has rules this finder does not follow.
    std::optional<std::vector<std::u16string>> PossibleRoots(std::u16string_view word) const;

private:
    static constexpr std::size_t FilterBits = std::size_t{1} << 23;
    void AddBeginning(std::uint64_t hash) {
        for (const std::size_t bit : Bits(hash))
            filter_[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
    bool IsBeginning(std::uint64_t hash) const {
        for (const std::size_t bit : Bits(hash))
            if ((filter_[bit / 64] & (std::uint64_t{1} << (bit % 64))) == 0) return false;
        return true;
    }
    static std::array<std::size_t, 2> Bits(std::uint64_t hash) {
        return {static_cast<std::size_t>(hash % FilterBits),
                static_cast<std::size_t>((hash >> 32) % FilterBits)};
    }
    static std::uint64_t HashOf(std::u16string_view text, std::uint64_t hash = HashStart) {
        for (const char16_t unit : text) hash = HashStep(hash, unit);
        return hash;
    }

    std::vector<std::uint64_t> filter_ = std::vector<std::uint64_t>(FilterBits / 64);
    // Every whole root's hash with the rules it allows (their flags), sorted.
    struct Root {
        std::uint64_t hash;
        std::string flags;
    };
    const Root* FindRoot(std::uint64_t hash) const {
        const auto found = std::lower_bound(
            roots_.begin(), roots_.end(), hash,
            [](const Root& root, std::uint64_t wanted) { return root.hash < wanted; });
        return found != roots_.end() && found->hash == hash ? &*found : nullptr;
    }
    std::vector<Root> roots_;
    struct Rule {
        char flag;  // 0: the root itself
        std::u16string strip;
        bool operator==(const Rule&) const = default;
    };
    // By the hash of a suffix: the rules that add it.
    std::unordered_map<std::uint64_t, std::vector<Rule>> rules_;
    std::size_t longestSuffix_ = 0;
    bool otherRules_ = false;
};

bool RootFinder::Load(const std::filesystem::path& affixes, const std::filesystem::path& words) {
    std::ifstream affixFile(affixes);
    std::ifstream wordFile(words);
    if (!affixFile || !wordFile) return false;
    std::string line;
    rules_[HashOf(u"")].push_back({0, {}});  // the root itself
    while (std::getline(affixFile, line)) {
        std::istringstream fields(line);
        std::string kind, flag, strip, suffix;
        if (!(fields >> kind)) continue;
        // Prefixes, compounds and suffixes on suffixes make forms this finder misses.
        if (kind == "PFX" || kind.starts_with("COMPOUND") || kind == "NEEDAFFIX" ||
            kind == "CIRCUMFIX" || kind == "FULLSTRIP" || kind == "IGNORE" || kind == "FLAG" ||
            kind == "AF")
            otherRules_ = true;
        if (kind != "SFX" || !(fields >> flag >> strip >> suffix)) continue;
        if (strip == "Y" || strip == "N") continue;  // the header line of a rule set
        if (flag.size() != 1) otherRules_ = true;
        if (suffix.find('/') != std::string::npos) otherRules_ = true;
        if (strip == "0") strip.clear();
        if (suffix == "0") suffix.clear();
        std::u16string from = FromUtf8(strip);
        std::u16string to = FromUtf8(suffix);
        NormaliseLemma(from);
        NormaliseLemma(to);
        longestSuffix_ = std::max(longestSuffix_, to.size());
        Rule rule{flag.empty() ? '\0' : flag[0], std::move(from)};
        auto& rules = rules_[HashOf(to)];
        if (std::find(rules.begin(), rules.end(), rule) == rules.end())
            rules.push_back(std::move(rule));
    }
    std::getline(wordFile, line);  // the number of entries
    roots_.reserve(1 << 18);
    while (std::getline(wordFile, line)) {
        const std::size_t end = std::min(line.find_first_of("/\t "), line.size());
        std::u16string root = FromUtf8(std::string_view(line).substr(0, end));
        NormaliseLemma(root);
        if (root.empty()) continue;
        std::uint64_t hash = HashStart;
        for (const char16_t unit : root) {
            hash = HashStep(hash, unit);
            AddBeginning(hash);
        }
        Root& entry = roots_.emplace_back(Root{hash, {}});
        if (end < line.size() && line[end] == '/')
            entry.flags.assign(line, end + 1, line.find_first_of("\t ", end) - end - 1);
    }
    // One entry a root: a word listed twice (as a name and a common word) allows both's rules.
    std::sort(roots_.begin(), roots_.end(),
              [](const Root& a, const Root& b) { return a.hash < b.hash; });
    std::vector<Root> merged;
    merged.reserve(roots_.size());
    for (Root& root : roots_) {
        if (!merged.empty() && merged.back().hash == root.hash)
            merged.back().flags += root.flags;
        else
            merged.push_back(std::move(root));
    }
    roots_ = std::move(merged);
    return !roots_.empty();
}

std::optional<std::vector<std::u16string>> RootFinder::PossibleRoots(
    std::u16string_view word) const {
    if (otherRules_) return std::nullopt;
    std::vector<std::u16string> roots;
    std::uint64_t hash = HashStart;
    for (std::size_t length = 1; length <= word.size(); ++length) {
        hash = HashStep(hash, word[length - 1]);
        if (!IsBeginning(hash)) break;
        if (word.size() - length > longestSuffix_) continue;
        const auto rules = rules_.find(HashOf(word.substr(length)));
        if (rules == rules_.end()) continue;
        for (const Rule& rule : rules->second) {
            const Root* found = FindRoot(HashOf(rule.strip, hash));
            if (found == nullptr) continue;
            if (rule.flag != 0 && found->flags.find(rule.flag) == std::string::npos) continue;
            std::u16string root(word.substr(0, length));
            root += rule.strip;
            if (std::find(roots.begin(), roots.end(), root) == roots.end())
                roots.push_back(std::move(root));
        }
    }
    return roots;
}

// Abbreviations the dictionary writes in capitals (ЧПУ, ГОСТ) are short.
constexpr std::size_t LongestAbbreviation = 6;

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
        return roots_.Load(affixes, words) && hunspell_.get_dict_encoding() == "UTF-8";
    }

    std::vector<std::u16string> Lemmas(std::u16string_view word) const override;
    std::vector<std::u16string> PossibleLemmas(std::u16string_view word) const override {
        auto roots = roots_.PossibleRoots(word);
        return roots ? std::move(*roots) : Lemmas(word);
    }
    std::string_view Name() const override { return "Hunspell"; }

private:
    RootFinder roots_;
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
    std::vector<std::u16string> spellings = {std::u16string(word), Capitalised(word)};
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
        const auto sameWord = std::find_if(lemmas.begin() + 1, lemmas.end(), [&](const auto& lemma) {
            return SnowballStem(lemma) == stem;
        });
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
