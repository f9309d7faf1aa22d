// The style lists' file form.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "semantics/normaliser.h"
#include "semantics/style_list.h"
#include "tests/temp_dir.h"
#include "text/codepage.h"
#include "text/error.h"

namespace quillmark::semantics {
namespace {

// Renders an entry's words for comparison: words are separated by spaces, an exact word gets a
// leading '=', and its forms are joined by '/', so an exact word with forms данный and данная
// reads "=данный/данная".
std::string Words(const StyleEntry& entry) {
    std::string out;
    for (const StyleWord& word : entry.words) {
        if (!out.empty()) out += ' ';
        if (word.exact) out += '=';
        for (std::size_t i = 0; i < word.forms.size(); ++i) {
            if (i > 0) out += '/';
            out += ToUtf8(word.forms[i]);
        }
    }
    return out;
}

// Expected here: comment and blank lines add no entry, words are lower-cased and their runs of
// spaces collapsed, the hint is trimmed and loses its trailing comment, and a kind name may have
// spaces inside its brackets.
TEST(StyleListTest, EntriesFollowTheirKindLines) {
    StyleList list;
    list.Add(FromUtf8("# a comment line\r\n"
                      "[cliche]\n"
                      "  На Сегодняшний  день | Скажите «сейчас».  # and a comment\r\n"
                      "\n"
                      "[ vague ]\n"
                      "ряд\n"
                      "в =Целях =данный/Данная | Проще.\n"),
             "mine.txt");
    ASSERT_EQ(list.entries().size(), 3u);
    EXPECT_EQ(list.entries()[0].kind, StyleKind::Cliche);
    EXPECT_EQ(Words(list.entries()[0]), "на сегодняшний день");
    EXPECT_EQ(list.entries()[0].hint, "Скажите «сейчас».");
    EXPECT_EQ(list.entries()[1].kind, StyleKind::Vague);
    // The line "ряд" has no '|' part, so its hint is the default for its kind.
    EXPECT_EQ(list.entries()[1].hint, DefaultStyleHint(StyleKind::Vague));
    EXPECT_EQ(Words(list.entries()[2]), "в =целях =данный/данная");
}

TEST(StyleListTest, ALineNotInTheFormNamesItsPlace) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"[cliche]\nхорошо\n[jargon]\n", "mine.txt, line 3: unknown kind [jargon]"},
        {"\nочень | Лишнее.\n", "mine.txt, line 2: an entry before the first [kind] line"},
        {"[vague]\n... | Ничего.\n", "mine.txt, line 2: no words to look for"},
        {"[vague]\n=т.е./то | Не одно слово.\n",
         "mine.txt, line 2: a word after '=' must be one word in each of its forms"},
    };
    // Each text must throw Error with a message naming the file and line; ADD_FAILURE reports a
    // case whose Add returned instead.
    for (const Case& c : cases) {
        StyleList list;
        try {
            list.Add(FromUtf8(c.text), "mine.txt");
            ADD_FAILURE() << c.text;
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

// The same entry written in CP1251 and in UTF-8 must read back alike; a missing file throws Error.
TEST(StyleListTest, AFileIsReadInItsEncoding) {
    quillmark::testing::TempDir dir;
    const std::string cp1251 =
        dir.Write("cp1251.txt", Utf8ToCp1251("[evaluative]\nчудный | Ну.\n"));
    // The three leading bytes are the UTF-8 byte order mark.
    const std::string utf8 = dir.Write("utf8.txt", "\xEF\xBB\xBF[evaluative]\nчудный | Ну.\n");
    for (const std::string& file : {cp1251, utf8}) {
        StyleList list;
        list.AddFile(file);
        ASSERT_EQ(list.entries().size(), 1u) << file;
        EXPECT_EQ(Words(list.entries()[0]), "чудный");
        EXPECT_EQ(list.entries()[0].hint, "Ну.");
    }
    StyleList list;
    EXPECT_THROW(list.AddFile(dir.File("missing.txt")), Error);
}

}  // namespace
}  // namespace quillmark::semantics
