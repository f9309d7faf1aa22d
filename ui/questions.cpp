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

// Save, Discard or Cancel; a box closed by its title bar's close button answers Cancel.
QMessageBox::StandardButton AskToSave(QWidget* owner, const QString& text) {
    const QMessageBox::StandardButton answer =
        Ask(owner, QMessageBox::Question, text,
            {{QMessageBox::Save, QStringLiteral("Сохранить")},
             {QMessageBox::Discard, QStringLiteral("Не сохранять")},
             {QMessageBox::Cancel, QStringLiteral("Отмена")}},
            QMessageBox::Save, QMessageBox::Cancel);
    return answer == QMessageBox::NoButton ? QMessageBox::Cancel : answer;
}

}  // namespace

QMessageBox::StandardButton AskToSaveChanges(QWidget* owner) {
    return AskToSave(owner, QStringLiteral("Сохранить изменения?"));
}

QMessageBox::StandardButton AskToSaveWork(QWidget* owner) {
    return AskToSave(owner,
                     QStringLiteral("Текущая работа не сохранена.\nСохранить её как проект?"));
}

bool AskToRestoreWork(QWidget* owner) {
    // Only "Нет" gives the work up: a box closed without an answer restores it.
    return Ask(owner, QMessageBox::Question, QStringLiteral("Восстановить прошлую работу?"),
               {{QMessageBox::Yes, QStringLiteral("Да")}, {QMessageBox::No, QStringLiteral("Нет")}},
               QMessageBox::Yes, QMessageBox::Yes) != QMessageBox::No;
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
