/*
 * Converts between the engine's windows-1251 byte strings and Qt's UTF-16 strings, and reads or
 * replaces a QPlainTextEdit's text. The codepage helpers work in UTF-16 units, which FromUnits and
 * ToText reinterpret as QChar or char16_t without recoding. ExactString walks the document's
 * blocks itself, so the text keeps CR LF breaks and every stored character. ExactText and
 * TextBoxLines build on it.
 */
#include "ui/text_box.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "text/codepage.h"
#include "text/line_list.h"

namespace quillmark::ui {
namespace {

QString FromUnits(const std::u16string& units) {
    // QChar and char16_t are both 16-bit units, so the buffer is read as it stands; the size
    // counts units, not characters.
    return QString(reinterpret_cast<const QChar*>(units.data()),
                   static_cast<qsizetype>(units.size()));
}

}  // namespace

QString ToQString(std::string_view text) { return FromUnits(Cp1251ToUtf16Resolved(text)); }

QString ToQStringKeepingReferences(std::string_view text) { return FromUnits(Cp1251ToUtf16(text)); }

Text ToText(const QString& text) {
    return Utf16ToCp1251(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                             static_cast<std::size_t>(text.size())));
}

std::string ToPageText(const QString& text, PageEncoding encoding) {
    if (encoding == PageEncoding::Windows1251) return ToText(text);
    // Half a surrogate pair becomes the replacement character, as ToText has it (toUtf8 would
    // write "?").
    QString whole = text;
    // A high surrogate followed by a low one is kept, and both are skipped. A lone low surrogate,
    // or a high one at the end or before a non-low unit, becomes U+FFFD in the copy.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text[i].isSurrogate()) continue;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else {
            whole[i] = QChar::ReplacementCharacter;
        }
    }
    const QByteArray utf8 = whole.toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

QString FromPageText(std::string_view page, PageEncoding encoding) {
    if (encoding == PageEncoding::Windows1251) return ToQStringKeepingReferences(page);
    return QString::fromUtf8(page.data(), static_cast<qsizetype>(page.size()));
}

QString ExactString(const QPlainTextEdit& box) {
    const QTextDocument& document = *box.document();
    QString text;
    text.reserve(document.characterCount());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Blocks are joined with CR LF, not ended by it, so a box holding lines "a" and "b" gives
        // "a\r\nb" with no break after the last.
        if (block != document.begin()) text += QStringLiteral("\r\n");
        text += block.text().replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    }
    return text;
}

Text ExactText(const QPlainTextEdit& box) { return ToText(ExactString(box)); }

void SetExactText(QPlainTextEdit& box, std::string_view text) { box.setPlainText(ToQString(text)); }

void ReplaceTextUndoably(QPlainTextEdit& box, const QString& text) {
    QTextCursor cursor(box.document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    cursor.endEditBlock();
    // As after setting the text: the caret and the view at the start.
    box.moveCursor(QTextCursor::Start);
}

LineList TextBoxLines(const QPlainTextEdit& box) { return SplitLines(ExactText(box)); }

}  // namespace quillmark::ui
