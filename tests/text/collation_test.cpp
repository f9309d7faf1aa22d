/*
 * Checks the collators on windows-1251 text. The case-insensitive one ignores case but not the
 * diaeresis, and the case-sensitive one tells case apart. Sort keys must order the same way as
 * Compare, and a collator made for ru_RU must put Cyrillic words in alphabetical order.
 */
#include "text/collation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "text/codepage.h"

namespace quillmark {
namespace {

// Literals in this file are UTF-8, so W turns them into the windows-1251 bytes the collators are
// given; plain ASCII may be passed as it stands.
Text W(const char* utf8) { return Utf8ToCp1251(utf8); }

TEST(Collation, CaseInsensitiveIgnoresCaseOnly) {
    const Collator& c = CaseInsensitiveCollator();
    EXPECT_EQ(c.Compare(W("Слово"), W("слово")), 0);
    EXPECT_EQ(c.Compare("WORD", "word"), 0);
    // Only the letters decide here: а comes before Б, and the capital does not change that.
    EXPECT_LT(c.Compare(W("арбуз"), W("Банан")), 0);
    EXPECT_GT(c.Compare(W("ёж"), W("еж")), 0);  // the diaeresis is a secondary difference
}

TEST(Collation, CaseSensitiveTellsCaseApart) {
    const Collator& c = CaseSensitiveCollator();
    EXPECT_NE(c.Compare(W("Слово"), W("слово")), 0);
    EXPECT_EQ(c.Compare(W("слово"), W("слово")), 0);
    EXPECT_LT(c.Compare("alpha", "bravo"), 0);
}

TEST(Collation, SortKeysOrderAsCompare) {
    const Collator& c = CaseSensitiveCollator();
    std::vector<Text> words = {W("яблоко"), "zebra", W("Арбуз"), "apple", W("арбуз"), "Apple", ""};
    for (const Text& a : words) {
        for (const Text& b : words) {
            // Every ordered pair is checked, including a word against itself and the empty text.
            // The byte comparison of the two keys must agree in sign with Compare, both for less
            // and for equal.
            const int byKey = c.SortKey(a).compare(c.SortKey(b));
            EXPECT_EQ(byKey < 0, c.Compare(a, b) < 0) << a << " / " << b;
            EXPECT_EQ(byKey == 0, c.Compare(a, b) == 0) << a << " / " << b;
        }
    }
}

TEST(Collation, ExplicitRussianLocaleSortsCyrillicAlphabetically) {
    const Collator c(CaseMode::Insensitive, "ru_RU");
    std::vector<Text> words = {W("ягода"), W("Ёлка"), W("арбуз"), W("ель"), W("жук")};
    std::sort(words.begin(), words.end(),
              [&c](const Text& a, const Text& b) { return c.Compare(a, b) < 0; });
    // Ё sorts as Е with a diaeresis, so "Ёлка" comes before "ель" (л < ь).
    EXPECT_EQ(words, (std::vector<Text>{W("арбуз"), W("Ёлка"), W("ель"), W("жук"), W("ягода")}));
}

}  // namespace
}  // namespace quillmark
