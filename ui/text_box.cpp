#include "ui/text_box.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "text/codepage.h"
#include "text/line_list.h"

namespace quillmark::ui {

QString ToQString(std::string_view text) {
    const std::u16string units = Cp1251ToUtf16(text);
    return QString(reinterpret_cast<const QChar*>(units.data()),
                   static_cast<qsizetype>(units.size()));
}

Text ToText(const QString& text) {
    return Utf16ToCp1251(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                             static_cast<std::size_t>(text.size())));
}

Text ExactText(const QPlainTextEdit& box) {
    const QTextDocument& document = *box.document();
    Text text;
    text.reserve(static_cast<std::size_t>(document.characterCount()));
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin()) text += "\r\n";
        QString blockText = block.text();
        text += ToText(blockText.replace(QChar::LineSeparator, QStringLiteral("\r\n")));
    }
    return text;
}

void SetExactText(QPlainTextEdit& box, std::string_view text) { box.setPlainText(ToQString(text)); }

void ReplaceTextUndoably(QPlainTextEdit& box, std::string_view text) {
    QTextCursor cursor(box.document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(ToQString(text));
    cursor.endEditBlock();
    // As after setting the text: the caret and the view at the start.
    box.moveCursor(QTextCursor::Start);
}

LineList TextBoxLines(const QPlainTextEdit& box) { return SplitLines(ExactText(box)); }

}  // namespace quillmark::ui
