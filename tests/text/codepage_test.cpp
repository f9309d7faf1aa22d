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

TEST(Codepage, CharactersOutsideTheCodePageBecomeReferences) {
    // Zero-width space (ignorable, which ICU would drop), a CJK character, an
    // emoji (a surrogate pair): one reference each, counted.
    std::size_t replaced = 0;
    EXPECT_EQ(Utf16ToCp1251(u"a\u200Bb\u4E2Dc\U0001F600d", &replaced),
              "a&#8203;b&#20013;c&#128512;d");
    EXPECT_EQ(replaced, 3u);
    EXPECT_EQ(Utf8ToCp1251("a\u200Bb\u4E2Dc\U0001F600d", &replaced),
              "a&#8203;b&#20013;c&#128512;d");
    EXPECT_EQ(replaced, 6u);
    // Half a surrogate pair names no character.
    EXPECT_EQ(Utf16ToCp1251(std::u16string(u"x") + char16_t{0xD83D} + u"y"), "x&#65533;y");
}

TEST(Codepage, MalformedUtf8BecomesReplacementReferences) {
    EXPECT_EQ(Utf8ToCp1251("a\x80"
                           "b"),
              "a&#65533;b");
    EXPECT_EQ(Utf8ToCp1251("a\xD0"), "a&#65533;");
    EXPECT_EQ(Utf8ToCp1251("\xFF\xFE"), "&#65533;&#65533;");
    // Overlong forms and encoded surrogates are not UTF-8 either.
    EXPECT_EQ(Utf8ToCp1251("\xC0\xAF"), "&#65533;&#65533;");
    EXPECT_EQ(Utf8ToCp1251("\xED\xA0\x80"), "&#65533;&#65533;&#65533;");
}

}  // namespace
}  // namespace quillmark
