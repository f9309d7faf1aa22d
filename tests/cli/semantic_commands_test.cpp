/*
 * Checks that TextBoxFeed turns text given in parts of any size into the same lines as splitting
 * the whole text with SplitLines and joining it with JoinLines, however the parts are cut. It also
 * checks that Line ends every line it is given with CR LF. The Fed helper collects whatever the
 * feed hands its callback and calls End after the last part.
 */
#include "cli/semantic_commands.h"

#include <gtest/gtest.h>

#include <random>

#include "text/line_list.h"

namespace quillmark::cli {
namespace {

// What the feed passes on, whatever the parts.
std::string Fed(const std::vector<std::string_view>& parts) {
    std::string fed;
    TextBoxFeed feed([&fed](std::string_view part) { fed += part; });
    for (const std::string_view part : parts) feed.Part(part);
    feed.End();
    return fed;
}

TEST(TextBoxFeed, PassesTheLinesAsTheTextBoxHoldsThem) {
    const std::string texts[] = {
        "",         "a",    "a\r\n",    "a\rb\nc\r\nd",
        "\r\n\r\n", "\n\r", "\r\r\n\n", "last line without a break",
        "x\r",
    };
    for (const std::string& text : texts) {
        // The expected text is what the line list makes of the whole text at once, so every cut
        // below must match it.
        const std::string expected = JoinLines(SplitLines(text));
        EXPECT_EQ(Fed({text}), expected) << ::testing::PrintToString(text);
        // Split at every place, a CR LF between two parts included.
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            const std::string_view whole(text);
            // The empty middle part must change nothing; cuts at 0 and at the size give an empty
            // first or last half, and "a\r\n" cut at 2 puts CR and LF in different parts.
            EXPECT_EQ(Fed({whole.substr(0, cut), "", whole.substr(cut)}), expected)
                << ::testing::PrintToString(text) << " cut at " << cut;
        }
    }

    // The fixed seed makes the run repeat; parts of 0 to 69,999 bytes fall inside two-byte letters
    // and CR LF pairs, and a part of size 0 is pushed as an empty part.
    std::mt19937 random(3);
    const std::string pieces[] = {"слово", " ", "\r", "\n", "\r\n", "x"};
    std::string text;
    for (int i = 0; i < 3000000; ++i) text += pieces[random() % std::size(pieces)];
    std::vector<std::string_view> parts;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t size = random() % 70000;
        parts.push_back(std::string_view(text).substr(start, size));
        start += size;
    }
    EXPECT_EQ(Fed(parts), JoinLines(SplitLines(text)));
}

TEST(TextBoxFeed, EndsEveryWholeLine) {
    std::string fed;
    TextBoxFeed feed([&fed](std::string_view part) { fed += part; });
    // An empty line still gets its own CR LF, giving the doubled break in the expected text.
    feed.Line("первая");
    feed.Line("");
    feed.Line("третья");
    feed.End();
    EXPECT_EQ(fed, "первая\r\n\r\nтретья\r\n");
}

}  // namespace
}  // namespace quillmark::cli
