/*
 * Turns word-list text into words: each '#' comment is blanked to spaces, and the remaining text
 * goes through the ICU-only tokeniser. List files are decoded and have character references
 * resolved before they are parsed.
 */
#include "semantics/function_words.h"

#include "semantics/normaliser.h"
#include "semantics/references.h"
#include "semantics/tokeniser.h"
#include "text/encoding.h"
#include "text/line_list.h"

namespace quillmark::semantics::detail {

std::vector<std::u16string> ParseWordList(std::u16string_view text) {
    std::u16string uncommented;
    uncommented.reserve(text.size());
    bool comment = false;
    // A comment unit becomes a space rather than being dropped, so the text keeps its length and
    // the words on either side of a comment never join into one.
    for (const char16_t unit : text) {
        if (unit == u'\n' || unit == u'\r') comment = false;
        if (unit == u'#') comment = true;
        uncommented += comment ? u' ' : unit;
    }
    Tokeniser tokeniser(Tokeniser::Path::IcuOnly);
    Tokens tokens;
    tokeniser.TokeniseUnicode(uncommented, tokens);
    std::vector<std::u16string> words;
    words.reserve(tokens.words.size());
    for (const TokenisedWord& word : tokens.words) words.emplace_back(tokens.Word(word));
    return words;
}

std::u16string ReadListFile(const std::string& fileName) {
    std::u16string text;
    DecodeWithReferences(DecodeText(ReadFileBytes(fileName), false).text, text);
    return text;
}

std::vector<std::u16string> BuiltInFunctionWords() {
    return ParseWordList(FromUtf8(kBuiltInFunctionWordsUtf8));
}

}  // namespace quillmark::semantics::detail
