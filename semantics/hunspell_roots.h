#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "semantics/lemmatiser_sources.h"

namespace quillmark::semantics::detail {

// FNV-1a over UTF-16 units, extended one unit at a time.
constexpr std::uint64_t HashStart = 14695981039346656037ULL;
constexpr std::uint64_t HashStep(std::uint64_t hash, char16_t unit) {
    return (hash ^ unit) * 1099511628211ULL;
}

// What a Hunspell dictionary says of its words, read from its own files: the
// roots it could give for a word, each root's flags, what each flag's rules
// make of a root, and whether a word can be one of its words at all.
//
// The roots a word could have are found without Hunspell: the dictionary knows
// a form only as a root, less what a suffix rule strips, followed by that
// rule's suffix, when the root allows that rule. This ignores the rules'
// conditions, so it finds every root Hunspell would give and sometimes more. A
// Bloom filter of a megabyte over the beginnings of every root, which stays in
// the processor's cache, turns most made-up words down before that; its false
// hits only cost a few more look-ups. Roots are told apart by 64-bit hashes,
// whose collisions are too rare to matter.
class RootFinder {
public:
    bool Load(const std::filesystem::path& affixes, const std::filesystem::path& words);

    struct PossibleRoot {
        std::u16string root;
        char flag = 0;  // the rule's flag; 0: the word is the root itself
        bool operator==(const PossibleRoot&) const = default;
    };
    // Nothing when the dictionary has rules this finder does not follow.
    std::optional<std::vector<PossibleRoot>> PossibleRoots(std::u16string_view word) const;
    // The flags of a root (several entries of one root together), or nothing
    // when the dictionary has no such root.
    std::optional<std::string_view> FlagsOf(std::u16string_view root) const;

    // The kind of word a flag's rules make forms of: the kind of most of the
    // roots they apply to (a verb's ending -ть, an adjective's -ый), and
    // whether nearly all they add are imperatives (-й, -и, -ь, -те).
    WordClass ClassOf(char flag) const { return flags_[Index(flag)].wordClass; }
    bool IsImperative(char flag) const { return flags_[Index(flag)].imperative; }
    // A root's own kind: its first flag's, a verb's by its ending, else Other.
    WordClass RootClass(std::u16string_view root, std::string_view flags) const;

    // Whether Hunspell may accept a word without digits (in lower case, ё as
    // е) in some spelling: false only when no root, prefix and suffix could
    // make it, the suffixes' conditions checked too. True when the dictionary
    // has rules this finder does not follow. The spelling check asks it first.
    bool MayBeWord(std::u16string_view word) const;
    // Whether a root has a hyphen in it, so that a word with hyphens may be
    // more than its parts between the hyphens.
    bool HasHyphenatedRoots() const { return hyphenatedRoots_; }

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
    static std::size_t Index(char flag) { return static_cast<unsigned char>(flag); }

    std::vector<std::uint64_t> filter_ = std::vector<std::uint64_t>(FilterBits / 64);
    // Every whole root's hash with the rules it allows (their flags), sorted.
    struct Root {
        std::uint64_t hash;
        std::string flags;
    };
    const Root* FindRoot(std::uint64_t hash) const;
    std::vector<Root> roots_;
    // What the end of a root must be for a rule to apply: one set of letters a
    // place. Read with ё as е and in lower case, a condition lets through every
    // root it lets through as written.
    struct Condition {
        struct Place {
            std::u16string letters;
            bool negated = false;  // any letter but these
        };
        std::vector<Place> places;
        bool Matches(std::u16string_view root) const;
    };
    // A condition as the affix file writes it: letters, "[...]" and "[^...]"
    // sets, "." for any letter.
    static Condition ReadCondition(std::u16string_view text);
    struct Rule {
        char flag;  // 0: the root itself
        std::u16string strip;
        std::vector<Condition> conditions;  // any of them
        bool always = false;                // a condition that every root meets
    };
    // Calls visit(rule, root length) for each root (that allows the prefix's
    // flag, when one is given) and suffix rule that could make the word, until
    // it returns true; returns whether it did.
    template <typename Visit>
    bool ForEachRoot(std::u16string_view word, char prefixFlag, Visit&& visit) const;
    // A prefix rule: `add` at the start of a word stands for `strip`.
    struct Prefix {
        char flag;
        std::u16string strip;
        std::u16string add;
    };
    std::vector<Prefix> prefixes_;
    bool mayBeUnknown_ = false;  // MayBeWord cannot answer
    bool hyphenatedRoots_ = false;
    // By the hash of a suffix: the rules that add it.
    std::unordered_map<std::uint64_t, std::vector<Rule>> rules_;
    std::size_t longestSuffix_ = 0;
    bool otherRules_ = false;
    struct FlagKind {
        WordClass wordClass = WordClass::Other;
        bool imperative = false;
    };
    std::array<FlagKind, 256> flags_{};
};

// Whether a lemma ends as a Russian infinitive does (-ть, -ти, -чь, -ться ...).
bool EndsAsInfinitive(std::u16string_view lemma);

}  // namespace quillmark::semantics::detail
