#include "text/codepage.h"

#include <gtest/gtest.h>

namespace quillmark {
namespace {

TEST(Codepage, EveryByteRoundTripsThroughUtf16AndUtf8) {
    Text all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    const std::u16string unicode = Cp1251ToUtf16(all);
    ASSERT_EQ(unicode.size(), all.size());
    EXPECT_EQ(Utf16ToCp1251(unicode), all);
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
}

TEST(Codepage, KnownCharacters) {
    EXPECT_EQ(Cp1251ToUtf16("\xC0\xFF\xA8\xB8"), u"\u0410\u044F\u0401\u0451");
    EXPECT_EQ(Cp1251ToUtf16("\xA0\xAD\xB9\x98"), u"\u00A0\u00AD\u2116\u0098");
    EXPECT_EQ(Cp1251ToUtf8("\xCF\xF0\xE8\xE2\xE5\xF2"), "Привет");
    EXPECT_EQ(Utf8ToCp1251("Привет, мир!"), "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0!");
}

TEST(Codepage, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    // Zero-width space, a CJK character, an emoji (surrogate pair): one '?' each.
    EXPECT_EQ(Utf16ToCp1251(u"a\u200Bb\u4E2Dc\U0001F600d"), "a?b?c?d");
    EXPECT_EQ(Utf8ToCp1251("a\u200Bb\u4E2Dc\U0001F600d"), "a?b?c?d");
}

TEST(Codepage, MalformedUtf8BecomesQuestionMarks) {
    EXPECT_EQ(Utf8ToCp1251("a\x80" "b"), "a?b");
    EXPECT_EQ(Utf8ToCp1251("a\xD0"), "a?");
    EXPECT_EQ(Utf8ToCp1251("\xFF\xFE"), "??");
}

}  // namespace
}  // namespace quillmark
