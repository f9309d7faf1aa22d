#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillmark::semantics::detail {

// The roots a Hunspell dictionary could give for a word, found without
// Hunspell: the Russian dictionary knows a form only as a root, less what a
// suffix rule strips, followed by that rule's suffix, when the root allows that
// rule. This ignores the rules' conditions, so it finds every root Hunspell
// would give and sometimes more. A Bloom filter of a megabyte over the
// beginnings of every root, which stays in the processor's cache, turns most
// made-up words down before that; its false hits only cost a few more
// look-ups. Roots are told apart by 64-bit hashes, whose collisions are too
// rare to matter. Once loaded it is only read, from any number of threads.
class RootFinder {
public:
    bool Load(const std::filesystem::path& affixes, const std::filesystem::path& words);
    // The roots of a word in lower case with ё as е; nothing when the
    // dictionary has rules this finder does not follow (prefixes, compounds).
    // An empty list means Hunspell accepts the word in no spelling.
    std::optional<std::vector<std::u16string>> PossibleRoots(std::u16string_view word) const;
    // Whether Hunspell may accept a word without digits in some spelling
    // (case, ё): false only when no root, prefix and suffix could make it, the
    // suffixes' conditions checked too. True when the dictionary has rules
    // this finder does not follow.
    bool MayBeWord(std::u16string_view word) const;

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
    // By the hash of a suffix: the rules that add it.
    std::unordered_map<std::uint64_t, std::vector<Rule>> rules_;
    std::size_t longestSuffix_ = 0;
    bool otherRules_ = false;  // PossibleRoots cannot answer
    // A prefix rule: `add` at the start of a word stands for `strip`.
    struct Prefix {
        char flag;
        std::u16string strip;
        std::u16string add;
    };
    std::vector<Prefix> prefixes_;
    bool mayBeUnknown_ = false;  // MayBeWord cannot answer
    // Calls visit(rule, root length) for each root (that allows the prefix's
    // flag, when one is given) and suffix rule that could make the word, until
    // it returns true; returns whether it did.
    template <typename Visit>
    bool ForEachRoot(std::u16string_view word, char prefixFlag, Visit&& visit) const;
};

}  // namespace quillmark::semantics::detail
