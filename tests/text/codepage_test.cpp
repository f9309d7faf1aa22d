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

    // Made valid, UTF-8 holds a replacement character wherever the decoder reads one.
    EXPECT_EQ(ValidUtf8("Привет \U0001F600"), "Привет \U0001F600");
    EXPECT_EQ(ValidUtf8("a\x80"
                        "b\xD0"),
              "a\uFFFDb\uFFFD");
    for (const std::string_view bytes :
         {"a\x80z", "\xFF\xFE", "\xC0\xAF", "\xED\xA0\x80", "\xF0\x9F\x98"}) {
        EXPECT_EQ(Utf8ToCp1251(ValidUtf8(bytes)), Utf8ToCp1251(bytes)) << bytes;
    }
}

TEST(Codepage, ResolvedConversionsShowTheCharactersThatBecameReferences) {
    const struct {
        Text text;
        std::u16string utf16;
        std::string utf8;
    } cases[] = {
        {"&#8381;", u"\u20BD", "\u20BD"},
        {"a&#128512;b", u"a\U0001F600b", "a\U0001F600b"},
        {"&#65533;&#8203;", u"\uFFFD\u200B", "\uFFFD\u200B"},
        {"&&#8381;;&#8381;", u"&\u20BD;\u20BD", "&\u20BD;\u20BD"},
        // What the conversion to windows-1251 never writes stays as it stands: a character the
        // code page holds, other spellings, surrogates, values beyond Unicode, broken forms.
        {"&#1055;&#60;&#152;", u"&#1055;&#60;&#152;", "&#1055;&#60;&#152;"},
        {"&#08381;&#x20BD;", u"&#08381;&#x20BD;", "&#08381;&#x20BD;"},
        {"&#55357;&#1114112;&#12345678;", u"&#55357;&#1114112;&#12345678;",
         "&#55357;&#1114112;&#12345678;"},
        {"&#8381 &#; &# &#8381", u"&#8381 &#; &# &#8381", "&#8381 &#; &# &#8381"},
        {"\xCF\x98\xA0&#8381;", u"\u041F\u0098\u00A0\u20BD", "\u041F\u0098\u00A0\u20BD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Cp1251ToUtf16Resolved(c.text), c.utf16);
        EXPECT_EQ(Cp1251ToUtf8Resolved(c.text), c.utf8);
        // Read back, each gives the engine's bytes unchanged.
        EXPECT_EQ(Utf16ToCp1251(c.utf16), c.text);
        EXPECT_EQ(Utf8ToCp1251(c.utf8), c.text);
    }
    // A text typed in any characters comes back as typed.
    const std::u16string typed =
        u"\u20BD \u2714 \u2192 \U0001F600 \u65E5\u672C \u00A0\u00AD\u0098 &amp;";
    EXPECT_EQ(Cp1251ToUtf16Resolved(Utf16ToCp1251(typed)), typed);
}

}  // namespace
}  // namespace quillmark
