#include <memory>

#include "checks.h"
#include "fuzz_lexicon.h"
#include "semantics/checks.h"
#include "text/codepage.h"

namespace quillmark::fuzz {
namespace {

using namespace quillmark::semantics;

// Characters that make words, sentences, addresses, references and mixed
// alphabets, in windows-1251.
const Text& CheckAlphabet() {
    static const Text alphabet = Utf8ToCp1251("аоеСрхaoecpxAB ЗЯ., !?-«»…—\r\n@/:w&#;1") + "\xA0";
    return alphabet;
}

std::int64_t CodePoints(std::string_view utf8) {
    std::int64_t count = 0;
    for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

const Checker& FuzzChecker() {
    // The style lists matched through the rule dictionary; no speller: words
    // are not looked up in Hunspell here.
    static const Checker checker(
        {.lexicon = std::shared_ptr<const Lexicon>(&FuzzLexicon(), [](const Lexicon*) {}),
         .speller = nullptr,
         .styles = StyleList::BuiltIn(),
         .userDictionary = {}});
    return checker;
}

// Each finding where it says it is: inside the text and one line, its
// fragment the bytes at its offset as the line shows them, its column the
// characters before it on its line; all in text order.
std::string CheckPlaces(const Text& text, const std::vector<Finding>& found) {
    for (std::size_t i = 0; i < found.size(); ++i) {
        const Finding& f = found[i];
        if (f.offset > text.size() || f.size > text.size() - f.offset || f.size == 0)
            return "finding " + std::to_string(i) + " outside the text";
        const std::string_view bytes = std::string_view(text).substr(f.offset, f.size);
        if (bytes.find_first_of("\r\n") != std::string_view::npos)
            return "finding " + std::to_string(i) + " runs over a line break";
        if (f.fragment != DisplayTextUtf8(bytes) || f.length != CodePoints(f.fragment))
            return "fragment of finding " + std::to_string(i) + " is not its bytes";
        const std::size_t lineBreak = text.find_last_of("\r\n", f.offset == 0 ? 0 : f.offset - 1);
        const std::size_t lineStart = f.offset == 0 || lineBreak == Text::npos ? 0 : lineBreak + 1;
        const std::int64_t before = CodePoints(
            DisplayTextUtf8(std::string_view(text).substr(lineStart, f.offset - lineStart)));
        if (f.column != before + 1)
            return "column of finding " + std::to_string(i) + " is " + std::to_string(f.column) +
                   ", not " + std::to_string(before + 1);
        if (i > 0 && found[i - 1].offset > f.offset) return "findings out of text order";
    }
    return {};
}

}  // namespace

std::string CheckChecks(std::string_view bytes) {
    if (bytes.empty()) return {};
    const auto first = static_cast<unsigned char>(bytes[0]);
    // The first byte: odd maps the rest onto the checks' characters, the
    // rest of it gives the thresholds.
    Text text(bytes.substr(1));
    if ((first & 1) != 0) {
        for (char& c : text)
            c = CheckAlphabet()[static_cast<unsigned char>(c) % CheckAlphabet().size()];
    }
    CheckOptions options;
    options.repeatWindow = (first >> 1) % 8;
    options.longSentenceWords = (first >> 4) % 8;
    const TextAnalysis analysis = AnalyseText(text, FuzzLexicon());
    const std::vector<Finding> whole = FuzzChecker().Check(text, analysis, options);
    std::string difference = CheckPlaces(text, whole);
    if (!difference.empty()) return difference + " in " + Quoted(text);

    // Each line alone gives what it gives inside the whole text.
    std::vector<Finding> byLine;
    std::int64_t number = 1;
    for (std::size_t at = 0; at <= text.size();) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == Text::npos) end = text.size();
        for (Finding f : FuzzChecker().Check(std::string_view(text).substr(at, end - at), analysis,
                                             options, {}, number)) {
            f.offset += at;
            byLine.push_back(std::move(f));
        }
        if (end == text.size()) break;
        at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        ++number;
    }
    if (byLine != whole) return "lines alone differ from the whole " + Quoted(text);

    // Parts cut anywhere give the same findings.
    std::vector<Finding> parts;
    TextChecker checker(FuzzChecker(), analysis, options,
                        [&parts](std::span<const FindingView> found) {
                            for (const FindingView& f : found) parts.push_back(ToFinding(f));
                        });
    const std::size_t step = 1 + first % 5;
    for (std::size_t at = 0; at < text.size(); at += step)
        checker.Feed(std::string_view(text).substr(at, step));
    checker.Finish();
    if (parts != whole) return "parts of " + std::to_string(step) + " bytes differ " + Quoted(text);
    return {};
}

}  // namespace quillmark::fuzz
