/*
 * Parses style lists into StyleEntry records. BuiltIn feeds the embedded UTF-8 list to Add, and
 * AddFile feeds a file read by ReadListFile. Add walks the text line by line and remembers the
 * current kind from the "[kind]" lines. It splits each entry at '|' and turns the expression part
 * into StyleWords through ExpressionWords, which tokenises with the ICU-only tokeniser. Entries
 * are appended in the order they are read, so the built-in list's entries come before any added
 * later.
 */
#include "semantics/style_list.h"

#include <array>
#include <utility>

#include "semantics/function_words.h"
#include "semantics/normaliser.h"
#include "semantics/tokeniser.h"
#include "text/error.h"

namespace quillmark::semantics {
namespace detail {
// Our own list (data/style-words-ru.txt), UTF-8.
extern const std::string_view kBuiltInStyleWordsUtf8;
}  // namespace detail

namespace {

struct KindName {
    StyleKind kind;
    std::string_view name;
    std::string_view hint;
};

// There is one row per kind except None, so a lookup of None finds nothing and returns an empty
// name or hint.
constexpr std::array<KindName, 6> kKinds = {{
    {StyleKind::Cliche, "cliche", "Штамп: скажите проще или уберите"},
    {StyleKind::Bureaucratese, "bureaucratese", "Канцелярит: скажите проще"},
    {StyleKind::Intensifier, "intensifier", "Усилитель: обычно лишний, уберите"},
    {StyleKind::Evaluative, "evaluative", "Оценка: замените фактом"},
    {StyleKind::Vague, "vague", "Неопределённость: скажите точно"},
    {StyleKind::Parenthetical, "parenthetical", "Вводное слово: проверьте, нужно ли оно"},
}};

// Only ASCII space, tab, CR and LF count as blanks; other spaces stay inside a word.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

std::u16string_view Trimmed(std::u16string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The words of an expression: split at blanks; a piece that starts with '='
// gives one word that matches only in the forms it lists, apart by '/'.
// Returns nothing for a piece that is not so.
std::optional<std::vector<StyleWord>> ExpressionWords(std::u16string_view expression) {
    detail::Tokeniser tokeniser(detail::Tokeniser::Path::IcuOnly);
    detail::Tokens tokens;
    const auto wordsOf = [&](std::u16string_view text) {
        // The tokens are cleared before each piece, so words never carry over from one piece or
        // form to the next.
        tokens.Clear();
        tokeniser.SetSentenceEnded(true);
        tokeniser.TokeniseUnicode(text, tokens);
        std::vector<std::u16string> words;
        for (const detail::TokenisedWord& word : tokens.words)
            words.emplace_back(tokens.Word(word));
        return words;
    };
    std::vector<StyleWord> words;
    std::size_t at = 0;
    while (at < expression.size()) {
        while (at < expression.size() && IsBlank(expression[at])) ++at;
        std::size_t end = at;
        while (end < expression.size() && !IsBlank(expression[end])) ++end;
        std::u16string_view piece = expression.substr(at, end - at);
        at = end;
        if (piece.empty() || piece.front() != u'=') {
            // Each word the tokeniser finds in a plain piece becomes a StyleWord that matches
            // every form of its lemma.
            for (std::u16string& word : wordsOf(piece)) words.push_back({{std::move(word)}, false});
            continue;
        }
        StyleWord exact{{}, true};
        piece.remove_prefix(1);
        // The bound is inclusive, so the text after the last '/' is read too. "=данный/данная"
        // gives two forms. A trailing '/' or a bare '=' gives an empty form, which has no words,
        // so the whole expression is rejected.
        for (std::size_t from = 0; from <= piece.size();) {
            std::size_t slash = piece.find(u'/', from);
            if (slash == std::u16string_view::npos) slash = piece.size();
            std::vector<std::u16string> form = wordsOf(piece.substr(from, slash - from));
            // A form that tokenises to zero words or to several words makes the expression
            // invalid.
            if (form.size() != 1) return std::nullopt;
            exact.forms.push_back(std::move(form.front()));
            from = slash + 1;
        }
        words.push_back(std::move(exact));
    }
    return words;
}

}  // namespace

std::string_view StyleKindName(StyleKind kind) {
    for (const KindName& k : kKinds)
        if (k.kind == kind) return k.name;
    return {};
}

std::optional<StyleKind> StyleKindNamed(std::string_view name) {
    for (const KindName& k : kKinds)
        if (k.name == name) return k.kind;
    return std::nullopt;
}

std::string_view DefaultStyleHint(StyleKind kind) {
    for (const KindName& k : kKinds)
        if (k.kind == kind) return k.hint;
    return {};
}

StyleList StyleList::BuiltIn() {
    StyleList list;
    list.Add(FromUtf8(detail::kBuiltInStyleWordsUtf8), "style-words-ru.txt");
    return list;
}

void StyleList::AddFile(const std::string& fileName) {
    Add(detail::ReadListFile(fileName), fileName);
}

void StyleList::Add(std::u16string_view text, std::string_view source) {
    StyleKind kind = StyleKind::None;
    std::size_t lineNumber = 0;
    std::size_t at = 0;
    const auto fail = [&](std::string_view why) {
        throw Error(std::string(source) + ", line " + std::to_string(lineNumber) + ": " +
                    std::string(why));
    };
    // The bound is inclusive so that a last line without a line break is still read; a text ending
    // in a line break gives one more empty line, which is skipped.
    while (at <= text.size()) {
        std::size_t end = text.find_first_of(u"\r\n", at);
        if (end == std::u16string_view::npos) end = text.size();
        std::u16string_view line = text.substr(at, end - at);
        // CR LF is one line break.
        at = end + (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n' ? 2 : 1);
        ++lineNumber;
        // The comment is cut off before trimming, so a '#' anywhere in the line, even inside a
        // hint, ends what is read.
        line = Trimmed(line.substr(0, line.find(u'#')));
        if (line.empty()) continue;
        if (line.front() == u'[' && line.back() == u']') {
            const std::string name = ToUtf8(Trimmed(line.substr(1, line.size() - 2)));
            const std::optional<StyleKind> named = StyleKindNamed(name);
            if (!named) fail("unknown kind [" + name + "]");
            kind = *named;
            continue;
        }
        if (kind == StyleKind::None) fail("an entry before the first [kind] line");
        const std::size_t bar = line.find(u'|');
        StyleEntry entry;
        entry.kind = kind;
        // With no '|', `bar` is npos and the whole line is the expression.
        std::optional<std::vector<StyleWord>> words = ExpressionWords(line.substr(0, bar));
        if (!words) fail("a word after '=' must be one word in each of its forms");
        if (words->empty()) fail("no words to look for");
        entry.words = std::move(*words);
        if (bar != std::u16string_view::npos) entry.hint = ToUtf8(Trimmed(line.substr(bar + 1)));
        // An empty or missing hint takes the kind's default hint from kKinds.
        if (entry.hint.empty()) entry.hint = DefaultStyleHint(kind);
        entries_.push_back(std::move(entry));
    }
}

}  // namespace quillmark::semantics
