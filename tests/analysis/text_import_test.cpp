#include <gtest/gtest.h>

#include "analysis/strip_tags.h"
#include "tests/encoding_fixtures.h"
#include "text/codepage.h"
#include "text/line_list.h"

namespace quillmark {
namespace {

using testing::EncodingFixtures;

// Decodes `bytes` handed over in parts of `partSize`.
DecodedText DecodeInParts(std::string_view bytes, bool isHtml, std::size_t partSize) {
    TextDecoder decoder(isHtml);
    Text text;
    for (std::size_t at = 0; at < bytes.size(); at += partSize) {
        decoder.Decode(bytes.substr(at, partSize), text);
    }
    decoder.Finish(text);
    return {text, decoder.encoding(), decoder.replaced()};
}

// Every fixture, read as "Открыть Файл" reads it: detected, decoded, stripped.
TEST(EncodingFixtures, EachIsDetectedAndReadAsTheSameText) {
    for (const auto& fixture : EncodingFixtures()) {
        SCOPED_TRACE(fixture.file);
        const std::string bytes = testing::ReadEncodingFixture(fixture);
        ASSERT_FALSE(bytes.empty());
        const bool html = IsHtmlPage(fixture.file);
        EXPECT_EQ(EncodingName(DetectEncoding(bytes, html)), fixture.encoding);
        const ImportedText imported = ImportTextFile(testing::EncodingFixturePath(fixture));
        EXPECT_EQ(EncodingName(imported.encoding), fixture.encoding);
        EXPECT_EQ(JoinLines(imported.lines), Utf8ToCp1251(fixture.text));
        // Parts of any size give what the whole file gives.
        const DecodedText whole = DecodeText(bytes, html);
        for (const std::size_t partSize : {1, 2, 3, 5, 64}) {
            const DecodedText parts = DecodeInParts(bytes, html, partSize);
            EXPECT_EQ(parts.text, whole.text) << partSize;
            EXPECT_EQ(parts.encoding, whole.encoding) << partSize;
        }
    }
}

TEST(EncodingFixtures, AWindows1251FileReadsByteForByte) {
    const auto& fixture = EncodingFixtures().front();
    const std::string bytes = testing::ReadEncodingFixture(fixture);
    EXPECT_EQ(DecodeText(bytes, false).text, bytes);
}

}  // namespace
}  // namespace quillmark
