#include <gtest/gtest.h>

#include <random>
#include <string>

#include "semantics/normaliser.h"
#include "semantics/tokeniser.h"
#include "text/codepage.h"

namespace quillmark::semantics::detail {
namespace {

// The words of a text as "a b / c": " / " where a new sentence begins.
std::string Show(const Tokens& tokens) {
    std::string out;
    for (const TokenisedWord& word : tokens.words) {
        if (!out.empty()) out += word.sentenceStart ? " / " : " ";
        out += ToUtf8(tokens.Word(word));
    }
    return out;
}

Tokens Tokenise(std::string_view cp1251, Tokeniser::Path path = Tokeniser::Path::Auto) {
    Tokeniser tokeniser(path);
    Tokens tokens;
    tokeniser.Tokenise(cp1251, tokens);
    return tokens;
}

struct Case {
    const char* utf8;
    const char* words;
};

TEST(TokeniserTest, WordsAndSentences) {
    const Case cases[] = {
        // Compounds stay whole; dashes, quotes and ellipses never stick to a word.
        {"Из-за угла вышел кто-то.", "из-за угла вышел кто-то"},
        {"Санкт-Петербург — город… «Ёлка» и \"ель\", (сад)",
         "санкт-петербург город елка и ель сад"},
        {"--слово-- по-русски - и", "слово по-русски и"},
        // Initials split; a capital after them does not begin a sentence.
        {"А.Круглов пишет", "а круглов пишет"},
        {"т. е. так", "т е так"},
        // Numbers are not words and take their endings with them.
        {"В 1990-х годах 5-го числа 3,14 и 2020 12.5", "в годах числа и"},
        {"mp3 и COVID-19, Ту-154", "mp3 и covid ту"},
        // Sentences: terminators, then a capital; every line break.
        {"Конец. Начало! Ещё? да... нет", "конец / начало / еще / да нет"},
        {"Заголовок\r\nТекст без точки\nещё\rи так", "заголовок / текст без точки / еще / и так"},
        {"Он сказал: «Да». Потом ушёл.", "он сказал да / потом ушел"},
        // Character references read as characters.
        {"слово&nbsp;слово &raquo;цитата&laquo; &#8212; тире&#x2014;и &#128512;смайл",
         "слово слово цитата тире и смайл"},
        {"&#1105;лка е&#769;ль &amp; &unknown; &amp текст", "елка ель unknown amp текст"},
        {"Д’Артаньян и д'Артаньян, 'цитата'", "д'артаньян и д'артаньян цитата"},
        {"пере\u00ADнос", "перенос"},
        // Plain lines take the fast path around a line that needs ICU.
        {"Один два.\nД'Артаньян &amp; три\r\nчетыре, пять\nшесть",
         "один два / д'артаньян три / четыре пять / шесть"},
        {"Ё-моё Ёж ЁЖ", "е-мое еж еж"},
        {"", ""},
        {" \t\r\n 123 , . ! ", ""},
    };
    for (const Case& c : cases) {
        const Text text = Utf8ToCp1251(c.utf8);
        EXPECT_EQ(Show(Tokenise(text)), c.words) << c.utf8;
        EXPECT_EQ(Tokenise(text), Tokenise(text, Tokeniser::Path::IcuOnly)) << c.utf8;
    }
}

TEST(TokeniserTest, CountsCharactersWithoutLineBreaks) {
    const Tokens tokens = Tokenise(Utf8ToCp1251("Да,\tнет\r\n&nbsp;и\n"));
    EXPECT_EQ(tokens.characters, 9);  // Д а , TAB н е т NBSP и
    EXPECT_EQ(tokens.nonSpaceCharacters, 7);
    const Tokens plain = Tokenise(Utf8ToCp1251("Да,\tнет\r\n и\n"));
    EXPECT_EQ(plain.characters, 9);
    EXPECT_EQ(plain.nonSpaceCharacters, 7);
}

TEST(TokeniserTest, SentenceStateCarriesAcrossSegments) {
    Tokeniser tokeniser;
    Tokens tokens;
    tokeniser.Tokenise(Utf8ToCp1251("один два "), tokens);
    tokeniser.Tokenise(Utf8ToCp1251("три.\r\n"), tokens);
    tokeniser.Tokenise(Utf8ToCp1251("четыре"), tokens);
    EXPECT_EQ(Show(tokens), "один два три / четыре");
}

// The fast path must give exactly what ICU's rules give, on any mix of the
// characters it handles.
TEST(TokeniserTest, FastPathMatchesIcuOnRandomPlainText) {
    const std::u16string alphabet = FromUtf8("аБвЁёяZz09 .,!?-_\"«»():;…—–\t\r\nА.б");
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        std::u16string text;
        const int length = static_cast<int>(random() % 24);
        for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
        const Text bytes = Utf16ToCp1251(text);
        ASSERT_TRUE(Tokeniser::IsPlain(bytes)) << ToUtf8(text);
        ASSERT_EQ(Tokenise(bytes), Tokenise(bytes, Tokeniser::Path::IcuOnly)) << ToUtf8(text);
    }
}

TEST(TokeniserTest, SafeCutKeepsWordsAndSentences) {
    const Text line = Utf8ToCp1251("Мама мыла раму. Папа, 5 пил чай. Мы ели");
    const Tokens whole = Tokenise(line);
    for (std::size_t from = 0; from < line.size(); ++from) {
        const std::size_t cut = SafeCut(line, from);
        if (cut == std::string_view::npos) break;
        Tokeniser tokeniser;
        Tokens parts;
        tokeniser.Tokenise(std::string_view(line).substr(0, cut), parts);
        tokeniser.Tokenise(std::string_view(line).substr(cut), parts);
        EXPECT_EQ(Show(parts), Show(whole)) << cut;
    }
}

}  // namespace
}  // namespace quillmark::semantics::detail
