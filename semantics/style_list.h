#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The style lists: words and expressions that weigh a text down, each with a
// hint. Our own list is built in (data/style-words-ru.txt); a user's file in
// the same form adds to it.
//
// The form: a plain text file (UTF-8, or windows-1251 when it is no valid
// UTF-8); '#' starts a comment that runs to the end of its line; blank lines
// are skipped. A line "[kind]" starts the entries of a kind: cliche,
// bureaucratese, intensifier, evaluative, vague or parenthetical. Every other
// line is an entry: the expression, then '|' and its hint (without a hint the
// kind's own is shown). Each word of an expression matches every form of its
// lemma; a word written with '=' before it matches only that form ("в =целях"
// finds "в целях", not "в цель"), or the forms given apart by '/'
// ("=данный/данная/данное"). A later entry with the same words takes the
// place of an earlier one, so a user's file can change a hint or a kind.
namespace quillmark::semantics {

enum class StyleKind {
    None,  // not a style finding
    Cliche,
    Bureaucratese,
    Intensifier,
    Evaluative,
    Vague,
    Parenthetical,
};

// "cliche", "bureaucratese", ...; empty for None.
std::string_view StyleKindName(StyleKind kind);
std::optional<StyleKind> StyleKindNamed(std::string_view name);
// The hint of an entry that has none (UTF-8).
std::string_view DefaultStyleHint(StyleKind kind);

struct StyleWord {
    // Normalised (lower case, ё as е): the word, whose lemma's forms all match,
    // or with `exact` the forms that match.
    std::vector<std::u16string> forms;
    bool exact = false;
    bool operator==(const StyleWord&) const = default;
};

struct StyleEntry {
    StyleKind kind = StyleKind::None;
    std::vector<StyleWord> words;
    std::string hint;  // UTF-8
};

class StyleList {
public:
    // Our own list.
    static StyleList BuiltIn();

    // Adds the entries of a list's text; `source` names it in messages. A line
    // that is not in the form throws Error("<source>, line N: <why>").
    void Add(std::u16string_view text, std::string_view source);
    // The same from a file, read as every other file is. Throws
    // Error("Cannot open file <name>") too.
    void AddFile(const std::string& fileName);

    std::span<const StyleEntry> entries() const { return entries_; }

private:
    std::vector<StyleEntry> entries_;
};

}  // namespace quillmark::semantics
