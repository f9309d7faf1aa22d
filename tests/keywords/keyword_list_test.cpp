/*
 * Checks the keyword-list helpers through tables of cases. Removing by value takes two calls in
 * order: EntriesEqualToSelected turns the selected positions into the positions of every equal
 * entry, and RemoveEntries then drops those positions. NewEntries and ListBeforeAction are checked
 * on their own, the latter against cases named after the user action that changed the list.
 */
#include "keywords/keyword_list.h"

#include <gtest/gtest.h>

#include <string>

namespace quillmark {
namespace {

using Entries = std::vector<Text>;
using Positions = std::vector<std::size_t>;

// The separator ", " goes only between entries, so an empty entry still gets one: {"", ""} gives
// ", ". Commas, blanks and line breaks inside an entry are kept as they are.
TEST(JoinKeywords, JoinsWithCommaAndBlankOnlyBetweenEntries) {
    const struct {
        Entries entries;
        Text line;
    } cases[] = {
        {{}, ""},
        {{"a"}, "a"},
        {{""}, ""},
        {{"a", "b", "c"}, "a, b, c"},
        {{"a", "", "b"}, "a, , b"},
        {{"", ""}, ", "},
        {{"x, y", "z"}, "x, y, z"},
        {{" a ", "b\r\nc"}, " a , b\r\nc"},
        {{"\xF1\xE0\xE4", "\xEE\xE3\xEE\xF0\xEE\xE4"}, "\xF1\xE0\xE4, \xEE\xE3\xEE\xF0\xEE\xE4"},
    };
    for (const auto& c : cases) EXPECT_EQ(JoinKeywords(c.entries), c.line) << c.line;
}

// Remove by value: every entry equal to a selected one goes, selected or not.
Entries RemoveByValue(Entries entries, const Positions& selected) {
    // For {"a", "b", "a"} with position 2 selected, the first call yields {0, 2} and the second
    // leaves {"b"}.
    const Positions doomed = EntriesEqualToSelected(entries, selected);
    RemoveEntries(entries, doomed);
    return entries;
}

// Letter case, surrounding blanks and Cyrillic case all make entries differ. The selection may be
// unsorted, repeated or out of range (position 7) and still removes only the equal entries.
TEST(RemoveByValue, EveryEqualEntryGoesComparedByteForByte) {
    const struct {
        Entries entries;
        Positions selected;
        Entries left;
    } cases[] = {
        {{"a", "a", "b"}, {0}, {"b"}},
        {{"a", "b", "a"}, {2}, {"b"}},
        {{"Word", "word"}, {1}, {"Word"}},
        {{"a", "b"}, {}, {"a", "b"}},
        {{}, {}, {}},
        {{"a", "b", "c", "b", "a"}, {1, 3}, {"a", "c", "a"}},
        {{"a", "b", "c"}, {2, 0}, {"b"}},
        {{"", "x", ""}, {2}, {"x"}},
        {{"a", "a ", " a"}, {0}, {"a ", " a"}},
        // Cyrillic letters that differ only in case stay apart.
        {{"\xD1\xE0\xE4", "\xF1\xE0\xE4"}, {1}, {"\xD1\xE0\xE4"}},
        {{"a", "b"}, {0, 1}, {}},
        {{"a", "b"}, {0, 0, 7}, {"b"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RemoveByValue(c.entries, c.selected), c.left)
            << testing::PrintToString(c.entries) << " selected "
            << testing::PrintToString(c.selected);
    }
}

// Selected positions 4 and 2 hold "a" and "b", which are found at 0, 1, 2 and 4; the result is
// ascending even though the selection is not.
TEST(EntriesEqualToSelected, ListsPositionsAscending) {
    const Entries entries{"b", "a", "b", "c", "a"};
    EXPECT_EQ(EntriesEqualToSelected(entries, Positions{4, 2}), (Positions{0, 1, 2, 4}));
    EXPECT_EQ(EntriesEqualToSelected(entries, Positions{}), Positions{});
}

// Positions go, not values: removing 0 from {"a", "a", "b"} keeps the second "a". Repeated and
// out-of-range positions are ignored, even on an empty list.
TEST(RemoveEntries, RemovesOnlyThePositionsGiven) {
    const struct {
        Entries entries;
        Positions positions;
        Entries left;
    } cases[] = {
        {{"a", "a", "b"}, {0}, {"a", "b"}},
        {{"a", "b"}, {0, 1}, {}},
        {{"a", "b", "c", "d"}, {3, 1, 3}, {"a", "c"}},
        {{"a", "b"}, {}, {"a", "b"}},
        {{"a", "b"}, {2, 9}, {"a", "b"}},
        {{}, {0}, {}},
    };
    for (const auto& c : cases) {
        Entries entries = c.entries;
        RemoveEntries(entries, c.positions);
        EXPECT_EQ(entries, c.left) << testing::PrintToString(c.entries) << " removing "
                                   << testing::PrintToString(c.positions);
    }
}

// Positions 3, 5, 10 and 12 hold "3", "5", "3" and "5", so every "3" and "5" among the 3000
// entries goes and the rest keep their order.
TEST(RemoveByValue, ManyEntriesStayInOrder) {
    Entries entries;
    Entries expected;
    for (int i = 0; i < 3000; ++i) {
        entries.push_back(std::to_string(i % 7));
        if (i % 7 != 3 && i % 7 != 5) expected.push_back(std::to_string(i % 7));
    }
    EXPECT_EQ(RemoveByValue(entries, {3, 5, 10, 12}), expected);
}

// Comparison is byte-exact, so "word" and " Word" count as new beside "Word". A repeat within the
// added entries is taken only once.
TEST(NewEntries, SkipsEntriesThereAlreadyRepeatsAndEmptyLines) {
    const struct {
        Entries entries;
        Entries added;
        Entries fresh;
    } cases[] = {
        {{}, {"a", "b"}, {"a", "b"}},
        {{"a"}, {"a", "b", "b", "", "c"}, {"b", "c"}},
        {{"Word"}, {"word", "Word", " Word"}, {"word", " Word"}},
        {{"a", "b"}, {}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(NewEntries(c.entries, c.added), c.fresh);
}

// "Вернуть прежний список": the list before the action, and what the user added since.
TEST(ListBeforeAction, BringsBackTheListAndKeepsWhatWasAddedSince) {
    // The restored list is the old one unchanged, followed by the entries of now that after does
    // not account for and before does not hold. Each entry of after covers one equal entry of now,
    // so in {"x", "z", "x"} against {"x"} the second "x" counts as added. Entries removed since
    // the action are not carried over.
    const struct {
        const char* action;
        Entries before;
        Entries after;
        Entries now;
        Entries restored;
    } cases[] = {
        {"a new text emptied the list", {"a", "b"}, {}, {}, {"a", "b"}},
        {"words of the new text added since", {"a", "b"}, {}, {"c", "a"}, {"a", "b", "c"}},
        {"a file replaced the list", {"a"}, {"x", "y"}, {"x", "y"}, {"a"}},
        {"a file's entries removed since", {"a"}, {"x", "y"}, {"y"}, {"a"}},
        {"added to a replaced list", {"a"}, {"x"}, {"x", "z", "x"}, {"a", "z", "x"}},
        {"Удалить took entries",
         {"a", "b", "a", "c"},
         {"b", "c"},
         {"b", "c", "d"},
         {"a", "b", "a", "c", "d"}},
        {"a file extended the list", {"a"}, {"a", "f", "g"}, {"a", "f", "g", "h"}, {"a", "h"}},
        {"nothing since", {"a", "", "a"}, {}, {}, {"a", "", "a"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ListBeforeAction(c.before, c.after, c.now), c.restored) << c.action;
    }
}

}  // namespace
}  // namespace quillmark
