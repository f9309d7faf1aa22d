/*
 * Checks DisplayMessage, which appends a full stop unless the message is empty or its last
 * character already closes it. Letters, digits and '/' get a stop. A full stop, ')', ',', '-',
 * '!', a space and either quote leave the message as it is.
 */
#include "text/error.h"

#include <gtest/gtest.h>

namespace quillmark {
namespace {

TEST(DisplayMessage, FullStopFollowsTheLastCharacterRule) {
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"", ""},
        {"Cannot open file /tmp/a.txt", "Cannot open file /tmp/a.txt."},
        {"Stream write error", "Stream write error."},
        {"'q' is not a valid integer value", "'q' is not a valid integer value."},
        {"ends in a digit 7", "ends in a digit 7."},
        {"already.", "already."},
        {"paren)", "paren)"},
        {"comma,", "comma,"},
        {"dash-", "dash-"},
        {"bang!", "bang!"},
        {"blank ", "blank "},
        {"quote\"", "quote\""},
        {"apostrophe'", "apostrophe'"},
        {"slash/", "slash/."},
        {"Файл", "Файл."},
        {"snowman\u2603", "snowman\u2603."},  // no windows-1251 byte: judged as '?'
    };
    for (const auto& c : cases) EXPECT_EQ(DisplayMessage(c.message), c.shown) << c.message;
}

}  // namespace
}  // namespace quillmark
