/*
 * Translates between the editor's QTextDocument and the checking engine's line-based view of a
 * text, and keeps findings anchored while the text is edited. LinesOf flattens a run of paragraphs
 * into lines joined by CR LF and records where each line starts in the document. CheckLines runs
 * the checker on the encoded text and maps each finding's 1-based line and character column back
 * to a document position and a UTF-16 length, sorted by start. DropMisplaced then removes findings
 * whose fragment no longer matches the document. TextEdit and EditLog carry ranges through later
 * edits, so that an outcome computed on an older version lands on the current text.
 */
#include "ui/editor_checks.h"

#include <QTextDocument>
#include <algorithm>

#include "ui/text_box.h"

namespace quillmark::ui {
namespace {

// The UTF-16 offset in `line` of the character `characters` characters from its start
// (a character beyond the Basic Multilingual Plane is two UTF-16 units).
int Utf16Offset(QStringView line, std::int64_t characters) {
    // The scan never passes the end of the line, however many characters are asked for. A high
    // surrogate in the line's last unit counts as one unit. Example: for an emoji followed by "a",
    // 2 characters give offset 3.
    int at = 0;
    for (std::int64_t n = 0; n < characters && at < line.size(); ++n)
        at += line[at].isHighSurrogate() && at + 1 < line.size() ? 2 : 1;
    return at;
}

}  // namespace

EditorLines LinesOf(const QTextBlock& first, const QTextBlock& last) {
    EditorLines lines;
    lines.from = first.position();
    // A block's length includes its paragraph break, hence the −1: `to` is the last character
    // before the last paragraph's break.
    lines.to = last.position() + last.length() - 1;
    lines.text.reserve(lines.to - lines.from + 1);
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        // The join uses two units where the document has a one-character break, so findings are
        // mapped back through `starts` rather than by offset into `text`.
        if (block != first) lines.text += QStringLiteral("\r\n");
        lines.starts.push_back(block.position());
        const QString text = block.text();
        // Each line separator inside the paragraph starts another engine line, one position after
        // the separator.
        for (int at = text.indexOf(QChar::LineSeparator); at >= 0;
             at = text.indexOf(QChar::LineSeparator, at + 1))
            lines.starts.push_back(block.position() + at + 1);
        lines.text += QString(text).replace(QChar::LineSeparator, QStringLiteral("\r\n"));
        // The loop also ends if the blocks run out before `last`.
        if (block == last) break;
    }
    return lines;
}

EditorLines LinesOf(const QTextDocument& document) {
    return LinesOf(document.firstBlock(), document.lastBlock());
}

semantics::CheckOptions EditorCheckOptions() {
    semantics::CheckOptions options;
    // With zero suggested words, the engine skips the costly spelling suggestions on every
    // keystroke.
    options.suggestedWords = 0;
    return options;
}

std::vector<EditorFinding> CheckLines(const semantics::Checker& checker,
                                      const semantics::TextAnalysis& analysis,
                                      const EditorLines& lines, std::string_view cp1251Text,
                                      std::stop_token stop) {
    const std::vector<semantics::Finding> found =
        checker.Check(cp1251Text, analysis, EditorCheckOptions(), std::move(stop));
    // Each line's text in the string the engine's text came from, for the columns.
    std::vector<QStringView> texts;
    // The text is split again at each CR LF. The last piece, with no break after it, takes the
    // rest of the string.
    for (qsizetype at = 0;;) {
        const qsizetype end = lines.text.indexOf(QStringLiteral("\r\n"), at);
        texts.push_back(QStringView(lines.text).mid(at, end < 0 ? -1 : end - at));
        if (end < 0) break;
        at = end + 2;
    }
    std::vector<EditorFinding> findings;
    findings.reserve(found.size());
    for (const semantics::Finding& finding : found) {
        const auto line = static_cast<std::size_t>(finding.line - 1);
        if (line >= texts.size() || line >= lines.starts.size()) continue;
        // Columns count characters, and the document counts UTF-16 units. After an emoji, a
        // finding at column 3 starts at offset 3, not 2.
        const int start = Utf16Offset(texts[line], finding.column - 1);
        const int end = Utf16Offset(texts[line], finding.column - 1 + finding.length);
        EditorFinding& shown = findings.emplace_back();
        shown.start = lines.starts[line] + start;
        shown.length = end - start;
        shown.category = finding.category;
        shown.fragment = QString::fromStdString(finding.fragment);
        shown.hint = QString::fromStdString(finding.hint);
    }
    // In the order of their places, whichever line they came from.
    std::stable_sort(
        findings.begin(), findings.end(),
        [](const EditorFinding& a, const EditorFinding& b) { return a.start < b.start; });
    return findings;
}

// Because findings arrive sorted by place, the paragraph found for one finding usually serves the
// next ones too.
void DropMisplaced(std::vector<EditorFinding>& findings, const QTextDocument& document) {
    // The findings come by place: each paragraph's text is taken once.
    QTextBlock block;
    QString text;
    std::erase_if(findings, [&](const EditorFinding& finding) {
        // The cached paragraph is replaced only when the finding starts outside it.
        if (!block.isValid() || finding.start < block.position() ||
            finding.start >= block.position() + block.length()) {
            block = document.findBlock(finding.start);
            // A start past the end of the document has no paragraph, so the finding is dropped.
            if (!block.isValid()) return true;
            text = block.text();
        }
        const int at = finding.start - block.position();
        // A finding that crosses its paragraph's end, or whose text differs from the fragment, no
        // longer stands on what was checked.
        return at < 0 || at + finding.length > text.size() ||
               QStringView(text).mid(at, finding.length) != finding.fragment;
    });
}

// Example edit {10, 3, 5}: a range end at 8 stays at 8, a `from` at 11 inside the edit goes to 10,
// a `to` at 11 goes to 15, and 20 becomes 22.
TextRange TextEdit::Move(TextRange range) const {
    const auto moved = [&](int at, bool end) {
        if (at < position || (end && at == position)) return at;
        if (at >= position + removed) return at + added - removed;
        return end ? position + added : position;
    };
    return {moved(range.from, false), moved(range.to, true)};
}

void EditLog::Add(const TextEdit& edit) { edits_.push_back(edit); }

// Edits are dropped from the front until first_ reaches `version` or none remain.
void EditLog::ForgetBefore(std::uint64_t version) {
    while (first_ < version && !edits_.empty()) {
        edits_.pop_front();
        ++first_;
    }
}

// The edit at index `version − first_` is the first one made after `version`; callers check Knows
// first.
TextRange EditLog::MoveSince(std::uint64_t version, TextRange range) const {
    for (auto edit = edits_.begin() + static_cast<std::ptrdiff_t>(version - first_);
         edit != edits_.end(); ++edit)
        range = edit->Move(range);
    return range;
}

// Example: edit {10, 3, 5} with an earlier edited range {12, 20} gives the written range {10, 15}
// and the moved range {10, 22}, joined to {10, 22}.
TextRange EditLog::Covering(const std::optional<TextRange>& edited, const TextEdit& edit) {
    TextRange range{edit.position, edit.position + edit.added};
    if (edited) {
        const TextRange moved = edit.Move(*edited);
        range.from = std::min(range.from, moved.from);
        range.to = std::max(range.to, moved.to);
    }
    return range;
}

}  // namespace quillmark::ui
