#include "ui/questions.h"

#include <quillmark/config.h>
#include <QDir>
#include <QPushButton>
#include <utility>

namespace quillmark::ui {
namespace {

// A modal question titled with the window caption; its buttons speak Russian whatever
// translation of Qt's own texts is installed.
QMessageBox::StandardButton Ask(
    QWidget* owner, QMessageBox::Icon icon, const QString& text,
    std::initializer_list<std::pair<QMessageBox::StandardButton, QString>> buttons,
    QMessageBox::StandardButton defaultButton, QMessageBox::StandardButton escapeButton) {
    QMessageBox box(icon, QString::fromUtf8(kCaption), text, QMessageBox::NoButton, owner);
    for (const auto& [button, caption] : buttons) box.addButton(button)->setText(caption);
    box.setDefaultButton(defaultButton);
    box.setEscapeButton(escapeButton);
    box.exec();
    return box.standardButton(box.clickedButton());
}

}  // namespace

QMessageBox::StandardButton AskToSaveChanges(QWidget* owner) {
    const QMessageBox::StandardButton answer =
        Ask(owner, QMessageBox::Question, QStringLiteral("Сохранить изменения?"),
            {{QMessageBox::Save, QStringLiteral("Сохранить")},
             {QMessageBox::Discard, QStringLiteral("Не сохранять")},
             {QMessageBox::Cancel, QStringLiteral("Отмена")}},
            QMessageBox::Save, QMessageBox::Cancel);
    // A box closed by its title bar's close button answers Cancel.
    return answer == QMessageBox::NoButton ? QMessageBox::Cancel : answer;
}

bool AskToReplaceFile(QWidget* owner, const QString& fileName) {
    return Ask(owner, QMessageBox::Warning,
               QStringLiteral("Файл %1 уже существует.\nЗаменить его?")
                   .arg(QDir::toNativeSeparators(fileName)),
               {{QMessageBox::Yes, QStringLiteral("Заменить")},
                {QMessageBox::No, QStringLiteral("Отмена")}},
               QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace quillmark::ui
