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
        // Each set counts as one place. For example, "[^ая]ть" gives "?ть", which still ends in ть
        // for the counts in Load. An unclosed '[' ends the result there.
        if (close == std::u16string_view::npos) break;
        plain += u'?';
        i = close;
    }
    return plain;
}

}  // namespace

// Each place reads one character or one bracketed set, normalised as roots are. A '.' becomes a
// negated empty set, which every letter passes. A '[' without a ']' gives an empty condition,
// which Matches accepts for any root.
RootFinder::Condition RootFinder::ReadCondition(std::u16string_view text) {
    Condition condition;
    for (std::size_t i = 0; i < text.size(); ++i) {
        Condition::Place place;
        if (text[i] == u'.') {
            place.negated = true;  // but nothing: any letter
        } else if (text[i] == u'[') {
            const std::size_t end = text.find(u']', i);
            if (end == std::u16string_view::npos) return {};  // unreadable: no condition
            std::size_t from = i + 1;
            if (from < end && text[from] == u'^') {
                place.negated = true;
                ++from;
            }
            place.letters.assign(text.substr(from, end - from));
            i = end;
        } else {
            place.letters.assign(1, text[i]);
        }
        NormaliseLemma(place.letters);
        // A word read with ё as е may have had either: a set that rules one
        // out must rule out neither.
        if (place.negated) std::erase(place.letters, u'е');
        condition.places.push_back(std::move(place));
    }
    return condition;
}

// Compares the root's last places.size() letters with the places in order: a letter must be in a
// plain set and absent from a negated one. For example, "[^а]", "т", "ь" match "быть" but not
// "спать", whose "а" is ruled out.
bool RootFinder::Condition::Matches(std::u16string_view root) const {
    if (root.size() < places.size()) return false;
    const std::u16string_view end = root.substr(root.size() - places.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        const bool listed = places[i].letters.find(end[i]) != std::u16string::npos;
        if (listed == places[i].negated) return false;
    }
    return true;
}

bool EndsAsInfinitive(std::u16string_view lemma) {
    return EndsWithAny(lemma, {u"ть", u"ти", u"чь", u"ться", u"тись", u"чься"});
}

// Reads the suffix rules into rules_ by suffix hash and the prefixes into prefixes_, then sets
// each flag's kind. It then hashes every root into the filter and into the sorted roots_. Returns
// false when a file cannot be opened or no root was read.
bool RootFinder::Load(const std::filesystem::path& affixes, const std::filesystem::path& words) {
    std::ifstream affixFile(affixes);
    std::ifstream wordFile(words);
    if (!affixFile || !wordFile) return false;
    std::string line;
    // The empty suffix with flag 0, met by every root, lets ForEachRoot match a word that is a
    // whole root.
    rules_[HashOf(u"")].push_back({0, {}, {}, true});  // the root itself
    std::string compoundFlags;  // the flags of COMPOUNDRULE
    struct Count {
        int rules = 0, verbRoots = 0, adjectiveRoots = 0, imperatives = 0;
    };
    // Indexed by the flag's byte, as flags_ is.
    std::array<Count, 256> count{};
    while (std::getline(affixFile, line)) {
        std::istringstream fields(line);
        std::string kind, flag, strip, suffix, condition;
        if (!(fields >> kind)) continue;
        // Prefixes, compounds and suffixes on suffixes make forms that
        // PossibleRoots misses; MayBeWord follows prefixes and the compounds
        // of numbers too.
        if (kind == "PFX" || kind.starts_with("COMPOUND") || kind == "NEEDAFFIX" ||
            kind == "CIRCUMFIX" || kind == "FULLSTRIP" || kind == "IGNORE" || kind == "FLAG" ||
            kind == "AF")
            otherRules_ = true;
        // Only these kinds make MayBeWord answer true for every word; COMPOUNDRULE is judged
        // later, per root, by the flags it names.
        if ((kind.starts_with("COMPOUND") && kind != "COMPOUNDRULE" && kind != "COMPOUNDMIN") ||
            kind == "NEEDAFFIX" || kind == "CIRCUMFIX" || kind == "FULLSTRIP" || kind == "IGNORE" ||
            kind == "FLAG" || kind == "AF")
            mayBeUnknown_ = true;
        if (kind == "COMPOUNDRULE") {
            std::string rule;
            if (fields >> rule && rule.find_first_not_of("0123456789") != std::string::npos)
                compoundFlags += rule;
            continue;
        }
        if ((kind != "SFX" && kind != "PFX") || !(fields >> flag >> strip >> suffix)) continue;
        if (strip == "Y" || strip == "N") continue;  // the header line of a rule set
        fields >> condition;
        // Multi-character flags and continuation classes ("suffix/flags") are not followed, so
        // both PossibleRoots and MayBeWord stop answering for this dictionary.
        if (flag.size() != 1) otherRules_ = mayBeUnknown_ = true;
        if (suffix.find('/') != std::string::npos) otherRules_ = mayBeUnknown_ = true;
        if (strip == "0") strip.clear();
        if (suffix == "0") suffix.clear();
        std::u16string from = FromUtf8(strip);
        std::u16string to = FromUtf8(suffix);
        NormaliseLemma(from);
        NormaliseLemma(to);
        if (kind == "PFX") {
            prefixes_.push_back({flag.empty() ? '\0' : flag[0], std::move(from), std::move(to)});
            continue;
        }
        // The longest suffix bounds how far from a word's end ForEachRoot looks for a rule.
        longestSuffix_ = std::max(longestSuffix_, to.size());
        std::u16string applies = PlainCondition(FromUtf8(condition));
        NormaliseLemma(applies);
        const std::size_t index = flag.empty() ? 0 : Index(flag[0]);
        ++count[index].rules;
        count[index].verbRoots += EndsAsInfinitive(applies);
        count[index].adjectiveRoots += EndsWithAny(applies, {u"ый", u"ий", u"ой"});
        count[index].imperatives +=
            EndsWithAny(to, {u"й", u"и", u"ь", u"те", u"тесь", u"йся", u"ись", u"ься", u"сь"});
        const char ruleFlag = flag.empty() ? '\0' : flag[0];
        // Lines with one suffix, one flag and one strip share an entry, and each further line adds
        // only its condition, so a root passes when any of them holds.
        auto& rules = rules_[HashOf(to)];
        auto same = std::find_if(rules.begin(), rules.end(), [&](const Rule& rule) {
            return rule.flag == ruleFlag && rule.strip == from;
        });
        if (same == rules.end()) same = rules.insert(rules.end(), Rule{ruleFlag, from, {}, false});
        // An empty or "." condition admits every root, so the checks are skipped.
        if (condition.empty() || condition == ".") {
            same->always = true;
        } else {
            same->conditions.push_back(ReadCondition(FromUtf8(condition)));
        }
    }
    for (std::size_t f = 0; f < count.size(); ++f) {
        const Count& c = count[f];
        if (c.rules == 0) continue;
        // A flag is a verb's when more than half its rules apply to infinitive endings: 3 of 5
        // passes, since 3 × 2 > 5. Otherwise it is an adjective's by the same test, else a noun's.
        // A verb's flag is imperative when at least nine tenths of its rules add an imperative
        // ending.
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
        hyphenatedRoots_ = hyphenatedRoots_ || root.find(u'-') != std::u16string::npos;
        // Every beginning of the root, one letter longer each step, goes into the Bloom filter, so
        // ForEachRoot can stop once a word's beginning starts no root.
        std::uint64_t hash = HashStart;
        for (const char16_t unit : root) {
            hash = HashStep(hash, unit);
            AddBeginning(hash);
        }
        Root& entry = roots_.emplace_back(Root{hash, {}});
        // With no tab or space after the flags, the count runs past the line's end, and assign
        // takes the rest of the line.
        if (end < line.size() && line[end] == '/')
            entry.flags.assign(line, end + 1, line.find_first_of("\t ", end) - end - 1);
        // Compounds of roots of letters alone would make words MayBeWord misses.
        if (entry.flags.find_first_of(compoundFlags) != std::string::npos &&
            std::none_of(root.begin(), root.end(),
                         [](char16_t c) { return c >= u'0' && c <= u'9'; }))
            mayBeUnknown_ = true;
    }
    // One entry a root: a word listed twice (as a name and a common word) allows both's rules.
    std::sort(roots_.begin(), roots_.end(),
              [](const Root& a, const Root& b) { return a.hash < b.hash; });
    // Sorting puts every entry of one hash together, and merging appends their flags, so
    // FindRoot's binary search finds one entry holding all of them.
    std::vector<Root> merged;
    merged.reserve(roots_.size());
    for (Root& root : roots_) {
        if (!merged.empty() && merged.back().hash == root.hash)
            merged.back().flags += root.flags;
        else
            merged.push_back(std::move(root));
    }
    roots_ = std::move(merged);
    // A word file without a root counts as a failed load, even when the affix file was read.
    return !roots_.empty();
}

// Tries each split of the word, shortest beginning first, growing the beginning's hash one letter
// a step. A beginning missing from the filter ends the search, since no longer one can start a
// root. Splits leaving more than longestSuffix_ letters are skipped.
template <typename Visit>
bool RootFinder::ForEachRoot(std::u16string_view word, char prefixFlag, Visit&& visit) const {
    std::uint64_t hash = HashStart;
    for (std::size_t length = 1; length <= word.size(); ++length) {
        hash = HashStep(hash, word[length - 1]);
        if (!IsBeginning(hash)) return false;
        if (word.size() - length > longestSuffix_) continue;
        const auto rules = rules_.find(HashOf(word.substr(length)));
        if (rules == rules_.end()) continue;
        for (const Rule& rule : rules->second) {
            // The root is the beginning plus the rule's strip, hashed by continuing from the
            // beginning's hash. For example, "домами" split as "дом" + "ами" with nothing stripped
            // gives "дом".
            const Root* found = FindRoot(HashOf(rule.strip, hash));
            if (found == nullptr) continue;
            // A rule with flag 0 needs no flag; any other rule's flag, and the prefix's flag when
            // given, must be among the root's flags.
            if (rule.flag != 0 && found->flags.find(rule.flag) == std::string::npos) continue;
            if (prefixFlag != 0 && found->flags.find(prefixFlag) == std::string::npos) continue;
            if (visit(rule, length)) return true;
        }
    }
    return false;
}

std::optional<std::vector<RootFinder::PossibleRoot>> RootFinder::PossibleRoots(
    std::u16string_view word) const {
    if (otherRules_) return std::nullopt;
    std::vector<PossibleRoot> roots;
    // Conditions are not checked here. Each root and flag pair is listed once, and the visitor
    // returns false so that every match is seen.
    ForEachRoot(word, 0, [&](const Rule& rule, std::size_t length) {
        PossibleRoot possible{std::u16string(word.substr(0, length)), rule.flag};
        possible.root += rule.strip;
        if (std::find(roots.begin(), roots.end(), possible) == roots.end())
            roots.push_back(std::move(possible));
        return false;
    });
    return roots;
}

// Tries the word with suffix rules alone, then, for each prefix it begins with, the word with that
// prefix undone, whose root must allow the prefix's flag.
bool RootFinder::MayBeWord(std::u16string_view word) const {
    if (mayBeUnknown_) return true;
    std::u16string root;
    // Whether a root and one of its suffix rules whose condition it meets make the word.
    const auto withSuffix = [&](std::u16string_view form, char prefixFlag) {
        return ForEachRoot(form, prefixFlag, [&](const Rule& rule, std::size_t length) {
            // A rule that every root meets accepts at once; otherwise the rebuilt root, beginning
            // plus strip, must meet one of its conditions.
            if (rule.always) return true;
            root.assign(form.substr(0, length));
            root += rule.strip;
            return std::any_of(rule.conditions.begin(), rule.conditions.end(),
                               [&](const Condition& condition) { return condition.Matches(root); });
        });
    };
    if (withSuffix(word, 0)) return true;
    std::u16string inner;
    for (const Prefix& prefix : prefixes_) {
        if (!word.starts_with(prefix.add)) continue;
        // For example, a prefix adding "пере" and stripping nothing turns "переделать" into
        // "делать".
        inner = prefix.strip;
        inner += word.substr(prefix.add.size());
        if (withSuffix(inner, prefix.flag)) return true;
    }
    return false;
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

// An infinitive ending makes a root a Verb whatever its first flag says; a root without flags is
// Other.
WordClass RootFinder::RootClass(std::u16string_view root, std::string_view flags) const {
    if (EndsAsInfinitive(root)) return WordClass::Verb;
    return flags.empty() ? WordClass::Other : ClassOf(flags.front());
}

}  // namespace quillmark::semantics::detail
