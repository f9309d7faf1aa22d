/*
 * Shows how long a line edit's text is, counting a surrogate pair as one character. A label beside
 * the edit reads "length / limit" and turns bold red once the count passes the limit.
 */
#include "ui/field_length.h"

#include <QColor>
#include <QLabel>
#include <QLineEdit>

#include "ui/label_color.h"

namespace quillmark::ui {
namespace {

const QColor kTooLongColor(0xC0, 0x00, 0x00);

}  // namespace

qsizetype CharacterCount(const QString& text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A low surrogate right after a high one is the second half of one character. For example,
        // "a" followed by one emoji is three UTF-16 units but counts 2.
        const bool secondHalf = text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate();
        if (!secondHalf) ++count;
    }
    return count;
}

void ShowLengthBeside(QLineEdit& edit, QLabel& label, int shownLength) {
    // The label's colour at setup is captured so that a text shortened back under the limit gets
    // it again.
    const QColor normalColor = label.palette().color(QPalette::WindowText);
    const auto update = [&edit, &label, shownLength, normalColor] {
        const qsizetype length = CharacterCount(edit.text());
        const bool tooLong = length > shownLength;
        label.setText(QStringLiteral("%1 / %2").arg(length).arg(shownLength));
        SetTextColor(label, tooLong ? kTooLongColor : normalColor);
        QFont font = label.font();
        font.setBold(tooLong);
        label.setFont(font);
    };
    QObject::connect(&edit, &QLineEdit::textChanged, &label, update);
    // The first call fills the label at once, before any edit changes the text.
    update();
}

}  // namespace quillmark::ui
