/*
 * Checks StrToInt. It accepts decimal digits with an optional sign and leading spaces, and hex
 * after '$', 'x' or '0x' in either case, over the whole int32 range. Anything else must throw an
 * Error whose message quotes the text.
 */
#include "text/integer.h"

#include <gtest/gtest.h>

#include "text/error.h"

namespace quillmark {
namespace {

TEST(StrToInt, AcceptedForms) {
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"3", 3},      {"12", 12},    {"0", 0},        {"-1", -1},     {"+7", 7},
        {" 5", 5},     {"   42", 42}, {"$F", 15},      {"xa", 10},     {"XFF", 255},
        {"0x1A", 26},  {"0X1a", 26},  {"007", 7},      {"$7FFFFFFF", 2147483647},
        {"2147483647", 2147483647},   {"-2147483648", -2147483648LL},
    };
    for (const auto& c : cases) EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
}

TEST(StrToInt, RejectedFormsNameTheText) {
    // Refused: trailing characters, tabs and newlines, a sign before '$', a prefix with no digits,
    // decimals, exponents, and values one past either end of int32.
    const char* cases[] = {"",    "5 ",   "-",   "$",   "x",          " ",           "q",
                           "+-1", "-$1",  "1.0", "0x",  "1e3",        "99999999999", "2147483648",
                           "-2147483649", "$80000000", "\t5", "5\n", "\xC0"};
    for (const char* text : cases) {
        try {
            StrToInt(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const Error& e) {
            // The rejected byte is quoted in the message as two other bytes. So the message shows
            // the text converted from windows-1251, not the raw input byte.
            if (std::string(text) == "\xC0") {
                EXPECT_STREQ(e.what(), "'\xD0\x90' is not a valid integer value");
            } else {
                EXPECT_EQ(std::string(e.what()), "'" + std::string(text) + "' is not a valid integer value");
            }
        }
    }
}

}  // namespace
}  // namespace quillmark
