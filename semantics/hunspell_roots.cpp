// The quick reading of Hunspell's Russian dictionary files.
#include "semantics/hunspell_roots.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "semantics/normaliser.h"

namespace quillmark::semantics::detail {
namespace {

bool EndsWithAny(std::u16string_view text, std::initializer_list<std::u16string_view> endings) {
    return std::any_of(endings.begin(), endings.end(),
                       [text](std::u16string_view end) { return text.ends_with(end); });
}

// A rule's condition with each bracketed set of letters as one letter: what
// the roots it applies to end in, as far as a plain ending tells.
std::u16string PlainCondition(std::u16string_view condition) {
    std::u16string plain;
    for (std::size_t i = 0; i < condition.size(); ++i) {
        if (condition[i] != u'[') {
            plain += condition[i];
            continue;
        }
        const std::size_t close = condition.find(u']', i);
        if (close == std::u16string_view::npos) break;
        plain += u'?';
        i = close;
    }
    return plain;
}

}  // namespace

bool EndsAsInfinitive(std::u16string_view lemma) {
    return EndsWithAny(lemma, {u"ть", u"ти", u"чь", u"ться", u"тись", u"чься"});
}

bool RootFinder::Load(const std::filesystem::path& affixes, const std::filesystem::path& words) {
    std::ifstream affixFile(affixes);
    std::ifstream wordFile(words);
    if (!affixFile || !wordFile) return false;
    std::string line;
    rules_[HashOf(u"")].push_back({0, {}});  // the root itself
    struct Count {
        int rules = 0, verbRoots = 0, adjectiveRoots = 0, imperatives = 0;
    };
    std::array<Count, 256> count{};
    while (std::getline(affixFile, line)) {
        std::istringstream fields(line);
        std::string kind, flag, strip, suffix, condition;
        if (!(fields >> kind)) continue;
        // Prefixes, compounds and suffixes on suffixes make forms this finder misses.
        if (kind == "PFX" || kind.starts_with("COMPOUND") || kind == "NEEDAFFIX" ||
            kind == "CIRCUMFIX" || kind == "FULLSTRIP" || kind == "IGNORE" || kind == "FLAG" ||
            kind == "AF")
            otherRules_ = true;
        if (kind != "SFX" || !(fields >> flag >> strip >> suffix)) continue;
        if (strip == "Y" || strip == "N") continue;  // the header line of a rule set
        fields >> condition;
        if (flag.size() != 1) otherRules_ = true;
        if (suffix.find('/') != std::string::npos) otherRules_ = true;
        if (strip == "0") strip.clear();
        if (suffix == "0") suffix.clear();
        std::u16string from = FromUtf8(strip);
        std::u16string to = FromUtf8(suffix);
        NormaliseLemma(from);
        NormaliseLemma(to);
        longestSuffix_ = std::max(longestSuffix_, to.size());
        std::u16string applies = PlainCondition(FromUtf8(condition));
        NormaliseLemma(applies);
        const std::size_t index = flag.empty() ? 0 : Index(flag[0]);
        ++count[index].rules;
        count[index].verbRoots += EndsAsInfinitive(applies);
        count[index].adjectiveRoots += EndsWithAny(applies, {u"ый", u"ий", u"ой"});
        count[index].imperatives +=
            EndsWithAny(to, {u"й", u"и", u"ь", u"те", u"тесь", u"йся", u"ись", u"ься", u"сь"});
        Rule rule{flag.empty() ? '\0' : flag[0], std::move(from)};
        auto& rules = rules_[HashOf(to)];
        if (std::find(rules.begin(), rules.end(), rule) == rules.end())
            rules.push_back(std::move(rule));
    }
    for (std::size_t f = 0; f < count.size(); ++f) {
        const Count& c = count[f];
        if (c.rules == 0) continue;
        flags_[f].wordClass = c.verbRoots * 2 > c.rules        ? WordClass::Verb
                              : c.adjectiveRoots * 2 > c.rules ? WordClass::Adjective
                                                               : WordClass::Noun;
        flags_[f].imperative =
            flags_[f].wordClass == WordClass::Verb && c.imperatives * 10 >= c.rules * 9;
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

std::optional<std::vector<RootFinder::PossibleRoot>> RootFinder::PossibleRoots(
    std::u16string_view word) const {
    if (otherRules_) return std::nullopt;
    std::vector<PossibleRoot> roots;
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
            PossibleRoot possible{std::u16string(word.substr(0, length)), rule.flag};
            possible.root += rule.strip;
            if (std::find(roots.begin(), roots.end(), possible) == roots.end())
                roots.push_back(std::move(possible));
        }
    }
    return roots;
}

const RootFinder::Root* RootFinder::FindRoot(std::uint64_t hash) const {
    const auto found =
        std::lower_bound(roots_.begin(), roots_.end(), hash,
                         [](const Root& root, std::uint64_t wanted) { return root.hash < wanted; });
    return found != roots_.end() && found->hash == hash ? &*found : nullptr;
}

std::optional<std::string_view> RootFinder::FlagsOf(std::u16string_view root) const {
    const Root* found = FindRoot(HashOf(root));
    if (found == nullptr) return std::nullopt;
    return std::string_view(found->flags);
}

WordClass RootFinder::RootClass(std::u16string_view root, std::string_view flags) const {
    if (EndsAsInfinitive(root)) return WordClass::Verb;
    return flags.empty() ? WordClass::Other : ClassOf(flags.front());
}

}  // namespace quillmark::semantics::detail
