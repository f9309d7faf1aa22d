#pragma once

#include <QString>
#include <QTextBlock>
#include <cstdint>
#include <deque>
#include <optional>
#include <stop_token>
#include <string_view>
#include <vector>

#include "semantics/checks.h"
#include "ui/findings_model.h"

class QTextDocument;

namespace quillmark::ui {

// Some whole lines of the editor's document as the engine reads them (lines joined by CR LF; a
// line separator inside a paragraph breaks a line too), with where each line starts in the
// document.
struct EditorLines {
    QString text;
    std::vector<int> starts;
    int from = 0;  // the document range the lines cover, without the last paragraph break
    int to = 0;
};
// The lines of the paragraphs from `first` to `last`, both included.
EditorLines LinesOf(const QTextBlock& first, const QTextBlock& last);
EditorLines LinesOf(const QTextDocument& document);

// The findings of the lines, at their places in the document, by place. Runs on any thread.
// `cp1251Text` is the lines' text as the engine holds it (ToText).
std::vector<EditorFinding> CheckLines(const semantics::Checker& checker,
                                      const semantics::TextAnalysis& analysis,
                                      const EditorLines& lines, std::string_view cp1251Text,
                                      std::stop_token stop);
// The options of the editor's checks: no spelling suggestions (the context menu asks for them,
// for one word, when it opens).
semantics::CheckOptions EditorCheckOptions();

// Drops the findings (by place) whose fragment is not the document's text at their place.
void DropMisplaced(std::vector<EditorFinding>& findings, const QTextDocument& document);

// A range of document positions.
struct TextRange {
    int from = 0;
    int to = 0;
};

// One edit of the document: `removed` characters at `position` replaced by `added` ones.
struct TextEdit {
    int position = 0;
    int removed = 0;
    int added = 0;

    // Moves a mark after the edit with its text; false for a mark the edit touched (at its
    // edges too: a word typed on grows into another word).
    template <typename Mark>
    bool Move(Mark& mark) const {
        if (mark.start + mark.length < position) return true;
        if (mark.start <= position + removed) return false;
        mark.start += added - removed;
        return true;
    }
    // The range moved with the text around it; a range end inside the edit goes to its edge.
    TextRange Move(TextRange range) const;
};

// The edits made to the document since some versions of it: a check of an older version has
// its outcome moved to the text shown, and what was edited since is checked again.
class EditLog {
public:
    // The version the document has now; each edit makes the next one.
    std::uint64_t Version() const { return first_ + edits_.size(); }
    void Add(const TextEdit& edit);
    // Forgets the edits before `version`, which no outcome on its way is of.
    void ForgetBefore(std::uint64_t version);
    // Whether the edits since `version` are all known.
    bool Knows(std::uint64_t version) const { return version >= first_ && version <= Version(); }
    // Moves the marks of `version` to the text shown, dropping those an edit touched, and
    // gives the range the edits since then cover (none when there was none).
    template <typename Mark>
    std::optional<TextRange> MoveSince(std::uint64_t version, std::vector<Mark>& marks) const {
        std::optional<TextRange> edited;
        for (auto edit = edits_.begin() + static_cast<std::ptrdiff_t>(version - first_);
             edit != edits_.end(); ++edit) {
            std::erase_if(marks, [&](Mark& mark) { return !edit->Move(mark); });
            edited = Covering(edited, *edit);
        }
        return edited;
    }
    // `range`, of `version`, moved to the text shown.
    TextRange MoveSince(std::uint64_t version, TextRange range) const;
    // The range of `edited` moved by `edit`, joined with what the edit wrote.
    static TextRange Covering(const std::optional<TextRange>& edited, const TextEdit& edit);

private:
    std::uint64_t first_ = 0;  // the version before edits_.front()
    std::deque<TextEdit> edits_;
};

}  // namespace quillmark::ui
