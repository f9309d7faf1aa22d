#include "text/encoding.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/encoding_fixtures.h"
#include "text/codepage.h"
#include "text/html_charset.h"
#include "text/line_list.h"

namespace quillmark {
namespace {

using testing::EncodingFixtures;

Text Cp(std::string_view utf8) { return Utf8ToCp1251(utf8); }

// Decodes `bytes` handed over in parts of `partSize`.
DecodedText DecodeInParts(std::string_view bytes, bool isHtml, std::size_t partSize,
                          EncodingChoice choice = std::nullopt) {
    TextDecoder decoder(isHtml, choice);
    DecodedText decoded;
    for (std::size_t at = 0; at < bytes.size(); at += partSize) {
        decoder.Decode(bytes.substr(at, partSize), decoded.text);
    }
    decoder.Finish(decoded.text);
    return {decoded.text, decoder.encoding(), decoder.replaced()};
}

TEST(Decoding, CharactersOutsideWindows1251BecomeCountedReferences) {
    const DecodedText decoded =
        DecodeText("\xF0\x9F\x98\x80 \xE2\x80\x8B\xE4\xB8\xAD \xD0\xAF", false);
    EXPECT_EQ(decoded.encoding, Encoding::Utf8);
    EXPECT_EQ(decoded.text, "&#128512; &#8203;&#20013; \xDF");
    EXPECT_EQ(decoded.replaced, 3u);
    // UTF-16: a pair, half a pair, an odd last byte.
    const std::string utf16("\xFF\xFE\x3D\xD8\x00\xDE \x00\x3D\xD8!\x00?", 13);
    const DecodedText wide = DecodeText(utf16, false);
    EXPECT_EQ(wide.encoding, Encoding::Utf16LE);
    EXPECT_EQ(wide.text, "&#128512; &#65533;!&#65533;");
    EXPECT_EQ(wide.replaced, 3u);
    // UTF-32 beyond U+10FFFF.
    EXPECT_EQ(DecodeText(std::string("\x00\x00\xFE\xFF\x00\x11\x00\x00\x00\x00\x00"
                                     "A",
                                     12),
                         false)
                  .text,
              "&#65533;A");
}

TEST(Decoding, AChosenEncodingOverridesDetectionAndSkipsOnlyItsOwnMark) {
    const std::string koi8 = testing::ReadEncodingFixture(EncodingFixtures()[1]);
    EXPECT_EQ(DecodeText(koi8, false, Encoding::Windows1251).text, koi8);
    EXPECT_EQ(DecodeText(koi8, false, Encoding::Koi8R).text, Cp(testing::kFixtureText));
    EXPECT_EQ(DecodeText("\xEF\xBB\xBF\xD0\x9B", false, Encoding::Utf8).text, "\xCB");
    EXPECT_EQ(DecodeText("\xEF\xBB\xBF\xD0\x9B", false, Encoding::Windows1251).text,
              "\xEF\xBB\xBF\xD0\x9B");
    EXPECT_EQ(DecodeInParts("\xFE\xFF\x04\x1B", false, 1, Encoding::Utf16BE).text, "\xCB");
}

TEST(Detection, EvidenceComesInItsOrder) {
    struct Case {
        std::string bytes;
        bool html;
        Encoding expected;
    };
    const std::string utf8Cyrillic = "\xD0\x9B\xD0\xB5\xD1\x81";  // "Лес"
    const std::string longAscii(kDetectionSample + 10, 'a');
    const std::vector<Case> cases = {
        {"", false, Encoding::Windows1251},
        {"plain ASCII text", false, Encoding::Windows1251},
        {utf8Cyrillic, false, Encoding::Utf8},
        // A declaration counts in a page only, and only in its first 1024 bytes.
        {"<meta charset=koi8-r>" + utf8Cyrillic, true, Encoding::Koi8R},
        {"<meta charset=koi8-r>" + utf8Cyrillic, false, Encoding::Utf8},
        {std::string(1024, ' ') + "<meta charset=koi8-r>" + utf8Cyrillic, true, Encoding::Utf8},
        // An unknown label is no declaration.
        {"<meta charset=x-unknown>" + utf8Cyrillic, true, Encoding::Utf8},
        // UTF-8 far behind a long ASCII start is still found.
        {longAscii + utf8Cyrillic, false, Encoding::Utf8},
        // A UTF-16 mark with no NUL after it is no mark: windows-1251 "яюшки ёж".
        {"\xFF\xFE\xF8\xEA\xE8 \xB8\xE6", false, Encoding::Windows1251},
        // Cyrillic UTF-16 needs no NUL: its high bytes tell ("пр").
        {"\xFF\xFE\x3F\x04\x40\x04", false, Encoding::Utf16LE},
        {"\xFE\xFF\x04\x3F\x04\x40", false, Encoding::Utf16BE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 60));
        EXPECT_EQ(DetectEncoding(c.bytes, c.html), c.expected);
        EXPECT_EQ(DecodeInParts(c.bytes, c.html, 7).encoding, c.expected);
    }
}

// Short keyword files and notes (bench/encoding/short_windows1251.txt): a few
// letters read about as well in KOI8-R or ISO-8859-5 ("ООО" as "ннн"), so
// only windows-1251 may come out, byte for byte.
TEST(Detection, ShortWindows1251TextsStayWindows1251) {
    std::ifstream table(QUILLMARK_SHORT_WINDOWS1251);
    ASSERT_TRUE(table) << QUILLMARK_SHORT_WINDOWS1251;
    int texts = 0;
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line.starts_with('#')) continue;
        std::string utf8;
        for (const char c : line) utf8 += c == '|' ? std::string("\r\n") : std::string(1, c);
        const Text bytes = Cp(utf8 + "\r\n");
        ++texts;
        EXPECT_EQ(EncodingName(DetectEncoding(bytes, false)), "windows-1251") << line;
        EXPECT_EQ(DecodeInParts(bytes, false, 3).text, bytes) << line;
    }
    EXPECT_GE(texts, 100);
}

TEST(Detection, ASampleCutInsideACharacterIsStillUtf8) {
    // The sample ends inside the two bytes of "Л": valid so far, and the file goes on.
    std::string bytes = "\xE2\x80\x94";  // an odd start: "Л"s then end off the sample's end
    while (bytes.size() <= kDetectionSample) bytes += "\xD0\x9B";
    EXPECT_EQ(DetectEncoding(bytes, false), Encoding::Utf8);
    // At the very end of the bytes a cut character is invalid.
    EXPECT_NE(DetectEncoding(bytes.substr(0, 1002), false), Encoding::Utf8);
    EXPECT_EQ(DecodeInParts(bytes, false, 4096).encoding, Encoding::Utf8);
}

TEST(HtmlCharset, FoundAsABrowserPreScanFindsIt) {
    struct Case {
        std::string head;
        std::optional<Encoding> expected;
    };
    const std::vector<Case> cases = {
        {"<meta charset=\"utf-8\">", Encoding::Utf8},
        {"<META CHARSET=KOI8-R>", Encoding::Koi8R},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">",
         Encoding::Windows1251},
        {"<meta content='text/html;charset=cp866' http-equiv='content-type'>", Encoding::Ibm866},
        {"<meta content=\"text/html; charset=koi8-r\">", std::nullopt},
        {"<!-- <meta charset=koi8-r> --><meta charset=iso-8859-5>", Encoding::Iso88595},
        {"<div title='<meta charset=koi8-r>'><meta charset=utf-8>", Encoding::Utf8},
        {"<meta charset=utf-16>", Encoding::Utf8},
        {"<meta charset=windows-1252><meta charset=koi8-r>", Encoding::Koi8R},
        {"<meta name=charset content=koi8-r>", std::nullopt},
        {"<meta charset", std::nullopt},
        {"<!--", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DeclaredCharset(c.head), c.expected) << c.head;
    }
}

TEST(EncodingNames, NamesAndLabels) {
    for (const Encoding encoding : SupportedEncodings()) {
        EXPECT_EQ(EncodingNamed(EncodingName(encoding)), encoding);
    }
    EXPECT_EQ(EncodingNamed(" CP1251 "), Encoding::Windows1251);
    EXPECT_EQ(EncodingNamed("utf8"), Encoding::Utf8);
    EXPECT_EQ(EncodingNamed("cp866"), Encoding::Ibm866);
    EXPECT_EQ(EncodingNamed("koi8r"), Encoding::Koi8R);
    EXPECT_EQ(EncodingNamed("auto"), std::nullopt);
    EXPECT_EQ(EncodingNamed("latin1"), std::nullopt);
}

}  // namespace
}  // namespace quillmark
